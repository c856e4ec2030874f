// The real add-on in the simulated host with a configuration that lists an id without
// a string resource: the host's error ends RegisterInterface, Initialize logs and goes on.
#include <string>

#include "scenariotest.h"

namespace {

using actest::HostScenario;

const char* const kScenario = R"({
  "install": {"configuration": ["ResourceNo = 32501,32502,32503", "BrandStrategies = true"],
              "browser": false},
  "steps": [{"menu": 32399, "item": 2}, {"menu": 32503, "item": 1}]
})";

TEST_P(HostScenario, MissingResourceEndsRegistrationWithTheHostsError) {
    const actest::State state = run(kScenario);
    ASSERT_EQ(state.addOnError(), "");
    const rapidjson::Value& addOn = state["addOn"];
    EXPECT_EQ(addOn["checkEnvironment"].GetInt(), 1);
    EXPECT_EQ(std::string(addOn["name"].GetString()), "VANTREL BIM Plug-in");
    EXPECT_EQ(addOn["registerInterface"].GetInt(), static_cast<int>(0x81060065));  // APIERR_BADID
    EXPECT_EQ(addOn["initialize"].GetInt(), 0);

    const rapidjson::Value& menus = state["menus"];
    ASSERT_EQ(menus.Size(), 2u);
    EXPECT_EQ(menus[0]["id"].GetInt(), 32501);
    EXPECT_EQ(menus[1]["id"].GetInt(), 32502);
    EXPECT_EQ(menus[1]["result"].GetInt(), static_cast<int>(0x81060065));

    EXPECT_EQ(state.debug().find("Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n"
                                 "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n"
                                 "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed5\n"),
              0u);
    // Menus that never got their handler are not delivered.
    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), 2u);
    EXPECT_FALSE(commands[0]["handled"].GetBool());
    EXPECT_FALSE(commands[1]["handled"].GetBool());
}

TEST_P(HostScenario, AnAddOnOfAnotherHostVersionIsNotEntered) {
    const actest::State state = run("{}", build().pick(20, 21));
    EXPECT_TRUE(state["addOn"]["loaded"].GetBool());
    EXPECT_EQ(state["addOn"]["apiVersion"].GetInt(), build().apiVersion);
    EXPECT_EQ(state.addOnError(), "the add-on was built for another host version");
    EXPECT_FALSE(state["addOn"].HasMember("checkEnvironment"));
    EXPECT_EQ(state["menus"].Size(), 0u);
}

}  // namespace

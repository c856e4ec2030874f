// The real add-on in the simulated host with a configuration that lists an id without
// a string resource: the host's error ends RegisterInterface, Initialize logs and goes on.
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "scenario.h"

namespace {

const char* const kScenario = R"({
  "install": {"configuration": ["ResourceNo = 32501,32502,32503", "BrandStrategies = true"],
              "browser": false},
  "steps": [{"menu": 32399, "item": 2}, {"menu": 32503, "item": 1}]
})";

TEST(MissingResource, EndsRegistrationWithTheHostsError) {
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    const std::string text = achost::runScenario(kScenario, options);
    rapidjson::Document state;
    state.Parse(text.c_str());
    ASSERT_TRUE(state.IsObject()) << text;
    const rapidjson::Value& addOn = state["addOn"];
    ASSERT_FALSE(addOn.HasMember("error")) << addOn["error"].GetString();
    EXPECT_EQ(addOn["checkEnvironment"].GetInt(), 1);
    EXPECT_EQ(std::string(addOn["name"].GetString()), "VANTREL BIM Plug-in");
    EXPECT_EQ(addOn["registerInterface"].GetInt(), static_cast<int>(0x81060065));  // APIERR_BADID
    EXPECT_EQ(addOn["initialize"].GetInt(), 0);

    const rapidjson::Value& menus = state["menus"];
    ASSERT_EQ(menus.Size(), 2u);
    EXPECT_EQ(menus[0]["id"].GetInt(), 32501);
    EXPECT_EQ(menus[1]["id"].GetInt(), 32502);
    EXPECT_EQ(menus[1]["result"].GetInt(), static_cast<int>(0x81060065));

    const std::string debug = state["debugOutput"].GetString();
    EXPECT_EQ(debug.find("Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n"
                         "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n"
                         "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed5\n"),
              0u);
    // Menus that never got their handler are not delivered.
    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), 2u);
    EXPECT_FALSE(commands[0]["handled"].GetBool());
    EXPECT_FALSE(commands[1]["handled"].GetBool());
}

TEST(MissingResource, AnAddOnOfAnotherHostVersionIsNotEntered) {
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    rapidjson::Document state;
    state.Parse(achost::runScenario("{\"host\": {\"version\": 20}}", options).c_str());
    ASSERT_TRUE(state.IsObject());
    EXPECT_TRUE(state["addOn"]["loaded"].GetBool());
    EXPECT_EQ(state["addOn"]["apiVersion"].GetInt(), 0x150001);
    EXPECT_EQ(std::string(state["addOn"]["error"].GetString()),
              "the add-on was built for another host version");
    EXPECT_FALSE(state["addOn"].HasMember("checkEnvironment"));
    EXPECT_EQ(state["menus"].Size(), 0u);
}

}  // namespace

// Each build in the simulated host of its version: the version it announces, its
// environment record, its configuration file and its browser's version.
#include <string>
#include <vector>

#include "scenariotest.h"

namespace {

using actest::HostScenario;

TEST_P(HostScenario, TheEnvironmentRecordGetsTheNameAndDescription) {
    const actest::State state = run(R"({
      "host": {"charCode": "windows-1250"},
      "install": {"configuration": ["ResourceNo = 32500"], "browser": false}
    })");
    ASSERT_EQ(state.addOnError(), "");
    const rapidjson::Value& addOn = state["addOn"];
    EXPECT_EQ(addOn["apiVersion"].GetInt(), build().apiVersion);
    EXPECT_EQ(addOn["hostVersion"].GetInt(), build().hostVersion);
    EXPECT_EQ(addOn["checkEnvironment"].GetInt(), 1);
    EXPECT_STREQ(addOn["name"].GetString(), "VANTREL BIM Plug-in");
    EXPECT_EQ(std::string(addOn["description"].GetString()).rfind("Doplněk umožňuje projektantům", 0), 0u);
    // The host wrote only configuration-<its version>.dat, and the build read it.
    EXPECT_EQ(addOn["registerInterface"].GetInt(), 0);
    EXPECT_EQ(state["menus"].Size(), 2u);
}

TEST_P(HostScenario, TheEnvironmentRecordInEnglish) {
    const actest::State state = run(R"({
      "host": {"charCode": "utf-8"},
      "install": {"configuration": ["Language = en"], "browser": false}
    })");
    ASSERT_EQ(state.addOnError(), "");
    EXPECT_STREQ(state["addOn"]["name"].GetString(), "VANTREL BIM Plug-in");
    EXPECT_EQ(std::string(state["addOn"]["description"].GetString()).rfind("The add-on lets designers", 0), 0u);
}

// Only the ArchiCAD 20 record has a version: another one makes the add-on stay out, after it
// asked the language (its configuration's broken line is logged).
TEST_P(HostScenario, AnEnvironmentRecordOfAnotherVersion) {
    const actest::State state = run(R"({
      "host": {"environmentRecordVersion": 2},
      "install": {"configuration": ["ResourceNo = 32500", "broken"], "browser": false}
    })");
    ASSERT_EQ(state.addOnError(), "");
    const rapidjson::Value& addOn = state["addOn"];
    EXPECT_EQ(addOn["checkEnvironment"].GetInt(), build().pick(1, 0));
    EXPECT_STREQ(addOn["name"].GetString(), build().pick("VANTREL BIM Plug-in", ""));
    EXPECT_EQ(std::string(addOn["description"].GetString()).empty(), build().version == 20);
    EXPECT_EQ(addOn.HasMember("registerInterface"), build().version == 21);
    EXPECT_EQ(state["menus"].Size(), build().pick(2u, 0u));
    const std::vector<std::string> lines = state.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Error: Broken syntax while parsing config file. Line broken.");
    EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0);
}

}  // namespace

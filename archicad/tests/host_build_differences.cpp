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

// A material name with letters outside ASCII from the page: the ArchiCAD 21 build keeps what
// a Windows-1250 host read, the ArchiCAD 20 build repairs it; each keeps it in its own host.
TEST_P(HostScenario, APageNameWithLettersOutsideAscii) {
    for (const char* code : {"windows-1250", build().intactCharCode()}) {
        const actest::State state = run(std::string(R"({"host": {"charCode": ")") + code + R"("},
          "install": {"configuration": ["ResourceNo = 32500"]},
          "steps": [{"menu": 32500, "page": ["purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Cihla plná\"}}"]}]
        })");
        ASSERT_EQ(state.addOnError(), "");
        EXPECT_EQ(state.replies(0), std::vector<std::string>{"purejson|{\"command\":\"OK\"}"}) << code;
        const rapidjson::Value& materials = state["attributes"]["buildingMaterials"];
        ASSERT_EQ(materials.Size(), 1u) << code;
        const std::string expected = code == std::string("windows-1250")
                                         ? build().pick<std::string>("Cihla plnĂˇ", "Cihla plná")
                                         : "Cihla plná";
        EXPECT_EQ(materials[0]["name"].GetString(), expected) << code;
        EXPECT_EQ(materials[0]["name"].GetString(), build().hostText("Cihla plná", code)) << code;
    }
}

// The expectations that scenario tests take from the build for texts of the page and the
// add-on's literals (the in-process table of the text pass gives the same texts).
TEST_P(HostScenario, TheBuildKnowsItsHostTexts) {
    EXPECT_EQ(build().hostText("Omítka 5%", "windows-1250"), build().pick<std::string>("OmĂ\u00adtka 5%", "Omítka 5%"));
    EXPECT_EQ(build().hostText("Omítka", "utf-8"), build().pick<std::string>("Omítka", "Om\xEF\xBF\xBDtk"));
    EXPECT_EQ(build().hostText("日本", "windows-1250"), build().pick<std::string>("ć—Ąćś¬", "??"));
    EXPECT_EQ(build().hostText("", "utf-8"), "");
    EXPECT_EQ(build().undoName("windows-1250"), build().pick<std::string>("Aplikovat na vĂ˝bÄ›r", "Aplikovat na výběr"));
    EXPECT_EQ(build().undoName("utf-8"), build().pick<std::string>("Aplikovat na výběr", "Aplikovat na v\xEF\xBF\xBD" "b?"));
    EXPECT_EQ(build().endReport("APIERR_ATTREXIST", static_cast<GSErrCode>(0x8106012D)),
              build().pick<std::string>("\nError: APIERR_ATTREXIST\n", "\nError: -2130312915\n"));
}

}  // namespace

// A library menu of the real add-on, loaded by the simulated host, starts the stand-in
// browser through the launcher and serves its pipe until the browser closes.
#include <algorithm>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "scenariotest.h"

namespace {

using actest::HostScenario;

const char* const kScenario = R"({
  "host": {"charCode": "windows-1250"},
  "install": {"configuration": ["Language = en", "ResourceNo = 32517"]},
  "model": {
    "elements": [
      {"guid": "{00000001-0000-4000-8000-000000000001}", "type": "wall"},
      {"guid": "{00000002-0000-4000-8000-000000000002}", "type": "slab", "unreadable": true},
      {"guid": "{00000003-0000-4000-8000-000000000003}", "type": "roof"}
    ],
    "selection": ["{00000001-0000-4000-8000-000000000001}",
                  "{00000002-0000-4000-8000-000000000002}",
                  "{00000003-0000-4000-8000-000000000003}"]
  },
  "steps": [
    {"menu": 32617, "item": 1, "page": [
      "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Omítka 5%\"}}",
      "purejson|[1,2]",
      "",
      "purejson|{\"type\":\"skladby\",\"command\":\"delete\",\"data\":{\"MaterialsThicknesses\":[]}}"
    ]},
    {"menu": 32617, "item": 1, "page": []}
  ]
})";

TEST_P(HostScenario, LibraryMenuStartsTheBrowserAndServesItsPageToTheEnd) {
    const actest::State state = run(kScenario);
    ASSERT_EQ(state.addOnError(), "");
    EXPECT_EQ(state["addOn"]["apiVersion"].GetInt(), build().apiVersion);
    EXPECT_EQ(state["addOn"]["hostVersion"].GetInt(), build().hostVersion);
    EXPECT_EQ(state["addOn"]["registerInterface"].GetInt(), 0);
    ASSERT_EQ(state["menuHandlers"].Size(), 1u);
    EXPECT_EQ(state["menuHandlers"][0]["id"].GetInt(), 32617);

    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), 2u);
    EXPECT_TRUE(commands[0]["handled"].GetBool());
    EXPECT_EQ(state.replies(0), (std::vector<std::string>{"purejson|{\"command\":\"OK\"}", "", "",
                                                         "purejson|{\"command\":\"FAILED\"}"}));
    EXPECT_TRUE(state.replies(1).empty());
    const std::vector<std::string> arguments = state.arguments(0);
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[0].substr(arguments[0].find("/www/bimplugin/")),
              "/www/bimplugin/?" + build().browserQuery("en", "17"));
    EXPECT_EQ(arguments[1], "--pipe=BrowserPipeName");
    EXPECT_EQ(arguments[2], "--pluginapp=archicad");
    EXPECT_EQ(arguments[3], "--lang=en");
    EXPECT_EQ(actest::State::strings(state["threads"]),
              (std::vector<std::string>{"Connection", "Connection"}));

    EXPECT_TRUE(state.logged("Menu 32617 -> 1"));
    EXPECT_TRUE(state.logged("Menu 32617"));
    // The selection is recorded before the browser starts.
    ASSERT_TRUE(state.logged("Selected 3 items (selectionInfo.sel_nElem)"));
    EXPECT_LT(state.lineIndex("Selected 3 items (selectionInfo.sel_nElem)"), state.lineIndex("Pipes connected"));
    // The page's UTF-8 reaches the debug output byte for byte; the host reads it as
    // Windows-1250.
    const std::string downlink =
        "Downlink: purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Omítka 5%\"}}.";
    EXPECT_TRUE(state.logged(charset::toUtf8(charset::decode(downlink.data(), downlink.size(), CC_EastEurope))));
    const std::vector<std::string> lines = state.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "The joining has finished."), 2);
    ASSERT_TRUE(state.logged("The listening has finished."));
    EXPECT_LT(state.lineIndex("The listening has finished."), state.lineIndex("The joining has finished."));
    EXPECT_FALSE(state.logged("Fake connection."));
    EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(state["memory"]["livePointers"].GetInt(), 0);
}

}  // namespace

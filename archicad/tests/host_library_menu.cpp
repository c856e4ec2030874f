// A library menu of the real add-on, loaded by the simulated host, starts the stand-in
// browser through the launcher and serves its pipe until the browser closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "charset/charset.h"
#include "scenario.h"

namespace {

const char* const kScenario = R"({
  "host": {"version": 21, "charCode": "windows-1250"},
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

std::vector<std::string> strings(const rapidjson::Value& list) {
    std::vector<std::string> out;
    for (const auto& v : list.GetArray()) out.emplace_back(v.GetString(), v.GetStringLength());
    return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(LibraryMenu, StartsTheBrowserAndServesItsPageToTheEnd) {
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    options.browserPath = LUMIVIEW_PATH;
    const std::string text = achost::runScenario(kScenario, options);
    rapidjson::Document state;
    state.Parse(text.c_str());
    ASSERT_TRUE(state.IsObject()) << text;

    const rapidjson::Value& addOn = state["addOn"];
    ASSERT_FALSE(addOn.HasMember("error")) << addOn["error"].GetString();
    EXPECT_EQ(addOn["apiVersion"].GetInt(), 0x150001);
    EXPECT_EQ(addOn["hostVersion"].GetInt(), 21000);
    EXPECT_EQ(addOn["registerInterface"].GetInt(), 0);
    ASSERT_EQ(state["menuHandlers"].Size(), 1u);
    EXPECT_EQ(state["menuHandlers"][0]["id"].GetInt(), 32617);

    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), 2u);
    EXPECT_TRUE(commands[0]["handled"].GetBool());
    EXPECT_EQ(strings(commands[0]["replies"]),
              (std::vector<std::string>{"purejson|{\"command\":\"OK\"}", "", "",
                                        "purejson|{\"command\":\"FAILED\"}"}));
    EXPECT_TRUE(strings(commands[1]["replies"]).empty());
    const std::vector<std::string> arguments = strings(commands[0]["arguments"]);
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[0].substr(arguments[0].find("/www/bimplugin/")),
              "/www/bimplugin/?pluginapp=archicad&pluginappversion=21&os=windows&build=rev1.77"
              "&defaultlang=en&groups=17");
    EXPECT_EQ(arguments[1], "--pipe=BrowserPipeName");
    EXPECT_EQ(arguments[2], "--pluginapp=archicad");
    EXPECT_EQ(arguments[3], "--lang=en");
    EXPECT_EQ(strings(state["threads"]), (std::vector<std::string>{"Connection", "Connection"}));

    const std::vector<std::string> lines = strings(state["debugLines"]);
    EXPECT_TRUE(contains(lines, "Menu 32617 -> 1"));
    EXPECT_TRUE(contains(lines, "Menu 32617"));
    EXPECT_TRUE(contains(lines, "Selected 3 items (selectionInfo.sel_nElem)"));
    EXPECT_TRUE(contains(lines, "Pipes connected"));
    // The selection is recorded before the browser starts.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "Selected 3 items (selectionInfo.sel_nElem)") - lines.begin(),
              std::find(lines.begin(), lines.end(), "Pipes connected") - lines.begin());
    // The page's UTF-8 reaches the debug output byte for byte; the host reads it as
    // Windows-1250.
    const std::string downlink =
        "Downlink: purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Omítka 5%\"}}.";
    EXPECT_TRUE(contains(lines, charset::toUtf8(charset::decode(downlink.data(), downlink.size(),
                                                                CC_EastEurope))));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "The joining has finished."), 2);
    const auto listened = std::find(lines.begin(), lines.end(), "The listening has finished.");
    EXPECT_LT(listened - lines.begin(),
              std::find(lines.begin(), lines.end(), "The joining has finished.") - lines.begin());
    EXPECT_FALSE(contains(lines, "Fake connection."));
    EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(state["memory"]["livePointers"].GetInt(), 0);
}

}  // namespace

// The Developer menu of the real add-on in the simulated host, reached through the handler
// of a registered menu: each tool, a GDL description imported as a library part with its
// parameters and made the default object, and each refusal of a description; in both builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "browserlink/utf8.h"
#include "scenariotest.h"

namespace {

const char* const kScenario = R"({
  "host": {"version": 21, "charCode": "utf-8"},
  "install": {"configuration": ["ResourceNo = 32500"], "browser": false},
  "files": {
    "parts/chair.gsm": "{\"parameters\": [{\"name\": \"A\", \"type\": \"length\", \"value\": 0.5}, {\"name\": \"matName\", \"type\": \"string\", \"value\": \"oak\"}, {\"name\": \"widths\", \"type\": \"length\", \"values\": [1, 2]}]}",
    "test-object-load.txt": "{\"path\": \"${files}/parts/chair.gsm\", \"name\": \"Stůl|velký/2\", \"directory\": \"Chairs\", \"changes\": [{\"name\": \"A\", \"type\": \"numeric\", \"value\": true}, {\"name\": \"matName\", \"type\": \"string\", \"value\": \"beech\"}, {\"name\": \"widths\", \"type\": \"numeric\", \"value\": 3}]}",
    "detail.dwg": "drawing"
  },
  "model": {
    "attributes": {"pens": [{"name": "Black"}, {"name": "Gone", "deleted": true}],
                   "fills": [{"name": "Hatch", "subtype": 2}],
                   "surfaces": [{"name": "Brick", "texture": "brick.jpg"}]},
    "elements": [{"guid": "{00000001-0000-4000-8000-000000000001}", "type": "wall"},
                 {"type": "label"}, {"type": "label"}]
  },
  "steps": [
    {"menu": 32397, "item": 7, "handlerOf": 32500},
    {"select": ["{00000001-0000-4000-8000-000000000001}"]},
    {"menu": 32397, "item": 7, "handlerOf": 32500},
    {"menu": 32397, "item": 1, "handlerOf": 32500},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "no JSON"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"p.gsm\", \"directory\": \"d\", \"changes\": 3}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"p.gsm\", \"directory\": \"d\", \"changes\": [{\"name\": \"A\", \"type\": \"Numeric\", \"value\": 1}]}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"p.gsm\", \"directory\": \"d\", \"name\": 4}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"p.gsm\"}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"${files}/parts/chair.gsm\", \"directory\": \"..\"}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"${files}/parts/chair.gsm\", \"directory\": \"d\", \"name\": \"CON\"}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"writeFile": "test-object-load.txt", "text": "{\"path\": \"${files}/parts/..\", \"directory\": \"d\"}"},
    {"menu": 32397, "item": 4, "handlerOf": 32500},
    {"menu": 32397, "item": 5, "handlerOf": 32500},
    {"menu": 32397, "item": 5, "handlerOf": 32500},
    {"fail": ["ACAPI_LibPart_Create"]},
    {"menu": 32397, "item": 5, "handlerOf": 32500},
    {"fail": ["APIDb_NewDatabaseID", "APIDb_StartDrawingDataID"]},
    {"menu": 32397, "item": 5, "handlerOf": 32500},
    {"fail": []},
    {"menu": 32397, "item": 6, "handlerOf": 32500},
    {"menu": 32397, "item": 3, "handlerOf": 32500},
    {"menu": 32397, "item": 2, "handlerOf": 32500},
    {"menu": 32397, "item": 3, "handlerOf": 32500},
    {"menu": 32397, "item": 8, "handlerOf": 32500},
    {"menu": 32397, "item": 1}
  ]
})";

size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The lines from the first that starts with from up to (not with) the next "Menu " line.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& from, size_t nth = 0) {
    std::vector<std::string> out;
    auto it = lines.begin();
    for (size_t seen = 0; (it = std::find(it, lines.end(), from)) != lines.end(); ++it, ++seen)
        if (seen == nth) break;
    if (it == lines.end()) return out;
    for (++it; it != lines.end() && it->rfind("Menu ", 0) != 0; ++it) out.push_back(*it);
    return out;
}

// A state guid "{...}" without its braces.
std::string bare(const rapidjson::Value& guid) {
    const std::string text(guid.GetString(), guid.GetStringLength());
    return text.size() > 2 ? text.substr(1, text.size() - 2) : text;
}

// Every test reads the state of the one scenario, run once per build.
class DeveloperMenu : public actest::HostScenario {
protected:
    void SetUp() override {
        const actest::State& run = runOnce(kScenario);
        text = &run.text();
        state = &run.json();
        allLines = run.lines();
        lines = &allLines;
    }
    const std::string* text = nullptr;
    const rapidjson::Document* state = nullptr;
    std::vector<std::string> allLines;
    const std::vector<std::string>* lines = nullptr;
};
INSTANTIATE_FOR_EVERY_BUILD(DeveloperMenu);

TEST_P(DeveloperMenu, RunsThroughAnotherMenusHandlerAndIsNeverRegistered) {
    ASSERT_TRUE(state->IsObject()) << *text;
    for (const auto& menu : (*state)["menus"].GetArray()) EXPECT_NE(menu["id"].GetInt(), 32397);
    const auto& commands = (*state)["commands"];
    for (rapidjson::SizeType i = 0; i + 1 < commands.Size(); ++i) {
        EXPECT_TRUE(commands[i]["handled"].GetBool()) << i;
        EXPECT_EQ(commands[i]["result"].GetInt(), 0) << i;
    }
    EXPECT_FALSE(commands[commands.Size() - 1]["handled"].GetBool());
    EXPECT_EQ(section(*lines, "Menu 32397 -> 8"), std::vector<std::string>{});
    EXPECT_EQ(section(*lines, "Menu 32397 -> 6"), std::vector<std::string>{});
    EXPECT_EQ((*state)["memory"]["liveHandles"].GetUint(), 0u);
    EXPECT_EQ((*state)["memory"]["livePointers"].GetUint(), 0u);
}

TEST_P(DeveloperMenu, FillsAreDumpedToTheFillFileAndLoadedBack) {
    EXPECT_EQ(section(*lines, "Menu 32397 -> 3", 0), std::vector<std::string>{"DumpFills.json is not an array."});
    EXPECT_EQ(count(section(*lines, "Menu 32397 -> 3", 1), "CreateFill \"Hatch\"."), 1u);
    std::string dump;
    for (const auto& file : (*state)["files"].GetArray())
        if (std::string(file["path"].GetString()) == "files/DumpFills.json") dump = file["text"].GetString();
    EXPECT_NE(dump.find("\"Hatch\""), std::string::npos) << *text;
    EXPECT_EQ((*state)["attributes"]["fills"].Size(), 1u);
}

TEST_P(DeveloperMenu, SelectionListNamesEachSelectedElement) {
    EXPECT_EQ(section(*lines, "Menu 32397 -> 7", 0),
              (std::vector<std::string>{"Do_ViewSelection feature.", "number of elements is 0"}));
    EXPECT_EQ(section(*lines, "Menu 32397 -> 7", 1),
              (std::vector<std::string>{"Do_ViewSelection feature.", "number of elements is 1",
                                        "Selected Wall | Wall | 00000001-0000-4000-8000-000000000001"}));
}

TEST_P(DeveloperMenu, AttributeListCountsEveryTypeAndMarksDeletedOnes) {
    const std::vector<std::string> list = section(*lines, "Menu 32397 -> 1");
    ASSERT_GE(list.size(), 8u) << *text;
    EXPECT_EQ(list[0], "# List attributes:");
    EXPECT_EQ(list[1], "#   - scan all attribute types and show the number of each type");
    EXPECT_EQ(list[2], "#   - deleted instances will be called \"DEL\"");
    EXPECT_EQ(list[3], "Pen: 2");
    EXPECT_EQ(list[4].rfind("  [  1]   {", 0), 0u) << list[4];
    EXPECT_EQ(list[4].substr(list[4].size() - 10), "}  \"Black\"");
    EXPECT_EQ(list[5], "  [  2]   DEL");
    EXPECT_EQ(list[6], "Layer: 0");
    // Each build lists the types that its host has, by its own names.
    EXPECT_EQ(count(list, build().pick("Fill type: 1", "Filltype: 1")), 1u);
    EXPECT_EQ(list[list.size() - 3], build().pick("Mark-Up Style: 0", "Graphic Override: 0"));
    EXPECT_EQ(count(list, "Mark-Up Style: 0"), build().pick(1u, 0u));
    // The textured surface's texture file is released (the leak check of the run sees it).
    const auto surface = std::find(list.begin(), list.end(), build().pick("Surface: 1", "Material: 1"));
    ASSERT_NE(surface, list.end());
    EXPECT_EQ(surface[1].substr(surface[1].size() - 10), "}  \"Brick\"");
    EXPECT_EQ(list[list.size() - 2], "");
    EXPECT_EQ(list.back(), "OK");
}

TEST_P(DeveloperMenu, ImportsTheDescribedPartWithItsParametersAsTheDefaultObject) {
    const std::vector<std::string> import = section(*lines, "Menu 32397 -> 4", 0);
    ASSERT_FALSE(import.empty()) << *text;
    EXPECT_EQ(import[0].rfind("dest ", 0), 0u);
    EXPECT_NE(import[0].find("Chairs"), std::string::npos);
    EXPECT_EQ(import[0].substr(import[0].size() - 18), "Stůl-velký-2.gsm");
    EXPECT_EQ(std::vector<std::string>(import.begin() + 1, import.end()),
              (std::vector<std::string>{"Now it is Default object.", "Parsing A", "Parsing matName", "Parsing widths",
                                        "Update Parameters", "Parameter widths is an array; its change is skipped."}));
    const auto& part = (*state)["libraryParts"][0];
    EXPECT_EQ(std::string(part["path"].GetString()), "special/13/Chairs/Stůl-velký-2.gsm");
    EXPECT_TRUE(part["registered"].GetBool());
    const auto& params = part["parameters"];
    EXPECT_EQ(params[0]["value"].GetDouble(), 1.0);
    EXPECT_EQ(std::string(params[1]["value"].GetString()), "beech");
    EXPECT_EQ(params[2]["values"].Size(), 2u);
    const auto& defaults = (*state)["elementDefaults"][0];
    EXPECT_EQ(defaults["type"].GetInt(), 6);
    bool fileListed = false;
    for (const auto& file : (*state)["files"].GetArray())
        fileListed |= std::string(file["path"].GetString()) == "special/13/Chairs/Stůl-velký-2.gsm";
    EXPECT_TRUE(fileListed);
}

TEST_P(DeveloperMenu, RefusesEachBrokenDescriptionWithItsReason) {
    const char* const reasons[] = {"GDL: Has to be object with string 'path'.",
                                   "GDL: 'changes' is not an array.",
                                   "GDL: changes no. 0 is invalid",
                                   "GDL: name is not string.",
                                   "GDL: missing string member 'directory'",
                                   "GDL: 'directory' is no usable folder name.",
                                   "GDL: 'name' is no usable file name.",
                                   "GDL: 'path' ends in no usable file name."};
    size_t nth = 1;
    for (const char* reason : reasons)
        EXPECT_EQ(section(*lines, "Menu 32397 -> 4", nth++),
                  (std::vector<std::string>{"Invalid JSON for import object!", reason}));
    EXPECT_EQ((*state)["libraryParts"][1]["name"].GetString(), std::string("detail"));
}

TEST_P(DeveloperMenu, LoadProjectMakesNumberedDetailDatabasesAndTheDrawing) {
    const auto& databases = (*state)["databases"];
    ASSERT_EQ(databases.Size(), 4u) << *text;
    EXPECT_EQ(std::string(databases[1]["title"].GetString()), "VANTREL detail 1");
    EXPECT_EQ(std::string(databases[1]["ref"].GetString()), "D01");
    EXPECT_EQ(std::string(databases[2]["ref"].GetString()), "D02");
    EXPECT_TRUE(databases[3]["current"].GetBool());
    const std::vector<std::string> load = section(*lines, "Menu 32397 -> 5", 0);
    ASSERT_EQ(load.size(), 4u) << *text;
    // The id as text is the guid without braces, as in the attribute and selection lists.
    EXPECT_EQ(load[0], "DatabaseControl :: The ID of the new detail database is \"" + bare(databases[1]["guid"]) + "\"");
    EXPECT_EQ(load[1], "DatabaseControl :: Current detail database is \"" + bare(databases[1]["guid"]) + "\"");
    EXPECT_EQ(load[2], "Number of labels in active db=0");  // the floor plan's labels stay there
    EXPECT_EQ(load[3].rfind("Drawing data ", 0), 0u);

    const auto& call = (*state)["commandCalls"][0];
    EXPECT_EQ(std::string(call["command"].GetString()), "OOBJ");
    EXPECT_EQ(call["addOn"][1].GetUint(), 13u);
    EXPECT_EQ(std::string(call["parameters"][0]["name"].GetString()), "FileName");
    size_t objects = 0, drawings = 0;
    for (const auto& e : (*state)["elements"].GetArray()) {
        if (e["type"].GetInt() == 6) {
            ++objects;
            EXPECT_EQ(e["libPart"].GetInt(), 2);
        }
        if (e["type"].GetInt() == 30) {
            ++drawings;
            EXPECT_EQ(std::string(e["name"].GetString()), "Drawing element from worksheet");
            EXPECT_EQ(e["polygon"].Size(), 5u);
            EXPECT_DOUBLE_EQ(e["bounds"][0].GetDouble(), -0.05);
        }
    }
    EXPECT_EQ(objects, 3u);  // the last one without the recorded drawing
    EXPECT_EQ(drawings, 2u);
    // Four object commands and two drawing commands (at least), each under the apply's undo name.
    const auto& undo = (*state)["undoSteps"];
    ASSERT_GE(undo.Size(), 6u) << *text;
    for (const auto& step : undo.GetArray())
        EXPECT_EQ(std::string(step["name"].GetString()), build().undoName("utf-8"));
}

TEST_P(DeveloperMenu, LoadProjectWithoutThePartMakesNoObject) {
    const std::vector<std::string> load = section(*lines, "Menu 32397 -> 5", 2);
    ASSERT_EQ(load.size(), 5u) << *text;
    EXPECT_EQ(load[3], "Error in ACAPI_LibPart_Create: APIERR_GENERAL");
    EXPECT_EQ(load[4], "Error in ACAPI_Element_Create: APIERR_BADINDEX");
    EXPECT_EQ(std::string((*state)["databases"][3]["ref"].GetString()), "D03");
}

TEST_P(DeveloperMenu, LoadProjectWithoutDatabaseOrRecordingGoesOnAndSaysSo) {
    const std::vector<std::string> load = section(*lines, "Menu 32397 -> 5", 3);
    ASSERT_EQ(load.size(), 4u) << *text;
    EXPECT_EQ(load[0], "Error in APIDo_ChangeWindowID: APIERR_BADWINDOW");
    EXPECT_EQ(load[1], "DatabaseControl :: Current detail database is \"" + bare((*state)["databases"][3]["guid"]) + "\"");
    EXPECT_EQ(load[2], "Number of labels in active db=0");
    EXPECT_EQ(load[3], "No drawing data.");
    EXPECT_EQ((*state)["databases"].Size(), 4u);
    EXPECT_EQ((*state)["libraryParts"].Size(), 2u);
}

using actest::HostScenario;

// A part file may name a parameter with text that is no valid UTF-8 (here a lone surrogate
// escape, which the JSON reader keeps as its three bytes). With the section update
// refused the part keeps the file's parameters; the state stays valid UTF-8, each byte of
// no valid sequence read as U+FFFD, as the host's own conversion from UTF-8 reads it.
TEST_P(HostScenario, TheStateStaysValidUtf8WhenAPartNamesAParameterInBytesOfNoText) {
    const actest::State run = this->run(R"({
      "host": {"version": 21, "charCode": "utf-8"},
      "install": {"configuration": ["ResourceNo = 32500"], "browser": false},
      "files": {
        "chair.gsm": "{\"parameters\": [{\"name\": \"A\\udc00B\", \"type\": \"length\", \"value\": 0.5}]}",
        "test-object-load.txt": "{\"path\": \"${files}/chair.gsm\", \"directory\": \"Chairs\", \"changes\": []}"
      },
      "steps": [{"fail": ["ACAPI_LibPart_UpdateSection"]}, {"menu": 32397, "item": 4, "handlerOf": 32500}]
    })");
    std::wstring decoded;
    EXPECT_TRUE(Utf8ToUtf16(run.text(), decoded)) << run.text();
    EXPECT_TRUE(run.logged("ACAPI_LibPart_UpdateSection error: APIERR_GENERAL"));
    const auto& parts = run.json()["libraryParts"];
    ASSERT_EQ(parts.Size(), 1u) << run.text();
    EXPECT_EQ(std::string(parts[0]["parameters"][0]["name"].GetString()), "A\uFFFD\uFFFD\uFFFDB");
}

}  // namespace

// The plug-in loaded by the simulated host, driven through its two exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "allplan/hoststate.h"
#include "plugin.h"
#include "scenario.h"
#include "testsupport.h"

namespace {

allplanhost::ScenarioOptions options() { return {VANTREL_PLUGIN_PATH, LUMIVIEW_PATH, ALLPLAN_TEMPLATE_FOLDER}; }

// Runs a scenario and parses the state it gives.
rapidjson::Document run(const std::string& scenario) {
    std::string state, error;
    EXPECT_TRUE(allplanhost::runScenario(scenario, options(), state, error)) << error;
    rapidjson::Document document;
    document.Parse(state.c_str());
    EXPECT_TRUE(document.IsObject()) << state;
    return document;
}

std::vector<std::string> strings(const rapidjson::Value& array) {
    std::vector<std::string> out;
    for (const auto& v : array.GetArray()) out.push_back(v.GetString());
    return out;
}

std::vector<std::string> messageBoxTexts(const rapidjson::Document& state) {
    std::vector<std::string> out;
    for (const auto& box : state["messageBoxes"].GetArray()) {
        EXPECT_EQ(box["type"].GetUint(), 0u);  // OK button
        EXPECT_EQ(box["helpId"].GetUint(), 0u);
        out.push_back(box["text"].GetString());
    }
    return out;
}

// The plug-in's log lines of the run equal to line.
size_t logCount(const rapidjson::Document& state, const std::string& line) {
    size_t n = 0;
    for (const auto& l : state["log"].GetArray()) n += line == l.GetString();
    return n;
}

std::string argumentWith(const rapidjson::Value& event, const std::string& prefix) {
    for (const auto& a : event["arguments"].GetArray())
        if (std::string(a.GetString()).rfind(prefix, 0) == 0) return a.GetString();
    return "";
}

}  // namespace

TEST(AllplanPlugin, EventTableThroughTheExports) {
    TempLogFolder temp("plugin-events");
    auto state = run(R"({"language": "en", "steps": [
        {"event": 34000}, {"event": 34027}, {"event": 34099},
        {"event": 34100}, {"event": 33999}, {"event": 34108},
        {"event": 34101}, {"event": 34107}]})");

    EXPECT_EQ(messageBoxTexts(state), (std::vector<std::string>{
                                          "Create a new input function here for EventID = 34100!",
                                          "Create a new input function here for EventID = 33999!",
                                          "Create a new input function here for EventID = 34108!"}));
    EXPECT_EQ(strings(state["shellOpens"]),
              (std::vector<std::string>{"https://bim.vantrel.cz/www/tools/thermal-calculator",
                                        "https://bim.vantrel.cz/www/tools/technical-support"}));

    const auto& events = state["events"];
    ASSERT_EQ(events.Size(), 8u);
    const char* groups[] = {"0", "27", "99"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(events[i]["browserRan"].GetBool()) << i;
        const std::string url = argumentWith(events[i], "--url=");
        EXPECT_NE(url.find("pluginapp=allplan&pluginappversion=2020&os=windows&build=rev1.51&defaultlang=en"
                           "&groups=" + std::string(groups[i])),
                  std::string::npos)
            << url;
        EXPECT_EQ(url.substr(url.size() - std::string(groups[i]).size() - 8), "&groups=" + std::string(groups[i]));
        EXPECT_EQ(argumentWith(events[i], "--lang="), "--lang=en");
        EXPECT_EQ(argumentWith(events[i], "--pluginapp="), "--pluginapp=archicad");
    }
    for (unsigned i = 3; i < 8; ++i) EXPECT_FALSE(events[i]["browserRan"].GetBool()) << i;
    // Each library run without an apply ends the input function.
    EXPECT_EQ(strings(state["inputFunctions"]), (std::vector<std::string>{"exit none", "exit none", "exit none"}));

    for (int id : {34000, 34027, 34099, 34100, 33999, 34108, 34101, 34107})
        EXPECT_EQ(logCount(state, "[message] Event id is " + std::to_string(id)), 1u) << id;
    EXPECT_EQ(logCount(state, "[message] The joining has finished."), 3u);
}

TEST(AllplanPlugin, FilterGivesThePreTranslationResultAnd0AfterAClassLibraryException) {
    TempLogFolder temp("plugin-filter");
    auto state = run(R"({"browserInstalled": false, "steps": [
        {"filter": {"result": 1}}, {"filter": {"result": 0}},
        {"filter": {"result": 1, "throw": true}}, {"filter": {"result": 7}}]})");
    const auto& results = state["filterResults"];
    ASSERT_EQ(results.Size(), 4u);
    EXPECT_EQ(results[0].GetInt(), 1);
    EXPECT_EQ(results[1].GetInt(), 0);
    EXPECT_EQ(results[2].GetInt(), 0);
    EXPECT_EQ(results[3].GetInt(), 7);
    EXPECT_EQ(state["escapedExceptions"].GetInt(), 0);
}

// The process-wide objects as the host and the log see them: the Keeper is built after
// the message handler and before InitInstance, and destroyed after ExitInstance and
// before the message handler.
TEST(AllplanPlugin, OrderOfConstructionAndDestruction) {
    TempLogFolder temp("plugin-order");
    std::vector<std::string> seen;
    allplanhost::ResetState();
    allplanhost::State().onLifecycle = [&](const std::string& step) {
        seen.push_back(step + " @" + std::to_string(temp.count("[message] keeper constructor")) +
                       std::to_string(temp.count("[message] keeper descructor")));
    };
    {
        allplanhost::Plugin plugin;
        ASSERT_TRUE(plugin.load(VANTREL_PLUGIN_PATH)) << plugin.error();
        EXPECT_EQ(temp.logLines(), std::vector<std::string>{"[message] keeper constructor"});
        plugin.unload();
    }
    allplanhost::State().onLifecycle = nullptr;
    const std::vector<std::string> expected = {
        "CWinApp constructed @00",
        "BaseInteractorWinApp constructed @00",
        "InteractorMessageHandler constructed @00",
        "BaseInteractorWinApp::InitInstance @10",
        "CWinApp::InitInstance @10",
        "CWinApp::ExitInstance @10",
        "InteractorMessageHandler destroyed @11",
        "CWinApp destroyed @11",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(temp.logLines(),
              (std::vector<std::string>{"[message] keeper constructor", "[message] keeper descructor"}));
}

// Each load appends to the same log file (a scenario run has a log of its own, so the
// plug-in is loaded here directly).
TEST(AllplanPlugin, LogGrowsFromOneLoadToTheNext) {
    TempLogFolder temp("plugin-reload");
    for (int event : {0, 34100}) {
        allplanhost::ResetState();
        allplanhost::Plugin plugin;
        ASSERT_TRUE(plugin.load(VANTREL_PLUGIN_PATH)) << plugin.error();
        if (event) plugin.deliver(IFW_MSG_MENU_EVENT, event);
        plugin.unload();
    }
    EXPECT_EQ(temp.logLines(),
              (std::vector<std::string>{"[message] keeper constructor", "[message] keeper descructor",
                                        "[message] keeper constructor", "[message] Event id is 34100",
                                        "[message] keeper descructor"}));
}

// A library event starts the stand-in browser through the real launcher and pipe; every
// message gets its reply and the run ends with the input function ended.
TEST(AllplanPlugin, LibraryEventServesTheStandInBrowser) {
    TempLogFolder temp("plugin-browser");
    auto state = run(R"({"language": "cs", "steps": [{"event": 34005, "browser": [
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Cihla pln\u00e1\"}}",
        "purejson|{\"command\":\"insert\",\"type\":\"skladby\",\"data\":{\"nazev\":\"S\u0165\u011bna\",\"MaterialsThicknesses\":[0.3]}}",
        "purejson|{\"command\":\"delete\",\"type\":\"skladby\",\"data\":{\"MaterialsThicknesses\":[]}}",
        "purejson|[1,2]",
        "",
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"ko\u0148\"}}"
    ]}]})");
    const auto& event = state["events"][0];
    ASSERT_TRUE(event["browserRan"].GetBool());
    EXPECT_NE(argumentWith(event, "--url=").find("&defaultlang=cs&groups=5"), std::string::npos);
    EXPECT_EQ(strings(event["replies"]),
              (std::vector<std::string>{"purejson|{\"command\":\"OK\"}", "purejson|{\"command\":\"FAILED\"}",
                                        "purejson|{\"command\":\"FAILED\"}", "", "",
                                        "purejson|{\"command\":\"OK\"}"}));
    EXPECT_EQ(strings(state["inputFunctions"]), std::vector<std::string>{"exit none"});
    EXPECT_EQ(state["escapedExceptions"].GetInt(), 0);

    // The insert's scratch Keeper brackets its step; the global one lives on.
    EXPECT_EQ(logCount(state, "[message] keeper constructor"), 2u);
    EXPECT_EQ(logCount(state, "[message] Before opening process."), 1u);
    EXPECT_EQ(logCount(state, "[message] The listening has finished."), 1u);
    EXPECT_EQ(logCount(state, "[message] The joining has finished."), 1u);
    EXPECT_EQ(logCount(state, "[message] Uplink: purejson|{\"command\":\"FAILED\"}"), 2u);
    EXPECT_EQ(logCount(state, "[message] Uplink: purejson|{\"command\":\"OK\"}"), 2u);
}

TEST(AllplanPlugin, ABrowserThatDoesNotStartEndsTheInputFunction) {
    TempLogFolder temp("plugin-nobrowser");
    auto state = run(R"({"browserInstalled": false, "steps": [{"event": 34001}]})");
    EXPECT_FALSE(state["events"][0]["browserRan"].GetBool());
    EXPECT_EQ(strings(state["inputFunctions"]), std::vector<std::string>{"exit none"});
    bool createFailed = false;
    for (const auto& line : state["log"].GetArray())
        createFailed |= std::string(line.GetString()).rfind("[message] CreateProcess failed, GLE=", 0) == 0;
    EXPECT_TRUE(createFailed);
    EXPECT_TRUE(state["messageBoxes"].Empty());
}

TEST(AllplanHost, ModelRoundTripAndRecords) {
    TempLogFolder temp("host-model");
    auto state = run(R"({"browserInstalled": false, "model": {"document": "Plan.ndw", "objects": [
        {"class": "CNOI_ArchWall", "id": 10, "layers": [
            {"class": "CNOI_ArchWallLayer", "id": 11, "depth": 0.25, "interaction": 1,
             "architecture": {"material": "Cihla", "priority": 100, "craft": 3, "billingCategory": 2},
             "heightDefinition": {"top": {"offset": 0.5, "meaning": 2, "planeCutting": {"maxHeight": 3.0}}}}]},
        {"class": "CNOI_ArchRoom", "id": 20, "owned": [{"class": "CNOI_ArchCeilingSurface", "id": 21,
            "freeAttributes": [{"layerNumber": 1, "macroType": 63, "attributes": [
                {"number": 508, "kind": "string", "value": "Om\u00edtka"},
                {"number": 211, "kind": "double", "value": 1.5}]}]}]},
        {"class": "CNOI_ArchRoofSlab", "id": 30, "thickness": 0.2, "freeAttributes": null,
         "architecture": null}]}})");
    const auto& objects = state["model"]["objects"];
    ASSERT_EQ(objects.Size(), 3u);
    EXPECT_STREQ(state["model"]["document"].GetString(), "Plan.ndw");
    const auto& layer = objects[0]["layers"][0];
    EXPECT_EQ(layer["id"].GetUint(), 11u);
    EXPECT_EQ(layer["depth"].GetDouble(), 0.25);
    EXPECT_STREQ(layer["architecture"]["material"].GetString(), "Cihla");
    EXPECT_EQ(layer["architecture"]["craft"].GetInt(), 3);
    EXPECT_EQ(layer["heightDefinition"]["top"]["offset"].GetDouble(), 0.5);
    EXPECT_EQ(layer["heightDefinition"]["top"]["planeCutting"]["maxHeight"].GetDouble(), 3.0);
    EXPECT_TRUE(layer["heightDefinition"]["bottom"].IsNull());
    const auto& surface = objects[1]["owned"][0];
    EXPECT_STREQ(surface["class"].GetString(), "CNOI_ArchCeilingSurface");
    EXPECT_STREQ(surface["freeAttributes"][0]["attributes"][0]["value"].GetString(), "Om\xC3\xADtka");
    EXPECT_EQ(surface["freeAttributes"][0]["attributes"][1]["value"].GetDouble(), 1.5);
    EXPECT_TRUE(objects[2]["freeAttributes"].IsNull());
    EXPECT_TRUE(objects[2]["architecture"].IsNull());

    std::string stateText, error;
    EXPECT_FALSE(allplanhost::runScenario(R"({"model": {"objects": [{"class": "CNOI_Door"}]}})", options(),
                                          stateText, error));
    EXPECT_NE(error.find("CNOI_Door"), std::string::npos) << error;
    EXPECT_FALSE(allplanhost::runScenario(R"({"steps": [{"dance": 1}]})", options(), stateText, error));
}

TEST(AllplanHost, FavouritesFolderIsListed) {
    TempLogFolder temp("host-favorites");
    const auto folder = temp.folder() / "favs";
    std::filesystem::create_directories(folder);
    const std::string xml("<\0?\0x\0\r\0\n\0", 10);
    std::ofstream(folder / "Wall A#VTID1.wafanfx", std::ios::binary) << xml;
    std::ofstream(folder / "notes.txt", std::ios::binary) << "plain";
    std::string scenario = R"({"browserInstalled": false, "model": {"favoriteFolder": ")" +
                           platform::toSystemCodePage(folder.wstring()) + R"("}})";
    for (size_t i = 0; (i = scenario.find('\\', i)) != std::string::npos; i += 2) scenario.insert(i, "\\");
    auto state = run(scenario);
    const auto& favorites = state["favorites"];
    ASSERT_EQ(favorites.Size(), 2u);
    EXPECT_STREQ(favorites[0]["name"].GetString(), "Wall A#VTID1.wafanfx");
    EXPECT_EQ(favorites[0]["size"].GetUint(), 10u);
    EXPECT_STREQ(favorites[0]["text"].GetString(), "<?x\r\n");
    EXPECT_STREQ(favorites[1]["name"].GetString(), "notes.txt");
    EXPECT_FALSE(favorites[1].HasMember("text"));
    const std::string path = state["model"]["favoriteFolder"].GetString();
    EXPECT_TRUE(path.back() == '/' || path.back() == '\\') << path;
}

// Favourites and folders seeded before the run, each file's bytes, an empty favourites
// folder kept empty, and the plug-in's log of the run.
TEST(AllplanHost, SeededFavouritesTheirBytesAndTheRunsLog) {
    TempLogFolder temp("host-seeded");
    auto state = run(R"({"browserInstalled": false, "favorites": [
        {"name": "Wall \u0159.wafanfx", "text": "<a/>"}, {"name": "raw.dat", "hex": "00ff10"},
        {"name": "X.wafanfx", "folder": true}], "steps": [{"event": 34100}]})");
    const auto& favorites = state["favorites"];
    ASSERT_EQ(favorites.Size(), 2u);
    EXPECT_STREQ(favorites[0]["name"].GetString(), "Wall \xC5\x99.wafanfx");
    EXPECT_STREQ(favorites[0]["hex"].GetString(), "3c0061002f003e00");
    EXPECT_STREQ(favorites[0]["text"].GetString(), "<a/>");
    EXPECT_STREQ(favorites[0]["fnv1a64"].GetString(), "7100d21e37e15d81");
    EXPECT_STREQ(favorites[1]["hex"].GetString(), "00ff10");
    EXPECT_EQ(logCount(state, "[message] Event id is 34100"), 1u);
    EXPECT_EQ(logCount(state, "[message] keeper descructor"), 1u);
    // The test's own temporary folder does not see the run's log.
    EXPECT_EQ(temp.count("[message] Event id is 34100"), 0u);

    auto empty = run(R"({"browserInstalled": false, "model": {"favoriteFolder": ""}})");
    EXPECT_STREQ(empty["model"]["favoriteFolder"].GetString(), "");
    EXPECT_TRUE(empty["favorites"].Empty());

    std::string stateText, error;
    for (const char* bad : {R"({"favorites": [{"text": "x"}]})", R"({"favorites": [{"name": "../x"}]})",
                            R"({"templates": {"myRoof.dhfanfx": 3}})", R"({"templates": {"a": {"text": "x", "encoding": "latin1"}}})",
                            R"({"model": {"favoriteFolder": ""}, "favorites": [{"name": "x"}]})",
                            // values of the wrong kind, and a host operation that does not exist
                            R"({"templates": {"a": {"text": "x", "bom": "no"}}})",
                            R"({"templates": {"a": {"text": "x", "encoding": 16}}})",
                            R"({"favorites": [{"name": "x", "folder": "yes"}]})",
                            R"({"favorites": [{"name": "x", "text": 5}]})",
                            R"({"steps": [{"fail": ["opnActiveDatabase"]}]})"})
        EXPECT_FALSE(allplanhost::runScenario(bad, options(), stateText, error)) << bad;
}

// The browser given on the command line is installed under the browser program's name.
TEST(AllplanHost, TheGivenBrowserIsInstalledUnderTheProgramsName) {
    TempLogFolder temp("host-browser-name");
    const auto copy = temp.folder() / ("other-browser" + std::filesystem::path(LUMIVIEW_PATH).extension().string());
    std::filesystem::copy_file(LUMIVIEW_PATH, copy);
    allplanhost::ScenarioOptions o = options();
    o.browserPath = copy.string();
    std::string stateText, error;
    ASSERT_TRUE(allplanhost::runScenario(R"({"steps": [{"event": 34000, "browser": ["@sleep 1"]}]})", o,
                                         stateText, error)) << error;
    rapidjson::Document state;
    state.Parse(stateText.c_str());
    EXPECT_TRUE(state["events"][0]["browserRan"].GetBool());
}

// Names outside the Basic Multilingual Plane reach the plug-in and the state as UTF-16 pairs.
TEST(AllplanHost, FavouritesFolderOutsideTheBasicPlane) {
    TempLogFolder temp("host-favorites-plane");
    const std::string clef = "\xF0\x9D\x84\x9E";
    const auto folder = temp.folder() / std::filesystem::u8path("favs " + clef);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / std::filesystem::u8path(clef + " A.wafanfx"), std::ios::binary) << "x";
    std::string folderText = folder.u8string();
    for (size_t i = 0; (i = folderText.find('\\', i)) != std::string::npos; i += 2) folderText.insert(i, "\\");
    auto state = run(R"({"browserInstalled": false, "model": {"favoriteFolder": ")" + folderText + R"("}})");
    ASSERT_EQ(state["favorites"].Size(), 1u);
    EXPECT_EQ(std::string(state["favorites"][0]["name"].GetString()), clef + " A.wafanfx");
    const std::string path = state["model"]["favoriteFolder"].GetString();
    EXPECT_EQ(path.substr(0, path.size() - 1), folder.u8string());
}

// A material message on its own is checked and answered; the host is left as it was and
// the step's scratch record is released.
TEST(AllplanPlugin, MaterialMessageAloneChangesNothingInTheHost) {
    TempLogFolder temp("plugin-material");
    const std::string model = R"("model": {"objects": [
        {"class": "CNOI_ArchWall", "id": 10, "layers": [{"class": "CNOI_ArchWallLayer", "id": 11, "depth": 0.25,
            "architecture": {"material": "Cihla", "priority": 100}}]},
        {"class": "CNOI_ArchRoom", "id": 20, "owned": [{"class": "CNOI_ArchFloorSurface", "id": 21}]}]})";
    auto quiet = run("{" + model + R"(, "steps": [{"event": 34002, "browser": []}]})");
    auto state = run("{" + model + R"(, "steps": [{"event": 34002, "browser": [
        "purejson|{\"command\":\"insert\",\"type\":\"material\",\"data\":{\"nazev\":\"Om\u00edtka\",\"id\":42,\"color\":\"#FF8000\",\"plugin_data\":{\"Allplan\":{\"paintStyle\":{\"Id\":301,\"BackgroundColorId\":5},\"architectureStyle\":{\"Priority\":\"12\",\"Material\":\"V\u00e1pno\"},\"commonStyle\":{\"Layer\":3601},\"metadata\":{\"text1\":\"a\"},\"forRoof\":{\"eavesEndingType\":2}}}}}",
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Bez barvy\",\"plugin_data\":{\"Allplan\":{}}}}",
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":12}}",
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"x\",\"color\":\"#1FF8000\",\"plugin_data\":{\"Allplan\":{\"metadata\":{\"text2\":\"\\ud834\\udd1e\"}}}}}"
    ]}]})");
    const auto& event = state["events"][0];
    ASSERT_TRUE(event["browserRan"].GetBool());
    EXPECT_EQ(strings(event["replies"]),
              (std::vector<std::string>{"purejson|{\"command\":\"OK\"}", "purejson|{\"command\":\"OK\"}",
                                        "purejson|{\"command\":\"FAILED\"}", "purejson|{\"command\":\"OK\"}"}));
    EXPECT_TRUE(state["model"]["objects"] == quiet["model"]["objects"]);
    EXPECT_EQ(state["model"]["objects"][0]["writes"].GetInt(), 0);
    EXPECT_TRUE(state["database"] == quiet["database"]);
    EXPECT_EQ(state["database"]["opened"].GetInt(), 0);
    EXPECT_EQ(state["liveObjects"].GetInt64(), quiet["liveObjects"].GetInt64());
    EXPECT_TRUE(state["favorites"].Empty());
    EXPECT_TRUE(state["messageBoxes"].Empty());
    EXPECT_EQ(strings(state["inputFunctions"]), std::vector<std::string>{"exit none"});
    EXPECT_EQ(state["escapedExceptions"].GetInt(), 0);

    for (const char* line : {"[message] Color is set directly as byte 5.", "[message] Given color ff8000",
                             "[message] data.color is not set",
                             "[message] Given color 1ff8000"})
        EXPECT_EQ(logCount(state, line), 1u) << line;
    EXPECT_EQ(logCount(state, "[message] Colort RGB(255, 128, 0)"), 2u);
    EXPECT_EQ(logCount(state, "[message] Winner RGB(255, 128, 0)"), 2u);
    EXPECT_EQ(logCount(state, "[message] Layer parsed"), 3u);
    size_t materialSteps = 0;
    for (const auto& line : state["log"].GetArray())
        materialSteps += std::string(line.GetString()).rfind("[info] Message: MATERIAL, ", 0) == 0;
    EXPECT_EQ(materialSteps, 4u);
}

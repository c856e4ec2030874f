// The main job's account: a page message in one line, its reply in a few words, and the
// elements a run changed with what they now carry.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "account.h"

namespace {

std::string sized(const std::string& message) { return std::to_string(message.size()) + " bytes"; }

TEST(Account, APageMessageIsOneLine) {
    const std::string wall =
        R"(purejson|{"command":"insert","type":"skladby","data":{"nazev":"Vnitřní stěna #VTID 11",)"
        R"("MaterialsThicknesses":[15,290,10],"bim_materials":[{"data":{"nazev":"Cihla"}}]}})";
    const std::string withOptions = wall.substr(0, wall.size() - 1) + R"(,"options":{"action":"createUniqueName"}})";
    const std::string longName = "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"" + std::string(60, 'x') + "\"}}";
    const std::string noList = R"(purejson|{"command":"apply","type":"skladby","data":{"nazev":"S"}})";
    const std::string noData = R"(purejson|{"type":"skladby","command":"insert"})";
    const std::string deep = R"(purejson|{"type":"skladby","data":{"nazev":"A","MaterialsThicknesses":[]},"options":)" +
                             std::string(200000, '[') + std::string(200000, ']') + "}";
    struct Case {
        const char* label;
        std::string message, before, line;  // before: "" for the first message
    };
    const Case cases[] = {
        {"a material", R"(purejson|{"command":"insert","type":"material","data":{"nazev":"Cihla plná"}})", "",
         "insert material \"Cihla plná\""},
        {"a material without a command", R"(purejson|{"type":"material","data":{"nazev":"Cihla 100%"}})", "",
         "material \"Cihla 100%\""},
        {"a composition", wall, "", "insert skladby \"Vnitřní stěna #VTID 11\", 3 layers, " + sized(wall)},
        {"a composition with its options", withOptions, "",
         "insert skladby \"Vnitřní stěna #VTID 11\", 3 layers, " + sized(withOptions) +
             ", \"options\" {\"action\":\"createUniqueName\"}"},
        {"the same message again", wall, wall, "the same message again"},
        {"the same message with options", withOptions, wall,
         "the same message with \"options\" {\"action\":\"createUniqueName\"}"},
        {"the same message without its options", wall, withOptions, "the same message without its \"options\""},
        {"another message after one", wall, R"(purejson|{"type":"material","data":{"nazev":"Cihla"}})",
         "insert skladby \"Vnitřní stěna #VTID 11\", 3 layers, " + sized(wall)},
        {"a composition without its layer list", noList, "", "apply skladby \"S\", no layer list, " + sized(noList)},
        {"no data", noData, "", "insert skladby (no name), no layer list, " + sized(noData)},
        {"a long name", longName, "", "material \"" + std::string(47, 'x') + "…\""},
        {"bytes that are no UTF-8 and a line end", "purejson|{\"type\":\"m\",\"data\":{\"nazev\":\"a\\n\xE8\"}}", "",
         "m \"a?\xEF\xBF\xBD\""},
        {"options nested 200,000 deep", deep, deep, "the same message again"},
        {"no JSON", "purejson|not json", "", "not JSON: \"purejson|not json\""},
        {"fewer characters than the prefix", "@at", "", "not JSON: \"@at\""},
        {"an empty message", "", "", "(empty message)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(account::messageLine(c.message, c.before.empty() ? nullptr : &c.before), c.line);
    }
    EXPECT_EQ(account::messageLine(deep, nullptr).rfind("skladby \"A\", 0 layers, " + sized(deep) + ", \"options\" [[[[", 0),
              0u);
}

TEST(Account, AReplyInAFewWords) {
    struct Case {
        const char* reply;  // nullptr: none came
        const char* line;
    };
    const Case cases[] = {
        {R"(purejson|{"command":"OK"})", "OK"},
        {R"(purejson|{"command":"FAILED"})", "FAILED"},
        {R"(purejson|{"command":"EXISTASK","subtype":"skladba","data":{"name": "Stěna \"A\""}})",
         "EXISTASK skladba \"Stěna \"A\"\""},
        {"", "(empty message)"},
        {"something else", "\"something else\""},
        {nullptr, "(no reply: the dialogue ended)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string reply = c.reply != nullptr ? c.reply : "";
        EXPECT_EQ(account::replyLine(c.reply != nullptr ? &reply : nullptr), c.line);
    }
    EXPECT_EQ(account::dialogueLines({"purejson|{\"data\":{}}", "x"}, {"purejson|{\"command\":\"FAILED\"}"}, "  "),
              (std::vector<std::string>{"  1. (no type) (no name) -> FAILED",
                                        "  2. not JSON: \"x\" -> (no reply: the dialogue ended)"}));
}

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    EXPECT_TRUE(d.IsObject()) << text;
    return d;
}

// An element changed is told with its type and what it now carries; one left alone is not.
TEST(Account, ArchicadElementsChangedWithWhatTheyCarry) {
    const rapidjson::Document state = parse(R"({
        "attributes": {"composites": [{"index": 1, "name": "Vnitřní stěna #VTID 11"}, {"index": 2, "name": "ETICS"}],
                       "buildingMaterials": [{"index": 1, "name": "Beton"}]},
        "elements": [
            {"guid": "{6C1B5A3E-0001-4000-8000-000000000001}", "type": 1, "structure": "composite", "composite": 1, "changes": 1},
            {"guid": "{6C1B5A3E-0002-4000-8000-000000000002}", "type": 8, "structure": "basic", "buildingMaterial": 1, "changes": 2},
            {"guid": "{6C1B5A3E-0003-4000-8000-000000000003}", "type": 2, "changes": 0},
            {"guid": "{6C1B5A3E-0004-4000-8000-000000000004}", "type": 43, "structure": "composite", "composite": 2, "changes": 0},
            {"guid": "{6C1B5A3E-0005-4000-8000-000000000005}", "type": 1, "structure": "composite", "composite": 2, "changes": 0}],
        "undoSteps": [{"name": "Aplikovat na výběr", "changed": [], "ifcWritten": [
            "{6C1B5A3E-0001-4000-8000-000000000001}", "{6C1B5A3E-0004-4000-8000-000000000004}"]}]})");
    EXPECT_EQ(account::archicadElementsChanged(state),
              (std::vector<std::string>{"wall {…0001}: composite \"Vnitřní stěna #VTID 11\", IFC data written",
                                        "slab {…0002}: building material \"Beton\"",
                                        "shell {…0004}: IFC data written, composite \"ETICS\" as before"}));
}

// A model object is changed when it is new or its content differs from the scenario's
// model; one that was only written again is left alone.
TEST(Account, AllplanObjectsChangedWithWhatTheyCarry) {
    const rapidjson::Document state = parse(R"({
        "initialModel": {"objects": [
            {"class": "CNOI_ArchWall", "id": 10, "writes": 0, "layers": [
                {"class": "CNOI_ArchWallLayer", "id": 11, "depth": 0.3, "architecture": {"material": "Brick"}}]},
            {"class": "CNOI_ArchRoom", "id": 20, "writes": 0, "owned": [
                {"class": "CNOI_ArchFloorSurface", "id": 21, "writes": 0, "freeAttributes": []},
                {"class": "CNOI_ArchVerticalSurface", "id": 22, "freeAttributes": []}]}]},
        "model": {"objects": [
            {"class": "CNOI_ArchWall", "id": 10, "writes": 1, "layers": [
                {"class": "CNOI_ArchWallLayer", "id": 31, "depth": 300.0, "architecture": {"material": "Cihla plná"}},
                {"class": "CNOI_ArchWallLayer", "id": 32, "depth": 12.5, "architecture": {"material": "Omítka"}}]},
            {"class": "CNOI_ArchRoom", "id": 20, "writes": 2, "owned": [
                {"class": "CNOI_ArchFloorSurface", "id": 21, "writes": 2, "freeAttributes": []},
                {"class": "CNOI_ArchCeilingSurface", "id": 33, "freeAttributes": [{"attributes": [
                    {"number": 508, "kind": "string", "value": "Sádrokarton"},
                    {"number": 211, "kind": "double", "value": 12.5},
                    {"number": 1311, "kind": "string", "value": "Strop#VTID3"}]}]}]}]}})");
    EXPECT_EQ(account::allplanObjectsChanged(state),
              (std::vector<std::string>{
                  "vertical surface 22: removed",
                  "wall 10: 2 layers: \"Cihla plná\" 300 mm, \"Omítka\" 12.5 mm",
                  "ceiling surface 33 (new, of room 20): 1 layer: \"Sádrokarton\" 12.5 mm; composition \"Strop#VTID3\""}));
}

TEST(Account, AListFitsOnItsTitlesLineOrTakesALineAnItem) {
    std::ostringstream out;
    account::printList(out, "pages", {}, "  ");
    account::printList(out, "steps", {"a", "b", "b", "b"}, "  ");
    account::printList(out, "long", {std::string(60, 'x'), std::string(60, 'y')}, "  ");
    EXPECT_EQ(out.str(), "  pages: none\n  steps: a; b (3 times)\n  long:\n    " + std::string(60, 'x') + "\n    " +
                             std::string(60, 'y') + "\n");
}

}  // namespace

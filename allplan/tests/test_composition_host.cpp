// Compositions from the stand-in browser through the real launcher and pipe into the
// plug-in loaded by the simulated host: favourites compared byte for byte, questions,
// applies rebuilding the selected objects, failures that write nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "compositiontext.h"
#include "favorites.h"
#include "scenario.h"
#include "testsupport.h"

namespace {

const std::string kOk = R"(purejson|{"command":"OK"})";
const std::string kFailed = R"(purejson|{"command":"FAILED"})";

allplanhost::ScenarioOptions options() { return {VANTREL_PLUGIN_PATH, LUMIVIEW_PATH, ALLPLAN_TEMPLATE_FOLDER}; }

// The text as a JSON string.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One library run sending the messages; extra members and steps go into the scenario.
std::string scenario(const std::vector<std::string>& messages, const std::string& members = "",
                     const std::string& steps = "") {
    std::string lines;
    for (const auto& m : messages) lines += (lines.empty() ? "" : ",") + quoted("purejson|" + m);
    return "{" + members + (members.empty() ? "" : ",") + R"("steps": [{"event": 34000, "browser": [)" + lines +
           "]}" + (steps.empty() ? "" : "," + steps) + "]}";
}

rapidjson::Document run(const std::string& text) {
    std::string state, error;
    EXPECT_TRUE(allplanhost::runScenario(text, options(), state, error)) << error;
    rapidjson::Document document;
    document.Parse(state.c_str());
    EXPECT_TRUE(document.IsObject()) << state;
    return document;
}

std::vector<std::string> replies(const rapidjson::Document& state, size_t event = 0) {
    std::vector<std::string> out;
    for (const auto& r : state["events"][static_cast<rapidjson::SizeType>(event)]["replies"].GetArray())
        out.push_back(r.GetString());
    return out;
}

std::vector<std::string> favoriteNames(const rapidjson::Document& state) {
    std::vector<std::string> out;
    for (const auto& f : state["favorites"].GetArray()) out.push_back(f["name"].GetString());
    return out;
}

const rapidjson::Value* favorite(const rapidjson::Document& state, const std::string& name) {
    for (const auto& f : state["favorites"].GetArray())
        if (name == f["name"].GetString()) return &f;
    return nullptr;
}

size_t logCount(const rapidjson::Document& state, const std::string& line) {
    size_t n = 0;
    for (const auto& l : state["log"].GetArray()) n += line == l.GetString();
    return n;
}

// An expected favourite of the repository (UTF-8, one element a line) as the bytes the
// plug-in writes: CR LF line ends, UTF-16 little endian, no byte-order mark.
std::string expectedBytes(const std::string& file, std::string& text) {
    std::ifstream in(std::string(ALLPLAN_EXPECTED_FOLDER) + "/" + file, std::ios::binary);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(lines.empty()) << file;
    text.clear();
    for (char c : lines) {
        if (c == '\r') continue;
        if (c == '\n') text += '\r';
        text += c;
    }
    return allplanhost::utf16Bytes(text, true, false);
}

// 64-bit FNV-1a, as the host's state gives it.
std::string fnv1a64(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[i] = "0123456789abcdef"[h & 15];
    return out;
}

const std::vector<TestLayer> kWall = {{"finish-vertical-surface-covering", 15, "Om\\u00edtka"},
                                      {"wall", 300, "Cihla pln\\u00e1"},
                                      {"wall", 120, "Izolace & spol."},
                                      {"vertical-covering-outside", 10, "Fas\\u00e1da <EPS>"}};
const std::vector<TestLayer> kSlab = {{"finish-floor-covering", 20, "Dla\\u017eba"}, {"slab", 180, "Beton"},
                                      {"finish-ceiling-covering", 10, "Podhled"}};
const std::vector<TestLayer> kRoof = {{"roof-covering", 40, "Krytina"}, {"roof-covering", 0.5, "F\\u00f3lie"},
                                      {"finish-ceiling-covering", 12.5, "SDK"}};

}  // namespace

TEST(AllplanCompositions, EachTypeWritesItsFavouritesByteForByte) {
    TempLogFolder temp("compositions-bytes");
    auto state = run(scenario({compositionJson("insert", "Wall", "Obvodov\\u00e1 st\\u011bna#VTID12", kWall),
                               compositionJson("insert", "Slab", "Strop#VTID3", kSlab),
                               compositionJson("insert", "Ceiling", "Podhled#VTID4", {{"finish-ceiling-covering", 12.5, "SDK"}}),
                               compositionJson("insert", "Roof", "St\\u0159echa#VTID5", kRoof)}));
    EXPECT_EQ(replies(state), (std::vector<std::string>{kOk, kOk, kOk, kOk}));
    const std::vector<std::string> expected = {
        "EC Obvodov\xC3\xA1 st\xC4\x9Bna#VTID12.sffanfx", "IC Obvodov\xC3\xA1 st\xC4\x9Bna#VTID12.sffanfx",
        "Obvodov\xC3\xA1 st\xC4\x9Bna#VTID12.wafanfx",      "Podhled#VTID4.dffanfx",
        "Strop#VTID3.bffanfx",                              "Strop#VTID3.defanfx",
        "Strop#VTID3.dffanfx",                              "St\xC5\x99""echa#VTID5.dffanfx",
        "St\xC5\x99""echa#VTID5.dhfanfx"};
    EXPECT_EQ(favoriteNames(state), expected);
    const std::pair<std::string, std::string> files[] = {
        {expected[0], "wall-exterior.sffanfx.xml"}, {expected[1], "wall-interior.sffanfx.xml"},
        {expected[2], "wall.wafanfx.xml"},          {expected[3], "ceiling.dffanfx.xml"},
        {expected[4], "slab-floor.bffanfx.xml"},    {expected[5], "slab.defanfx.xml"},
        {expected[8], "roof.dhfanfx.xml"},
    };
    for (const auto& [name, file] : files) {
        const rapidjson::Value* f = favorite(state, name);
        ASSERT_TRUE(f) << name;
        std::string text;
        const std::string bytes = expectedBytes(file, text);
        EXPECT_EQ((*f)["size"].GetUint64(), bytes.size()) << name;
        EXPECT_EQ(std::string((*f)["fnv1a64"].GetString()), fnv1a64(bytes)) << name << " / " << file;
        EXPECT_EQ(std::string((*f)["text"].GetString()), text) << name << " / " << file;
    }
    // An insert's commands die with the step: the run ends the input function.
    EXPECT_EQ(state["inputFunctions"][0].GetString(), std::string("exit none"));
    EXPECT_EQ(state["escapedExceptions"].GetInt(), 0);
}

TEST(AllplanCompositions, ASecondInsertAsksThenTheAnswerDecides) {
    TempLogFolder temp("compositions-ask");
    const auto wall = [](const std::string& action, double thickness) {
        return compositionJson("insert", "Wall", "W#VTID1", {{"wall", thickness}, {"vertical-covering-outside", 10}}, action);
    };
    auto state = run(scenario({wall("", 100), wall("", 200), wall("createUniqueName", 200), wall("", 300),
                               wall("overwrite", 400)}));
    const std::string ask = R"(purejson|{"command":"EXISTASK","subtype":"skladba","data":{"name": "W#VTID1"}})";
    EXPECT_EQ(replies(state), (std::vector<std::string>{kOk, ask, kOk, ask, kOk}));
    EXPECT_EQ(favoriteNames(state), (std::vector<std::string>{"EC W [1] #VTID1.sffanfx", "EC W#VTID1.sffanfx",
                                                              "W [1] #VTID1.wafanfx", "W#VTID1.wafanfx"}));
    // The overwrite replaced the first favourite (400 now), the numbered one holds 200.
    EXPECT_NE(std::string((*favorite(state, "W#VTID1.wafanfx"))["text"].GetString()).find("<VALUE>400</VALUE>"),
              std::string::npos);
    EXPECT_NE(std::string((*favorite(state, "W [1] #VTID1.wafanfx"))["text"].GetString()).find("<VALUE>200</VALUE>"),
              std::string::npos);
    EXPECT_EQ(logCount(state, "[message] It exixts, so we have to remove."), 2u);
}

TEST(AllplanCompositions, AnApplyRebuildsTheSelectedWallsRoomsAndRoofSlabs) {
    TempLogFolder temp("compositions-apply");
    const std::string model = R"("model": {"objects": [
        {"class": "CNOI_ArchWall", "id": 10, "layers": [{"class": "CNOI_ArchWallLayer", "id": 11, "depth": 0.3,
            "architecture": {"material": "Old", "priority": 100}}]},
        {"class": "CNOI_ArchRoom", "id": 20, "owned": [{"class": "CNOI_ArchFloorSurface", "id": 21}]},
        {"class": "CNOI_ArchRoofSlab", "id": 30, "thickness": 0.2,
         "freeAttributes": [{"layerNumber": 1, "macroType": 4, "programType": 11, "attrCategory": 100,
                             "attributes": [{"number": 508, "kind": "string", "value": "Tiles"}]}]}]})";
    auto state = run(scenario({compositionJson("apply", "Wall", "AW", kWall), compositionJson("apply", "Slab", "AS", kSlab),
                               compositionJson("apply", "Roof", "AR", kRoof)},
                              model, R"({"select": [10, 20, 30]})"));
    EXPECT_EQ(replies(state), (std::vector<std::string>{kOk, kOk, kOk}));
    EXPECT_EQ(state["inputFunctions"][0].GetString(), std::string("set CObjectSelectConsumer"));
    const auto& objects = state["model"]["objects"];
    // The wall's layers are the composition's core.
    const auto& layers = objects[0]["layers"];
    ASSERT_EQ(layers.Size(), 2u);
    EXPECT_STREQ(layers[0]["architecture"]["material"].GetString(), "Cihla pln\xC3\xA1");
    EXPECT_STREQ(layers[1]["architecture"]["material"].GetString(), "Izolace & spol.");
    // The room's floor surface and new ceiling and vertical surfaces carry the layers.
    std::vector<std::string> surfaces;
    for (const auto& o : objects[1]["owned"].GetArray()) {
        const auto& sets = o["freeAttributes"];
        surfaces.push_back(std::string(o["class"].GetString()) + " " +
                           std::to_string(sets.IsArray() ? sets.Size() : 0u));
    }
    EXPECT_EQ(surfaces, (std::vector<std::string>{"CNOI_ArchFloorSurface 1", "CNOI_ArchCeilingSurface 1",
                                                  "CNOI_ArchVerticalSurface 1"}));
    // The roof slab carries layer 1 and owns a slab for layer 2.
    EXPECT_EQ(objects[2]["owned"].Size(), 1u);
    EXPECT_EQ(logCount(state, "[message] Everything is applied."), 1u);
    EXPECT_GT(state["model"]["objects"][0]["writes"].GetInt(), 0);
    EXPECT_TRUE(state["errorDialogs"].Empty());
    EXPECT_EQ(logCount(state, "[message] Applying"), 3u);
}

TEST(AllplanCompositions, BadCompositionsAnswerFailedAndWriteNothing) {
    TempLogFolder temp("compositions-bad");
    auto state = run(scenario({
        compositionJson("insert", "Wall", "B", {{"wall", 100}, {"wall", 100}}, "", "100"),
        compositionJson("insert", "Wall", "B", {{"wall", 100}}, "", "\"100\""),
        compositionJson("insert", "wall", "B", {{"wall", 100}}),
        compositionJson("insert", "Wall", "B", {{"finish-vertical-surface-covering", 1}, {"vertical-covering-outside", 1}}),
        compositionJson("apply", "Roof", "B", {}),
        R"({"command":"insert","type":"skladby","data":{"nazev":"B","bim_materials":[{"data":{"nazev":"x"}}],"MaterialsThicknesses":[1],"data_bim":{"type":"Wall"}}})",
    }));
    EXPECT_EQ(replies(state), std::vector<std::string>(6, kFailed));
    EXPECT_TRUE(state["favorites"].Empty());
    EXPECT_EQ(state["inputFunctions"][0].GetString(), std::string("exit none"));

    // A host without a favourites folder: nothing is written anywhere.
    auto none = run(scenario({compositionJson("insert", "Wall", "B", {{"wall", 100}})}, R"("model": {"favoriteFolder": ""})"));
    EXPECT_EQ(replies(none), std::vector<std::string>{kFailed});
    EXPECT_EQ(logCount(none, "[message] The favourite could not be written: the host gives no favourites folder"), 1u);
}

// Templates left out or replaced: big endian without a mark reads, little endian without
// one does not.
TEST(AllplanCompositions, TemplatesOfTheInstallation) {
    TempLogFolder temp("compositions-templates");
    const std::string slab = compositionJson("insert", "Slab", "T", {{"finish-floor-covering", 20}});
    const std::string floorTemplate = R"(<?xml version=\"1.0\" encoding=\"UTF-16\"?><NEM_ATTRIBUTES><NEM_ATTRIB_SET><A><IFNR>508</IFNR><VALUE/></A></NEM_ATTRIB_SET></NEM_ATTRIBUTES>)";
    struct Case {
        std::string templates;
        std::string reply;
    } cases[] = {
        {R"("templates": {"myFloor.bffanfx": null})", kFailed},
        {R"("templates": {"myFloor.bffanfx": {"text": ")" + floorTemplate + R"(", "encoding": "utf-16be", "bom": false}})", kOk},
        {R"("templates": {"myFloor.bffanfx": {"text": ")" + floorTemplate + R"(", "encoding": "utf-16le", "bom": false}})", kFailed},
        {R"("templates": {"myFloor.bffanfx": {"text": "<OTHER/>"}})", kFailed},
    };
    for (const auto& c : cases) {
        auto state = run(scenario({slab}, c.templates));
        EXPECT_EQ(replies(state), std::vector<std::string>{c.reply}) << c.templates;
        EXPECT_EQ(state["favorites"].Size(), c.reply == kOk ? 1u : 0u) << c.templates;
    }
    auto state = run(scenario({slab}, cases[0].templates));
    EXPECT_EQ(logCount(state, "[message] Problem to open the file."), 1u);
}

// Messages nested 10^4 to 10^6 deep (arrays and objects) in what each handler reads: a
// material, a composition insert and an apply are answered as any other, on the host's own
// thread (under wine with the Windows stack).
TEST(AllplanCompositions, DeepMessagesAreAnswered) {
    TempLogFolder temp("compositions-deep");
    for (const size_t depth : {size_t(10000), size_t(100000), size_t(1000000)}) {
        for (const bool objects : {false, true}) {
            std::string deep;
            for (size_t i = 0; i < depth; ++i) deep += objects ? "{\"a\":" : "[";
            deep += objects ? "{}" : "[]";
            deep.append(depth, objects ? '}' : ']');
            const auto withDeepDataBim = [&deep](std::string json) {
                return json.insert(json.find("\"data_bim\":{") + 12, "\"x\":" + deep + ",");
            };
            const std::string material =
                R"({"type":"material","data":{"nazev":"M","plugin_data":{"Allplan":{"metadata":)" + deep + "}}}}";
            auto state = run(scenario({material,
                                       withDeepDataBim(compositionJson("insert", "Wall", "D#VTID1", {{"wall", 100}})),
                                       withDeepDataBim(compositionJson("apply", "Wall", "E#VTID2", {{"wall", 100}}))}));
            const std::string where = std::to_string(depth) + (objects ? " objects" : " arrays");
            EXPECT_EQ(replies(state), (std::vector<std::string>{kOk, kOk, kOk})) << where;
            EXPECT_EQ(favoriteNames(state), (std::vector<std::string>{"D#VTID1.wafanfx", "E#VTID2.wafanfx"})) << where;
            EXPECT_EQ(state["escapedExceptions"].GetInt(), 0) << where;
        }
    }
}

// A name holding a NUL would name another favourite or material (the file name is cut or
// cleaned at it): refused before any host call with one line naming the field, so the
// favourite of the name before the NUL is neither asked about nor written over.
TEST(AllplanCompositions, NamesHoldingANulAreRefused) {
    TempLogFolder temp("compositions-nul");
    std::vector<TestLayer> nulLayer = {{"wall", 100, "Cihla\\u0000X"}};
    std::string nulMaterial = compositionJson("insert", "Wall", "W#VTID1", {{"wall", 100}});
    nulMaterial.replace(nulMaterial.find(R"("Priority":200)"), 14, R"("Priority":200,"Material":"B\u0000")");
    const struct {
        std::string message;
        std::string field;
    } kCases[] = {
        {compositionJson("insert", "Wall", "W\\u0000X#VTID1", {{"wall", 100}}, "overwrite"), R"("data"."nazev")"},
        {compositionJson("insert", "Wall", "W#VTID1", nulLayer, "overwrite"), R"("data"."bim_materials"[0]."data"."nazev")"},
        {nulMaterial, R"("data"."bim_materials"[0]."data"."plugin_data"."Allplan"."architectureStyle"."Material")"},
        {R"({"type":"material","data":{"nazev":"\u0000"}})", R"("data"."nazev")"},
    };
    std::vector<std::string> messages;
    for (const auto& c : kCases) messages.push_back(c.message);
    auto state = run(scenario(messages, R"("favorites": [{"name": "W#VTID1.wafanfx", "text": "seeded"}])"));
    EXPECT_EQ(replies(state), std::vector<std::string>(std::size(kCases), kFailed));
    EXPECT_EQ(favoriteNames(state), std::vector<std::string>{"W#VTID1.wafanfx"});
    EXPECT_STREQ((*favorite(state, "W#VTID1.wafanfx"))["text"].GetString(), "seeded");
    for (const auto& c : kCases)
        EXPECT_EQ(logCount(state, "[message] Error: The name " + c.field + " holds a NUL character."),
                  c.field == R"("data"."nazev")" ? 2u : 1u)
            << c.field;
    for (const auto& line : state["log"].GetArray())  // no favourite was looked up
        EXPECT_NE(std::string(line.GetString()).rfind("[message] favDir in searchForSt", 0), 0u);
}

// On Windows the file system opens a favourite under the name in another letter case, so an
// insert of that name asks first; on Linux the lookup stays exact and a second file is made.
TEST(AllplanCompositions, AFavouriteInAnotherLetterCaseAsksWhereTheFileSystemIgnoresCase) {
    TempLogFolder temp("compositions-case");
    auto state = run(scenario({compositionJson("insert", "Wall", "Kapit\\u00e1l#VTID31", {{"wall", 100}})},
                              R"("favorites": [{"name": "Kapit\u00e1l#VTID31.WAFANFX", "text": "seeded"}])"));
#ifdef _WIN32
    EXPECT_EQ(replies(state), std::vector<std::string>{
                                  "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"skladba\",\"data\":{\"name\": "
                                  "\"Kapit\xC3\xA1l#VTID31\"}}"});
    EXPECT_EQ(favoriteNames(state), std::vector<std::string>{"Kapit\xC3\xA1l#VTID31.WAFANFX"});
#else
    EXPECT_EQ(replies(state), std::vector<std::string>{kOk});
    EXPECT_EQ(favoriteNames(state),
              (std::vector<std::string>{"Kapit\xC3\xA1l#VTID31.WAFANFX", "Kapit\xC3\xA1l#VTID31.wafanfx"}));
#endif
    EXPECT_STREQ((*favorite(state, "Kapit\xC3\xA1l#VTID31.WAFANFX"))["text"].GetString(), "seeded");
}

// The README's sample: a composition inserted, asked about, numbered, applied, and the
// selection rebuilding the wall, the room and the roof slab.
TEST(AllplanCompositions, TheSampleScenario) {
    TempLogFolder temp("compositions-sample");
    std::ifstream in(ALLPLAN_SAMPLE_SCENARIO, std::ios::binary);
    auto state = run(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    const auto r = replies(state);
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[1], kOk);
    EXPECT_EQ(r[2].rfind(R"(purejson|{"command":"EXISTASK","subtype":"skladba")", 0), 0u) << r[2];
    EXPECT_EQ(std::vector<std::string>(r.begin() + 3, r.begin() + 6), std::vector<std::string>(3, kOk));
    EXPECT_EQ(state["favorites"].Size(), 8u);
    const auto& objects = state["model"]["objects"];
    EXPECT_STREQ(objects[0]["layers"][0]["architecture"]["material"].GetString(), "Cihla pln\xC3\xA1");
    EXPECT_EQ(objects[1]["owned"].Size(), 3u);
    EXPECT_EQ(objects[2]["owned"].Size(), 1u);
    EXPECT_EQ(state["escapedExceptions"].GetInt(), 0);
    // Every host object left after the unload is the model's: the plug-in leaves none.
    EXPECT_GT(state["modelObjects"].GetInt64(), 0);
    EXPECT_EQ(state["liveObjects"].GetInt64(), state["modelObjects"].GetInt64());
}

// Outside input nested 10^4 to 10^6 deep, in arrays and in objects, through the real add-on
// in the simulated host: a material, a composition insert and an apply from the stand-in
// browser, the stored preference block, the fill file of "Load Fills" and the description
// of "Insert GDL object test". Each is answered or refused as for any other input, on the
// host's own thread (under wine with the Windows stack), and the debug output stays small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "scenariotest.h"

namespace {

using actest::HostScenario;

const std::string kOk = "purejson|{\"command\":\"OK\"}";
const char* const kWall = "{00000000-0000-4000-8000-000000000001}";

std::string nested(size_t depth, bool objects) {
    std::string text;
    text.reserve(depth * 6 + 2);
    for (size_t i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
    text += objects ? "{}" : "[]";
    text.append(depth, objects ? '}' : ']');
    return text;
}

std::string layer(const std::string& name, const std::string& more = "") {
    return "{\"data\":{\"nazev\":\"" + name + "\"" + more +
           "},\"vazba\":{\"plugin_data\":{\"revit\":{\"MaterialFunction\":\"Structure\"}}}}";
}

// The scenario with the deep value in every place: the preference block, both files, and one
// member of each page message (a member the handler reads with another kind, or not at all).
std::string scenario(const actest::Build& build, const std::string& deep) {
    const std::vector<std::string> page = {
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Hloubka\",\"popis\":" + deep + "}}",
        "purejson|{\"type\":\"skladby\",\"command\":\"insert\",\"data\":{\"nazev\":\"Hluboka #VTID 1\","
        "\"bim_materials\":[" + layer("Vrstva", ",\"popis\":" + deep) + "],\"MaterialsThicknesses\":[100]}}",
        "purejson|{\"type\":\"skladby\",\"command\":\"apply\",\"data\":{\"nazev\":\"Pouzita #VTID 2\","
        "\"bim_materials\":[" + layer("Hloubka") + "],\"MaterialsThicknesses\":[100],"
        "\"data_bim\":{\"CommonVANTREL\":{\"UseWith\":[\"Walls\"]},\"x\":" + deep + "}}}",
    };
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const auto text = [&w](const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); };
    const auto raw = [&w](const std::string& json, rapidjson::Type type) {
        w.RawValue(json.data(), json.size(), type);
    };
    w.StartObject();
    w.Key("host");
    raw(std::string("{\"charCode\": \"") + build.intactCharCode() + "\"}", rapidjson::kObjectType);
    w.Key("install");
    raw("{\"configuration\": [\"ResourceNo = 32500\"]}", rapidjson::kObjectType);
    w.Key("files");
    w.StartObject();
    w.Key("DumpFills.json");
    text(deep);
    w.Key("test-object-load.txt");
    text(deep);
    w.EndObject();
    w.Key("model");
    w.StartObject();
    w.Key("attributes");
    raw("{\"pens\": [{\"color\": \"#000000\"}]}", rapidjson::kObjectType);
    w.Key("elements");
    raw(std::string("[{\"guid\": \"") + kWall + "\", \"type\": \"wall\"}]", rapidjson::kArrayType);
    w.Key("selection");
    raw(std::string("[\"") + kWall + "\"]", rapidjson::kArrayType);
    w.Key("preferences");
    w.StartObject();
    w.Key("version");
    w.Int(2);
    w.Key("text");
    text(deep);
    w.EndObject();
    w.EndObject();
    w.Key("steps");
    w.StartArray();
    raw("{\"menu\": 32397, \"item\": 3, \"handlerOf\": 32500}", rapidjson::kObjectType);  // "Load Fills"
    raw("{\"menu\": 32397, \"item\": 4, \"handlerOf\": 32500}", rapidjson::kObjectType);  // "Insert GDL object test"
    w.StartObject();
    w.Key("menu");
    w.Int(32500);
    w.Key("page");
    w.StartArray();
    for (const std::string& message : page) text(message);
    w.EndArray();
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

TEST_P(HostScenario, DeepInputIsAnsweredWithoutRecursion) {
    for (const size_t depth : {size_t(10000), size_t(100000), size_t(1000000)}) {
        for (const bool objects : {false, true}) {
            const std::string where = std::to_string(depth) + (objects ? " objects" : " arrays");
            const actest::State r = run(scenario(build(), nested(depth, objects)));
            ASSERT_EQ(r.addOnError(), "") << where;
            EXPECT_EQ(r.replies(2), (std::vector<std::string>{kOk, kOk, kOk})) << where;
            const rapidjson::Value& state = r.json();
            EXPECT_EQ(state["attributes"]["buildingMaterials"].Size(), 2u) << where;
            EXPECT_EQ(state["attributes"]["composites"].Size(), 2u) << where;
            EXPECT_EQ(state["elements"][0]["changes"].GetInt(), 1) << where;
            // "Insert GDL object test": no object with a "path".
            EXPECT_TRUE(r.logged("GDL: Has to be object with string 'path'.")) << where;
            // "Load Fills": nested arrays are an array of one element that is no definition.
            EXPECT_EQ(r.logged("DumpFills.json is not an array."), objects) << where;
            EXPECT_EQ(state["attributes"]["fills"].Size(), 1u) << where;  // "Pozadí" only
            // The stored block: one element that is no record, or no array (text and dump cut).
            EXPECT_EQ(r.logged("This loadFromJson failed."), !objects) << where;
            EXPECT_EQ(r.logged("Cached preferences is not an array."), objects) << where;
            EXPECT_EQ(r.logged("The text above is cut after its first 65536 bytes."), objects) << where;
            const std::string stored = state["preferences"]["text"].GetString();
            EXPECT_EQ(stored.substr(0, 12), objects ? "[{\"Name\": \"H" : "[{\"Name\": \"\"") << where;
            EXPECT_NE(stored.find("\"Name\": \"Hluboka #VTID 1\""), std::string::npos) << where;
            EXPECT_NE(stored.find("\"Name\": \"Pouzita #VTID 2\""), std::string::npos) << where;
            EXPECT_LT(r.debug().size(), size_t(512 * 1024)) << where;
            EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0) << where;
            EXPECT_EQ(state["memory"]["livePointers"].GetInt(), 0) << where;
        }
    }
}

}  // namespace

// Compositions from the stand-in browser through the real add-on in the simulated host:
// composites with their building materials, the IFC records in the preferences, the
// question for a taken name and its answers, and the failures on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "scenario.h"

namespace {

using rapidjson::Value;

const char* const kOk = "purejson|{\"command\":\"OK\"}";
const char* const kFailed = "purejson|{\"command\":\"FAILED\"}";

struct PageRun {
    rapidjson::Document state;
    std::vector<std::string> replies;
    std::vector<std::string> lines;

    const Value& attributes(const char* kind) const { return state["attributes"][kind]; }
    bool logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    size_t position(const std::string& line) const {
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    std::string preferences() const {
        const Value& p = state["preferences"];
        return p.IsNull() ? "<none>" : std::string(p["text"].GetString(), p["text"].GetStringLength());
    }
};

std::vector<std::string> strings(const Value& list) {
    std::vector<std::string> out;
    for (const Value& v : list.GetArray()) out.emplace_back(v.GetString(), v.GetStringLength());
    return out;
}

// One library command whose page sends the messages; model and the failure switches are
// JSON texts of the scenario format.
PageRun run(const std::vector<std::string>& page, const char* model = "{}", const char* fail = nullptr,
           const char* host = "{\"version\": 21, \"charCode\": \"utf-8\"}") {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("host");
    w.RawValue(host, std::char_traits<char>::length(host), rapidjson::kObjectType);
    w.Key("install");
    w.RawValue("{\"configuration\": [\"ResourceNo = 32500\"]}", 41, rapidjson::kObjectType);
    w.Key("model");
    w.RawValue(model, std::char_traits<char>::length(model), rapidjson::kObjectType);
    w.Key("steps");
    w.StartArray();
    if (fail != nullptr) {
        w.StartObject();
        w.Key("fail");
        w.RawValue(fail, std::char_traits<char>::length(fail), rapidjson::kArrayType);
        w.EndObject();
    }
    w.StartObject();
    w.Key("menu");
    w.Int(32500);
    w.Key("page");
    w.StartArray();
    for (const std::string& message : page) w.String(message.c_str(), static_cast<rapidjson::SizeType>(message.size()));
    w.EndArray();
    w.EndObject();
    w.EndArray();
    w.EndObject();

    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    options.browserPath = LUMIVIEW_PATH;
    PageRun r;
    const std::string text = achost::runScenario(buffer.GetString(), options);
    r.state.Parse(text.c_str());
    EXPECT_TRUE(r.state.IsObject()) << text;
    if (!r.state.IsObject()) return r;
    EXPECT_FALSE(r.state["addOn"].HasMember("error"));
    r.replies = strings(r.state["commands"][0]["replies"]);
    r.lines = strings(r.state["debugLines"]);
    EXPECT_EQ(r.state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(r.state["memory"]["livePointers"].GetInt(), 0);
    return r;
}

// A layer entry of "bim_materials".
std::string layer(const std::string& name, const std::string& function, const std::string& data = "") {
    return "{\"data\":{\"nazev\":\"" + name + "\"" + data + "},\"vazba\":{\"plugin_data\":{\"revit\":{" +
           "\"MaterialFunction\":\"" + function + "\"}}}}";
}

std::string composition(const std::string& name, const std::string& layers, const std::string& thicknesses,
                        const std::string& more = "", const std::string& options = "") {
    return "purejson|{\"type\":\"skladby\",\"command\":\"insert\"," + options + "\"data\":{\"nazev\":\"" + name +
           "\",\"bim_materials\":[" + layers + "],\"MaterialsThicknesses\":[" + thicknesses + "]" + more + "}}";
}

std::string ask(const std::string& name) {
    return "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"skladba\",\"data\":{\"name\": \"" + name + "\"}}";
}

// The stored JSON of a record that has a name, a description and the flags shown.
std::string record(const std::string& name, const std::string& description, const std::string& values,
                   const std::string& flags) {
    return "{\"Name\": \"" + name + "\",\"Description\":\"" + description + "\"," + values + "\"NameFlag\": true," +
           "\"DescriptionFlag\": " + (description.empty() ? "false" : "true") + "," + flags + "}";
}

const char* const kModel = R"({
  "attributes": {
    "fills": [{"name": "Plná", "subtype": 2}],
    "surfaces": [{"name": "Šedá", "color": "#808080"}],
    "buildingMaterials": [{"name": "Beton", "cutFill": 1, "cutSurface": 1, "cutFillPen": 1}]
  }
})";

const std::string kName = "Stěna ETICS #VTID 41";
const std::string kLayers = layer("Omítka vápenná", "Finish1", ",\"color\":\"#FF8000\"") + "," +
                            layer("Beton", "Structure") + "," + layer("Izolace EPS", "finish2");
const std::string kMore =
    ",\"popis\":\"Obvodová stěna\",\"plugin_data\":{\"revit\":{\"layers_above_wrap\":\"1\",\"layers_below_wrap\":1}},"
    "\"data_bim\":{\"CommonVANTREL\":{\"UseWith\":[\"Walls\",3,\"slabs\"],\"ShortDescription\":\"ETICS\"},"
    "\"Common\":{\"ThermalTransmittance\":0.25,\"Combustible\":0}}";
const std::string kEmptyValues =
    "\"ArticleNumber\":\"\",\"Manufacturer\":\"\",\"ModelLabel\":\"\",\"ModelReference\":\"\",\"AcousticRating\":\"\","
    "\"Combustible\": false,\"FireRating\":\"\",\"SurfaceSpreadOfFlame\":\"\",\"ThermalTransmittance\": 0,"
    "\"ShortDescription\":\"\",";
const std::string kNoFlags =
    "\"ArticleNumberFlag\": false,\"ManufacturerFlag\": false,\"ModelLabelFlag\": false,\"ModelReferenceFlag\": false,"
    "\"AcousticRatingFlag\": false,\"CombustibleFlag\": false,\"FireRatingFlag\": false,"
    "\"SurfaceSpreadOfFlameFlag\": false,\"ThermalTransmittanceFlag\": false,\"ShortDescriptionFlag\": false";

std::string etcsRecord(const std::string& description) {
    return record(kName, description,
                  "\"ArticleNumber\":\"\",\"Manufacturer\":\"\",\"ModelLabel\":\"\",\"ModelReference\":\"\","
                  "\"AcousticRating\":\"\",\"Combustible\": false,\"FireRating\":\"\",\"SurfaceSpreadOfFlame\":\"\","
                  "\"ThermalTransmittance\": 0.25,\"ShortDescription\":\"ETICS\",",
                  "\"ArticleNumberFlag\": false,\"ManufacturerFlag\": false,\"ModelLabelFlag\": false,"
                  "\"ModelReferenceFlag\": false,\"AcousticRatingFlag\": false,\"CombustibleFlag\": true,"
                  "\"FireRatingFlag\": false,\"SurfaceSpreadOfFlameFlag\": false,\"ThermalTransmittanceFlag\": true,"
                  "\"ShortDescriptionFlag\": true");
}

void expectLayer(const Value& l, int material, int flags, double thickness) {
    EXPECT_EQ(l["buildingMaterial"].GetInt(), material);
    EXPECT_EQ(l["framePen"].GetInt(), 27);
    EXPECT_EQ(l["flags"].GetInt(), flags);
    EXPECT_DOUBLE_EQ(l["thickness"].GetDouble(), thickness);
}

std::vector<int> ints(const Value& list) {
    std::vector<int> out;
    for (const Value& v : list.GetArray()) out.push_back(v.GetInt());
    return out;
}

TEST(Composition, InsertCreatesItsMaterialsTheCompositeAndTheRecord) {
    const std::string insert = composition(kName, kLayers, "15,200,100,5", kMore);
    const std::string ifcData = kMore.substr(kMore.find(",\"plugin_data\""));
    const std::string renamed = composition(kName, kLayers, "15,200,100,5", ",\"popis\":\"Nová\"" + ifcData,
                                            "\"options\":{\"action\":\"overwrite\"},");
    const std::string copied = composition(kName, kLayers, "15,200,100,5", ",\"popis\":\"Kopie\"" + ifcData,
                                           "\"options\":{\"action\":\"createUniqueName\"},");
    const PageRun r = run({insert, insert,
                       composition(kName, kLayers, "15,200,100,5", kMore, "\"options\":{\"action\":\"Overwrite\"},"),
                       renamed, copied,
                       composition("Strop", "", ""), composition("Podlaha", "", "", ",\"popis\":\"bez vrstev\"")},
                      kModel);
    EXPECT_EQ(r.replies, (std::vector<std::string>{kOk, ask(kName), ask(kName), kOk, kOk, kOk, kOk}));

    // Beton was there; the two missing materials were made by the material handler.
    const Value& materials = r.attributes("buildingMaterials");
    ASSERT_EQ(materials.Size(), 3u);
    EXPECT_STREQ(materials[1]["name"].GetString(), "Omítka vápenná");
    EXPECT_STREQ(materials[2]["name"].GetString(), "Izolace EPS");

    const Value& composites = r.attributes("composites");
    ASSERT_EQ(composites.Size(), 5u);
    EXPECT_TRUE(composites[0]["deleted"].GetBool());  // overwritten
    for (rapidjson::SizeType i : {0u, 1u, 2u}) {
        const Value& c = composites[i];
        EXPECT_EQ(c["index"].GetInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(c["flags"].GetInt(), 3);  // walls and slabs; 3 is no word
        EXPECT_DOUBLE_EQ(c["totalThickness"].GetDouble(), 0.32);
        EXPECT_EQ(c["nComps"].GetInt(), 3);
        ASSERT_EQ(c["layers"].Size(), 3u);
        expectLayer(c["layers"][0], 2, 32, 0.015);  // outside the core: finish
        expectLayer(c["layers"][1], 1, 2, 0.2);     // the core
        expectLayer(c["layers"][2], 3, 32, 0.1);    // "finish2" in another letter case
        EXPECT_EQ(ints(c["linePens"]), (std::vector<int>{27, 67, 67, 27}));
    }
    EXPECT_EQ(std::string(composites[1]["name"].GetString()), kName);
    EXPECT_FALSE(composites[1].HasMember("deleted"));
    EXPECT_EQ(std::string(composites[2]["name"].GetString()), kName + " [1]");
    for (rapidjson::SizeType i : {3u, 4u}) {
        EXPECT_EQ(composites[i]["nComps"].GetInt(), 0);
        EXPECT_EQ(composites[i]["layers"].Size(), 0u);
        EXPECT_EQ(ints(composites[i]["linePens"]), (std::vector<int>{27}));
        EXPECT_EQ(composites[i]["flags"].GetInt(), 0);
    }

    // One record per VTID, the newest in place (under the name the page sent); the two
    // records without one share a place.
    EXPECT_EQ(r.preferences(), "[" + etcsRecord("Kopie") + "," +
                                   record("Podlaha", "bez vrstev", kEmptyValues, kNoFlags) + "]");
    EXPECT_EQ(r.state["preferences"]["version"].GetInt(), 2);
    EXPECT_TRUE(r.state["preferences"]["terminated"].GetBool());
    EXPECT_EQ(r.state["preferences"]["size"].GetUint(), r.preferences().size() + 1);

    EXPECT_TRUE(r.logged("layersAboveCore 1"));
    EXPECT_TRUE(r.logged("layersBelowCore 1"));
    EXPECT_TRUE(r.logged("Thickness 5.000000 "));
    EXPECT_TRUE(r.logged("Layer 0 / 3"));
    EXPECT_TRUE(r.logged("Bad use for type") == false);
    // The caption of a taken name ends without a line end, so the next line follows it.
    EXPECT_TRUE(r.logged("ACAPI_Attribute_CreateExt: APIERR_NAMEALREADYUSEDAchieving to create sandwitch \"" +
                         kName + " [1]\""));
    EXPECT_TRUE(r.logged("document has options 1"));
    EXPECT_TRUE(r.logged("overwrite"));
    EXPECT_TRUE(r.logged("createUniqueName"));
}

TEST(Composition, StoredRecordOfTheSameNumberIsReplaced) {
    const std::string model = R"({"preferences": {"version": 2, "text": "[)" +
                              [] {
                                  std::string old = record("Staré #VTID41", "stará", kEmptyValues, kNoFlags);
                                  std::string escaped;
                                  for (char c : old) {
                                      if (c == '"' || c == '\\') escaped += '\\';
                                      escaped += c;
                                  }
                                  return escaped;
                              }() +
                              R"(]"}})";
    const PageRun r = run({composition("Nové #VTID41", "", "", ",\"popis\":\"nová\"")}, model.c_str());
    EXPECT_EQ(r.replies, (std::vector<std::string>{kOk}));
    EXPECT_EQ(r.preferences(), "[" + record("Nové #VTID41", "nová", kEmptyValues, kNoFlags) + "]");
}

TEST(Composition, QuestionAndStateKeepTheHostsCharacterCode) {
    // The page's UTF-8 is read as Windows-1250 text; the question carries the name in that
    // code and the state shows it as UTF-8 again.
    const PageRun r = run({composition("Stěna", "", ""), composition("Stěna", "", "")}, "{}", nullptr,
                          "{\"version\": 21, \"charCode\": \"windows-1250\"}");
    ASSERT_EQ(r.replies.size(), 2u);
    EXPECT_EQ(r.replies[0], kOk);
    EXPECT_EQ(r.replies[1], ask("StÄ›na"));
    EXPECT_STREQ(r.attributes("composites")[0]["name"].GetString(), "StÄ›na");
}

TEST(Composition, HostFailuresAnswerFailedAndKeepTheRecord) {
    const struct {
        const char* fail;
        bool created;
    } cases[] = {
        {R"(["ACAPI_Attribute_CreateExt composite"])", false},
        {R"(["ACAPI_Attribute_Get buildingMaterial"])", false},
        {R"(["ACAPI_Attribute_Search composite"])", true},
    };
    for (const auto& c : cases) {
        const PageRun r = run({composition("Strop #VTID7", layer("Beton", "Structure"), "250")}, kModel, c.fail);
        EXPECT_EQ(r.replies, (std::vector<std::string>{kFailed})) << c.fail;
        EXPECT_EQ(r.attributes("composites").Size(), c.created ? 1u : 0u) << c.fail;
        EXPECT_EQ(r.preferences(), "[" + record("Strop #VTID7", "", kEmptyValues, kNoFlags) + "]") << c.fail;
    }
    // A block that cannot be read is not overwritten.
    const PageRun kept = run({composition("Strop #VTID7", "", "")},
                             R"({"preferences": {"version": 2, "text": "[]"}})", R"(["ACAPI_GetPreferences"])");
    EXPECT_EQ(kept.replies, (std::vector<std::string>{kOk}));
    EXPECT_EQ(kept.preferences(), "[]");
    EXPECT_TRUE(kept.logged("The IFC record is not stored: the stored records could not be read."));
}

}  // namespace

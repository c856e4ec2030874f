// Materials from the stand-in browser, through the real launcher and pipe, into the real
// add-on loaded by the simulated host: what the host holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "scenario.h"

namespace {

rapidjson::Document runScenario(const std::string& scenario) {
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    options.browserPath = LUMIVIEW_PATH;
    rapidjson::Document state;
    state.Parse(achost::runScenario(scenario, options).c_str());
    EXPECT_TRUE(state.IsObject());
    EXPECT_FALSE(state["addOn"].HasMember("error"));
    return state;
}

std::vector<std::string> strings(const rapidjson::Value& list) {
    std::vector<std::string> out;
    for (const auto& v : list.GetArray()) out.emplace_back(v.GetString(), v.GetStringLength());
    return out;
}

const rapidjson::Value* attributeNamed(const rapidjson::Value& state, const char* kind, const std::string& name,
                                       bool deleted = false) {
    for (const auto& a : state["attributes"][kind].GetArray())
        if (a["name"].GetString() == name && a.HasMember("deleted") == deleted) return &a;
    return nullptr;
}

void expectNoMemoryLeft(const rapidjson::Value& state) {
    EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(state["memory"]["livePointers"].GetInt(), 0);
}

const std::string kOk = "purejson|{\"command\":\"OK\"}";
const std::string kFailed = "purejson|{\"command\":\"FAILED\"}";

// A page line: the material message with data (and options) as JSON text, escaped for the
// scenario's string.
std::string material(const std::string& data, const std::string& options = "") {
    std::string message = "purejson|{\"type\":\"material\",\"data\":" + data;
    if (!options.empty()) message += ",\"options\":" + options;
    message += "}";
    std::string escaped;
    for (char c : message) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "\"" + escaped + "\"";
}

const std::string kHead = R"(
  "host": {"version": 21, "charCode": "utf-8"},
  "install": {"configuration": ["Language = cs", "ResourceNo = 32500"]},
  "model": {"attributes": {
    "pens": [{"name": "Černá", "color": "#000000"}, {"name": "Červená", "color": "#E00000"},
             {"name": "Modrá", "color": "#0000E0"}]}},
)";

const std::string kCihla =
    R"({"nazev":"Cihla plná","popis":"Zdivo","id":77,"color":"#B45A3C","plugin_data":{"CutPatternColor":"#FF1010"}})";

TEST(HostMaterial, CreatedAskedOverwrittenAndNamedUniquely) {
    const rapidjson::Document state = runScenario("{" + kHead + R"("steps": [
      {"menu": 32500, "page": [)" + material(kCihla) + "," + material(kCihla) + "," +
                                                  material(kCihla, R"({"action":"overwrite"})") + "," +
                                                  material(kCihla, R"({"action":"createUniqueName"})") + R"(]}
    ]})");
    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), 1u);
    EXPECT_EQ(strings(commands[0]["replies"]),
              (std::vector<std::string>{
                  kOk,
                  "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"material\",\"data\":{\"name\": \"Cihla plná\"}}",
                  kOk, kOk}));

    const rapidjson::Value* fill = attributeNamed(state, "fills", "Pozadí");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ((*fill)["subtype"].GetInt(), 3);
    EXPECT_EQ((*fill)["flags"].GetInt(), 15);
    EXPECT_EQ(state["attributes"]["fills"].Size(), 1u);
    const rapidjson::Value* surface = attributeNamed(state, "surfaces", "Povrch #B45A3C");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(state["attributes"]["surfaces"].Size(), 1u);
    EXPECT_EQ(state["attributes"]["pens"].Size(), 3u);

    const rapidjson::Value* old = attributeNamed(state, "buildingMaterials", "Cihla plná", true);
    const rapidjson::Value* current = attributeNamed(state, "buildingMaterials", "Cihla plná");
    const rapidjson::Value* unique = attributeNamed(state, "buildingMaterials", "Cihla plná [1]");
    ASSERT_NE(old, nullptr);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(unique, nullptr);
    EXPECT_EQ(state["attributes"]["buildingMaterials"].Size(), 3u);
    for (const rapidjson::Value* bm : {old, current, unique}) {
        EXPECT_STREQ((*bm)["id"].GetString(), "77");
        EXPECT_STREQ((*bm)["description"].GetString(), "Zdivo");
        EXPECT_EQ((*bm)["cutFill"].GetInt(), (*fill)["index"].GetInt());
        EXPECT_EQ((*bm)["cutFillPen"].GetInt(), 2);
        EXPECT_EQ((*bm)["cutFillBackgroundPen"].GetInt(), -1);
        EXPECT_EQ((*bm)["cutSurface"].GetInt(), (*surface)["index"].GetInt());
        EXPECT_TRUE((*bm)["showUncutLines"].GetBool());
    }

    const std::vector<std::string> lines = strings(state["debugLines"]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "document has options 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "overwrite"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "createUniqueName"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ASK"), 1);
    expectNoMemoryLeft(state);
}

TEST(HostMaterial, HostFailuresAnswerFailed) {
    const rapidjson::Document state = runScenario("{" + kHead + R"("steps": [
      {"fail": ["ACAPI_Attribute_Create buildingMaterial"]},
      {"menu": 32500, "page": [)" + material(R"({"nazev":"Beton"})") + R"(]},
      {"fail": []},
      {"menu": 32500, "page": [)" + material(R"({"nazev":"Beton"})") + R"(]},
      {"fail": ["ACAPI_Attribute_Delete buildingMaterial"]},
      {"menu": 32500, "page": [)" + material(R"({"nazev":"Beton"})", R"({"action":"overwrite"})") + R"(]},
      {"fail": ["ACAPI_Attribute_Create surface"]},
      {"menu": 32500, "page": [)" + material(R"({"nazev":"Omítka","color":"#FFFFFF"})") + R"(]},
      {"fail": ["ACAPI_Attribute_Create fill"]},
      {"menu": 32500, "page": [)" + material(R"({"nazev":"Omítka","color":"#FFFFFF"})") + R"(]}
    ]})");
    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), 5u);
    const std::vector<std::string> expected[] = {{kFailed}, {kOk}, {kFailed}, {kFailed}, {kFailed}};
    for (rapidjson::SizeType i = 0; i < 5; ++i) EXPECT_EQ(strings(commands[i]["replies"]), expected[i]) << i;

    // The failed delete kept the old material.
    ASSERT_EQ(state["attributes"]["buildingMaterials"].Size(), 1u);
    EXPECT_NE(attributeNamed(state, "buildingMaterials", "Beton"), nullptr);
    EXPECT_EQ(attributeNamed(state, "surfaces", "Povrch #FFFFFF"), nullptr);
    const std::vector<std::string> lines = strings(state["debugLines"]);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Error occured during creation of the new Building Material: APIERR_GENERALFAIL"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Surface 1 nebyl uspesne vytvoren"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Error while creating the empty fill: APIERR_GENERALSomething is not ok."),
              lines.end());
    expectNoMemoryLeft(state);
}

const std::string kVectorFill =
    R"({"subtype":0,"name":"Šrafa","flags":1,"bitPattern":"8142241818244281","hXSpac":0.5,"hYSpac":0.5,)"
    R"("hAngle":45,"linNumb":1,"percent":0,"textureStatus":0,"textureXSize":0,"textureYSize":0,)"
    R"("textureRotAng":0,"noLineParts":2,"lines":[{"lFreq":0.5,"lDir":0.785,"lOffsetLine":0,)"
    R"("lOffsetX":0,"lOffsetY":0,"lPartNumb":2,"lPartOffs":0,"parts":[[0,0.25],[1,0.125]]}]})";

const std::string kSymbolFill =
    R"({"subtype":1,"name":"Kámen","flags":0,"bitPattern":"0","hXSpac":1,"hYSpac":1,"hAngle":0,)"
    R"("linNumb":1,"hotNumb":1,"arcNumb":0,"filNumb":1,"percent":0,"textureStatus":0,"textureXSize":0,)"
    R"("textureYSize":0,"textureRotAng":0,"hotspots":[{"x":0.5,"y":0.5}],)"
    R"("lineItems":[{"begCX":0,"begCY":0,"endCX":1,"endCY":1}],"arcs":[],"noCoords":4,"noSubPolys":2,)"
    R"("noPolyArcs":0,"fills":[{"nCoords":3,"nSubPolys":1,"nArcs":0,)"
    R"("coords":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1},{"x":0,"y":0}],)"
    R"("subPolys":[{"SubPolys":0},{"SubPolys":4}],"subArcs":[]}],"C1X":0,"C1Y":0,"C2X":1,"C2Y":1})";

// A material whose cut fill is the definition.
std::string withFill(const char* name, const std::string& definition) {
    return material(std::string(R"({"nazev":")") + name +
                    R"(","plugin_data":{"ArchicadPattern":{"archicad_data":)" + definition + "}}}");
}

TEST(HostMaterial, FillsFromTheirDefinitionsReusedByNameOrRefused) {
    const std::string longName = std::string(R"({"subtype":0,"flags":0,"name":")") + std::string(300, 'x') + "\"}";
    const rapidjson::Document state = runScenario("{" + kHead + R"("steps": [
      {"menu": 32500, "page": [)" + withFill("A", kVectorFill) + "," + withFill("B", kSymbolFill) + "," +
                                                  withFill("C", R"({"name":"Šrafa","subtype":2})") + "," +
                                                  withFill("D", R"({"name":"Plná","subtype":2,"flags":0})") + "," +
                                                  withFill("E", longName) + R"(]}
    ]})");
    EXPECT_EQ(strings(state["commands"][0]["replies"]), (std::vector<std::string>(5, kOk)));

    const rapidjson::Value& fills = state["attributes"]["fills"];
    ASSERT_EQ(fills.Size(), 3u);
    const rapidjson::Value* vector = attributeNamed(state, "fills", "Šrafa");
    const rapidjson::Value* symbol = attributeNamed(state, "fills", "Kámen");
    const rapidjson::Value* empty = attributeNamed(state, "fills", "Pozadí");
    ASSERT_NE(vector, nullptr);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ((*vector)["subtype"].GetInt(), 0);
    EXPECT_STREQ((*vector)["bitPattern"].GetString(), "8142241818244281");
    EXPECT_DOUBLE_EQ((*vector)["hAngle"].GetDouble(), 0.7853981633974483);
    ASSERT_EQ((*vector)["lines"].Size(), 1u);
    EXPECT_EQ((*vector)["lines"][0]["lPartNumb"].GetInt(), 2);
    EXPECT_EQ((*vector)["partLengths"].Size(), 2u);
    EXPECT_EQ((*vector)["partLengths"][1].GetDouble(), 0.125);
    EXPECT_EQ((*symbol)["subtype"].GetInt(), 1);
    EXPECT_EQ((*symbol)["hotspots"].Size(), 1u);
    EXPECT_EQ((*symbol)["lineItems"].Size(), 1u);
    EXPECT_EQ((*symbol)["solidFills"].Size(), 1u);
    EXPECT_EQ((*symbol)["coords"].Size(), 4u);
    EXPECT_EQ((*symbol)["subPolys"].Size(), 2u);
    EXPECT_EQ((*symbol)["c2"][1].GetDouble(), 1);

    const char* const names[] = {"A", "B", "C", "D", "E"};
    const rapidjson::Value* const expectedFill[] = {vector, symbol, vector, empty, empty};
    for (int i = 0; i < 5; ++i) {
        const rapidjson::Value* bm = attributeNamed(state, "buildingMaterials", names[i]);
        ASSERT_NE(bm, nullptr) << names[i];
        EXPECT_EQ((*bm)["cutFill"].GetInt(), (*expectedFill[i])["index"].GetInt()) << names[i];
    }
    const std::vector<std::string> lines = strings(state["debugLines"]);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "In condition of AC fill"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Fill_Vector"), 1);  // C reuses the fill
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FillSymbol"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FillSolid"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "The name is too long for the host: 300 bytes (at most 255)."), 1);
    expectNoMemoryLeft(state);
}

}  // namespace

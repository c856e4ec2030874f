// The material handler against the simulated host's function table in this process:
// keys and their kinds, colours, the nearest pen, the name rule, the page's answers and
// the host's failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "AttributeNames.h"
#include "MaterialHandler.h"
#include "Report.h"
#include "acapi/hosttable.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/host.h"
#include "browserlink/jsonnumbers.h"
#include "hostmodel.h"
#include "modeltest.h"

namespace {

using achost::HostAttribute;

class MaterialTest : public actest::ModelTest {
protected:
    AutomatonState run(const std::string& message) {
        rapidjson::Document document;
        document.Parse(message.c_str());
        EXPECT_FALSE(document.HasParseError()) << message;
        return parseMaterial(BoundCommunicationAutomaton(), document, reply);
    }

    const HostAttribute* named(int type, const std::string& utf8) { return model.attributeByName(type, utf8); }

    std::string reply = "left over";
};

const char* const kPens = R"({"pens": [{"color": "#000000"}, {"color": "#FF0000"}, {"color": "#00FF00"}]})";

// ---- a whole material ---------------------------------------------------------------------------

TEST_F(MaterialTest, CreatesTheBuildingMaterialWithFillSurfaceAndNearestPen) {
    model.defaultCode = actest::kIntactCode;
    load(kPens);
    EXPECT_EQ(run(R"({"type": "material", "data": {"nazev": "Cihla plná", "popis": "Zdivo", "vyrobce": "Cihelna",
        "id": 1234, "lambdad": 0.8, "rodn": 1800, "cdn": 900, "color": "#C86432",
        "plugin_data": {"CutPatternColor": "#F01010",
                        "archicad": {"intersection_priority": "7", "collisions_participate": false}}}})"),
              END);
    EXPECT_TRUE(reply.empty());

    const HostAttribute* fill = named(API_FilltypeID, "Pozadí");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->record.header.flags, 15);
    EXPECT_EQ(fill->record.filltype.subType, APIFill_Empty);
    const HostAttribute* surface = named(API_MaterialID, "Povrch #C86432");
    ASSERT_NE(surface, nullptr);
    const API_MaterialType& m = surface->record.material;
    EXPECT_DOUBLE_EQ(m.surfaceRGB.f_red, 200 / 255.0);
    EXPECT_DOUBLE_EQ(m.surfaceRGB.f_green, 100 / 255.0);
    EXPECT_DOUBLE_EQ(m.surfaceRGB.f_blue, 50 / 255.0);
    EXPECT_EQ((std::vector<int>{m.mtype, m.transpPc, m.ambientPc, m.diffusePc, m.specularPc, m.shine}),
              (std::vector<int>{0, 0, 63, 85, 35, 100}));
    EXPECT_EQ(m.specularRGB.f_red + m.specularRGB.f_green + m.specularRGB.f_blue, 3.0);
    EXPECT_EQ(m.emissionRGB.f_red + m.emissionRGB.f_green + m.emissionRGB.f_blue, 0.0);
    EXPECT_EQ(m.emissionAtt, 65);
    EXPECT_EQ(m.ifill, -1);

    const HostAttribute* bm = named(API_BuildingMaterialID, "Cihla plná");
    ASSERT_NE(bm, nullptr);
    const API_BuildingMaterialType& b = bm->record.buildingMaterial;
    EXPECT_EQ(bm->bmId, u"1234");
    EXPECT_EQ(bm->bmManufacturer, u"Cihelna");
    EXPECT_EQ(bm->bmDescription, u"Zdivo");
    EXPECT_EQ(b.connPriority, 14);  // "U2EP" of 7
    EXPECT_EQ(b.cutFill, fill->record.header.index);
    EXPECT_EQ(b.cutFillPen, 2);  // red is nearest to #F01010
    EXPECT_EQ(b.cutFillBackgroundPen, -1);
    EXPECT_EQ(b.cutSurface, surface->record.header.index);
    EXPECT_DOUBLE_EQ(b.thermalConductivity, 0.8);
    EXPECT_DOUBLE_EQ(b.density, 1800);
    EXPECT_DOUBLE_EQ(b.heatCapacity, 900);
    EXPECT_TRUE(b.showUncutLines);
    EXPECT_TRUE(b.excludedFromCollisionDetection);

    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Searching for Cihla plná",
                           "cols #C86432",
                           "colh  c86432",
                           "0.784314 0.392157 0.196078",
                           "cols #F01010",
                           "colh  f01010",
                           "0.941176 0.062745 0.062745",
                           "Searching for pen with the closest color.",
                           "Data parsed",
                           "The empty fill \"Pozadi\" was created successfully!",
                           "Searching for Povrch #C86432",
                           "Surface 1 uspesne vytvoren index 1",
                       }));
}

TEST_F(MaterialTest, ALayerEntryIsReadLikeAMessage) {
    load(kPens);
    EXPECT_EQ(run(R"({"data": {"nazev": "Beton"}, "vazba": {"plugin_data": {}}})"), END);
    EXPECT_NE(named(API_BuildingMaterialID, "Beton"), nullptr);
    EXPECT_NE(named(API_MaterialID, "AlmostWhite Surface"), nullptr);
}

TEST_F(MaterialTest, RequiredMembersFailWithoutALine) {
    load(kPens);
    for (const char* message : {R"({"type": "material"})", R"({"data": []})", R"({"data": {}})",
                                R"({"data": {"nazev": 5}})", R"([{"data": {"nazev": "A"}}])"}) {
        EXPECT_EQ(run(message), FAIL) << message;
    }
    EXPECT_EQ(model.debugText(), "");
    EXPECT_EQ(reply, "left over");
}

// ---- keys by kind ---------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* data;  // members of "data" beside "nazev"
    const char16_t* identifier;
    Int32 priority;  // element priority
    bool excluded;
    double conductivity;
};

class MaterialKeys : public MaterialTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MaterialKeys, CountOnlyWithTheirKind) {
    load(kPens);
    const KeyCase& c = GetParam();
    ASSERT_EQ(run(std::string(R"({"data": {"nazev": "M")") + c.data + "}}"), END);
    const HostAttribute* bm = named(API_BuildingMaterialID, "M");
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->bmId, c.identifier);
    EXPECT_EQ(bm->record.buildingMaterial.connPriority, c.priority);
    EXPECT_EQ(bm->record.buildingMaterial.excludedFromCollisionDetection, c.excluded);
    EXPECT_DOUBLE_EQ(bm->record.buildingMaterial.thermalConductivity, c.conductivity);
}

INSTANTIATE_TEST_SUITE_P(
    Material, MaterialKeys,
    ::testing::Values(
        KeyCase{"Defaults", "", u"", 0, false, 0},
        KeyCase{"IdNumber", R"(, "id": 1234)", u"1234", 0, false, 0},
        KeyCase{"IdNegative", R"(, "id": -5)", u"-5", 0, false, 0},
        KeyCase{"IdAsTextIsIgnored", R"(, "id": "1234")", u"", 0, false, 0},
        KeyCase{"IdFractionIsIgnored", R"(, "id": 12.5)", u"", 0, false, 0},
        KeyCase{"PriorityNumber", R"(, "plugin_data": {"archicad": {"intersection_priority": 7}})", u"", 14, false, 0},
        KeyCase{"PriorityText", R"(, "plugin_data": {"archicad": {"intersection_priority": " 12abc"}})", u"", 24, false, 0},
        KeyCase{"PriorityFraction", R"(, "plugin_data": {"archicad": {"intersection_priority": 7.5}})", u"", 0, false, 0},
        KeyCase{"PriorityWord", R"(, "plugin_data": {"archicad": {"intersection_priority": "abc"}})", u"", 0, false, 0},
        KeyCase{"PriorityAboveTheDialog", R"(, "plugin_data": {"archicad": {"intersection_priority": 17}})", u"", 0, false, 0},
        KeyCase{"PriorityNegative", R"(, "plugin_data": {"archicad": {"intersection_priority": "-1"}})", u"", 0, false, 0},
        KeyCase{"PriorityHighest", R"(, "plugin_data": {"archicad": {"intersection_priority": 16}})", u"", 32, false, 0},
        KeyCase{"ArchicadNoObject", R"(, "plugin_data": {"archicad": [7]})", u"", 0, false, 0},
        KeyCase{"PluginDataNoObject", R"(, "plugin_data": "x")", u"", 0, false, 0},
        KeyCase{"CollisionsTrue", R"(, "plugin_data": {"archicad": {"collisions_participate": true}})", u"", 0, false, 0},
        KeyCase{"CollisionsFalse", R"(, "plugin_data": {"archicad": {"collisions_participate": false}})", u"", 0, true, 0},
        KeyCase{"CollisionsNoBool", R"(, "plugin_data": {"archicad": {"collisions_participate": 0}})", u"", 0, false, 0},
        KeyCase{"ConductivityNumber", R"(, "lambdad": 2)", u"", 0, false, 2},
        KeyCase{"ConductivityTextIsIgnored", R"(, "lambdad": "0.5")", u"", 0, false, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// ---- surfaces and colours ----------------------------------------------------------------------

struct SurfaceCase {
    const char* name;
    const char* data;
    const char* surface;
    API_RGBColor color;
};

class MaterialSurfaces : public MaterialTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(MaterialSurfaces, NameAndColourFromTheMessage) {
    model.defaultCode = actest::kIntactCode;
    load(kPens);
    const SurfaceCase& c = GetParam();
    ASSERT_EQ(run(std::string(R"({"data": {"nazev": "M")") + c.data + "}}"), END);
    const HostAttribute* surface = named(API_MaterialID, c.surface);
    ASSERT_NE(surface, nullptr) << model.debugText();
    EXPECT_DOUBLE_EQ(surface->record.material.surfaceRGB.f_red, c.color.f_red);
    EXPECT_DOUBLE_EQ(surface->record.material.surfaceRGB.f_green, c.color.f_green);
    EXPECT_DOUBLE_EQ(surface->record.material.surfaceRGB.f_blue, c.color.f_blue);
    EXPECT_EQ(list(API_MaterialID).size(), 1u);
}

constexpr API_RGBColor kAlmostWhite = {0.98, 0.98, 0.98};

INSTANTIATE_TEST_SUITE_P(
    Material, MaterialSurfaces,
    ::testing::Values(
        SurfaceCase{"Hex", R"(, "color": "#FF8000")", "Povrch #FF8000", {1.0, 0.5019607843137255, 0.0}},
        SurfaceCase{"LowerCase", R"(, "color": "#0a0b0c")", "Povrch #0a0b0c", {10 / 255.0, 11 / 255.0, 12 / 255.0}},
        SurfaceCase{"ColourWord", R"(, "color": "red")", "Povrch red", kAlmostWhite},
        SurfaceCase{"OnlyTheHash", R"(, "color": "#")", "Povrch #", kAlmostWhite},
        SurfaceCase{"NoDigitAfterTheHash", R"(, "color": "#xyz")", "Povrch #xyz", kAlmostWhite},
        // Beyond 32 bits the number saturates: every component is 255.
        SurfaceCase{"VeryLongHex", R"(, "color": "#123456789abcdef0123456789abcdef")",
                    "Povrch #123456789abcdef0123456789abcdef", {1.0, 1.0, 1.0}},
        SurfaceCase{"ColourNoString", R"(, "color": 16711680)", "AlmostWhite Surface", kAlmostWhite},
        SurfaceCase{"PatternNameWithoutColour", R"(, "plugin_data": {"SurfacePatternName": "Omítka"})",
                    "AlmostWhite Surface", kAlmostWhite},
        SurfaceCase{"PatternNameWinsTheName",
                    R"(, "color": "#00FF00", "plugin_data": {"SurfacePatternName": "Zelená"})", "Zelená",
                    {0.0, 1.0, 0.0}}),
    [](const ::testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

TEST_F(MaterialTest, AnExistingSurfaceKeepsItsColour) {
    load(R"({"surfaces": [{"name": "Povrch #FF0000", "color": "#0000FF"}]})");
    ASSERT_EQ(run(R"({"data": {"nazev": "M", "color": "#FF0000"}})"), END);
    ASSERT_EQ(list(API_MaterialID).size(), 1u);
    EXPECT_EQ(list(API_MaterialID)[0].record.material.surfaceRGB.f_blue, 1.0);
    EXPECT_EQ(named(API_BuildingMaterialID, "M")->record.buildingMaterial.cutSurface, 1);
}

// ---- the nearest pen --------------------------------------------------------------------------------

struct PenCase {
    const char* name;
    const char* pens;
    const char* cutPatternColor;  // nullptr: none
    Int16 expected;
};

class NearestPen : public MaterialTest, public ::testing::WithParamInterface<PenCase> {};

TEST_P(NearestPen, StrictlyCloserWins) {
    const PenCase& c = GetParam();
    load(std::string("{\"pens\": ") + c.pens + "}");
    API_RGBColor color = {0, 0, 0};
    if (c.cutPatternColor != nullptr) {
        rapidjson::Document text;
        text.Parse((std::string("\"") + c.cutPatternColor + "\"").c_str());
        uint32_t v = 0;
        ASSERT_TRUE(getJsonHexColor(text, v));
        color = {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
    }
    const size_t pens = list(API_PenID).size();
    EXPECT_EQ(FindClosestPen(color), c.expected);
    EXPECT_EQ(list(API_PenID).size(), pens);  // no pen is ever created
}

INSTANTIATE_TEST_SUITE_P(
    Material, NearestPen,
    ::testing::Values(
        PenCase{"BlackByDefault", R"([{"color": "#FFFFFF"}, {"color": "#101010"}, {"color": "#000000"}])", nullptr, 3},
        PenCase{"TieKeepsTheLowerIndex", R"([{"color": "#FFFFFF"}, {"color": "#FF0000"}, {"color": "#00FF00"}])",
                "#808000", 2},
        PenCase{"DeletedPenIsSkipped",
                R"([{"color": "#FFFFFF"}, {"color": "#FF0000", "deleted": true}, {"color": "#C00000"}])", "#FF0000", 3},
        PenCase{"FirstReadablePenIsTaken", R"([{"color": "#FFFFFF", "deleted": true}, {"color": "#FFFFFF"}])",
                "#000000", 2},
        PenCase{"NoPens", R"([])", "#000000", 1}),
    [](const ::testing::TestParamInfo<PenCase>& info) { return info.param.name; });

TEST_F(MaterialTest, UnreadablePensGivePenOne) {
    load(kPens);
    failing(R"(["ACAPI_Attribute_Get pen"])");
    EXPECT_EQ(FindClosestPen({0, 1, 0}), 1);
    failing(R"(["ACAPI_Attribute_GetNum pen"])");
    EXPECT_EQ(FindClosestPen({0, 1, 0}), 1);
    failing("[]");
    EXPECT_EQ(FindClosestPen({0, 1, 0}), 3);
}

// ---- a name that exists -------------------------------------------------------------------------

const char* const kExisting =
    R"({"pens": [{"color": "#000000"}], "fills": [{"name": "F"}], "surfaces": [{"name": "S"}],
        "buildingMaterials": [{"name": "Beton", "description": "old"}]})";

TEST_F(MaterialTest, ATakenNameWithoutAUsableAnswerAsks) {
    load(kExisting);
    for (const char* message : {
             R"({"data": {"nazev": "Beton"}})",
             R"({"data": {"nazev": "Beton"}, "options": []})",
             R"({"data": {"nazev": "Beton"}, "options": {}})",
             R"({"data": {"nazev": "Beton"}, "options": {"action": 1}})",
             R"({"data": {"nazev": "Beton"}, "options": {"action": "Overwrite"}})",
             R"({"data": {"nazev": "Beton"}, "options": {"action": "createuniquename"}})",
         }) {
        EXPECT_EQ(run(message), ASK) << message;
    }
    EXPECT_EQ(reply, "left over");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Searching for Beton", "document has options 0",
                           "Searching for Beton", "document has options 0",
                           "Searching for Beton", "document has options 0",
                           "Searching for Beton", "document has options 1",
                           "Searching for Beton", "document has options 1",
                           "Searching for Beton", "document has options 1"}));
    EXPECT_EQ(list(API_FilltypeID).size(), 1u);
    EXPECT_EQ(list(API_MaterialID).size(), 1u);
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 1u);
}

TEST_F(MaterialTest, OverwriteDeletesAndCreatesAgain) {
    load(kExisting);
    ASSERT_EQ(run(R"({"data": {"nazev": "Beton", "popis": "new"}, "options": {"action": "overwrite"}})"), END);
    ASSERT_EQ(list(API_BuildingMaterialID).size(), 2u);
    EXPECT_TRUE(list(API_BuildingMaterialID)[0].deleted);
    EXPECT_EQ(named(API_BuildingMaterialID, "Beton")->bmDescription, u"new");
    EXPECT_TRUE(logged("document has options 1"));
    EXPECT_TRUE(logged("overwrite"));
    EXPECT_TRUE(logged("CreateBuildingMatreial - Material already exists, id=1."));
}

TEST_F(MaterialTest, AFailedDeleteFailsAndKeepsTheOldMaterial) {
    load(kExisting);
    failing(R"(["ACAPI_Attribute_Delete buildingMaterial"])");
    EXPECT_EQ(run(R"({"data": {"nazev": "Beton"}, "options": {"action": "overwrite"}})"), FAIL);
    ASSERT_EQ(list(API_BuildingMaterialID).size(), 1u);
    EXPECT_FALSE(list(API_BuildingMaterialID)[0].deleted);
    EXPECT_EQ(lines().back(), "CreateBuildingMatreial - Material already exists, id=1.");
}

TEST_F(MaterialTest, UniqueNameTakesTheFirstFreeSuffix) {
    load(R"({"buildingMaterials": [{"name": "Beton"}, {"name": "Beton [1]"}, {"name": "Beton [3]"}]})");
    ASSERT_EQ(run(R"({"data": {"nazev": "Beton"}, "options": {"action": "createUniqueName"}})"), END);
    EXPECT_NE(named(API_BuildingMaterialID, "Beton [2]"), nullptr);
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 4u);
    EXPECT_TRUE(logged("createUniqueName"));
    EXPECT_TRUE(logged("CreateBuildingMatreial - Material already exists, id=2."));
}

TEST_F(MaterialTest, UniqueNameFailsWhenEverySuffixIsTaken) {
    std::string materials = R"({"buildingMaterials": [{"name": "B"})";
    for (int n = 1; n <= 1000; ++n) materials += ", {\"name\": \"B [" + std::to_string(n) + "]\"}";
    load(materials + "]}");
    EXPECT_EQ(run(R"({"data": {"nazev": "B"}, "options": {"action": "createUniqueName"}})"), FAIL);
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 1001u);
    EXPECT_EQ(lines().back(), "CreateBuildingMatreial - Material already exists, id=1001.");
}

// The host may answer APIERR_NAMEALREADYUSED from the creation (a name the search did not
// find): the name counts as taken, so the page's answer goes on as for APIERR_ATTREXIST.
TEST_F(MaterialTest, NameAlreadyUsedFromTheCreationIsATakenName) {
    const struct {
        const char* action;
        size_t tries;      // creations answered "already used"
        bool oldDeleted;
    } kCases[] = {{"overwrite", 2, true}, {"createUniqueName", 1001, false}};
    failing("[{\"call\": \"ACAPI_Attribute_Create buildingMaterial\", \"error\": " +
            std::to_string(APIERR_NAMEALREADYUSED) + "}]");
    for (const auto& c : kCases) {
        model.attributes.clear();
        load(kExisting);
        const size_t logStart = model.debugText().size();
        EXPECT_EQ(run(std::string(R"({"data": {"nazev": "Beton"}, "options": {"action": ")") + c.action + "\"}}"), FAIL);
        const std::string log = model.debugText().substr(logStart);
        size_t taken = 0;
        for (size_t at = 0; (at = log.find("CreateBuildingMatreial - Material already exists, id=0.\n", at)) !=
                            std::string::npos;
             ++at)
            ++taken;
        EXPECT_EQ(taken, c.tries) << c.action;
        EXPECT_EQ(log.find("Error occured during creation"), std::string::npos) << c.action;
        ASSERT_EQ(list(API_BuildingMaterialID).size(), 1u) << c.action;
        EXPECT_EQ(list(API_BuildingMaterialID)[0].deleted, c.oldDeleted) << c.action;
    }
}

TEST_F(MaterialTest, AnOptionsAnswerIsIgnoredForAFreeName) {
    load(kPens);
    ASSERT_EQ(run(R"({"data": {"nazev": "Nový"}, "options": {"action": "createUniqueName"}})"), END);
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 1u);
    EXPECT_FALSE(logged("createUniqueName"));
}

// ---- the name rule --------------------------------------------------------------------------------

// A name holding a NUL ("\u0000" from the page) would reach the host as the text before it,
// the name of another attribute: it is refused before any host call, with one line naming
// the field, and the existing "Beton" is neither asked about nor written over.
TEST_F(MaterialTest, ANameHoldingANulFailsBeforeAnyHostCall) {
    load(kExisting);
    const struct {
        const char* data;
        const char* field;
    } kCases[] = {
        {R"({"nazev": "Beton\u0000X"})", R"("data"."nazev")"},
        {R"({"nazev": "\u0000"})", R"("data"."nazev")"},
        {R"({"nazev": "N", "plugin_data": {"ArchicadPattern": {"archicad_data": {"name": "F\u0000"}}}})",
         R"("data"."plugin_data"."ArchicadPattern"."archicad_data"."name")"},
        {R"({"nazev": "N", "color": "#FF0000", "plugin_data": {"SurfacePatternName": "S\u0000x"}})",
         R"("data"."plugin_data"."SurfacePatternName")"},
        {R"({"nazev": "N", "color": "#FF0000\u0000x"})", R"("data"."color")"},
    };
    for (const auto& c : kCases) {
        const size_t logStart = model.debugText().size();
        EXPECT_EQ(run(std::string("{\"data\": ") + c.data + R"(, "options": {"action": "overwrite"}})"), FAIL)
            << c.data;
        EXPECT_EQ(model.debugText().substr(logStart), std::string("Error: The name ") + c.field + " holds a NUL character.\n")
            << c.data;
    }
    EXPECT_EQ(list(API_FilltypeID).size(), 1u);
    EXPECT_EQ(list(API_MaterialID).size(), 1u);
    ASSERT_EQ(list(API_BuildingMaterialID).size(), 1u);
    EXPECT_FALSE(list(API_BuildingMaterialID)[0].deleted);
    // A NUL in a text that names nothing is the page's business.
    EXPECT_EQ(run(R"({"data": {"nazev": "N", "popis": "a\u0000b"}})"), END);
}

TEST_F(MaterialTest, NameRuleCountsThe8BitForm) {
    EXPECT_TRUE(AttributeNameFits(std::string(255, 'a').c_str()));
    EXPECT_FALSE(AttributeNameFits(std::string(256, 'a').c_str()));
    model.defaultCode = CC_UTF8;
    // 128 two-byte letters are 256 bytes in UTF-8.
    std::string wide;
    for (int i = 0; i < 128; ++i) wide += "ž";
    load(kPens);
    // The ArchiCAD 20 build's text pass decodes as many bytes as the text has characters:
    // 64 letters are left, 128 bytes.
    EXPECT_EQ(run("{\"data\": {\"nazev\": \"" + wide + "\"}}"), actest::Pick(FAIL, END));
    EXPECT_EQ(run("{\"data\": {\"nazev\": \"" + wide.substr(2) + "\"}}"), END);
}

TEST_F(MaterialTest, AnOverLongNameFailsBeforeAnyHostCall) {
    load(kPens);
    const std::string longName(256, 'n');
    EXPECT_EQ(run("{\"data\": {\"nazev\": \"" + longName + "\"}}"), FAIL);
    EXPECT_EQ(lines(), (std::vector<std::string>{"The name is too long for the host: 256 bytes (at most 255)."}));
    EXPECT_EQ(run("{\"data\": {\"nazev\": \"M\", \"color\": \"" + std::string(250, 'c') + "\"}}"), FAIL);
    EXPECT_EQ(run("{\"data\": {\"nazev\": \"M\", \"color\": \"#FF0000\", \"plugin_data\": "
                  "{\"SurfacePatternName\": \"" + longName + "\"}}}"),
              FAIL);
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_TRUE(list(API_FilltypeID).empty());
    EXPECT_TRUE(list(API_MaterialID).empty());
    EXPECT_TRUE(list(API_BuildingMaterialID).empty());
}

TEST_F(MaterialTest, AUniqueNameWhoseSuffixDoesNotFitFails) {
    const std::string name(252, 'u');  // " [1]" makes 256 bytes
    load("{\"pens\": [{}], \"buildingMaterials\": [{\"name\": \"" + name + "\"}]}");
    EXPECT_EQ(run("{\"data\": {\"nazev\": \"" + name + "\"}, \"options\": {\"action\": \"createUniqueName\"}}"),
              FAIL);
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 1u);
    EXPECT_EQ(lines().back(), "The name is too long for the host: 256 bytes (at most 255).");
}

TEST_F(MaterialTest, SearchGivesTheHostsIndexFoundOrNot) {
    load(R"({"surfaces": [{"name": "A"}, {"name": "B"}]})");
    Int16 index = -7;
    EXPECT_TRUE(SearchAttributeByName(BoundCommunicationAutomaton(), API_MaterialID, "B", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(SearchAttributeByName(BoundCommunicationAutomaton(), API_MaterialID, "C", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(SearchAttributeByName(BoundCommunicationAutomaton(), API_MaterialID,
                                       std::string(300, 'B').c_str(), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Searching for B", "Searching for C"}));
}

// ---- host failures ------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* calls;
    std::vector<std::string> lastLines;
    std::vector<std::string> lastLines20;  // where the ArchiCAD 20 build logs otherwise
};

class MaterialFailures : public MaterialTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MaterialFailures, AreLoggedAndFail) {
    load(kPens);
    failing(GetParam().calls);
    EXPECT_EQ(run(R"({"data": {"nazev": "M"}})"), FAIL);
    const std::vector<std::string> all = lines();
    const std::vector<std::string>& expected =
        actest::kBuildVersion == 20 && !GetParam().lastLines20.empty() ? GetParam().lastLines20 : GetParam().lastLines;
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<long>(expected.size()), all.end()), expected);
    EXPECT_TRUE(list(API_BuildingMaterialID).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Material, MaterialFailures,
    ::testing::Values(
        FailureCase{"EmptyFill", R"(["ACAPI_Attribute_Create fill"])",
                    {"Data parsed", "Error while creating the empty fill: APIERR_GENERALSomething is not ok."},
                    {"Error while creating the empty fill: APIERR_GENERAL", "Something is not ok."}},
        FailureCase{"Surface", R"(["ACAPI_Attribute_Create surface"])",
                    {"Searching for AlmostWhite Surface", "Surface 1 nebyl uspesne vytvoren", "Something is not ok."}, {}},
        FailureCase{"BuildingMaterial", R"(["ACAPI_Attribute_Create buildingMaterial"])",
                    {"Surface 1 uspesne vytvoren index 1",
                     "Error occured during creation of the new Building Material: APIERR_GENERAL"},
                    {}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(MaterialTest, AFillOrSurfaceThatExistsIsSuccess) {
    model.defaultCode = actest::kIntactCode;
    load(R"({"fills": [{"name": "Pozadí", "subtype": 3}], "surfaces": [{"name": "S"}]})");
    Int16 index = 0;
    EXPECT_TRUE(CreateEmptyFill(BoundCommunicationAutomaton(), index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(CreateSurface(BoundCommunicationAutomaton(), "S", {1, 1, 1}, index));
    EXPECT_EQ(index, 1);
    failing(R"(["ACAPI_Attribute_Create surface"])");
    EXPECT_FALSE(CreateSurface(BoundCommunicationAutomaton(), "T", {1, 1, 1}, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"The empty fill \"Pozadi\" was created successfully!",
                                                 "Surface already exists 1.", "Surface 1 nebyl uspesne vytvoren"}));
    EXPECT_EQ(list(API_FilltypeID).size(), 1u);
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(MaterialTest, TheEmptyFillNameIsMadeWithTheDefaultCode) {
    // The literal's UTF-8 bytes are read in the host's default code, as every 8-bit literal;
    // the ArchiCAD 20 build's text pass repairs them.
    load("{}");
    Int16 index = 0;
    ASSERT_TRUE(CreateEmptyFill(BoundCommunicationAutomaton(), index));
    EXPECT_NE(named(API_FilltypeID, actest::Pick<std::string>("PozadĂ\u00AD", "Pozadí")), nullptr);
}

}  // namespace

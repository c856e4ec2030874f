// The composition handler against the simulated host's function table in this process:
// core and finish flags, usage words, the page's answers, the composite record and the
// failures on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "CompositionHandler.h"
#include "IfcRecordStore.h"
#include "acapi/hosttable.h"
#include "browserlink/browserlauncher.h"
#include "hostmodel.h"
#include "modeltest.h"

namespace {

using achost::HostAttribute;

class CompositionTest : public actest::ModelTest {
protected:
    // The host code that keeps the page's texts as sent, in each build.
    CompositionTest() { model.defaultCode = actest::kIntactCode; }
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        load(R"({"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}], "surfaces": [{"name": "Šedá"}],
                 "buildingMaterials": [{"name": "Beton"}, {"name": "Cihla"}]})");
    }

    AutomatonState run(const std::string& message) {
        rapidjson::Document document;
        document.Parse(message.c_str());
        EXPECT_FALSE(document.HasParseError()) << message;
        return onComposition(BoundCommunicationAutomaton(), document, index);
    }

    const HostAttribute* composite(const std::string& name) { return model.attributeByName(API_CompWallID, name); }

    Int16 index = -7;
};

std::string layer(const std::string& name, const std::string& function = "Structure") {
    return R"({"data":{"nazev":")" + name + R"("},"vazba":{"plugin_data":{"revit":{"MaterialFunction":")" + function +
           R"("}}}})";
}

std::string composition(const std::string& name, const std::string& layers, const std::string& thicknesses,
                        const std::string& more = "", const std::string& root = "") {
    return R"({"type":"skladby","command":"insert",)" + root + R"("data":{"nazev":")" + name +
           R"(","bim_materials":[)" + layers + R"(],"MaterialsThicknesses":[)" + thicknesses + "]" + more + "}}";
}

// ---- flags and usage --------------------------------------------------------------------------

TEST(CompositeLayers, CoreBeatsFinish) {
    const struct {
        UInt32 count, above, below;
        std::string function;
        std::vector<Int16> flags;
    } cases[] = {
        {3, 0, 0, "Finish1", {2, 2, 2}},             // no bounds: every layer is core
        {4, 2, 1, "Structure", {0, 0, 2, 0}},        // only layer 2
        {5, 1, 2, "fINISH1", {32, 2, 2, 32, 32}},    // finish outside the core, any letter case
        {4, 1, 1, "Finish2", {32, 2, 2, 32}},
        {3, 1, 5, "Finish1", {32, 2, 2}},            // below beyond the count wraps: core to the end
        {3, 4, 0, "finish2", {32, 32, 32}},          // above beyond the count: no core
        {2, 1, 1, "Finish3", {0, 0}},
        {2, 1, 1, "Finish1 ", {0, 0}},
        {2, 1, 1, std::string("Finish1\0x", 9), {0, 0}},  // the whole text is compared
    };
    for (const auto& c : cases) {
        std::vector<Int16> flags;
        const rapidjson::Value function(rapidjson::StringRef(c.function.data(), c.function.size()));
        for (UInt32 i = 0; i < c.count; ++i) flags.push_back(CompositeLayerFlags(i, c.count, c.above, c.below, function));
        EXPECT_EQ(flags, c.flags) << c.count << " " << c.above << " " << c.below << " " << c.function;
    }
}

TEST_F(CompositionTest, UsageWordsGatherBitsAndAnOddWordClearsThem) {
    const struct {
        const char* useWith;
        Int16 usage;
        int badWords;
    } cases[] = {
        {R"(["Walls"])", 1, 0},
        {R"(["Walls", "Dveře", "Slabs"])", 2, 1},
        {R"(["roofs", "SHELLS"])", 12, 0},
        {R"(["Walls", 5, null, {"a": 1}, "Slabs"])", 3, 0},
        {R"(["Slabs", "Wall"])", 0, 1},
        {R"([])", 0, 0},
        {R"("Walls")", 0, 0},
    };
    for (const auto& c : cases) {
        rapidjson::Document d;
        d.Parse(c.useWith);
        const size_t before = lines().size();
        EXPECT_EQ(CompositeUsageBits(d), c.usage) << c.useWith;
        int bad = 0;
        const std::vector<std::string> now = lines();
        for (size_t i = before; i < now.size(); ++i) bad += now[i] == "Bad use for type";
        EXPECT_EQ(bad, c.badWords) << c.useWith;
    }
}

TEST_F(CompositionTest, CoreBoundsAreReadOnlyInPairs) {
    const struct {
        const char* pluginData;
        const char* line;
    } cases[] = {
        {R"({"revit":{"layers_above_wrap":1,"layers_below_wrap":"2"}})", "layersAboveCore 1"},
        {R"({"revit":{"layers_above_wrap":"-1","layers_below_wrap":0}})", "layersAboveCore 4294967295"},
        {R"({"revit":{"layers_above_wrap":1}})", "layersAboveCore 0"},
        {R"({"revit":{"layers_above_wrap":1.5,"layers_below_wrap":2}})", "layersAboveCore 0"},
        {R"({"revit":[1]})", "layersAboveCore 0"},
    };
    for (const auto& c : cases) {
        model.failingCalls.clear();
        const size_t before = lines().size();
        run(composition("Jádro", layer("Beton"), "100", std::string(",\"plugin_data\":") + c.pluginData));
        EXPECT_EQ(lines()[before], c.line) << c.pluginData;
    }
    EXPECT_TRUE(logged("layersBelowCore 2"));
}

// ---- the composite --------------------------------------------------------------------------------

TEST_F(CompositionTest, CompositeHoldsItsLayersInMetresWithTheirPens) {
    const std::string message =
        composition("Stěna", layer("Cihla", "Finish1") + "," + layer("Beton") + "," + layer("Cihla", "finish2"),
                    "15,200,100,30", R"(,"plugin_data":{"revit":{"layers_above_wrap":1,"layers_below_wrap":1}},
                    "data_bim":{"CommonVANTREL":{"UseWith":["Walls","Shells"]}})");
    ASSERT_EQ(run(message), END);
    const HostAttribute* c = composite("Stěna");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(index, c->record.header.index);
    EXPECT_EQ(c->record.header.flags, 9);
    EXPECT_EQ(c->record.compWall.nComps, 3);
    EXPECT_DOUBLE_EQ(c->record.compWall.totalThick, 0.345);  // every thickness, also the fourth
    const std::vector<API_CWallComponent> layers = block<API_CWallComponent>(*c, 9);
    ASSERT_EQ(layers.size(), 3u);
    const Int16 materials[] = {2, 1, 2}, flags[] = {32, 2, 32};
    const double thicknesses[] = {0.015, 0.2, 0.1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layers[i].buildingMaterial, materials[i]) << i;
        EXPECT_EQ(layers[i].framePen, 27) << i;
        EXPECT_EQ(layers[i].flagBits, flags[i]) << i;
        EXPECT_DOUBLE_EQ(layers[i].fillThick, thicknesses[i]) << i;
    }
    std::vector<Int16> pens;
    for (const API_CWallLineComponent& l : block<API_CWallLineComponent>(*c, 10)) pens.push_back(l.linePen);
    EXPECT_EQ(pens, (std::vector<Int16>{27, 67, 67, 27}));
    EXPECT_TRUE(logged("Achieving to create sandwitch \"Stěna\""));
    EXPECT_TRUE(logged("Layer 2 / 3"));
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(CompositionTest, CompositeWithoutLayersHasOneFrameLine) {
    ASSERT_EQ(run(composition("Prázdná", "", "")), END);
    const HostAttribute* c = composite("Prázdná");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->record.compWall.nComps, 0);
    EXPECT_EQ(c->record.compWall.totalThick, 0);
    ASSERT_EQ(block<API_CWallLineComponent>(*c, 10).size(), 1u);
    EXPECT_EQ(block<API_CWallLineComponent>(*c, 10)[0].linePen, 27);
}

TEST_F(CompositionTest, MissingMaterialIsCreatedAndTakenOnTheNextPass) {
    ASSERT_EQ(run(composition("Nová", layer("Omítka", "Finish1") + "," + layer("Beton"), "10,100")), END);
    ASSERT_EQ(list(API_BuildingMaterialID).size(), 3u);
    EXPECT_EQ(list(API_BuildingMaterialID)[2].name, "Omítka");
    const std::vector<API_CWallComponent> layers = block<API_CWallComponent>(*composite("Nová"), 9);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].buildingMaterial, 3);
    EXPECT_EQ(layers[1].buildingMaterial, 1);
    size_t passes = 0;
    for (const std::string& l : lines()) passes += l == "Layer 0 / 2";
    EXPECT_EQ(passes, 2u);
}

TEST_F(CompositionTest, TakenNameAsksThenFollowsTheAnswer) {
    // A new name is created without a question, whatever the answer says.
    ASSERT_EQ(run(composition("S", layer("Beton"), "100", "", R"("options":{"action":"createUniqueName"},)")), END);
    EXPECT_FALSE(logged("document has options 1"));
    const Int16 first = index;
    for (const char* root : {"", R"("options":{"action":"Overwrite"},)", R"("options":[],)",
                             R"("options":{"action":1},)"}) {
        index = -7;
        EXPECT_EQ(run(composition("S", layer("Beton"), "100", "", root)), ASK) << root;
        EXPECT_EQ(index, first) << root;  // the existing composite's index
    }
    EXPECT_EQ(list(API_CompWallID).size(), 1u);

    ASSERT_EQ(run(composition("S", layer("Cihla"), "50", "", R"("options":{"action":"overwrite"},)")), END);
    ASSERT_EQ(list(API_CompWallID).size(), 2u);
    EXPECT_TRUE(list(API_CompWallID)[0].deleted);
    EXPECT_EQ(index, 2);

    for (const char* name : {"S [1]", "S [2]"}) {
        rapidjson::Document d;
        d.Parse(composition(name, "", "").c_str());
        ASSERT_EQ(onComposition(BoundCommunicationAutomaton(), d, index), END);
    }
    ASSERT_EQ(run(composition("S", layer("Beton"), "100", "", R"("options":{"action":"createUniqueName"},)")), END);
    EXPECT_NE(composite("S [3]"), nullptr);
    EXPECT_EQ(composite("S [4]"), nullptr);
    EXPECT_EQ(index, composite("S [3]")->record.header.index);
}

// ---- what the page may get wrong --------------------------------------------------------------

TEST_F(CompositionTest, MissingRequiredKeysFailSilently) {
    for (const char* message : {R"({"data":{"bim_materials":[],"MaterialsThicknesses":[]}})",
                                R"({"data":{"nazev":1,"bim_materials":[],"MaterialsThicknesses":[]}})",
                                R"({"data":{"nazev":"S","bim_materials":{},"MaterialsThicknesses":[]}})",
                                R"({"data":{"nazev":"S","bim_materials":[]}})", R"({"data":[]})"})
        EXPECT_EQ(run(message), FAIL) << message;
    EXPECT_EQ(model.debugText(), "");
}

TEST_F(CompositionTest, ThicknessesThatDoNotFitFailBeforeAnythingIsMade) {
    for (const char* thicknesses : {"100", "100,\"50\"", "100,null", "\"100\",50,5"}) {
        EXPECT_EQ(run(composition("Nová", layer("Omítka") + "," + layer("Beton"), thicknesses)), FAIL) << thicknesses;
        EXPECT_FALSE(logged("Layer 0 / 2")) << thicknesses;
    }
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 2u);  // no material made
    EXPECT_TRUE(list(API_CompWallID).empty());
    EXPECT_FALSE(model.hasPreferences);  // no record stored

    // An existing name is asked about first.
    ASSERT_EQ(run(composition("Stará", "", "")), END);
    EXPECT_EQ(run(composition("Stará", layer("Beton"), "")), ASK);
}

TEST_F(CompositionTest, LayerEntryWithoutItsKeysFails) {
    for (const std::string& entry :
         {std::string("7"), std::string("\"Beton\""), std::string(R"({"data":{"nazev":"Beton"}})"),
          std::string(R"({"data":{"nazev":"Beton"},"vazba":{"plugin_data":{"revit":{"MaterialFunction":2}}}})"),
          std::string(R"({"data":{"nazev":5},"vazba":{"plugin_data":{"revit":{"MaterialFunction":"x"}}}})")}) {
        EXPECT_EQ(run(composition("S", layer("Omítka") + "," + entry, "10,20")), FAIL) << entry;
        EXPECT_TRUE(logged("The layer in not completely defined.")) << entry;
    }
    EXPECT_TRUE(list(API_CompWallID).empty());
    EXPECT_NE(model.attributeByName(API_BuildingMaterialID, "Omítka"), nullptr);  // the earlier layer's stays
}

TEST_F(CompositionTest, NamesThatDoNotFitTheHostFailBeforeTheyReachIt) {
    const std::string longName(256, 'x');
    EXPECT_EQ(run(composition(longName, layer("Beton"), "10")), FAIL);
    EXPECT_FALSE(logged("Searching for " + longName));
    std::string longLayer;
    for (int i = 0; i < actest::Pick(128, 256); ++i) longLayer += "š";  // 256 bytes in the host's code
    std::string fitting(127, 'a');
    EXPECT_EQ(run(composition("S", layer(fitting) + "," + layer(longLayer), "10,20")), FAIL);
    EXPECT_TRUE(list(API_CompWallID).empty());
    EXPECT_FALSE(logged("Searching for " + longLayer));  // never searched, nor made under a cut name
    for (const HostAttribute& m : list(API_BuildingMaterialID))
        EXPECT_NE(m.name.substr(0, 10), longLayer.substr(0, 10));
    // A name that fits, whose " [1]" form would not: the unique name fails without a call.
    const std::string edge(252, 'y');
    ASSERT_EQ(run(composition(edge, "", "")), END);
    EXPECT_EQ(run(composition(edge, "", "", "", R"("options":{"action":"createUniqueName"},)")), FAIL);
    EXPECT_EQ(list(API_CompWallID).size(), 1u);
}

// A composite or layer name holding a NUL would reach the host as the text before it: the
// message is refused before any host call (no search, no material, no record stored), with
// one line naming the field; the existing "Beton" of the first layer is not touched.
TEST_F(CompositionTest, ANameHoldingANulFailsBeforeAnyHostCall) {
    const struct {
        std::string message;
        const char* field;
    } kCases[] = {
        {composition("Stěna\\u0000X", layer("Beton"), "10"), R"("data"."nazev")"},
        {composition("Stěna", layer("Beton") + "," + layer("Cihla\\u0000X"), "10,20"),
         R"("data"."bim_materials"[1]."data"."nazev")"},
        {composition("Stěna", layer("Beton") + R"(,{"data":{"nazev":"Nová","plugin_data":{"ArchicadPattern":)"
                                                  R"({"archicad_data":{"name":"F\u0000"}}}},"vazba":{}})",
                     "10,20"),
         R"("data"."bim_materials"[1]."data"."plugin_data"."ArchicadPattern"."archicad_data"."name")"},
    };
    for (const auto& c : kCases) {
        const size_t logStart = model.debugText().size();
        EXPECT_EQ(run(c.message), FAIL) << c.message;
        EXPECT_EQ(model.debugText().substr(logStart), std::string("Error: The name ") + c.field + " holds a NUL character.\n");
    }
    EXPECT_TRUE(list(API_CompWallID).empty());
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 2u);
    EXPECT_FALSE(model.hasPreferences);
}

TEST_F(CompositionTest, MoreLayersThanTheCountHoldsFail) {
    std::string layers, thicknesses;
    for (size_t i = 0; i <= kMaxCompositeLayers; ++i) {
        layers += (i > 0 ? "," : "") + layer("Beton");
        thicknesses += (i > 0 ? ",1" : "1");
    }
    EXPECT_EQ(run(composition("Mnoho", layers, thicknesses)), FAIL);
    EXPECT_TRUE(list(API_CompWallID).empty());
}

// ---- the host's failures --------------------------------------------------------------------

TEST_F(CompositionTest, MaterialStillMissingAfterItsCreationFailsOnce) {
    failing(R"(["ACAPI_Attribute_Search buildingMaterial"])");
    EXPECT_EQ(run(composition("S", layer("Omítka"), "10")), FAIL);
    EXPECT_EQ(list(API_BuildingMaterialID).size(), 3u);  // made once, not again and again
    EXPECT_TRUE(logged("The building material \"Omítka\" is still missing after its creation."));
}

TEST_F(CompositionTest, CreationFailuresKeepTheRecordAndReleaseTheHandles) {
    const struct {
        const char* calls;
        const char* line;  // nullptr: no line of its own
        bool created;
    } cases[] = {
        {R"(["BMAllocateHandle"])", "No memory for the layers of the composite.", false},
        {R"(["ACAPI_Attribute_Get buildingMaterial"])", "Material nebyl nalezen podle jmena!", false},
        {R"(["ACAPI_Attribute_CreateExt composite"])", nullptr, false},
        {R"(["ACAPI_Attribute_Search composite"])", "ACAPI_Attribute_Search.. err=-2130313215", true},
    };
    for (const auto& c : cases) {
        model.attributes.erase(API_CompWallID);
        model.hasPreferences = false;
        failing(c.calls);
        const size_t before = lines().size();
        EXPECT_EQ(run(composition("S #VTID5", layer("Beton"), "10")), FAIL) << c.calls;
        EXPECT_EQ(model.liveHandles(), 0u) << c.calls;
        EXPECT_EQ(composite("S #VTID5") != nullptr, c.created) << c.calls;
        const std::vector<std::string> now = lines();
        ASSERT_FALSE(now.empty());
        if (c.line != nullptr)
            EXPECT_EQ(now.back(), c.line) << c.calls;
        else
            EXPECT_EQ(now.back(), "Achieving to create sandwitch \"S #VTID5\"") << c.calls;
        EXPECT_GT(now.size(), before);
        failing("[]");
        EXPECT_EQ(ReadCachedPreferences().size(), 1u) << c.calls;  // stored before the creation
    }
}

TEST_F(CompositionTest, FailedDeleteOnOverwriteKeepsTheOldComposite) {
    ASSERT_EQ(run(composition("S", layer("Beton"), "100")), END);
    failing(R"(["ACAPI_Attribute_Delete composite"])");
    EXPECT_EQ(run(composition("S", layer("Cihla"), "50", "", R"("options":{"action":"overwrite"},)")), FAIL);
    ASSERT_EQ(list(API_CompWallID).size(), 1u);
    EXPECT_FALSE(list(API_CompWallID)[0].deleted);
}

TEST_F(CompositionTest, CreateCompositeRefusesTooFewThicknesses) {
    const std::vector<CompositeLayerRecord> layers{{GS::UniString("Beton", CC_UTF8), 1, 10, 0}};
    Int16 out = -7;
    EXPECT_EQ(CreateComposite(GS::UniString("S", CC_UTF8), {}, layers, out, 0), 2);
    EXPECT_EQ(out, -7);
    EXPECT_TRUE(list(API_CompWallID).empty());
}

}  // namespace

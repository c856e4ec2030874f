// The simulated host's texts and function table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "charset/charset.h"
#include "hostmodel.h"
#include "scenario.h"
#include "scenario_parts.h"

namespace {

TEST(Charset, Windows1250RoundTrip) {
    const std::u16string text = charset::fromUtf8("Aplikovat na výběr");
    const std::string bytes = charset::encode(text, CC_EastEurope);
    EXPECT_EQ(bytes, "Aplikovat na v\xFD\x62\xEC\x72");
    EXPECT_EQ(charset::decode(bytes.data(), bytes.size(), CC_EastEurope), text);
    EXPECT_EQ(charset::encode(charset::fromUtf8("a日b"), CC_EastEurope), "a?b");
    EXPECT_EQ(charset::toUtf8(charset::fromUtf8("Příliš 🙂")), "Příliš 🙂");
    EXPECT_EQ(charset::codeFromName("Windows-1250"), CC_EastEurope);
    EXPECT_EQ(charset::codeFromName("cp1252"), CC_WestEurope);
    EXPECT_EQ(charset::codeFromName("ebcdic"), CC_Default);
}

TEST(UniString, ReplaceAllAndCodes) {
    achost::HostModel model;  // default code Windows-1250
    GS::UniString text("50% a %d", CC_Default);
    EXPECT_EQ(text.ReplaceAll("%", "%%"), 2u);
    EXPECT_STREQ(text.ToCStr().Get(), "50%% a %%d");
    const GS::UniString czech("žluťoučký", CC_UTF8);
    EXPECT_EQ(czech.GetLength(), 9u);
    EXPECT_EQ(GS::UniString(czech.ToCStr().Get()), czech);
    EXPECT_TRUE(GS::UniString("", CC_Default).IsEmpty());
}

class HostTable : public ::testing::Test {
protected:
    achost::HostModel model;
    const ACAPI_HostTable& t = model.table();

    GSErrCode create(API_AttrTypeID type, const char* name, bool ext = false, Int16* index = nullptr) {
        API_Attribute a{};
        a.header.typeID = type;
        std::strcpy(a.header.name, name);
        if (type == API_BuildingMaterialID) {
            a.buildingMaterial.cutFill = 1;
            a.buildingMaterial.cutSurface = 1;
            a.buildingMaterial.cutFillPen = 1;
        }
        const GSErrCode err = t.attributeCreate(&a, nullptr, ext);
        if (index != nullptr) *index = a.header.index;
        return err;
    }
};

TEST_F(HostTable, TakenNamesAnswerWithTheExistingIndex) {
    Int16 index = 0;
    EXPECT_EQ(create(API_FilltypeID, "Solid", false, &index), NoError);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(create(API_FilltypeID, "Hatch", false, &index), NoError);
    EXPECT_EQ(index, 2);
    index = 0;
    EXPECT_EQ(create(API_FilltypeID, "Hatch", false, &index), APIERR_ATTREXIST);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(create(API_FilltypeID, "Hatch", true), APIERR_NAMEALREADYUSED);
    EXPECT_EQ(create(API_FilltypeID, ""), APIERR_BADNAME);

    API_Attr_Head head{};
    head.typeID = API_FilltypeID;
    std::strcpy(head.name, "Hatch");
    EXPECT_EQ(t.attributeSearch(&head), NoError);
    EXPECT_EQ(head.index, 2);
    EXPECT_EQ(t.attributeDelete(&head), NoError);
    EXPECT_EQ(t.attributeDelete(&head), APIERR_DELETED);
    EXPECT_EQ(t.attributeSearch(&head), APIERR_BADNAME);
    API_Attribute a{};
    a.header.typeID = API_FilltypeID;
    a.header.index = 2;
    EXPECT_EQ(t.attributeGet(&a), APIERR_DELETED);
    Int32 count = 0;
    EXPECT_EQ(t.attributeGetNum(API_FilltypeID, &count), NoError);
    EXPECT_EQ(count, 2);  // deleted ones keep their index
}

TEST_F(HostTable, BuildingMaterialsNeedTheirFillSurfaceAndPen) {
    EXPECT_EQ(create(API_BuildingMaterialID, "Beton"), APIERR_BADINDEX);
    ASSERT_EQ(create(API_FilltypeID, "Solid"), NoError);
    ASSERT_EQ(create(API_MaterialID, "White"), NoError);
    ASSERT_EQ(create(API_PenID, "Black"), NoError);
    GS::UniString id("1234", CC_UTF8);
    API_Attribute a{};
    a.header.typeID = API_BuildingMaterialID;
    std::strcpy(a.header.name, "Beton");
    a.buildingMaterial.id = &id;
    a.buildingMaterial.cutFill = a.buildingMaterial.cutSurface = a.buildingMaterial.cutFillPen = 1;
    ASSERT_EQ(t.attributeCreate(&a, nullptr, false), NoError);

    GS::UniString name("Beton", CC_UTF8), readId;
    API_Attribute read{};
    read.header.typeID = API_BuildingMaterialID;
    read.header.uniStringNamePtr = &name;  // by name, index 0
    read.buildingMaterial.id = &readId;
    ASSERT_EQ(t.attributeGet(&read), NoError);
    EXPECT_EQ(read.header.index, 1);
    EXPECT_EQ(readId, id);
    EXPECT_EQ(read.header.uniStringNamePtr, &name);
}

TEST_F(HostTable, CompositesCheckTheirLayers) {
    API_Attribute a{};
    a.header.typeID = API_CompWallID;
    std::strcpy(a.header.name, "Wall 1");
    a.compWall.nComps = 1;
    API_AttributeDef defs{};
    EXPECT_EQ(t.attributeCreate(&a, &defs, true), APIERR_BADPARS);
    defs.cwall_compItems = reinterpret_cast<API_CWallComponent**>(t.allocateHandle(16, true));
    defs.cwall_compLItems = reinterpret_cast<API_CWallLineComponent**>(t.allocateHandle(64, true));
    (*defs.cwall_compItems)[0].buildingMaterial = 3;  // no such building material
    EXPECT_EQ(t.attributeCreate(&a, &defs, true), APIERR_BADINDEX);
    t.killHandle(reinterpret_cast<GSHandle>(defs.cwall_compItems));
    t.killHandle(reinterpret_cast<GSHandle>(defs.cwall_compLItems));
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(HostTable, FillsCheckTheirBlocksAgainstTheirCounts) {
    auto handle = [&](size_t bytes) { return t.allocateHandle(static_cast<GSSize>(bytes), true); };
    auto release = [&](API_AttributeDef& defs) {
        GSHandle* slots = reinterpret_cast<GSHandle*>(&defs);
        for (size_t i = 0; i < sizeof defs / sizeof(GSHandle); ++i)
            if (slots[i] != nullptr) t.killHandle(slots[i]);
        defs = {};
    };
    API_Attribute a{};
    a.header.typeID = API_FilltypeID;
    std::strcpy(a.header.name, "Hatch");
    a.filltype.subType = APIFill_Vector;
    a.filltype.linNumb = 1;
    API_AttributeDef defs{};
    EXPECT_EQ(t.attributeCreate(&a, &defs, false), APIERR_BADPARS);  // no line record
    defs.fill_lineItems = reinterpret_cast<API_FillLine**>(handle(sizeof(API_FillLine)));
    defs.fill_lineLength = reinterpret_cast<double**>(handle(2 * sizeof(double)));
    (*defs.fill_lineItems)[0].lPartOffs = 1;
    (*defs.fill_lineItems)[0].lPartNumb = 2;  // parts 1 and 2 of a table of 2
    EXPECT_EQ(t.attributeCreate(&a, &defs, false), APIERR_BADPARS);
    (*defs.fill_lineItems)[0].lPartNumb = 1;
    EXPECT_EQ(t.attributeCreate(&a, &defs, false), NoError);
    release(defs);

    a.filltype = {};
    a.header.typeID = API_FilltypeID;
    std::strcpy(a.header.name, "Symbol");
    a.filltype.subType = APIFill_Symbol;
    a.filltype.filNumb = 1;
    defs = {};
    defs.sfill_SolidFills = reinterpret_cast<API_SFill_SolidFill**>(handle(sizeof(API_SFill_SolidFill)));
    (*defs.sfill_SolidFills)[0] = {3, 0, 1};  // 4 coordinates, 1 end, 1 arc
    defs.sfill_SolidFill_Coords = reinterpret_cast<API_Coord**>(handle(3 * sizeof(API_Coord)));
    defs.sfill_SolidFill_SubPolys = reinterpret_cast<Int32**>(handle(sizeof(Int32)));
    defs.sfill_SolidFill_PolyArcs = reinterpret_cast<API_PolyArc**>(handle(sizeof(API_PolyArc)));
    EXPECT_EQ(t.attributeCreate(&a, &defs, false), APIERR_BADPARS);
    t.killHandle(reinterpret_cast<GSHandle>(defs.sfill_SolidFill_Coords));
    defs.sfill_SolidFill_Coords = reinterpret_cast<API_Coord**>(handle(4 * sizeof(API_Coord)));
    a.filltype.hotNumb = -1;
    EXPECT_EQ(t.attributeCreate(&a, &defs, false), APIERR_BADPARS);
    a.filltype.hotNumb = 0;
    EXPECT_EQ(t.attributeCreate(&a, &defs, false), NoError);
    release(defs);
    EXPECT_EQ(model.attributes[API_FilltypeID].size(), 2u);
    EXPECT_EQ(model.attributes[API_FilltypeID][1].blocks[6].size(), 4 * sizeof(API_Coord));
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(HostTable, MemoryThatCannotBeServedIsNull) {
    EXPECT_EQ(t.allocateHandle(-1, true), nullptr);
    EXPECT_EQ(t.allocateHandle(achost::HostModel::kLargestBlock + 1, true), nullptr);
    EXPECT_EQ(t.allocatePtr(achost::HostModel::kLargestBlock + 1, false), nullptr);
    GSHandle h = t.allocateHandle(8, true);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(t.reallocHandle(h, achost::HostModel::kLargestBlock + 1), nullptr);
    EXPECT_EQ(t.handleSize(h), 8);  // still valid
    t.killHandle(h);
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(HostTable, PriorityOutsideTheDialogIsRefused) {
    for (Int32 priority : {-1, 17, 2147483647}) {
        Int32 out = 99;
        EXPECT_EQ(t.goodies(APIAny_UI2ElemPriorityID, &priority, &out, nullptr, nullptr), APIERR_BADPARS);
        EXPECT_EQ(out, 99);
    }
    Int32 priority = 16, out = 0;
    EXPECT_EQ(t.goodies(APIAny_UI2ElemPriorityID, &priority, &out, nullptr, nullptr), NoError);
    EXPECT_EQ(out, 32);
}

TEST_F(HostTable, FailureSwitchesNameACallAndAType) {
    rapidjson::Document list;
    list.Parse(R"(["ACAPI_Attribute_Create surface", "ACAPI_Attribute_Delete"])");
    achost::setFailingCalls(model, list);
    EXPECT_EQ(create(API_MaterialID, "White"), APIERR_GENERAL);
    Int16 index = 0;
    EXPECT_EQ(create(API_FilltypeID, "Solid", false, &index), NoError);
    API_Attr_Head head{};
    head.typeID = API_FilltypeID;
    head.index = index;
    EXPECT_EQ(t.attributeDelete(&head), APIERR_GENERAL);
    list.Parse("[]");
    achost::setFailingCalls(model, list);
    EXPECT_EQ(create(API_MaterialID, "White"), NoError);
    EXPECT_EQ(t.attributeDelete(&head), NoError);
    // A switch may name the error the call answers.
    list.Parse(R"([{"call": "ACAPI_Attribute_Create surface", "error": -2130312988}, "ACAPI_Element_Get"])");
    achost::setFailingCalls(model, list);
    EXPECT_EQ(create(API_MaterialID, "White"), APIERR_NAMEALREADYUSED);
    EXPECT_EQ(model.fails("ACAPI_Element_Get", API_WallID), APIERR_GENERAL);
    for (const char* wrong : {R"(["ACAPI_Attribute_Create wall"])", R"(["DGAlert"])", R"([17])",
                              R"(["BMAllocateHandle fill"])", R"([{"call": "ACAPI_Attribute_Create"}])",
                              R"([{"call": "ACAPI_Attribute_Create", "error": 0}])",
                              R"([{"call": "ACAPI_Attribute_Create", "error": "APIERR_GENERAL"}])",
                              R"([{"call": "ACAPI_Attribute_Create", "error": -1, "type": "fill"}])"}) {
        list.Parse(wrong);
        EXPECT_THROW(achost::setFailingCalls(model, list), std::exception) << wrong;
    }
}

TEST_F(HostTable, ElementChangesNeedAnUndoableCommand) {
    achost::HostElement wall;
    wall.record.header.typeID = API_WallID;
    wall.record.header.guid = model.newGuid();
    model.elements.push_back(wall);
    API_Element element{};
    element.header.guid = wall.record.header.guid;
    ASSERT_EQ(t.elementGet(&element, 0), NoError);
    // An element without a database lives in the floor plan.
    std::vector<API_Guid> walls;
    EXPECT_EQ(t.elementGetElemList(API_WallID, &walls, APIFilt_None, APIVarId_Generic, APINULLGuid), NoError);
    EXPECT_EQ(walls, std::vector<API_Guid>{wall.record.header.guid});
    element.wall.thickness = 0.25;
    EXPECT_EQ(t.elementChange(&element, nullptr, nullptr, 0, true), APIERR_NEEDSUNDOSCOPE);
    const GSErrCode result = t.callUndoableCommand(GS::UniString("Aplikovat na výběr", CC_UTF8), [&] {
        return t.elementChange(&element, nullptr, nullptr, 0, true);
    });
    EXPECT_EQ(result, NoError);
    ASSERT_EQ(model.undoSteps.size(), 1u);
    EXPECT_EQ(model.undoSteps[0].name, "Aplikovat na výběr");
    EXPECT_EQ(model.elements[0].record.wall.thickness, 0.25);
    EXPECT_EQ(model.elements[0].changes, 1);
    element.wall.modelElemStructureType = API_CompositeStructure;
    element.wall.composite = 9;
    EXPECT_EQ(t.callUndoableCommand(GS::UniString("x", CC_UTF8),
                                    [&] { return t.elementChange(&element, nullptr, nullptr, 0, true); }),
              APIERR_BADINDEX);
}

TEST_F(HostTable, AsArchiCAD20ItHasNoType18NorTheUndoScopeError) {
    Int32 count = -1;
    EXPECT_EQ(t.attributeGetNum(API_MarkUpStyleID, &count), NoError);
    EXPECT_EQ(count, 0);
    model.hostVersion = 20;
    EXPECT_EQ(t.attributeGetNum(API_BuildingMaterialID, &count), NoError);
    EXPECT_EQ(t.attributeGetNum(API_MarkUpStyleID, &count), APIERR_BADID);

    achost::HostElement wall;
    wall.record.header.typeID = API_WallID;
    wall.record.header.guid = model.newGuid();
    model.elements.push_back(wall);
    API_Element element = wall.record;
    EXPECT_EQ(t.elementChange(&element, nullptr, nullptr, 0, true), APIERR_REFUSEDCMD);
    EXPECT_EQ(t.elementCreate(&element, nullptr), APIERR_REFUSEDCMD);
    EXPECT_EQ(model.elements[0].changes, 0);
}

TEST_F(HostTable, CharacterConversionsAreBoundedAndRecorded) {
    const std::string utf8 = "Omítka";
    UniChar units[4] = {};
    EXPECT_EQ(t.ansiToUnicode(utf8.data(), static_cast<Int32>(utf8.size()), units, 4, CC_UTF8), 4);
    EXPECT_EQ(std::u16string(units, 4), u"Omít");
    char bytes[3] = {'Z', 'Z', 'Z'};
    EXPECT_EQ(t.unicodeToAnsi(units, 4, bytes, 2, CC_EastEurope), 2);
    EXPECT_EQ(std::string(bytes, 3), "OmZ");
    const UniChar japanese[] = {0x65E5, 0x672C};
    EXPECT_EQ(t.unicodeToAnsi(japanese, 2, bytes, 3, CC_EastEurope), 2);
    EXPECT_EQ(std::string(bytes, 2), "??");
    EXPECT_EQ(t.ansiToUnicode("", 0, units, 4, CC_UTF8), 0);
    ASSERT_EQ(model.conversions.size(), 4u);
    const achost::CharConversion& first = model.conversions[0];
    EXPECT_TRUE(first.toUnicode);
    EXPECT_EQ(first.sourceLength, 7);
    EXPECT_EQ(first.destinationSize, 4);
    EXPECT_EQ(first.code, CC_UTF8);
    EXPECT_EQ(first.written, 4);
    EXPECT_FALSE(model.conversions[1].toUnicode);
    EXPECT_EQ(model.conversions[1].code, CC_EastEurope);
    EXPECT_EQ(model.conversions[3].written, 0);
}

TEST_F(HostTable, PreferencesGiveSizeFirstThenData) {
    Int32 version = -1;
    GSSize size = -1;
    EXPECT_EQ(t.getPreferences(&version, &size, nullptr), NoError);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(t.setPreferences(2, 4, "[1]"), NoError);
    EXPECT_EQ(t.getPreferences(&version, &size, nullptr), NoError);
    EXPECT_EQ(version, 2);
    ASSERT_EQ(size, 4);
    char data[4] = {};
    EXPECT_EQ(t.getPreferences(&version, &size, data), NoError);
    EXPECT_STREQ(data, "[1]");
}

TEST(Scenario, RefusesWhatIsNoScenario) {
    achost::RunOptions options;
    EXPECT_THROW(achost::runScenario("[1]", options), achost::ScenarioError);
    EXPECT_THROW(achost::runScenario("{\"model\":{\"elements\":[{\"type\":\"tower\"}]}}", options),
                 achost::ScenarioError);
    EXPECT_THROW(achost::runScenario("{\"host\":{\"charCode\":\"klingon\"}}", options),
                 achost::ScenarioError);
}

TEST(Scenario, AMissingAddOnIsReportedInTheState) {
    achost::RunOptions options;
    options.addOnPath = "no-such-add-on.apx";
    rapidjson::Document state;
    state.Parse(achost::runScenario("{}", options).c_str());
    ASSERT_TRUE(state.IsObject());
    EXPECT_FALSE(state["addOn"]["loaded"].GetBool());
    EXPECT_TRUE(state["addOn"].HasMember("error"));
    EXPECT_EQ(state["attributes"]["pens"].Size(), 255u);  // the default pen table
}

}  // namespace

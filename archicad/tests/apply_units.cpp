// The apply on the recorded selection and the IFC writers against the simulated host's
// function table in this process: usage bits against element kinds, section elements,
// the database switch, the elements that cannot be read, the IFC rows and attributes, and
// "Add Non-graphical Information" with its composite map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ApplyOnSelection.h"
#include "ElementComposite.h"
#include "IfcRecordStore.h"
#include "IfcWriting.h"
#include "PropagateIFC.h"
#include "UndoCommand.h"
#include "ZunPlugin.h"
#include "acapi/hosttable.h"
#include "browserlink/browserlauncher.h"
#include "hostmodel.h"
#include "modeltest.h"

namespace {

using achost::HostElement;

const char* const kAttributes = R"({"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
  "surfaces": [{"name": "Šedá"}], "buildingMaterials": [{"name": "Beton"}],
  "composites": [{"name": "Walls only", "flags": 1, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]},
                 {"name": "Slabs only", "flags": 2, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]},
                 {"name": "Roofs only", "flags": 4, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]},
                 {"name": "Shells only", "flags": 8, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]},
                 {"name": "Everything", "flags": 15, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]},
                 {"name": "Nothing", "flags": 0, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]}]})";
constexpr Int16 kWallsOnly = 1, kSlabsOnly = 2, kRoofsOnly = 3, kShellsOnly = 4, kEverything = 5, kNothing = 6;

std::string guid(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "{00000000-0000-4000-8000-%012d}", n);
    return text;
}

class ApplyTest : public actest::ModelTest {
protected:
    ApplyTest() {
        // The host code that keeps the page's texts and the undo name as written, in each build.
        model.defaultCode = actest::kIntactCode;
        // lines(): the part of the log after the model was loaded.
        logMark = "--\n";
    }
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        InitSelectionList();
    }
    void TearDown() override {
        InitSelectionList();
        ModelTest::TearDown();
        EXPECT_EQ(model.liveHandles(), 0u);
        EXPECT_EQ(model.livePointers(), 0u);
    }

    // The model's "model" member of the scenario format; its selection is recorded as a
    // library command records it.
    void load(const std::string& modelJson) {
        loadModel(modelJson);
        if (HasFatalFailure()) return;
        SnapshotSelection();
        model.appendDebug(logMark.c_str());
    }
    GSErrCode apply(Int16 composite, const IfcPropertyRecord& record = NameOnly("Stěna #VTID 3")) {
        return RunUndoable(CApplyOnSelection{composite, record});
    }
    static IfcPropertyRecord NameOnly(const char* name) {
        IfcPropertyRecord record;
        record.Name = GS::UniString(name, CC_UTF8);
        record.NameFlag = true;
        return record;
    }

    HostElement& element(int n) { return *model.element(parse(n)); }
    static API_Guid parse(int n) {
        API_Guid g{};
        APIGuidFromString(guid(n).c_str(), &g);
        return g;
    }
    static int composite(const HostElement& e) {
        API_Element r = e.record;
        const CompositeFields f = CompositeFieldsOf(r);
        return f.structure != nullptr && *f.structure == API_CompositeStructure ? *f.composite : 0;
    }
};

// Elements 1 to 6 (wall, slab, roof, shell, column, mesh) and a section element (7) that
// shows wall 8; all but wall 8 are selected.
const char* const kKinds = R"("elements": [
  {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"},
  {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "slab"},
  {"guid": "{00000000-0000-4000-8000-000000000003}", "type": "roof"},
  {"guid": "{00000000-0000-4000-8000-000000000004}", "type": "shell"},
  {"guid": "{00000000-0000-4000-8000-000000000005}", "type": "column"},
  {"guid": "{00000000-0000-4000-8000-000000000006}", "type": "mesh"},
  {"guid": "{00000000-0000-4000-8000-000000000007}", "type": "section", "parentType": "slab",
   "parentGuid": "{00000000-0000-4000-8000-000000000008}"},
  {"guid": "{00000000-0000-4000-8000-000000000008}", "type": "slab"}],
  "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}",
    "{00000000-0000-4000-8000-000000000003}", "{00000000-0000-4000-8000-000000000004}",
    "{00000000-0000-4000-8000-000000000005}", "{00000000-0000-4000-8000-000000000006}",
    "{00000000-0000-4000-8000-000000000007}"])";

TEST_F(ApplyTest, UsageBitsChooseTheElementKinds) {
    load(std::string("{\"attributes\": ") + kAttributes + "," + kKinds + "}");
    const struct {
        Int16 composite;
        std::vector<int> changed;  // element numbers
    } kCases[] = {
        {kWallsOnly, {1}},       {kSlabsOnly, {2, 8}}, {kRoofsOnly, {3}}, {kShellsOnly, {4}},
        {kEverything, {1, 2, 3, 4, 8}}, {kNothing, {}},
    };
    for (const auto& c : kCases) {
        for (HostElement& e : model.elements) {  // every element back to its basic structure
            API_Element& r = e.record;
            const CompositeFields f = CompositeFieldsOf(r);
            if (f.structure != nullptr) *f.structure = API_BasicStructure;
            e.ifcAttributes.clear();
        }
        const size_t steps = model.undoSteps.size();
        EXPECT_EQ(apply(c.composite), NoError);
        ASSERT_EQ(model.undoSteps.size(), steps + 1) << c.composite;
        for (int n = 1; n <= 8; ++n) {
            const bool expected = std::find(c.changed.begin(), c.changed.end(), n) != c.changed.end();
            const HostElement& e = element(n);
            EXPECT_EQ(composite(e), expected ? c.composite : 0) << "composite " << c.composite << " element " << n;
            EXPECT_EQ(e.ifcAttributes.size(), expected ? 1u : 0u) << "composite " << c.composite << " element " << n;
        }
        EXPECT_EQ(model.undoSteps.back().changed.size(), c.changed.size());
    }
    EXPECT_TRUE(logged("Selected 7 items (selectionCollector)"));
    EXPECT_TRUE(logged("Selected elem of type 2"));   // the column, skipped
    EXPECT_TRUE(logged("Selected elem of type 29"));  // the section element
    EXPECT_TRUE(logged("Selected child of type 8"));
    EXPECT_TRUE(logged("Assigning the composition for type 5"));
}

TEST_F(ApplyTest, EmptySelectionStillMakesOneUndoStep) {
    load(std::string("{\"attributes\": ") + kAttributes + "}");
    EXPECT_EQ(apply(kEverything), NoError);
    ASSERT_EQ(model.undoSteps.size(), 1u);
    EXPECT_EQ(model.undoSteps[0].name, "Aplikovat na výběr");
    EXPECT_TRUE(model.undoSteps[0].changed.empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"Selected 0 items (selectionCollector)"}));
}

TEST_F(ApplyTest, CompositeThatCannotBeReadServesNoElement) {
    load(std::string("{\"attributes\": ") + kAttributes + "," + kKinds + "}");
    EXPECT_EQ(apply(99), NoError);
    for (const HostElement& e : model.elements) EXPECT_EQ(e.changes, 0);
    EXPECT_EQ(model.undoSteps.size(), 1u);
}

// A recorded element that is gone, and a section element whose element cannot be read:
// each is reported and skipped, and the walk goes on.
TEST_F(ApplyTest, ElementsThatCannotBeReadAreSkipped) {
    load(std::string("{\"attributes\": ") + kAttributes + R"(, "elements": [
      {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"},
      {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "section", "parentType": "wall",
       "parentGuid": "{00000000-0000-4000-8000-000000000003}"},
      {"guid": "{00000000-0000-4000-8000-000000000003}", "type": "wall", "unreadable": true,
       "ifcAttributes": [{"name": "Name", "value": "kept"}]},
      {"guid": "{00000000-0000-4000-8000-000000000004}", "type": "wall"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}",
                    "{00000000-0000-4000-8000-000000000004}"]})");
    element(1).deleted = true;
    EXPECT_EQ(apply(kWallsOnly), NoError);
    EXPECT_EQ(element(3).changes, 0);
    ASSERT_EQ(element(3).ifcAttributes.size(), 1u);
    EXPECT_EQ(element(3).ifcAttributes[0].value, "kept");
    EXPECT_EQ(composite(element(4)), kWallsOnly);
    ASSERT_EQ(model.undoSteps.size(), 1u);
    EXPECT_EQ(model.undoSteps[0].ifcWritten, std::vector<API_Guid>{parse(4)});
    const std::vector<std::string> l = lines();
    ASSERT_GE(l.size(), 3u);
    // WriteReport_Err ends its line in the ArchiCAD 20 build; WriteReport_End gives the number.
    EXPECT_EQ(l[1], actest::Pick<std::string>("ACAPI_Element_Get: APIERR_BADIDSelected elem of type 29",
                                              "ACAPI_Element_Get: APIERR_BADID"));
    EXPECT_TRUE(logged(actest::Pick<std::string>("Error: APIERR_BADID", "Error: -2130313115")));
}

// The element's database is made current for the change and the current one restored; a
// database that cannot be read is not switched to, nor back to. Without the current one
// there is no way back, so the change is tried where the host is (a wall of the floor plan
// is changed, one of a worksheet is refused) and the host ends where it began.
TEST_F(ApplyTest, DatabaseSwitchAndBack) {
    const std::string badDatabase = actest::Pick<std::string>("Error: APIERR_BADDATABASE",
                                                              "Error: " + std::to_string(APIERR_BADDATABASE));
    const struct {
        const char* fail;
        bool changed;        // the wall in the worksheet; the wall of the floor plan always is
        bool refusedInPlace;  // its change was tried in the floor plan
        const char* logged;  // a database that cannot be read is logged from its cleared record
    } kCases[] = {
        {"[]", true, false, " Current DB is 1 \n Elem DB is 11\n"},
        {R"(["APIDb_GetContainingDatabaseID"])", false, true, " Current DB is 1 \n Elem DB is 0\n"},
        {R"(["APIDb_GetCurrentDatabaseID"])", false, true, " Current DB is 0 \n Elem DB is 11\n"},
        {R"(["APIDb_ChangeCurrentDatabaseID"])", false, true, " Current DB is 1 \n Elem DB is 11\n"},
    };
    load(std::string("{\"attributes\": ") + kAttributes + R"(, "databases": [{"title": "List", "type": "worksheet"}],
      "elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall", "database": "List"},
                   {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "wall"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}"]})");
    for (const auto& c : kCases) {
        failing(c.fail);
        model.currentDatabase = model.databases[0].info.databaseUnId;
        for (int n : {1, 2}) {
            element(n).changes = 0;
            element(n).ifcAttributes.clear();
        }
        const size_t logStart = model.debugText().size();
        EXPECT_EQ(apply(kWallsOnly), NoError);
        const std::string log = model.debugText().substr(logStart);
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.fail;
        EXPECT_EQ(log.find(badDatabase) != std::string::npos, c.refusedInPlace) << c.fail;
        EXPECT_EQ(element(1).changes, c.changed ? 1 : 0) << c.fail;
        EXPECT_EQ(element(2).changes, 1) << c.fail;
        for (int n : {1, 2}) EXPECT_EQ(element(n).ifcAttributes.size(), 1u) << c.fail;  // also after a failed change
        EXPECT_EQ(model.currentDatabase, model.databases[0].info.databaseUnId) << c.fail;
    }
    EXPECT_TRUE(logged(" Current DB is 1 "));
    EXPECT_TRUE(logged(" Elem DB is 11"));
}

// Every line of one element's apply, in the order of the steps: a section element in the
// floor plan showing a wall in a worksheet.
TEST_F(ApplyTest, LogsEveryStepInOrder) {
    load(std::string("{\"attributes\": ") + kAttributes + R"(, "databases": [{"title": "List", "type": "worksheet"}],
      "elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "section", "parentType": "wall",
                    "parentGuid": "{00000000-0000-4000-8000-000000000002}"},
                   {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "wall", "database": "List"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}"]})");
    EXPECT_EQ(apply(kWallsOnly), NoError);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Selected 1 items (selectionCollector)", "Selected elem of type 29",
                           "Selected child of type 1", "ACAPI_Element_Get", "", "OK",  // the second read
                           "OK", "OK", " Current DB is 1 ", " Elem DB is 11", "OK",  // the databases
                           "Assigning the composition for type 1", "ACAPI_Element_Change", "", "OK",
                           "", "OK", "", "OK",  // the Name attribute read and set
                           "OK"}));             // the floor plan current again
    EXPECT_EQ(composite(element(2)), kWallsOnly);
    EXPECT_EQ(model.currentDatabase, model.databases[0].info.databaseUnId);
}

TEST_F(ApplyTest, IfcDataIsWrittenAlsoAfterAFailedChange) {
    load(std::string("{\"attributes\": ") + kAttributes + R"(, "elements": [
      {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"},
      {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "wall"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}"]})");
    failing(R"(["ACAPI_Element_Change {00000000-0000-4000-8000-000000000001}"])");
    EXPECT_EQ(apply(kWallsOnly), NoError);
    EXPECT_EQ(element(1).changes, 0);
    EXPECT_EQ(element(1).ifcAttributes.size(), 1u);
    EXPECT_EQ(element(2).changes, 1);
    EXPECT_TRUE(logged(actest::Pick<std::string>("Error: APIERR_GENERAL", "Error: -2130313215")));
}

// The change's switch for every type, for one type and for one element.
TEST_F(ApplyTest, ChangeFailsForEveryTypeOneTypeOrOneElement) {
    load(std::string("{\"attributes\": ") + kAttributes + R"(, "elements": [
      {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"},
      {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "slab"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}"]})");
    const struct {
        const char* fail;
        int wallChanges, slabChanges;
    } kCases[] = {
        {R"(["ACAPI_Element_Change"])", 0, 0},
        {R"(["ACAPI_Element_Change slab"])", 1, 0},
        {R"(["ACAPI_Element_Change {00000000-0000-4000-8000-000000000001}"])", 0, 1},
        {"[]", 1, 1},
    };
    for (const auto& c : kCases) {
        failing(c.fail);
        element(1).changes = element(2).changes = 0;
        EXPECT_EQ(apply(kEverything), NoError);
        EXPECT_EQ(element(1).changes, c.wallChanges) << c.fail;
        EXPECT_EQ(element(2).changes, c.slabChanges) << c.fail;
        EXPECT_EQ(model.undoSteps.back().ifcWritten.size(), 2u) << c.fail;  // written also after a failed change
    }
}

TEST_F(ApplyTest, RefusedUndoableCommandFailsTheApply) {
    load(std::string("{\"attributes\": ") + kAttributes + "}");
    failing(R"(["ACAPI_CallUndoableCommand"])");
    rapidjson::Document document;
    document.Parse(R"({"type": "skladby", "command": "apply", "data": {"nazev": "Nová", "bim_materials": [],
                       "MaterialsThicknesses": []}})");
    EXPECT_EQ(onApply(BoundCommunicationAutomaton(), document), FAIL);
    EXPECT_TRUE(model.undoSteps.empty());
    EXPECT_NE(model.debugText().find("ACAPI_CallUndoableCommand: APIERR_GENERAL"), std::string::npos);
    failing("[]");
    document["data"]["nazev"] = "Jiná";
    EXPECT_EQ(onApply(BoundCommunicationAutomaton(), document), END);
    EXPECT_EQ(model.undoSteps.size(), 1u);
}

// ---- the IFC writers ---------------------------------------------------------------------

TEST_F(ApplyTest, OnlyTheFlaggedValuesAreWrittenInTheirSets) {
    load(R"({"elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "roof"},
                          {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "wall"}]})");
    IfcPropertyRecord some = NameOnly("Střecha");
    some.ThermalTransmittance = 0.3;
    some.ThermalTransmittanceFlag = true;
    some.Description = GS::UniString("not flagged");
    IfcPropertyRecord all = some;
    all.DescriptionFlag = all.ArticleNumberFlag = all.ManufacturerFlag = all.ModelLabelFlag = true;
    all.ModelReferenceFlag = all.ShortDescriptionFlag = all.AcousticRatingFlag = all.CombustibleFlag = true;
    all.FireRatingFlag = all.SurfaceSpreadOfFlameFlag = true;
    all.Combustible = true;
    all.AcousticRating = GS::UniString("52");
    EXPECT_EQ(RunUndoable([&] {
                  WriteIFCPropertiesToElement(parse(1), API_RoofID, some);
                  WriteIFCPropertiesToElement(parse(2), API_WallID, all);
                  return 0;
              }),
              NoError);
    const HostElement& roof = element(1);
    ASSERT_EQ(roof.ifcAttributes.size(), 1u);
    EXPECT_EQ(roof.ifcAttributes[0].name, "Name");
    EXPECT_EQ(roof.ifcAttributes[0].type, "IfcLabel");
    EXPECT_EQ(roof.ifcAttributes[0].value, "Střecha");
    EXPECT_TRUE(roof.ifcAttributes[0].hasValue);
    ASSERT_EQ(roof.ifcProperties.size(), 1u);
    EXPECT_EQ(roof.ifcProperties[0].set, "Pset_SlabCommon");
    EXPECT_EQ(roof.ifcProperties[0].name, "ThermalTransmittance");
    EXPECT_EQ(roof.ifcProperties[0].valueType, "IfcThermalTransmittanceMeasure");
    EXPECT_EQ(roof.ifcProperties[0].primitiveType, API_IFCPropertyAnyValueRealType);
    EXPECT_DOUBLE_EQ(roof.ifcProperties[0].doubleValue, 0.3);

    const HostElement& wall = element(2);
    ASSERT_EQ(wall.ifcAttributes.size(), 2u);
    EXPECT_EQ(wall.ifcAttributes[1].name, "Description");
    EXPECT_EQ(wall.ifcAttributes[1].type, "IfcText");
    const struct {
        const char* set;
        const char* name;
        const char* valueType;
        Int32 kind;
    } kRows[] = {
        {"Pset_ManufacturerTypeInformation", "ArticleNumber", "IfcIdentifier", API_IFCPropertyAnyValueStringType},
        {"Pset_ManufacturerTypeInformation", "Manufacturer", "IfcLabel", API_IFCPropertyAnyValueStringType},
        {"Pset_ManufacturerTypeInformation", "ModelLabel", "IfcLabel", API_IFCPropertyAnyValueStringType},
        {"Pset_ManufacturerTypeInformation", "ModelReference", "IfcLabel", API_IFCPropertyAnyValueStringType},
        {" Vantrel_Properties", "ShortDescription", "IfcText", API_IFCPropertyAnyValueStringType},
        {"Pset_WallCommon", "AcousticRating", "IfcLabel", API_IFCPropertyAnyValueStringType},
        {"Pset_WallCommon", "Combustible", "IfcBoolean", API_IFCPropertyAnyValueBooleanType},
        {"Pset_WallCommon", "FireRating", "IfcLabel", API_IFCPropertyAnyValueStringType},
        {"Pset_WallCommon", "SurfaceSpreadOfFlame", "IfcLabel", API_IFCPropertyAnyValueStringType},
        {"Pset_WallCommon", "ThermalTransmittance", "IfcThermalTransmittanceMeasure", API_IFCPropertyAnyValueRealType},
    };
    ASSERT_EQ(wall.ifcProperties.size(), sizeof kRows / sizeof kRows[0]);
    for (size_t i = 0; i < wall.ifcProperties.size(); ++i) {
        const achost::HostIfcProperty& p = wall.ifcProperties[i];
        EXPECT_EQ(p.set, kRows[i].set) << i;
        EXPECT_EQ(p.name, kRows[i].name) << i;
        EXPECT_EQ(p.valueType, kRows[i].valueType) << i;
        EXPECT_EQ(p.primitiveType, kRows[i].kind) << i;
        EXPECT_EQ(p.propertyType, API_IFCPropertySingleValueType) << i;
    }
    EXPECT_EQ(wall.ifcProperties[5].stringValue, "52");
    EXPECT_TRUE(wall.ifcProperties[6].boolValue);
}

TEST_F(ApplyTest, ExistingAttributeKeepsItsType) {
    load(R"({"elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall",
      "ifcAttributes": [{"name": "Name", "type": "IfcText", "value": "first"},
                        {"name": "Other", "type": "IfcLabel", "value": "x"},
                        {"name": "Name", "type": "IfcIdentifier", "value": "second", "hasValue": false}]}]})");
    EXPECT_EQ(RunUndoable([&] {
                  SetIFCAttribute(parse(1), "Name", "IfcLabel", GS::UniString("nové", CC_UTF8));
                  SetIFCAttribute(parse(1), "Description", "IfcText", "popis");
                  return 0;
              }),
              NoError);
    const std::vector<achost::HostIfcAttribute>& a = element(1).ifcAttributes;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].value, "first");  // the last of the name is the one taken
    EXPECT_EQ(a[2].type, "IfcIdentifier");
    EXPECT_EQ(a[2].value, "nové");
    EXPECT_TRUE(a[2].hasValue);
    EXPECT_EQ(a[3].name, "Description");
    EXPECT_EQ(a[3].type, "IfcText");
}

TEST_F(ApplyTest, IfcFailuresAreReportedOneByOne) {
    load(R"({"elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "slab"}]})");
    failing(R"(["ACAPI_Element_SetIFCAttribute {00000000-0000-4000-8000-000000000001}"])");
    IfcPropertyRecord record = NameOnly("Deska");
    record.Manufacturer = GS::UniString("Firma");
    record.ManufacturerFlag = true;
    EXPECT_EQ(RunUndoable([&] {
                  WriteIFCPropertiesToElement(parse(1), API_SlabID, record);
                  return 0;
              }),
              NoError);
    EXPECT_TRUE(element(1).ifcAttributes.empty());
    EXPECT_EQ(element(1).ifcProperties.size(), 1u);
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "OK", "", actest::Pick<std::string>("Error: APIERR_GENERAL",
                                                                                      "Error: -2130313215"),
                                                 "", "OK"}));
}

// ---- Add Non-graphical Information ------------------------------------------------------------

class PropagateTest : public ApplyTest {
protected:
    void store(const std::vector<IfcPropertyRecord>& records) {
        const std::string text = WriteIFCRecordsJson(records);
        model.hasPreferences = true;
        model.preferencesVersion = 2;
        model.preferences.assign(text.begin(), text.end());
        model.preferences.push_back('\0');
    }
};

const char* const kPropagateModel = R"({"attributes": {"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
  "surfaces": [{"name": "Šedá"}], "buildingMaterials": [{"name": "Beton"}],
  "composites": [{"name": "Stěna #VTID 1", "flags": 1, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]},
                 {"name": "Deska #VTID 2", "flags": 2, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]}]},
  "elements": [
    {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "slab", "structure": "composite", "composite": 2},
    {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "wall", "structure": "composite", "composite": 1},
    {"guid": "{00000000-0000-4000-8000-000000000003}", "type": "wall", "structure": "basic"},
    {"guid": "{00000000-0000-4000-8000-000000000004}", "type": "shell", "structure": "composite", "composite": 1},
    {"guid": "{00000000-0000-4000-8000-000000000005}", "type": "roof", "structure": "composite", "composite": 2},
    {"guid": "{00000000-0000-4000-8000-000000000006}", "type": "wall", "structure": "composite", "composite": 2,
     "unreadable": true},
    {"guid": "{00000000-0000-4000-8000-000000000007}", "type": "column"}]})";

TEST_F(PropagateTest, StoredRecordsReachEveryElementOfTheirComposites) {
    load(kPropagateModel);
    IfcPropertyRecord first = NameOnly("Stěna #VTID 1");
    first.Description = GS::UniString("first");
    first.DescriptionFlag = true;
    IfcPropertyRecord later = first;
    later.Description = GS::UniString("later");
    store({first, NameOnly("Deska #VTID 2"), NameOnly("Chybí #VTID 9"), later});
    model.alertAnswers = {1};
    PropagateIFCData();

    ASSERT_EQ(model.alerts.size(), 1u);
    EXPECT_EQ(model.alerts[0].type, -3);
    EXPECT_EQ(model.alerts[0].title, "Doplnit negrafické informace");
    EXPECT_EQ(model.alerts[0].buttons, (std::vector<std::string>{"Ano", "Ne"}));
    // One undo step per element written, in the order walls, slabs, roofs, shells.
    std::vector<API_Guid> written;
    for (const achost::UndoStep& step : model.undoSteps) {
        EXPECT_EQ(step.name, "Aplikovat na výběr");
        EXPECT_TRUE(step.changed.empty());
        ASSERT_EQ(step.ifcWritten.size(), 1u);
        written.push_back(step.ifcWritten[0]);
    }
    EXPECT_EQ(written, (std::vector<API_Guid>{parse(2), parse(1), parse(5), parse(4)}));
    ASSERT_EQ(element(2).ifcAttributes.size(), 2u);
    EXPECT_EQ(element(2).ifcAttributes[1].value, "later");
    EXPECT_EQ(element(1).ifcAttributes[0].value, "Deska #VTID 2");
    EXPECT_TRUE(element(3).ifcAttributes.empty());
    EXPECT_TRUE(logged("Loaded successfuly Stěna #VTID 1 (1)"));
    EXPECT_TRUE(logged("Loaded successfuly Deska #VTID 2 (2)"));
    EXPECT_TRUE(logged("Loaded unsuccessfuly Chybí #VTID 9 (0)"));
    EXPECT_TRUE(logged("This element is not composite type."));
    EXPECT_TRUE(logged("ACAPI ELEMENT GET is not NoError"));
    EXPECT_TRUE(logged("Elem type 9 idx 2"));
    EXPECT_TRUE(logged("Elem type 43 idx 1"));
    for (const HostElement& e : model.elements) EXPECT_EQ(e.changes, 0);
}

// Every line of a run over one wall, in the order of the steps.
TEST_F(PropagateTest, LogsEveryStepInOrder) {
    load(R"({"attributes": {"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
      "surfaces": [{"name": "Šedá"}], "buildingMaterials": [{"name": "Beton"}],
      "composites": [{"name": "Stěna #VTID 1", "flags": 1, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]}]},
      "elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall", "structure": "composite",
                    "composite": 1}]})");
    IfcPropertyRecord record = NameOnly("Stěna #VTID 1");
    record.FireRating = GS::UniString("REI 60");
    record.FireRatingFlag = true;
    store({NameOnly("Chybí"), record});
    model.alertAnswers = {1};
    PropagateIFCData();
    EXPECT_EQ(lines(), (std::vector<std::string>{"Loaded unsuccessfuly Chybí (0)", "Loaded successfuly Stěna #VTID 1 (1)",
                                                 "Elem type 1 idx 1", "", "OK", "", "OK",  // the Name attribute
                                                 "", "OK"}));                              // the fire rating
    ASSERT_EQ(model.undoSteps.size(), 1u);
    ASSERT_EQ(element(1).ifcProperties.size(), 1u);
    EXPECT_EQ(element(1).ifcProperties[0].set, "Pset_WallCommon");
    EXPECT_EQ(element(1).ifcProperties[0].stringValue, "REI 60");
}

TEST_F(PropagateTest, DeclinedChangesAndLogsNothing) {
    load(kPropagateModel);
    store({NameOnly("Stěna #VTID 1")});
    for (short answer : {short(2), short(0)}) {
        model.alertAnswers = {answer};
        PropagateIFCData();
    }
    PropagateIFCData();  // unscripted: the host presses "Ne"
    EXPECT_EQ(model.alerts.size(), 3u);
    EXPECT_TRUE(model.undoSteps.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(PropagateTest, FailingElementListEndsTheRunBeforeAnyWrite) {
    load(kPropagateModel);
    store({NameOnly("Stěna #VTID 1"), NameOnly("Deska #VTID 2")});
    failing(R"(["ACAPI_Element_GetElemList roof"])");
    model.alertAnswers = {1};
    PropagateIFCData();
    EXPECT_TRUE(model.undoSteps.empty());
    const std::vector<std::string> l = lines();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "ACAPI_Element_GetElemList (): APIERR_GENERAL");
}

TEST_F(PropagateTest, NameBeyondTheNameFieldIsNotFound) {
    load(kPropagateModel);
    store({NameOnly(std::string(300, 'x').c_str())});
    model.alertAnswers = {1};
    PropagateIFCData();
    EXPECT_TRUE(logged("Loaded unsuccessfuly " + std::string(300, 'x') + " (0)"));
    EXPECT_TRUE(model.undoSteps.empty());
}

// The name field holds 255 bytes of the 8-bit form: a name of 128 two-byte letters does not
// fit, one byte less does and is found.
TEST_F(PropagateTest, NameFieldCountsTheBytesOfThe8BitForm) {
    std::string fits, tooLong;
    for (int i = 0; i < 127; ++i) fits += "č";
    fits += "x";
    for (int i = 0; i < 128; ++i) tooLong += "č";
    load(R"({"attributes": {"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
      "surfaces": [{"name": "Šedá"}], "buildingMaterials": [{"name": "Beton"}],
      "composites": [{"name": ")" + fits + R"(", "flags": 1, "layers": [{"buildingMaterial": 1, "thickness": 0.2}]}]},
      "elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall", "structure": "composite",
                    "composite": 1}]})");
    store({NameOnly(tooLong.c_str()), NameOnly(fits.c_str())});
    model.alertAnswers = {1};
    PropagateIFCData();
    EXPECT_TRUE(logged("Loaded unsuccessfuly " + tooLong + " (0)"));
    EXPECT_TRUE(logged("Loaded successfuly " + fits + " (1)"));
    ASSERT_EQ(model.undoSteps.size(), 1u);
    ASSERT_EQ(element(1).ifcAttributes.size(), 1u);
    EXPECT_EQ(element(1).ifcAttributes[0].value, fits);
}

TEST_F(PropagateTest, NoStoredRecordsWalksAndWritesNothing) {
    load(kPropagateModel);
    model.alertAnswers = {1};
    PropagateIFCData();
    EXPECT_TRUE(model.undoSteps.empty());
    EXPECT_TRUE(logged("Elem type 1 idx 1"));
}

}  // namespace

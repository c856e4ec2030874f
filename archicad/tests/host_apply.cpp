// Applies and "Add Non-graphical Information" from the stand-in browser and the menu
// through the real add-on in the simulated host: the changed elements, their IFC data, the
// undo steps and the log.
#include "host_apply_run.h"

namespace {

using namespace hostapply;

// 1 wall (its Name attribute of type IfcText), 2 slab, 3 roof in a worksheet, 4 shell, 5 column,
// 6 a section element showing wall 7, 8 an unselected wall; all but 7 and 8 selected.
const std::string kModel = std::string("{") + kAttributes + R"(,
  "databases": [{"title": "Řez A", "type": "section"}, {"title": "Pracovní list", "type": "worksheet"}],
  "elements": [
    {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall",
     "ifcAttributes": [{"name": "Name", "type": "IfcText", "value": "Stará"}]},
    {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "slab"},
    {"guid": "{00000000-0000-4000-8000-000000000003}", "type": "roof", "database": "Pracovní list"},
    {"guid": "{00000000-0000-4000-8000-000000000004}", "type": "shell"},
    {"guid": "{00000000-0000-4000-8000-000000000005}", "type": "column"},
    {"guid": "{00000000-0000-4000-8000-000000000006}", "type": "section", "database": "Řez A",
     "parentType": "wall", "parentGuid": "{00000000-0000-4000-8000-000000000007}"},
    {"guid": "{00000000-0000-4000-8000-000000000007}", "type": "wall"},
    {"guid": "{00000000-0000-4000-8000-000000000008}", "type": "wall"}],
  "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}",
    "{00000000-0000-4000-8000-000000000003}", "{00000000-0000-4000-8000-000000000004}",
    "{00000000-0000-4000-8000-000000000005}", "{00000000-0000-4000-8000-000000000006}"]})";

TEST(HostApply, ChangesTheRecordedWallsSlabsAndRoofsInOneUndoStep) {
    const HostRun r = run(kModel, "[" + libraryCommand({applyMessage()}) + "]");
    EXPECT_EQ(r.replies(), std::vector<std::string>{kOk});
    const Value& composites = r.state["attributes"]["composites"];
    ASSERT_EQ(composites.Size(), 1u);
    EXPECT_EQ(composites[0]["flags"].GetInt(), 7);

    ASSERT_EQ(r.undoSteps().Size(), 1u);
    const Value& step = r.undoSteps()[0];
    EXPECT_EQ(std::string(step["name"].GetString()), "Aplikovat na výběr");
    EXPECT_EQ(HostRun::strings(step["changed"]), (std::vector<std::string>{guid(1), guid(2), guid(3), guid(7)}));
    EXPECT_EQ(HostRun::strings(step["ifcWritten"]), (std::vector<std::string>{guid(1), guid(2), guid(3), guid(7)}));
    for (int n : {1, 2, 3, 7}) {
        const Value& e = r.element(n);
        EXPECT_EQ(std::string(e["structure"].GetString()), "composite") << n;
        EXPECT_EQ(e["composite"].GetInt(), 1) << n;
        EXPECT_EQ(e["changes"].GetInt(), 1) << n;
        ASSERT_NE(r.attribute(n, "Description"), nullptr) << n;
        EXPECT_EQ(std::string((*r.attribute(n, "Description"))["value"].GetString()), "Obvodová stěna");
        // Short description, manufacturer, combustible and thermal transmittance.
        EXPECT_EQ(e["ifcProperties"].Size(), 4u) << n;
    }
    EXPECT_EQ(std::string(r.element(1)["ifcProperties"][2]["set"].GetString()), "Pset_WallCommon");
    EXPECT_EQ(std::string(r.element(3)["ifcProperties"][2]["set"].GetString()), "Pset_SlabCommon");
    EXPECT_EQ(std::string(r.element(2)["ifcProperties"][1]["set"].GetString()), " Vantrel_Properties");
    // The existing Name keeps its type; the others get a new IfcLabel.
    EXPECT_EQ(std::string((*r.attribute(1, "Name"))["type"].GetString()), "IfcText");
    EXPECT_EQ(std::string((*r.attribute(1, "Name"))["value"].GetString()), "Stěna ETICS #VTID 41");
    EXPECT_EQ(std::string((*r.attribute(2, "Name"))["type"].GetString()), "IfcLabel");
    for (int n : {4, 5, 6, 8}) {
        EXPECT_EQ(r.element(n)["changes"].GetInt(), 0) << n;
        EXPECT_EQ(r.element(n)["ifcAttributes"].Size(), n == 1 ? 1u : 0u) << n;
    }
    // The roof in the worksheet was changed there, and the floor plan is current again.
    EXPECT_TRUE(r.state["databases"][0]["current"].GetBool());
    EXPECT_TRUE(r.logged(" Elem DB is 11"));
    EXPECT_TRUE(r.logged("Applying"));
    EXPECT_TRUE(r.logged("Selected 6 items (selectionCollector)"));
    EXPECT_TRUE(r.logged("Selected elem of type 2"));
    EXPECT_TRUE(r.logged("Selected child of type 1"));
    // The record is kept for "Add Non-graphical Information" too.
    EXPECT_NE(std::string(r.state["preferences"]["text"].GetString()).find("Stěna ETICS #VTID 41"),
              std::string::npos);
}

// A taken name without an answer asks and changes nothing; the answer applies.
TEST(HostApply, AnApplyThatAsks) {
    const std::string model = std::string("{") + kAttributes + R"(,
      "elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}"]})";
    const HostRun r = run(model, "[" + libraryCommand({applyMessage(), applyMessage(), "@host {\"select\": []}",
                                                   applyMessage("\"options\":{\"action\":\"createUniqueName\"},")}) +
                                 "]");
    EXPECT_EQ(r.replies(), (std::vector<std::string>{kOk,
                                                     "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"material\","
                                                     "\"data\":{\"name\": \"Stěna ETICS #VTID 41\"}}",
                                                     kOk}));
    EXPECT_EQ(r.undoSteps().Size(), 2u);  // the question made none
    EXPECT_EQ(r.element(1)["changes"].GetInt(), 2);
    EXPECT_EQ(r.element(1)["composite"].GetInt(), 2);  // "Stěna ETICS #VTID 41 [1]"
    EXPECT_EQ(std::string(r.state["attributes"]["composites"][1]["name"].GetString()), "Stěna ETICS #VTID 41 [1]");
}

// The designer deletes a recorded element while the browser runs: the apply reports it and
// goes on; an empty recorded selection still makes its undo step.
TEST(HostApply, ElementGoneAndEmptySelection) {
    const std::string model = std::string("{") + kAttributes + R"(,
      "elements": [{"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"},
                   {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "wall"}],
      "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000002}"]})";
    const std::string deleteFirst = "@host {\"deleteElement\": \"" + guid(1) + "\"}";
    const HostRun r = run(model, "[" + libraryCommand({deleteFirst, applyMessage()}) + ", {\"select\": []}, " +
                                 libraryCommand({applyMessage("", "Jiná #VTID 42")}) + "]");
    EXPECT_EQ(r.replies(0), std::vector<std::string>{kOk});
    EXPECT_EQ(r.replies(1), std::vector<std::string>{kOk});
    EXPECT_TRUE(r.element(1)["deleted"].GetBool());
    EXPECT_EQ(r.element(1)["changes"].GetInt(), 0);
    EXPECT_EQ(r.element(2)["changes"].GetInt(), 1);
    ASSERT_EQ(r.undoSteps().Size(), 2u);
    EXPECT_EQ(HostRun::strings(r.undoSteps()[0]["changed"]), std::vector<std::string>{guid(2)});
    EXPECT_EQ(r.undoSteps()[1]["changed"].Size(), 0u);
    EXPECT_TRUE(r.logged("ACAPI_Element_Get: APIERR_BADIDSelected elem of type 1"));
    EXPECT_TRUE(r.logged("Selected 0 items (selectionCollector)"));
}

TEST(HostApply, RefusedUndoableCommandAnswersFailed) {
    const HostRun r = run(kModel, "[{\"fail\": [\"ACAPI_CallUndoableCommand\"]}, " + libraryCommand({applyMessage()}) + "]");
    EXPECT_EQ(r.replies(), std::vector<std::string>{kFailed});
    EXPECT_EQ(r.undoSteps().Size(), 0u);
    for (const Value& e : r.state["elements"].GetArray()) EXPECT_EQ(e["changes"].GetInt(), 0);
}

// ---- Add Non-graphical Information -----------------------------------------------------------

std::string insertMessage(const std::string& name, const std::string& description) {
    return "purejson|{\"type\":\"skladby\",\"command\":\"insert\",\"data\":{\"nazev\":\"" + name +
           "\",\"popis\":\"" + description + "\",\"bim_materials\":[" + kLayer +
           "],\"MaterialsThicknesses\":[200],\"data_bim\":{\"CommonVANTREL\":{\"UseWith\":[\"Slabs\"]}}}}";
}

std::string propagateSteps() {
    return "[" +
           libraryCommand({insertMessage("Deska #VTID 5", "první"), applyMessage("", "Stěna #VTID 6"),
                           insertMessage("Deska #VTID 5", "druhá")}) +
           ", {\"menu\": 32300}]";
}

TEST(HostPropagate, ConfirmedWritesTheStoredRecordsOneUndoStepPerElement) {
    // The second insert of "Deska #VTID 5" asks: the record stays the first's.
    const HostRun r = run(kPropagateModel, propagateSteps(), ", \"alertAnswers\": [1]");
    ASSERT_EQ(r.state["alerts"].Size(), 1u);
    const Value& alert = r.state["alerts"][0];
    EXPECT_EQ(alert["type"].GetInt(), -3);
    EXPECT_EQ(std::string(alert["title"].GetString()), "Doplnit negrafické informace");
    EXPECT_EQ(HostRun::strings(alert["buttons"]), (std::vector<std::string>{"Ano", "Ne"}));
    EXPECT_NE(std::string(alert["smallText"].GetString()).find("VTID"), std::string::npos);

    const Value& steps = r.undoSteps();
    ASSERT_EQ(steps.Size(), 4u);  // the apply, then walls 1, slab 2 and roof 4
    const std::vector<std::string> written[] = {{guid(1)}, {guid(2)}, {guid(4)}};
    for (rapidjson::SizeType i = 1; i < steps.Size(); ++i) {
        EXPECT_EQ(std::string(steps[i]["name"].GetString()), "Aplikovat na výběr");
        EXPECT_EQ(steps[i]["changed"].Size(), 0u);
        EXPECT_EQ(HostRun::strings(steps[i]["ifcWritten"]), written[i - 1]);
    }
    EXPECT_EQ(std::string((*r.attribute(2, "Description"))["value"].GetString()), "první");
    EXPECT_EQ(std::string((*r.attribute(1, "Name"))["value"].GetString()), "Stěna #VTID 6");
    EXPECT_EQ(r.element(3)["ifcAttributes"].Size(), 0u);
    EXPECT_TRUE(r.logged("Additional functions |Menu 32300 -> 1"));
    EXPECT_TRUE(r.logged("Loaded successfuly Deska #VTID 5 (1)"));
    EXPECT_TRUE(r.logged("Loaded successfuly Stěna #VTID 6 (2)"));
    EXPECT_TRUE(r.logged("This element is not composite type."));
    EXPECT_TRUE(r.logged("Elem type 8 idx 1"));
}

TEST(HostPropagate, DeclinedChangesAndLogsNothing) {
    const HostRun declined = run(kPropagateModel, propagateSteps(), ", \"alertAnswers\": [2]");
    const std::vector<std::string> lines = declined.lines();
    EXPECT_EQ(lines.back(), "Additional functions |Menu 32300 -> 1");
    EXPECT_EQ(declined.undoSteps().Size(), 1u);  // the apply's
    EXPECT_EQ(declined.element(2)["ifcAttributes"].Size(), 0u);
}

TEST(HostPropagate, FailingElementListEndsTheRunBeforeAnyWrite) {
    const HostRun r = run(kPropagateModel,
                      "[" + libraryCommand({insertMessage("Deska #VTID 5", "první")}) +
                          ", {\"fail\": [\"ACAPI_Element_GetElemList roof\"]}, {\"menu\": 32300}]",
                      ", \"alertAnswers\": [1]");
    EXPECT_EQ(r.undoSteps().Size(), 0u);
    EXPECT_EQ(r.element(2)["ifcAttributes"].Size(), 0u);
    EXPECT_EQ(r.lines().back(), "ACAPI_Element_GetElemList (): APIERR_GENERAL");
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "allplan/hoststate.h"
#include "handlers.h"
#include "keeper.h"
#include "layerrecord.h"
#include "log.h"
#include "testsupport.h"

Keeper& GlobalKeeper() {
    static Keeper keeper;
    return keeper;
}

TEST(LayerRecord, Defaults) {
    LayerRecord r;
    EXPECT_EQ(r.areaPaintStyle->Id(), 1u);
    EXPECT_EQ(r.areaPaintStyle->BackgroundColorId(), 0u);
    EXPECT_EQ(r.areaPaintStyle->AreaPaintStyleFlag().GetValue(), 1);
    EXPECT_EQ(r.architectureStyle->Priority(), 100);
    EXPECT_TRUE(r.architectureStyle->Material().empty());
    EXPECT_EQ(r.commonStyle->Stroke(), 1);
    EXPECT_EQ(r.commonStyle->Pen(), 1);
    EXPECT_TRUE(r.commonStyle->Initialised());
    EXPECT_TRUE(r.commonStyle->LayerInitialised());
    EXPECT_FALSE(r.heightDefinitionStyle.IsNull());
    EXPECT_EQ(r.colorIndex, 1);
    EXPECT_EQ(r.layerCode, 21);
    EXPECT_EQ(r.layerValue1, 0.0);
    EXPECT_EQ(r.layerValue2, 0.0);
    EXPECT_EQ(r.thickness, 0.0);
    EXPECT_EQ(r.heightForVerticalHeight1, 0.0);
    EXPECT_EQ(r.heightForVerticalHeight2, 0.0);
    EXPECT_EQ(r.buildingType, 0);
    EXPECT_FALSE(r.optionalText.isSet);
    EXPECT_TRUE(r.optionalText.text.empty());
    EXPECT_TRUE(r.codeText.empty() && r.compositionName.empty());
}

TEST(LayerRecord, CopiesShareStylesButNotTexts) {
    LayerRecord source;
    source.text1 = L"source";
    source.optionalText = {true, L"name"};

    LayerRecord copy(source);
    copy.architectureStyle->Material(L"Brick");
    copy.commonStyle->Layer(7);
    copy.text1 = L"copy";
    copy.optionalText.text = L"other";
    EXPECT_EQ(source.architectureStyle->Material(), L"Brick");
    EXPECT_EQ(source.commonStyle->Layer(), 7);
    EXPECT_EQ(source.text1, L"source");
    EXPECT_EQ(source.optionalText.text, L"name");

    LayerRecord assigned;
    assigned = source;
    EXPECT_EQ(assigned.areaPaintStyle.get(), source.areaPaintStyle.get());
    EXPECT_EQ(assigned.optionalText.text, L"name");
    EXPECT_TRUE(assigned.optionalText.isSet);
}

TEST(LayerRecord, MovedRecordKeepsTextsAndSourceKeepsStyles) {
    LayerRecord source;
    source.text2 = L"a text long enough not to fit any small-string buffer of the library";
    source.optionalText = {true, L"group name"};
    source.thickness = 12.5;
    CNOI_ArchitectureStyle* style = source.architectureStyle.get();
    const long refsBefore = style->RefCount();

    std::vector<LayerRecord> layers;
    layers.push_back(std::move(source));
    EXPECT_EQ(layers[0].text2, L"a text long enough not to fit any small-string buffer of the library");
    EXPECT_TRUE(layers[0].optionalText.isSet);
    EXPECT_EQ(layers[0].optionalText.text, L"group name");
    EXPECT_EQ(layers[0].thickness, 12.5);
    EXPECT_EQ(source.architectureStyle.get(), style);  // the source still refers to it
    EXPECT_EQ(layers[0].architectureStyle.get(), style);
    EXPECT_EQ(style->RefCount(), refsBefore + 1);
}

namespace {

// Every member of the record set apart from its default.
LayerRecord everyMemberSet() {
    LayerRecord r;
    r.thickness = 0.25;
    r.layerCode = 22;
    r.layerValue1 = 1.5;
    r.layerValue2 = 2.5;
    r.colorIndex = 9;
    r.codeText = L"code";
    r.text1 = L"one";
    r.text2 = L"two";
    r.text3 = L"three";
    r.text4 = L"four";
    r.text5 = L"five";
    r.structuralAnalysisMaterial = L"C25/30";
    r.manufacturer = L"maker";
    r.shortDescription = L"short";
    r.compositionName = L"Wall A";
    r.buildingType = 3;
    r.heightForVerticalType = 4;
    r.heightForVerticalHeight1 = 5.5;
    r.heightForVerticalHeight2 = 6.5;
    r.eavesEndingType = 7;
    r.ridgeEndingType = 8;
    r.optionalText = {true, L"group"};
    return r;
}

void expectEveryMember(const LayerRecord& r, const LayerRecord& source) {
    EXPECT_EQ(r.areaPaintStyle.get(), source.areaPaintStyle.get());
    EXPECT_EQ(r.architectureStyle.get(), source.architectureStyle.get());
    EXPECT_EQ(r.heightDefinitionStyle.get(), source.heightDefinitionStyle.get());
    EXPECT_EQ(r.commonStyle.get(), source.commonStyle.get());
    EXPECT_EQ(r.thickness, 0.25);
    EXPECT_EQ(r.layerCode, 22);
    EXPECT_EQ(r.layerValue1, 1.5);
    EXPECT_EQ(r.layerValue2, 2.5);
    EXPECT_EQ(r.colorIndex, 9);
    EXPECT_EQ(r.codeText, L"code");
    EXPECT_EQ(r.text1, L"one");
    EXPECT_EQ(r.text2, L"two");
    EXPECT_EQ(r.text3, L"three");
    EXPECT_EQ(r.text4, L"four");
    EXPECT_EQ(r.text5, L"five");
    EXPECT_EQ(r.structuralAnalysisMaterial, L"C25/30");
    EXPECT_EQ(r.manufacturer, L"maker");
    EXPECT_EQ(r.shortDescription, L"short");
    EXPECT_EQ(r.compositionName, L"Wall A");
    EXPECT_EQ(r.buildingType, 3);
    EXPECT_EQ(r.heightForVerticalType, 4);
    EXPECT_EQ(r.heightForVerticalHeight1, 5.5);
    EXPECT_EQ(r.heightForVerticalHeight2, 6.5);
    EXPECT_EQ(r.eavesEndingType, 7);
    EXPECT_EQ(r.ridgeEndingType, 8);
    EXPECT_TRUE(r.optionalText.isSet);
    EXPECT_EQ(r.optionalText.text, L"group");
}

}  // namespace

TEST(LayerRecord, EveryMemberArrivesThroughCopyAndMove) {
    struct Way {
        const char* name;
        LayerRecord (*make)(LayerRecord& source);
    };
    const Way ways[] = {
        {"copy", [](LayerRecord& s) { return LayerRecord(s); }},
        {"copy assignment", [](LayerRecord& s) {
             LayerRecord r;
             r = s;
             return r;
         }},
        {"move", [](LayerRecord& s) { return LayerRecord(std::move(s)); }},
        {"move assignment", [](LayerRecord& s) {
             LayerRecord r;
             r = std::move(s);
             return r;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        LayerRecord source = everyMemberSet();
        const LayerRecord styles = source;  // keeps the source's style pointers to compare
        const LayerRecord made = way.make(source);
        expectEveryMember(made, styles);
        // The source keeps its styles whichever way the record went.
        EXPECT_EQ(source.areaPaintStyle.get(), styles.areaPaintStyle.get());
        EXPECT_EQ(source.architectureStyle.get(), styles.architectureStyle.get());
        EXPECT_EQ(source.commonStyle.get(), styles.commonStyle.get());
        EXPECT_EQ(source.heightDefinitionStyle.get(), styles.heightDefinitionStyle.get());
    }
}

TEST(AttributeRecord, ListsKeepTheOrderOfAdding) {
    AttributeRecord r;
    EXPECT_TRUE(r.intAttributes.empty() && r.stringAttributes.empty() && r.doubleAttributes.empty() &&
                r.enumAttributes.empty());
    r.intAttributes.push_back({119, 3});
    r.intAttributes.push_back({94, 0});
    r.stringAttributes.push_back({508, L"Brick"});
    ASSERT_EQ(r.intAttributes.size(), 2u);
    EXPECT_EQ(r.intAttributes[0].first, 119);
    EXPECT_EQ(r.intAttributes[1].first, 94);
}

namespace {
class TestCommand : public CommandBase {
public:
    explicit TestCommand(bool result, int* destroyed = nullptr) : result_(result), destroyed_(destroyed) {}
    ~TestCommand() {
        if (destroyed_) ++*destroyed_;
    }
    bool execute() override {
        ++runs;
        return result_;
    }
    int runs = 0;

private:
    bool result_;
    int* destroyed_;
};
}  // namespace

TEST(CommandBase, RunMarksExecutedWhateverExecuteGives) {
    TestCommand failing(false);
    EXPECT_FALSE(failing.executed);
    failing.run();
    EXPECT_TRUE(failing.executed);
    failing.run();
    EXPECT_EQ(failing.runs, 2);
    EXPECT_TRUE(failing.executed);
}

TEST(Keeper, SlotsCopiesAndLog) {
    TempLogFolder temp("keeper");
    int destroyed = 0;
    {
        Keeper keeper;
        EXPECT_FALSE(keeper.hasAnyCommand());
        keeper.wall = std::make_shared<TestCommand>(true, &destroyed);
        EXPECT_TRUE(keeper.hasAnyCommand());
        {
            Keeper copy(keeper);
            EXPECT_EQ(copy.wall, keeper.wall);
        }
        EXPECT_EQ(destroyed, 0);  // the copy's end leaves the command in the source
        EXPECT_TRUE(keeper.hasAnyCommand());

        // A new command in a slot releases the one it replaces; other slots stay.
        keeper.roof = std::make_shared<TestCommand>(true, &destroyed);
        keeper.wall = std::make_shared<TestCommand>(true, &destroyed);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(keeper.roof);

        keeper.slab = std::make_shared<TestCommand>(true, &destroyed);
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 4);  // the Keeper's end releases its commands
    const std::vector<std::string> expected = {"[message] keeper constructor", "[message] keeper descructor",
                                               "[message] keeper descructor"};
    EXPECT_EQ(temp.logLines(), expected);  // the copy logs its end but not its start
}

TEST(Keeper, EachSlotAloneCounts) {
    std::shared_ptr<CommandBase> Keeper::*slots[] = {&Keeper::roof, &Keeper::wall, &Keeper::floor,
                                                     &Keeper::verticalCover, &Keeper::ceiling, &Keeper::slab};
    for (auto slot : slots) {
        Keeper keeper;
        keeper.*slot = std::make_shared<TestCommand>(true);
        EXPECT_TRUE(keeper.hasAnyCommand());
    }
}

TEST(AllplanHandlers, ErrorsInsideAHandlerBecomeFail) {
    TempLogFolder temp("handler-guard");
    EXPECT_EQ(runGuarded([]() -> AutomatonState { return END; }), END);
    EXPECT_EQ(runGuarded([]() -> AutomatonState { return AutomatonState(utf8ToWString("ab\xC5").size()); }),
              FAIL);
    EXPECT_EQ(runGuarded([]() -> AutomatonState {
                  CNOI_SmartPtr<CNOI_ArchitectureStyle> none;
                  return AutomatonState(none->Priority());
              }),
              FAIL);
    const auto lines = temp.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[message] Error: a text of the page is not valid UTF-8.");
    EXPECT_EQ(lines[1].rfind("[message] Error: the handler failed: CNOI_NullReferenceException", 0), 0u)
        << lines[1];
}

// A host error while a handler makes its layer records: FAIL, with the host's report.
TEST(AllplanHandlers, HostErrorInsideAHandlerBecomesFail) {
    TempLogFolder temp("handler-host-error");
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    rapidjson::Document document;
    document.Parse("{\"data\":{\"nazev\":\"x\"}}");
    std::string reply;
    allplanhost::State().failingOperations = {"createStyle"};
    EXPECT_EQ(handlers.parseMaterial(automaton, document, reply), FAIL);
    allplanhost::ResetState();
    EXPECT_EQ(temp.count("[message] Error: the handler failed: CNOI_AppException: simulated failure of createStyle"),
              1u)
        << temp.logBytes();
}

TEST(AllplanHandlers, ScratchObjectsOfEachStep) {
    TempLogFolder temp("handler-scratch");
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    rapidjson::Document document;
    document.Parse("{\"data\":{\"nazev\":\"x\"}}");
    std::string reply;
    EXPECT_EQ(handlers.parseMaterial(automaton, document, reply), END);
    EXPECT_EQ(handlers.onComposition(automaton, document), FAIL);
    // The insert's scratch Keeper brackets the step.
    EXPECT_EQ(temp.count("[message] keeper constructor"), 1u);
    EXPECT_EQ(temp.count("[message] keeper descructor"), 1u);
}

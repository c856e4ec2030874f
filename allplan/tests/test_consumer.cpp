#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "allplan/hoststate.h"
#include "allplan/noi_arch.h"
#include "commandceiling.h"
#include "commandfloor.h"
#include "commandroof.h"
#include "commandslab.h"
#include "commandverticalcover.h"
#include "commandwall.h"
#include "objectselectconsumer.h"
#include "testsupport.h"

namespace {

class TestInput : public Allplan::IFW::Input::BaseInteractorInput {
public:
    void OnEvent(int, int) override {}
    void OnEventEnd() override {}
};

class NoCommand : public CommandBase {
public:
    bool execute() override { return true; }
};

struct ConsumerFixture : ::testing::Test {
    TempLogFolder temp{"consumer"};
    std::unique_ptr<Allplan::IFW::Input::InteractorMessageHandler> handler;
    TestInput* input = new TestInput;

    void SetUp() override {
        allplanhost::ResetState();
        handler = std::make_unique<Allplan::IFW::Input::InteractorMessageHandler>(input);
    }
    void TearDown() override {
        handler.reset();
        allplanhost::ResetState();
    }
    void finishSelection() {
        MSG message;
        message.message = IFW_MSG_SELECTION_DONE;
        strAddMsgInfo info;
        handler->PreTranslateMsg(&info, 0.0, 0.0, &message);
    }
};

}  // namespace

TEST_F(ConsumerFixture, SelectionFinishedAndEnded) {
    Keeper kept;
    kept.wall = std::make_shared<NoCommand>();
    input->SetInputFunction(new CObjectSelectConsumer(kept));
    EXPECT_EQ(kept.wall.use_count(), 2);  // the consumer's copy shares the command
    auto& s = allplanhost::State();
    ASSERT_EQ(s.selectionPrompts.size(), 1u);
    EXPECT_EQ(s.selectionPrompts[0], L"Select Objects...");

    finishSelection();
    EXPECT_EQ(s.databasesOpened, 1);
    EXPECT_EQ(s.databasesClosed, 1);
    EXPECT_TRUE(s.errorDialogs.empty());

    s.failingOperations.insert("selectObjectsByActiveFlag");
    finishSelection();
    ASSERT_EQ(s.errorDialogs.size(), 1u);
    EXPECT_EQ(s.errorDialogs[0].text, L"An error occured during CNOI_DatabaseQuery selectObjectsByActiveFlag");
    EXPECT_EQ(s.errorDialogs[0].report.rfind(L"CNOI_AppException: simulated failure", 0), 0u);
    EXPECT_EQ(s.errorDialogs[0].resourceModule, L"NemAll_IFW_Controls");
    EXPECT_EQ(s.databasesClosed, 2);  // closed also when the query failed
    EXPECT_TRUE(s.currentResourceModule.empty());

    input->ExitInputFunction();
    EXPECT_EQ(kept.wall.use_count(), 1);
    const std::vector<std::string> expected = {
        "[message] keeper constructor",
        "",  // placeholder for the info line, checked below
        "[message] Execute selection function",
        "[message] Everything is applied.",
        "[message] Execute selection function",
        "[message] Everything is applied.",
        "[message] selection descructor",
        "[message] keeper descructor",
    };
    auto lines = temp.logLines();
    ASSERT_EQ(lines.size(), expected.size() + 0u) << temp.logBytes();
    EXPECT_EQ(lines[1].rfind("[info] Message: Constructor of CObjectSelectConsumer, ", 0), 0u) << lines[1];
    lines[1].clear();
    EXPECT_EQ(lines, expected);
}

TEST_F(ConsumerFixture, QueryGivesTheMarkedObjectsInDrawingOrder) {
    auto& s = allplanhost::State();
    auto wall = CNOI_ArchWall::CreateObj();
    auto room = CNOI_ArchRoom::CreateObj();
    auto surface = CNOI_ArchFloorSurface::CreateObj();
    auto slab = CNOI_ArchRoofSlab::CreateObj();
    room->AddOwnedObject(surface);
    s.objects = {wall, room, slab};
    slab->SetActive(true);
    surface->SetActive(true);
    wall->SetActive(true);

    CNOI_DBObjectList list;
    SelectObjectsByActiveFlag(list, false);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], CNOI_SmartPtr<CNOI_DBObject>(wall));
    EXPECT_EQ(list[1], CNOI_SmartPtr<CNOI_DBObject>(surface));
    EXPECT_EQ(list[2], CNOI_SmartPtr<CNOI_DBObject>(slab));
    EXPECT_TRUE(wall->IsActive());  // the flag false keeps the marks
}

TEST(IsRoofSlabOnLayerOne, FirstSetDecides) {
    auto set = [](int layer) {
        auto s = CNOI_FreeAttributeSet::CreateObj();
        s->LayerNumber(layer);
        return s;
    };
    auto slabWith = [](CNOI_SmartPtr<CNOI_FreeAttributesStyle> style) {
        auto slab = CNOI_ArchRoofSlab::CreateObj();
        slab->SetFreeAttributesStyle(style);
        return CNOI_SmartPtr<CNOI_DBObject>(slab);
    };
    auto styleWith = [](CNOI_FreeAttributeSetList sets) {
        auto style = CNOI_FreeAttributesStyle::CreateObj();
        style->SetAttributeSets(sets);
        return style;
    };
    EXPECT_FALSE(IsRoofSlabOnLayerOne(slabWith(nullptr)));
    EXPECT_FALSE(IsRoofSlabOnLayerOne(slabWith(styleWith({}))));
    EXPECT_FALSE(IsRoofSlabOnLayerOne(slabWith(styleWith({nullptr, set(1)}))));
    EXPECT_FALSE(IsRoofSlabOnLayerOne(slabWith(styleWith({set(2), set(1)}))));
    EXPECT_TRUE(IsRoofSlabOnLayerOne(slabWith(styleWith({set(1), set(2)}))));
}

namespace {

// The kept commands of the table of cases, and a drawing to select from.
struct ApplyFixture : ConsumerFixture {
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const std::string& line : temp.logLines()) {
            const std::string info = "[info] Message: ";
            if (line.rfind(info, 0) == 0)
                out.push_back(line.substr(info.size(), line.rfind(", ") - info.size()));
            else if (line.rfind("[message] ", 0) == 0)
                out.push_back(line.substr(10));
        }
        return out;
    }
    size_t count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : entries()) n += e == entry;
        return n;
    }
    static std::vector<LayerRecord> oneLayer(const std::wstring& material) {
        LayerRecord layer;
        layer.architectureStyle->Material(material);
        layer.thickness = 100.0;
        return {layer};
    }
    template <class Command>
    static std::shared_ptr<Command> command(const std::wstring& material) {
        auto c = std::make_shared<Command>();
        c->layers = oneLayer(material);
        return c;
    }
    static CNOI_SmartPtr<CNOI_ArchRoofSlab> slabOnLayer(int layerNumber) {
        auto slab = CNOI_ArchRoofSlab::CreateObj();
        auto set = CNOI_FreeAttributeSet::CreateObj();
        set->LayerNumber(layerNumber);
        slab->GetFreeAttributesStyle()->SetAttributeSets({set});
        return slab;
    }
    static std::wstring roofMaterial(const CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab) {
        return slab->GetArchitectureStyle()->Material();
    }
};

}  // namespace

// One wall and one room with wall, floor and ceiling kept: the wall's command on the
// wall, then the floor's and the ceiling's on the room; no vertical cover is kept.
TEST_F(ApplyFixture, WallAndRoomRunTheirCommandsInOrder) {
    auto& s = allplanhost::State();
    auto wall = CNOI_ArchWall::CreateObj();
    auto room = CNOI_ArchRoom::CreateObj();
    s.objects = {wall, room, CNOI_ArchFloorSurface::CreateObj()};
    wall->SetActive(true);
    room->SetActive(true);
    Keeper kept;
    kept.wall = command<CommandWall>(L"Zdivo");
    kept.floor = command<CommandFloor>(L"Dlažba");
    kept.ceiling = command<CommandCeiling>(L"Podhled");
    kept.slab = command<CommandSlab>(L"Beton");  // never runs
    input->SetInputFunction(new CObjectSelectConsumer(kept));
    finishSelection();

    ASSERT_EQ(wall->GetWallLayers().size(), 1u);
    EXPECT_EQ(wall->GetWallLayers()[0]->GetArchitectureStyle()->Material(), L"Zdivo");
    const auto finish = room->GetFinishObjects();
    ASSERT_EQ(finish.size(), 2u);
    EXPECT_EQ(finish[0]->GetNOIClassName(), L"CNOI_ArchFloorSurface");
    EXPECT_EQ(finish[1]->GetNOIClassName(), L"CNOI_ArchCeilingSurface");
    EXPECT_EQ(s.transactionsStarted, 3);
    EXPECT_EQ(s.commits, 3);
    EXPECT_TRUE(kept.wall->executed);
    EXPECT_FALSE(kept.slab->executed);

    std::vector<std::string> got = entries();
    const auto first = std::find(got.begin(), got.end(), "Execute selection function");
    ASSERT_NE(first, got.end());
    const std::vector<std::string> expected = {
        "Execute selection function",
        "WALL: It's a WALL!", "WALL: It's a WALL!", "WALL: It's a WALL!",
        "Command execute start.", "Command Write.", "Write without exception.", "Command execute end.",
        "FLOOR: It's a ROOM!",
        "Command execute start.", "Floor surface is null", "Command Write next line.", "Write without exception.",
        "Command execute end.",
        "CEILING: It's a ROOM!",
        "Command execute start.", "Ceiling surface is null", "Command Write next line.",
        "Write without exception.", "Command execute end.",
        "Everything is applied.",
    };
    EXPECT_EQ(std::vector<std::string>(first, got.end()), expected);
    input->ExitInputFunction();
}

// Roof slabs: only those whose first set has layer number 1 are rebuilt; every roof slab
// is logged. Null entries and objects of other classes run nothing.
TEST_F(ApplyFixture, RoofSlabsOnLayerOneOnly) {
    auto first = slabOnLayer(1);
    auto second = slabOnLayer(2);
    auto bare = CNOI_ArchRoofSlab::CreateObj();
    bare->SetFreeAttributesStyle(nullptr);
    auto empty = CNOI_ArchRoofSlab::CreateObj();  // a style without sets
    Keeper kept;
    kept.roof = command<CommandRoof>(L"Krytina");
    kept.floor = command<CommandFloor>(L"Dlažba");
    const CNOI_DBObjectList list = {nullptr, second, first, bare, empty, CNOI_ArchWall::CreateObj(),
                                    CNOI_ArchFloorSurface::CreateObj()};
    ApplyKeptCommands(list, kept);
    EXPECT_EQ(roofMaterial(first), L"Krytina");
    EXPECT_TRUE(roofMaterial(second).empty());
    EXPECT_TRUE(roofMaterial(empty).empty());
    EXPECT_FALSE(bare->GetFreeAttributesStyle());
    EXPECT_EQ(count("ROOF: It's a roof slab!"), 4u);
    EXPECT_EQ(count("Command execute start."), 1u);
    EXPECT_EQ(allplanhost::State().transactionsStarted, 1);

    // Each selection sets the targets anew: the rebuilt slab keeps layer number 1.
    ApplyKeptCommands({first}, kept);
    EXPECT_EQ(count("Command execute start."), 2u);
    EXPECT_EQ(first->GetFreeAttributesStyle()->GetAttributeSets()[0]->LayerNumber(), 1);
}

// A Keeper with only the slab command, or without commands, runs nothing on anything.
TEST_F(ApplyFixture, SlabCommandAndEmptySlotsRunNothing) {
    Keeper kept;
    kept.slab = command<CommandSlab>(L"Beton");
    auto room = CNOI_ArchRoom::CreateObj();
    const CNOI_DBObjectList list = {CNOI_ArchWall::CreateObj(), room, slabOnLayer(1)};
    ApplyKeptCommands(list, kept);
    ApplyKeptCommands(list, Keeper());
    EXPECT_TRUE(entries().size() <= 3u);  // only the Keepers' own lines
    EXPECT_EQ(count("Command execute start."), 0u);
    EXPECT_TRUE(room->GetOwnedObjects().empty());
}

// A failing query: the dialog, then the commands run on whatever the list holds.
TEST_F(ApplyFixture, FailingQueryAppliesNothing) {
    auto& s = allplanhost::State();
    auto wall = CNOI_ArchWall::CreateObj();
    wall->SetActive(true);
    s.objects = {wall};
    s.failingOperations = {"selectObjectsByActiveFlag"};
    Keeper kept;
    kept.wall = command<CommandWall>(L"Zdivo");
    input->SetInputFunction(new CObjectSelectConsumer(kept));
    finishSelection();
    ASSERT_EQ(s.errorDialogs.size(), 1u);
    EXPECT_EQ(s.errorDialogs[0].text, L"An error occured during CNOI_DatabaseQuery selectObjectsByActiveFlag");
    EXPECT_TRUE(wall->GetWallLayers().empty());
    EXPECT_EQ(count("Everything is applied."), 1u);
    EXPECT_EQ(count("WALL: It's a WALL!"), 0u);

    // The close failing as well: the query's error is the one shown, the close's is logged.
    s.failingOperations = {"selectObjectsByActiveFlag", "closeDatabase"};
    finishSelection();
    ASSERT_EQ(s.errorDialogs.size(), 2u);
    EXPECT_EQ(s.errorDialogs[1].report.rfind(L"CNOI_AppException: simulated failure of selectObjectsByActiveFlag", 0),
              0u);
    EXPECT_EQ(count("Error: closing the database failed: CNOI_AppException: simulated failure of closeDatabase"), 1u);

    // A failing command on one object: its dialog, and the next objects still run.
    s.failingOperations = {"writeObject"};
    auto other = CNOI_ArchWall::CreateObj();
    ApplyKeptCommands({wall, other}, kept);
    EXPECT_EQ(s.errorDialogs.size(), 4u);
    EXPECT_EQ(count("WALL: It's a WALL!"), 6u);
    input->ExitInputFunction();
}

// A room listed twice runs the floor, ceiling and vertical-cover commands twice, each in
// its own frame; the second pass changes the surfaces the first one made.
TEST_F(ApplyFixture, RoomListedTwiceRunsItsCommandsTwice) {
    auto& s = allplanhost::State();
    auto room = CNOI_ArchRoom::CreateObj();
    Keeper kept;
    kept.floor = command<CommandFloor>(L"Dlažba");
    kept.ceiling = command<CommandCeiling>(L"Podhled");
    kept.verticalCover = command<CommandVerticalCover>(L"Obklad");
    ApplyKeptCommands({room, room}, kept);

    EXPECT_EQ(s.transactionsStarted, 6);
    EXPECT_EQ(s.commits, 6);
    EXPECT_EQ(room->WriteCount(), 6);
    const auto finish = room->GetFinishObjects();
    ASSERT_EQ(finish.size(), 3u);
    const wchar_t* classes[] = {L"CNOI_ArchFloorSurface", L"CNOI_ArchCeilingSurface", L"CNOI_ArchVerticalSurface"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(finish[i]->GetNOIClassName(), classes[i]);
        EXPECT_EQ(finish[i]->GetFreeAttributesStyle()->GetAttributeSets().size(), 1u);
    }
    std::vector<std::string> lines;
    for (const auto& e : entries())
        if (e.find("It's a") != std::string::npos) lines.push_back(e);
    const std::vector<std::string> expected = {"FLOOR: It's a ROOM!", "CEILING: It's a ROOM!",
                                               "VERTICALCOVER: It's a ROOM!", "FLOOR: It's a ROOM!",
                                               "CEILING: It's a ROOM!", "VERTICALCOVER: It's a ROOM!"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(count("Vertical surface is null"), 1u);
    EXPECT_EQ(count("Command execute end."), 6u);
}

namespace {

// A wall whose class name differs from the host's only in case.
class LowerCaseWall : public CNOI_DBObject {
public:
    const CNOI_RuntimeClass* GetRuntimeClass() const override {
        static const CNOI_RuntimeClass runtimeClass{L"cnoi_archwall", CNOI_DBObject::ExtractRuntimeClass()};
        return &runtimeClass;
    }
};

}  // namespace

// Class names are compared exactly: another case matches no test.
TEST_F(ApplyFixture, ClassNameInAnotherCaseRunsNothing) {
    Keeper kept;
    kept.wall = command<CommandWall>(L"Zdivo");
    const CNOI_DBObjectList list = {CNOI_SmartPtr<CNOI_DBObject>(new LowerCaseWall)};
    ASSERT_EQ(list[0]->GetNOIClassName(), L"cnoi_archwall");
    ApplyKeptCommands(list, kept);
    EXPECT_EQ(count("WALL: It's a WALL!"), 0u);
    EXPECT_EQ(allplanhost::State().transactionsStarted, 0);
    EXPECT_FALSE(kept.wall->executed);
}

// A cancel puts the selection base into its cancel state and lets the host end the function.
TEST_F(ConsumerFixture, CancelSetsTheCancelState) {
    CObjectSelectConsumer consumer{Keeper()};
    EXPECT_EQ(consumer.m_eState, CObjectSelect::eSelectRunning);
    EXPECT_FALSE(consumer.OnCancelFunction(0));
    EXPECT_EQ(consumer.m_eState, consumer.m_eCancelState);
}

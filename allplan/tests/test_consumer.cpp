#include <gtest/gtest.h>

#include <memory>

#include "allplan/hoststate.h"
#include "allplan/noi_arch.h"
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

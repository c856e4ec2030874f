// The command frame, the room surface commands and the slab command, in process against
// the host API layer.
#include <gtest/gtest.h>

#include <boost/exception/exception.hpp>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "allplan/noi_arch.h"
#include "commandceiling.h"
#include "commandfloor.h"
#include "commandframe.h"
#include "commandslab.h"
#include "commandsupport.h"
#include "commandverticalcover.h"

namespace {

struct BoostError : virtual boost::exception, virtual std::exception {};

template <class Command>
std::shared_ptr<Command> commandWith(std::vector<LayerRecord> layers) {
    auto command = std::make_shared<Command>();
    command->layers = std::move(layers);
    return command;
}

const std::vector<std::string> kFrameLines = {
    "info: Command execute start.",
    "info: Command Write next line.",
    "info: Write without exception.",
    "info: Command execute end.",
};

}  // namespace

using CommandFrame = CommandFixture;

// Every kind of error in the work: the transaction aborted, the database closed, one
// dialog with the error's report, the end line logged; nothing leaves the frame.
TEST_F(CommandFrame, ErrorsOfEveryKindAreReportedInTheDialog) {
    struct Case {
        const char* name;
        void (*raise)();
        std::wstring reportStart;
        bool withSource;
    };
    const Case cases[] = {
        {"host", [] { throw new CNOI_AppException(L"broken"); }, L"CNOI_AppException: broken", false},
        {"null reference", [] { CNOI_SmartPtr<CNOI_ArchRoom>()->Update(); }, L"CNOI_NullReferenceException", false},
        {"class library", [] { throw new CException(L"no memory"); },
         L"CNOI_AppForeignException: CException: no memory", true},
        {"COM", [] { throw _com_error(5, L"denied"); }, L"CNOI_AppForeignException: _com_error 5: denied", true},
        {"boost", [] { throw BoostError(); }, L"CNOI_AppForeignException: boost::exception", true},
        {"standard", [] { throw std::runtime_error("disk full"); },
         L"CNOI_AppForeignException: std::exception: disk full", true},
        {"other", [] { throw 42; }, L"CNOI_AppForeignException: unknown exception", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        allplanhost::ResetState();
        auto raise = c.raise;
        runCommandFrame(true, [raise](const CNOI_SmartPtr<CNOI_Database>&) { raise(); }, CommandEndLine::Info,
                        "commandtest.cpp", 77);
        expectOneFailure(c.reportStart);
        EXPECT_EQ(host.aborts, 1);
        EXPECT_EQ(host.databasesClosed, 1);
        const std::wstring& report = host.errorDialogs[0].report;
        const std::wstring source = L"\nSource: commandtest.cpp(77)";
        EXPECT_EQ(report.size() >= source.size() && report.compare(report.size() - source.size(), source.size(),
                                                                      source) == 0,
                  c.withSource)
            << WideToUtf8(report);
    }
    EXPECT_EQ(logCount("info: Command execute end."), 7u);
}

// Each host step of the frame failing in turn.
TEST_F(CommandFrame, HostStepsFailing) {
    struct Case {
        std::set<std::string> failing;
        int aborts, emptyCloses;
        std::wstring reportStart;
    };
    const Case cases[] = {
        {{"openActiveDatabase"}, 0, 1, L"CNOI_AppException: simulated failure of openActiveDatabase"},
        {{"startTransaction"}, 1, 0, L"CNOI_AppException: simulated failure of startTransaction"},
        {{"commit"}, 1, 0, L"CNOI_AppException: simulated failure of commit"},
        // The close's own error after the first one is logged; the first is reported.
        {{"writeObject", "closeDatabase"}, 1, 0, L"CNOI_AppException: simulated failure of writeObject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.failing.begin());
        allplanhost::ResetState();
        host.failingOperations = c.failing;
        auto room = CNOI_ArchRoom::CreateObj();
        auto command = commandWith<CommandFloor>({layerOf(L"Dlažba", 10.0)});
        command->target = room;
        EXPECT_TRUE(command->execute());
        ASSERT_EQ(host.errorDialogs.size(), 1u);
        EXPECT_EQ(host.errorDialogs[0].report.rfind(c.reportStart, 0), 0u) << WideToUtf8(host.errorDialogs[0].report);
        EXPECT_EQ(host.aborts, c.aborts);
        EXPECT_EQ(host.emptyCloses, c.emptyCloses);
        EXPECT_EQ(host.commits, 0);
        EXPECT_TRUE(room->GetOwnedObjects().empty());  // rolled back, or never changed
    }
    EXPECT_EQ(logCount("message: Error: closing the database failed: CNOI_AppException: simulated failure of "
                       "closeDatabase"),
              1u);
}

TEST_F(CommandFrame, NoTargetShowsTheMessageAndCommitsNothing) {
    CommandCeiling command;
    command.layers = {layerOf(L"Podhled", 12.5)};
    EXPECT_TRUE(command.execute());
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, L"No objects for updating.");
    EXPECT_EQ(host.messageBoxes[0].type, MB_OK);
    EXPECT_EQ(host.messageBoxes[0].helpId, 0u);
    EXPECT_EQ(host.commits, 1);
    EXPECT_EQ(host.databasesClosed, 1);
    EXPECT_EQ(host.objectsWritten, 0);
    EXPECT_TRUE(host.errorDialogs.empty());
    const std::vector<std::string> expected = {"info: Command execute start.", "info: Command execute end."};
    EXPECT_EQ(log(), expected);
}

using SurfaceCommands = CommandFixture;

// The values that tell the three surface commands apart.
TEST_F(SurfaceCommands, EachKindCreatesItsSurfaceWithItsSets) {
    struct Case {
        std::shared_ptr<SurfaceCommand> command;
        std::wstring surfaceClass, kindName;
        unsigned macroType;
        std::string missingLine;
    };
    const Case cases[] = {
        {std::make_shared<CommandCeiling>(), L"CNOI_ArchCeilingSurface", L"Ceiling surface", 63,
         "message: Ceiling surface is null"},
        {std::make_shared<CommandFloor>(), L"CNOI_ArchFloorSurface", L"Floor surface", 64,
         "message: Floor surface is null"},
        {std::make_shared<CommandVerticalCover>(), L"CNOI_ArchVerticalSurface", L"Vertical surface", 62,
         "message: Vertical surface is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.kindName));
        allplanhost::ResetState();
        const size_t before = log().size();
        c.command->layers = {layerOf(L"A", 10.0), layerOf(L"B", 20.0), layerOf(L"C", 30.0)};
        auto room = CNOI_ArchRoom::CreateObj();
        room->AddOwnedObject(CNOI_ArchRoofSlab::CreateObj());  // not a finish object
        c.command->target = room;
        c.command->run();
        EXPECT_TRUE(c.command->executed);

        ASSERT_EQ(room->GetFinishObjects().size(), 1u);
        const auto surface = room->GetFinishObjects()[0];
        EXPECT_EQ(surface->GetNOIClassName(), c.surfaceClass);
        EXPECT_EQ(room->GetOwnedObjects().size(), 2u);
        const auto style = surface->GetCommonStyle();
        EXPECT_TRUE(style->Initialised());
        EXPECT_EQ(style->Stroke(), 1);
        EXPECT_EQ(style->Pen(), 1);
        EXPECT_EQ(style->Layer(), 0);

        const auto& sets = surface->GetFreeAttributesStyle()->GetAttributeSets();
        ASSERT_EQ(sets.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(sets[i]->LayerNumber(), i + 1);
            EXPECT_EQ(sets[i]->MacroType(), c.macroType);
            EXPECT_EQ(sets[i]->ProgramType(), 11);
            EXPECT_EQ(sets[i]->AttrCategory(), 100);
            bool has119 = false, has498 = false;
            for (const auto& a : sets[i]->GetAllAttributes()) {
                if (a->Number() == 119) has119 = CNOI_DynamicCast<CNOI_FreeIntAttribute>(a)->Value() == 3;
                if (a->Number() == 498) has498 = CNOI_DynamicCast<CNOI_FreeStringAttribute>(a)->Value() == c.kindName;
            }
            EXPECT_EQ(has119, i == 0);
            EXPECT_EQ(has498, i == 0);
        }
        const auto maps = c.command->getFavoriteAttributeMaps();
        ASSERT_EQ(maps.size(), 3u);
        EXPECT_EQ(maps[0].at(498), c.kindName);
        EXPECT_EQ(maps[0].at(119), L"3");
        EXPECT_EQ(maps[1].count(119), 0u);
        EXPECT_EQ(maps[2].at(211), L"30");

        EXPECT_EQ(room->WriteCount(), 1);
        EXPECT_EQ(room->UpdateCount(), 1);
        EXPECT_EQ(host.objectsWritten, 1);
        EXPECT_EQ(host.commits, 1);
        EXPECT_TRUE(host.errorDialogs.empty());
        std::vector<std::string> expected = kFrameLines;
        expected.insert(expected.begin() + 1, c.missingLine);
        const auto all = log();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), expected);
    }
}

// A room with a matching surface: the last one in the room's order gets the sets, and
// keeps its common style; nothing is created.
TEST_F(SurfaceCommands, LastMatchingSurfaceIsChanged) {
    auto room = CNOI_ArchRoom::CreateObj();
    auto first = CNOI_ArchCeilingSurface::CreateObj();
    auto floor = CNOI_ArchFloorSurface::CreateObj();
    auto last = CNOI_ArchCeilingSurface::CreateObj();
    last->GetCommonStyle()->Pen(9);
    for (CNOI_SmartPtr<CNOI_DBObject> o : {CNOI_SmartPtr<CNOI_DBObject>(first), CNOI_SmartPtr<CNOI_DBObject>(floor),
                                           CNOI_SmartPtr<CNOI_DBObject>(last)})
        room->AddOwnedObject(o);
    auto command = commandWith<CommandCeiling>({layerOf(L"Podhled", 12.5)});
    command->target = room;
    EXPECT_TRUE(command->execute());
    EXPECT_TRUE(first->GetFreeAttributesStyle()->GetAttributeSets().empty());
    EXPECT_TRUE(floor->GetFreeAttributesStyle()->GetAttributeSets().empty());
    EXPECT_EQ(last->GetFreeAttributesStyle()->GetAttributeSets().size(), 1u);
    EXPECT_EQ(last->GetCommonStyle()->Pen(), 9);
    EXPECT_EQ(room->GetOwnedObjects().size(), 3u);
    EXPECT_EQ(log(), kFrameLines);

    // Run again for a second room: a second complete frame.
    auto other = CNOI_ArchRoom::CreateObj();
    command->target = other;
    EXPECT_TRUE(command->execute());
    EXPECT_EQ(host.transactionsStarted, 2);
    EXPECT_EQ(host.commits, 2);
    EXPECT_EQ(other->GetFinishObjects().size(), 1u);
}

// A surface without a free-attributes style: the host's null reference aborts the
// transaction, and the surface the command had just made is gone from the room again.
TEST_F(SurfaceCommands, SurfaceWithoutFreeAttributesStyleRollsBack) {
    host.failingOperations = {"newObjectFreeAttributesStyle"};
    auto room = CNOI_ArchRoom::CreateObj();
    auto command = commandWith<CommandFloor>({layerOf(L"Dlažba", 10.0)});
    command->target = room;
    command->run();
    EXPECT_TRUE(command->executed);
    expectOneFailure(L"CNOI_NullReferenceException");
    EXPECT_EQ(host.aborts, 1);
    EXPECT_TRUE(room->GetOwnedObjects().empty());
    EXPECT_EQ(room->UpdateCount(), 0);
    const std::vector<std::string> expected = {"info: Command execute start.", "message: Floor surface is null",
                                               "info: Command execute end."};
    EXPECT_EQ(log(), expected);

    // An existing surface without a style: the same, and the room keeps it unchanged.
    allplanhost::ResetState();
    auto bare = CNOI_ArchFloorSurface::CreateObj();
    room->AddOwnedObject(bare);
    room->GetOwnedObjects()[0]->SetFreeAttributesStyle(nullptr);
    command->execute();
    expectOneFailure(L"CNOI_NullReferenceException");
    EXPECT_EQ(room->GetOwnedObjects().size(), 1u);
    EXPECT_EQ(room->WriteCount(), 0);
}

// A host error in the room's write: rolled back, the dialog once, the end still logged.
TEST_F(SurfaceCommands, WriteErrorAbortsAndShowsTheDialogOnce) {
    host.failingOperations = {"writeObject"};
    auto room = CNOI_ArchRoom::CreateObj();
    auto surface = CNOI_ArchVerticalSurface::CreateObj();
    room->AddOwnedObject(surface);
    auto command = commandWith<CommandVerticalCover>({layerOf(L"Obklad", 8.0)});
    command->target = room;
    EXPECT_TRUE(command->execute());
    expectOneFailure(L"CNOI_AppException: simulated failure of writeObject");
    EXPECT_TRUE(surface->GetFreeAttributesStyle()->GetAttributeSets().empty());
    EXPECT_EQ(room->UpdateCount(), 0);
    const std::vector<std::string> expected = {"info: Command execute start.", "info: Command Write next line.",
                                               "info: Command execute end."};
    EXPECT_EQ(log(), expected);
}

TEST_F(SurfaceCommands, SlabCommandOnlyLogsAndGivesFalse) {
    CommandSlab command;
    command.layers = {layerOf(L"Beton", 180.0), layerOf(L"Potěr", 50.0)};
    auto room = CNOI_ArchRoom::CreateObj();
    command.target = room;
    EXPECT_FALSE(command.execute());
    command.run();
    EXPECT_TRUE(command.executed);
    EXPECT_EQ(host.databasesOpened, 0);
    EXPECT_TRUE(room->GetOwnedObjects().empty());
    EXPECT_TRUE(host.messageBoxes.empty());
    const std::vector<std::string> expected(2, "info: Command execute start.");
    EXPECT_EQ(log(), expected);
    const auto maps = command.getFavoriteAttributeMaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].at(498), L"Slab");
    EXPECT_EQ(maps[0].at(119), L"2");
    EXPECT_EQ(maps[1].at(508), L"Potěr");
}

// The plug-in's entry file built into this test program: its process-wide objects exist
// here, and the test calls the export as the host would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "allplan/hoststate.h"
#include "allplanapi_example_objectselectinput.h"
#include "commandwall.h"
#include "keeper.h"
#include "objectselectconsumer.h"
#include "platform/os.h"
#include "testsupport.h"

namespace {

class CountedCommand : public CommandBase {
public:
    explicit CountedCommand(int* destroyed) : destroyed_(destroyed) {}
    ~CountedCommand() { ++*destroyed_; }
    bool execute() override { return true; }

private:
    int* destroyed_;
};

void menuEvent(int id) {
    MSG message;
    message.message = IFW_MSG_MENU_EVENT;
    strAddMsgInfo info;
    info.eventId = id;
    ProcessIFWInterfaceMessage(&info, 0.0, 0.0, &message);
}

}  // namespace

// Nothing empties the global Keeper: a library run without an apply keeps the commands
// of the earlier one and ends in a new object selection that holds them.
TEST(AllplanEntry, LibraryRunKeepsTheKeeperAndStartsTheSelection) {
    TempLogFolder temp("entry-keeper");
    const auto install = temp.folder() / "install";  // holds no browser
    std::filesystem::create_directories(install);
    const std::string previous = platform::environmentVariable("VANTREL_INSTALL_DIR");
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR",
                                     platform::toSystemCodePage(install.wstring()) + platform::folderSeparator());
    auto& state = allplanhost::State();
    ASSERT_NE(state.interactorInput, nullptr);

    int destroyed = 0;
    GlobalKeeper().wall = std::make_shared<CountedCommand>(&destroyed);
    GlobalKeeper().roof = std::make_shared<CountedCommand>(&destroyed);
    auto wall = GlobalKeeper().wall;
    // The selection of an earlier apply is still the input function.
    state.interactorInput->SetInputFunction(new CObjectSelectConsumer(GlobalKeeper()));
    state.inputFunctions.clear();

    for (int run = 0; run < 2; ++run) {
        menuEvent(34003);
        EXPECT_TRUE(GlobalKeeper().hasAnyCommand());
        EXPECT_EQ(GlobalKeeper().wall, wall);
        EXPECT_EQ(destroyed, 0);
        auto* consumer = dynamic_cast<CObjectSelectConsumer*>(state.interactorInput->CurrentInputFunction());
        ASSERT_NE(consumer, nullptr);
        EXPECT_EQ(consumer->keeper.wall, wall);
    }
    const std::vector<std::string> set(2, "set CObjectSelectConsumer");
    EXPECT_EQ(state.inputFunctions, set);
    EXPECT_EQ(temp.count("[message] Event id is 34003"), 2u);
    EXPECT_EQ(temp.count("[message] selection descructor"), 2u);  // each new one replaced the old

    state.interactorInput->ExitInputFunction();
    GlobalKeeper().wall.reset();
    GlobalKeeper().roof.reset();
    wall.reset();
    EXPECT_EQ(destroyed, 2);
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", previous);
}

TEST(AllplanEntry, CancelledSelectionEnds) {
    TempLogFolder temp("entry-cancel");
    auto& state = allplanhost::State();
    auto* consumer = new CObjectSelectConsumer(GlobalKeeper());
    EXPECT_EQ(consumer->m_eState, CObjectSelect::eSelectRunning);
    state.interactorInput->SetInputFunction(consumer);
    state.inputFunctions.clear();
    MSG message;
    message.message = IFW_MSG_CANCEL_FUNCTION;
    ProcessIFWInterfaceMessage(nullptr, 0.0, 0.0, &message);
    EXPECT_EQ(state.inputFunctions, std::vector<std::string>{"cancel CObjectSelectConsumer"});
    EXPECT_EQ(temp.count("[message] selection descructor"), 1u);
}

// The error dialogs of a selection run through the export carry the plug-in's name, which
// its module state holds while the message is handled.
TEST(AllplanEntry, ErrorDialogsOfASelectionNameThePlugin) {
    TempLogFolder temp("entry-dialog");
    auto& state = allplanhost::State();
    auto wall = CNOI_ArchWall::CreateObj();
    wall->SetActive(true);
    state.objects = {wall};
    Keeper kept;
    auto command = std::make_shared<CommandWall>();
    command->layers.resize(1);
    kept.wall = command;
    state.interactorInput->SetInputFunction(new CObjectSelectConsumer(kept));

    MSG message;
    message.message = IFW_MSG_SELECTION_DONE;
    state.failingOperations = {"writeObject"};
    ProcessIFWInterfaceMessage(nullptr, 0.0, 0.0, &message);
    state.failingOperations = {"selectObjectsByActiveFlag"};
    ProcessIFWInterfaceMessage(nullptr, 0.0, 0.0, &message);
    state.failingOperations.clear();

    ASSERT_EQ(state.errorDialogs.size(), 2u);
    EXPECT_EQ(state.errorDialogs[0].text, L"An error occured during updating objects");
    EXPECT_EQ(state.errorDialogs[1].text, L"An error occured during CNOI_DatabaseQuery selectObjectsByActiveFlag");
    for (const auto& dialog : state.errorDialogs) EXPECT_EQ(dialog.appName, L"Vantrel");
    EXPECT_EQ(std::wstring(AfxGetModuleState()->m_lpszCurrentAppName), L"Allplan");  // the host's own again
    state.interactorInput->ExitInputFunction();
    allplanhost::ResetState();
}

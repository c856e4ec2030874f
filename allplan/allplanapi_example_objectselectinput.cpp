#include "allplanapi_example_objectselectinput.h"

#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/settings.h"
#include "objectselectconsumer.h"
#include "platform/os.h"
#include "src/constants.h"
#include "src/events.h"
#include "src/handlers.h"
#include "src/keeper.h"
#include "src/log.h"

// ---- the application object ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAllplanAPI_Example_ObjectSelectApp, Allplan::IFW::Input::BaseInteractorWinApp)
END_MESSAGE_MAP()

BOOL CAllplanAPI_Example_ObjectSelectApp::InitInstance() {
    BaseInteractorWinApp::InitInstance();
    return TRUE;
}

// ---- the process-wide objects, built in this order and destroyed in reverse ------------
// The constants (constants.h) are constant-initialised before any of them.

namespace {

CAllplanAPI_Example_ObjectSelectApp theApp;

Allplan::IFW::Input::InteractorMessageHandler theMessageHandler(
    new CAllplanAPI_Example_ObjectSelectInput);

Keeper theKeeper;

AllplanLogSink allplanLogSink;
AllplanHandlers theHandlers;

// Binds the log sink and the configuration file for the browser link while they exist.
struct BrowserLinkHostBinding {
    BrowserLinkHostBinding() {
        BindBrowserLinkHost(BrowserLinkHost{&allplanLogSink, nullptr, nullptr, "allplan-conf", 2020});
    }
    ~BrowserLinkHostBinding() { BindBrowserLinkHost(BrowserLinkHost{}); }
} theBrowserLinkHostBinding;

CommunicationAutomaton theAutomaton(theHandlers);

// Binds the automaton for the browser launcher while it exists.
struct AutomatonBinding {
    AutomatonBinding() { BindCommunicationAutomaton(&theAutomaton); }
    ~AutomatonBinding() { BindCommunicationAutomaton(nullptr); }
} theAutomatonBinding;

// The class library's start: InitInstance now, ExitInstance first at unload.
AfxDllModuleStartup theModuleStartup;

}  // namespace

Keeper& GlobalKeeper() { return theKeeper; }

// ---- the input object -------------------------------------------------------------------

void CAllplanAPI_Example_ObjectSelectInput::OnEvent(int eventId, int) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    LogFormat("Event id is %d", eventId);
    const EventAction action = eventAction(eventId);
    switch (action.kind) {
        case EventKind::Library:
            StartLibraryBrowser(this, action.number);
            if (GlobalKeeper().hasAnyCommand()) {
                LogFormat("An apply was registered: starting the object selection.");
                SetInputFunction(new CObjectSelectConsumer(GlobalKeeper()));
            } else {
                ExitInputFunction();
            }
            break;
        case EventKind::WebTool:
            OpenUrlInNativeBrowser(WebToolAddress(action.number).c_str());
            break;
        case EventKind::NoAction: {
            const std::wstring text =
                L"Create a new input function here for EventID = " + std::to_wstring(eventId) + L"!";
            AfxMessageBox(text.c_str(), MB_OK, 0);
            break;
        }
    }
}

void CAllplanAPI_Example_ObjectSelectInput::OnEventEnd() {}

void StartLibraryBrowser(CAllplanAPI_Example_ObjectSelectInput*, int libraryGroup) {
    const std::string commandLine = LibraryCommandLine(libraryGroup);
    BrowserLauncher launcher;
    launcher.run(commandLine);
}

void OpenUrlInNativeBrowser(const char* address) {
    LogInfo("Nativ browser go", __FILE__, __LINE__);
    platform::shellOpen(address);
}

// ---- the exports --------------------------------------------------------------------------

BOOL FilterIFWInterfaceMessage(MSG* message) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        return AfxGetThread()->PreTranslateMessage(message);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    } catch (...) {  // nothing may unwind into the host
        LogFormat("Error: an exception reached FilterIFWInterfaceMessage.");
        return FALSE;
    }
}

void ProcessIFWInterfaceMessage(strAddMsgInfo* info, double x, double y, MSG* message) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        theMessageHandler.PreTranslateMsg(info, x, y, message);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {  // nothing may unwind into the host
        LogFormat("Error: an exception reached ProcessIFWInterfaceMessage.");
    }
}

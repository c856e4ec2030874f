// The plug-in's application object, its input object and the exported message functions.
#pragma once

#include <string>

#include "allplan/ifw_input.h"
#include "allplan/mfc.h"

#if defined(_WIN32)
#define VANTREL_EXPORT extern "C" __declspec(dllexport)
#else
#define VANTREL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

class CAllplanAPI_Example_ObjectSelectApp : public Allplan::IFW::Input::BaseInteractorWinApp {
public:
    BOOL InitInstance() override;
    DECLARE_MESSAGE_MAP()
};

// Receives the plug-in's menu events.
class CAllplanAPI_Example_ObjectSelectInput : public Allplan::IFW::Input::BaseInteractorInput {
public:
    void OnEvent(int eventId, int eventData) override;
    void OnEventEnd() override;
};

// Runs one browser dialogue for a library group; returns when the browser has closed.
void StartLibraryBrowser(CAllplanAPI_Example_ObjectSelectInput* input, int libraryGroup);
// Opens an address in the system's browser.
void OpenUrlInNativeBrowser(const char* address);

VANTREL_EXPORT BOOL FilterIFWInterfaceMessage(MSG* message);
VANTREL_EXPORT void ProcessIFWInterfaceMessage(strAddMsgInfo* info, double x, double y, MSG* message);

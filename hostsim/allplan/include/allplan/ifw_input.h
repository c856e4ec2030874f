// The host's interactor framework: application base, message handler, input object,
// input functions and the object selection.
#pragma once

#include <string>
#include <vector>

#include "allplan/hostapi.h"
#include "allplan/mfc.h"
#include "allplan/noi_arch.h"

// Additional information of a host message.
struct strAddMsgInfo {
    int eventId = 0;
    int eventData = 0;
};

// Message numbers of the interactor framework.
constexpr UINT IFW_MSG_MENU_EVENT = 0x8101;        // strAddMsgInfo::eventId is the menu id
constexpr UINT IFW_MSG_SELECTION_DONE = 0x8102;    // the user finished a selection
constexpr UINT IFW_MSG_CANCEL_FUNCTION = 0x8103;   // the user cancelled the input function

class ALLPLANHOST_API CNOI_DocumentWrapper {
public:
    explicit CNOI_DocumentWrapper(std::wstring fileName = L"") : fileName_(std::move(fileName)) {}
    std::wstring GetFilename() const { return fileName_; }

private:
    std::wstring fileName_;
};

class ALLPLANHOST_API InputViewDocumentData {
public:
    const CNOI_DocumentWrapper& rGetActiveViewDocument() const;
};

namespace Allplan {
namespace IFW {
namespace Input {

// An input function of the host; the host owns it once it is made current.
class ALLPLANHOST_API InputFunction {
public:
    InputFunction();
    virtual ~InputFunction();
    InputFunction(const InputFunction&) = delete;
    InputFunction& operator=(const InputFunction&) = delete;
    // The user cancelled; the result tells the host whether the function goes on.
    virtual bool OnCancelFunction(int reason);
    // The class name the host records for this function.
    virtual std::string FunctionName() const;
};

class ALLPLANHOST_API BaseInteractorInput {
public:
    BaseInteractorInput();
    virtual ~BaseInteractorInput();
    BaseInteractorInput(const BaseInteractorInput&) = delete;
    BaseInteractorInput& operator=(const BaseInteractorInput&) = delete;

    virtual void OnEvent(int eventId, int eventData) = 0;
    virtual void OnEventEnd() = 0;

    // Makes function the current input function; the host owns it from now on and
    // ends the one it replaces.
    void SetInputFunction(InputFunction* function);
    // Ends the current input function, if any.
    void ExitInputFunction();
    // The host's own end of the current function (cancel, end of selection): the same
    // without the record of a plug-in's exit.
    void EndInputFunctionQuietly();
    InputFunction* CurrentInputFunction() const { return current_; }
    const InputViewDocumentData& rGetInputViewDocumentData() const { return viewData_; }

private:
    InputFunction* current_ = nullptr;
    InputViewDocumentData viewData_;
};

// Holds the plug-in's input object and delivers the host messages to it.
class ALLPLANHOST_API InteractorMessageHandler {
public:
    explicit InteractorMessageHandler(BaseInteractorInput* input);  // takes ownership
    ~InteractorMessageHandler();
    InteractorMessageHandler(const InteractorMessageHandler&) = delete;
    InteractorMessageHandler& operator=(const InteractorMessageHandler&) = delete;
    // Menu events go to the input object, selection and cancel messages to the current
    // input function. TRUE when the message was one of those.
    BOOL PreTranslateMsg(strAddMsgInfo* info, double x, double y, MSG* message);

private:
    BaseInteractorInput* input_;
};

// The application base of an interactor library.
class BaseInteractorWinApp : public CWinApp {
public:
    BaseInteractorWinApp() { AfxRecordLifecycle("BaseInteractorWinApp constructed"); }
    BOOL InitInstance() override {
        AfxRecordLifecycle("BaseInteractorWinApp::InitInstance");
        return CWinApp::InitInstance();
    }
    // The interactor input of the running library.
    static BaseInteractorInput* pGetBaseInteractorInput();
};

}  // namespace Input
}  // namespace IFW
}  // namespace Allplan

ALLPLANHOST_API Allplan::IFW::Input::BaseInteractorInput* AfxHostInteractorInput();
inline Allplan::IFW::Input::BaseInteractorInput*
Allplan::IFW::Input::BaseInteractorWinApp::pGetBaseInteractorInput() {
    return AfxHostInteractorInput();
}

// The host's element selection input function.
class ALLPLANHOST_API CObjectSelect : public Allplan::IFW::Input::InputFunction {
public:
    enum SelectState { eSelectNone = 0, eSelectStart = 1, eSelectRunning = 2, eSelectCancel = 3 };

    explicit CObjectSelect(bool multiple);
    ~CObjectSelect() override;
    // Starts the selection with its prompt in the host's dialog line.
    void InitSelection(const std::wstring& prompt, int selectionType, bool single, bool withOwned,
                       const std::vector<uint32_t>* objectIds);
    // Called when the user has finished a selection.
    virtual void ExecuteSelectionFunction(int selectionMode, int reserved) = 0;
    std::string FunctionName() const override;

    SelectState m_eState = eSelectNone;        // the selection's current state
    SelectState m_eStartState = eSelectStart;  // the state a new selection starts in
    SelectState m_eCancelState = eSelectCancel;  // the state after a cancel
    bool m_bMultiple;
};

#include "allplan/ifw_input.h"

#include "allplan/hoststate.h"

using allplanhost::State;

const CNOI_DocumentWrapper& InputViewDocumentData::rGetActiveViewDocument() const {
    static thread_local CNOI_DocumentWrapper document;
    document = CNOI_DocumentWrapper(State().documentFileName);
    return document;
}

namespace Allplan {
namespace IFW {
namespace Input {

InputFunction::InputFunction() = default;
InputFunction::~InputFunction() = default;
bool InputFunction::OnCancelFunction(int) { return false; }
std::string InputFunction::FunctionName() const { return "InputFunction"; }

BaseInteractorInput::BaseInteractorInput() = default;
BaseInteractorInput::~BaseInteractorInput() { delete current_; }

void BaseInteractorInput::SetInputFunction(InputFunction* function) {
    InputFunction* previous = current_ == function ? nullptr : current_;
    current_ = function;
    State().inputFunctions.push_back("set " + (function ? function->FunctionName() : "none"));
    delete previous;
}

void BaseInteractorInput::EndInputFunctionQuietly() {
    InputFunction* previous = current_;
    current_ = nullptr;
    delete previous;
}

void BaseInteractorInput::ExitInputFunction() {
    InputFunction* previous = current_;
    current_ = nullptr;
    State().inputFunctions.push_back("exit " + (previous ? previous->FunctionName() : "none"));
    delete previous;
}

InteractorMessageHandler::InteractorMessageHandler(BaseInteractorInput* input) : input_(input) {
    State().interactorInput = input;
    AfxRecordLifecycle("InteractorMessageHandler constructed");
}

InteractorMessageHandler::~InteractorMessageHandler() {
    AfxRecordLifecycle("InteractorMessageHandler destroyed");
    if (State().interactorInput == input_) State().interactorInput = nullptr;
    delete input_;
}

BOOL InteractorMessageHandler::PreTranslateMsg(strAddMsgInfo* info, double, double, MSG* message) {
    if (!message || !input_) return FALSE;
    switch (message->message) {
        case IFW_MSG_MENU_EVENT:
            input_->OnEvent(info ? info->eventId : 0, info ? info->eventData : 0);
            input_->OnEventEnd();
            return TRUE;
        case IFW_MSG_SELECTION_DONE:
            if (auto* select = dynamic_cast<CObjectSelect*>(input_->CurrentInputFunction())) {
                select->ExecuteSelectionFunction(0, 0);
            }
            return TRUE;
        case IFW_MSG_CANCEL_FUNCTION:
            if (InputFunction* f = input_->CurrentInputFunction()) {
                if (!f->OnCancelFunction(0)) allplanhost::EndCurrentInputFunction("cancel");
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace Input
}  // namespace IFW
}  // namespace Allplan

Allplan::IFW::Input::BaseInteractorInput* AfxHostInteractorInput() { return State().interactorInput; }

CObjectSelect::CObjectSelect(bool multiple) : m_bMultiple(multiple) {}
CObjectSelect::~CObjectSelect() = default;

void CObjectSelect::InitSelection(const std::wstring& prompt, int, bool, bool,
                                  const std::vector<uint32_t>*) {
    m_eState = eSelectRunning;
    State().selectionPrompts.push_back(prompt);
}

std::string CObjectSelect::FunctionName() const { return "CObjectSelect"; }

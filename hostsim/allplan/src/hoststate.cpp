#include "allplan/hoststate.h"

#include "allplan/noi_base.h"

namespace allplanhost {

HostState& State() {
    static HostState state;
    return state;
}

void ResetState() {
    HostState& s = State();
    auto input = s.interactorInput;
    auto hook = s.onLifecycle;
    s = HostState();
    s.interactorInput = input;
    s.onLifecycle = hook;
}

bool IsFailing(const char* operation) { return State().failingOperations.count(operation) != 0; }

void JournalChange(const CNOI_Object* object) {
    HostState& s = State();
    if (!s.transactionOpen || !object || !s.journaled.insert(object).second) return;
    if (auto restore = object->CaptureState()) s.journal.push_back(std::move(restore));
}

void OpenJournal() {
    CloseJournal(false);
    State().transactionOpen = true;
}

void CloseJournal(bool rollBack) {
    HostState& s = State();
    s.transactionOpen = false;
    std::vector<std::function<void()>> journal;
    journal.swap(s.journal);
    s.journaled.clear();
    if (rollBack)
        for (auto it = journal.rbegin(); it != journal.rend(); ++it) (*it)();
}

void MayFail(const char* operation) {
    if (!IsFailing(operation)) return;
    std::string text = std::string("simulated failure of ") + operation;
    throw new CNOI_AppException(std::wstring(text.begin(), text.end()));
}

void EndCurrentInputFunction(const char* why) {
    HostState& s = State();
    if (s.interactorInput && s.interactorInput->CurrentInputFunction()) {
        Allplan::IFW::Input::InputFunction* f = s.interactorInput->CurrentInputFunction();
        s.inputFunctions.push_back(std::string(why) + " " + f->FunctionName());
        s.interactorInput->EndInputFunctionQuietly();
    }
}

}  // namespace allplanhost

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

void MayFail(const char* operation) {
    if (State().failingOperations.count(operation) == 0) return;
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

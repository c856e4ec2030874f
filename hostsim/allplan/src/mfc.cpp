// The class-library part of the simulated host.
#include "allplan/mfc.h"

#include <cwchar>

#include "allplan/hoststate.h"

CException::CException(std::wstring text) : text_(std::move(text)) {}
CException::~CException() = default;
void CException::Delete() { delete this; }

BOOL CException::GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    size_t n = text_.size() < maxChars - 1 ? text_.size() : maxChars - 1;
    std::wmemcpy(buffer, text_.data(), n);
    buffer[n] = 0;
    return TRUE;
}

_com_error::_com_error(long hresult, std::wstring text) : hresult_(hresult), text_(std::move(text)) {}
_com_error::~_com_error() = default;

namespace {
AFX_MODULE_STATE hostModuleState{nullptr, L"Allplan"};
thread_local AFX_MODULE_STATE* currentModuleState = nullptr;
}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return currentModuleState ? currentModuleState : &hostModuleState;
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
    AFX_MODULE_STATE* previous = currentModuleState;
    currentModuleState = state;
    return previous;
}

void AfxRecordLifecycle(const char* what) {
    allplanhost::HostState& s = allplanhost::State();
    s.lifecycle.push_back(what);
    if (s.onLifecycle) s.onLifecycle(what);
}

BOOL AfxHostPreTranslateMessage(MSG*) {
    allplanhost::HostState& s = allplanhost::State();
    if (s.failingOperations.count("preTranslateMessage"))
        throw new CException(L"simulated class-library exception in PreTranslateMessage");
    return s.preTranslateResult;
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpId) {
    allplanhost::State().messageBoxes.push_back({text ? text : L"", type, helpId});
    return IDOK;
}

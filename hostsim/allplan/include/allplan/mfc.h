// The few class-library pieces the plug-in uses: application object, module state,
// message box, class-library exception, message maps.
#pragma once

#include <cstdint>
#include <string>

#include "allplan/hostapi.h"

typedef int BOOL;
typedef unsigned int UINT;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

// A window message as the host passes it to the exports.
struct MSG {
    void* hwnd = nullptr;
    UINT message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    unsigned long time = 0;
};

// The class library's exception; thrown as a pointer, ended with Delete().
class ALLPLANHOST_API CException {
public:
    explicit CException(std::wstring text = L"class-library exception");
    virtual ~CException();
    void Delete();
    // Copies the text into buffer (at most maxChars - 1 characters and a NUL).
    virtual BOOL GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    const std::wstring& text() const { return text_; }

private:
    std::wstring text_;
};

// A COM error as the class library reports it.
class ALLPLANHOST_API _com_error {
public:
    explicit _com_error(long hresult, std::wstring text = L"");
    virtual ~_com_error();
    long Error() const { return hresult_; }
    const wchar_t* ErrorMessage() const { return text_.c_str(); }

private:
    long hresult_;
    std::wstring text_;
};

class CWinApp;

// The class library's state of one module (the host or a plug-in library).
struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    const wchar_t* m_lpszCurrentAppName = nullptr;
};

// The calling thread's current module state (the host's own when none was set).
ALLPLANHOST_API AFX_MODULE_STATE* AfxGetModuleState();
// Makes state current for the calling thread; gives the one it replaces.
ALLPLANHOST_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
// The module state of the library that calls it: defined by the class library's static
// part (afxmodule.cpp), which every plug-in library compiles in.
AFX_MODULE_STATE* AfxGetStaticModuleState();

// Switches the module state for its lifetime.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(AfxSetModuleState(state)) {}
    ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(previous_); }
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* previous_;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// Message maps: a table per class that chains to its base's.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nID;
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                 \
protected:                                                    \
    static const AFX_MSGMAP* GetThisMessageMap();             \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                  \
    {0, 0}};                                                               \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                          &_messageEntries[0]};            \
    return &messageMap;                                                    \
    }

// Records made by the class library part of the host (see hoststate.h).
ALLPLANHOST_API void AfxRecordLifecycle(const char* what);
ALLPLANHOST_API BOOL AfxHostPreTranslateMessage(MSG* message);

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

protected:
    static const AFX_MSGMAP* GetThisMessageMap() {
        static const AFX_MSGMAP_ENTRY entries[] = {{0, 0}};
        static const AFX_MSGMAP map = {nullptr, &entries[0]};
        return &map;
    }
};

class CWinThread : public CCmdTarget {
public:
    // The host's message filter; may throw a CException*.
    virtual BOOL PreTranslateMessage(MSG* message) { return AfxHostPreTranslateMessage(message); }
};

// The application object of a library. Its members are inline so that each library
// registers with its own module state.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(const wchar_t* appName = nullptr) {
        AFX_MODULE_STATE* state = AfxGetStaticModuleState();
        state->m_pCurrentWinApp = this;
        if (appName) state->m_lpszCurrentAppName = appName;
        m_pszAppName = state->m_lpszCurrentAppName;
        AfxRecordLifecycle("CWinApp constructed");
    }
    ~CWinApp() override {
        AFX_MODULE_STATE* state = AfxGetStaticModuleState();
        if (state->m_pCurrentWinApp == this) state->m_pCurrentWinApp = nullptr;
        AfxRecordLifecycle("CWinApp destroyed");
    }
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() {
        AfxRecordLifecycle("CWinApp::InitInstance");
        return TRUE;
    }
    virtual int ExitInstance() {
        AfxRecordLifecycle("CWinApp::ExitInstance");
        return 0;
    }

    const wchar_t* m_pszAppName = nullptr;
};

// The current module state's application object; nullptr in the host's own state.
inline CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
inline CWinThread* AfxGetThread() { return AfxGetApp(); }

// The class library's start of a library: InitInstance once its static objects are
// built, ExitInstance before they are destroyed. A library defines one such object
// after all its other static objects.
class AfxDllModuleStartup {
public:
    AfxDllModuleStartup() {
        if (CWinApp* app = AfxGetStaticModuleState()->m_pCurrentWinApp) {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            app->InitInstance();
        }
    }
    ~AfxDllModuleStartup() {
        if (CWinApp* app = AfxGetStaticModuleState()->m_pCurrentWinApp) {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            app->ExitInstance();
        }
    }
    AfxDllModuleStartup(const AfxDllModuleStartup&) = delete;
    AfxDllModuleStartup& operator=(const AfxDllModuleStartup&) = delete;
};

// A message box; the simulated host records it and answers IDOK.
ALLPLANHOST_API int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);

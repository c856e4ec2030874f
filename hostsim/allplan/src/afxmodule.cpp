// The class library's static part: compiled into every plug-in library, it holds that
// library's own module state.
#include "allplan/mfc.h"

#ifndef AFX_MODULE_APP_NAME
#define AFX_MODULE_APP_NAME L"Plug-in"
#endif

AFX_MODULE_STATE* AfxGetStaticModuleState() {
    static AFX_MODULE_STATE state{nullptr, AFX_MODULE_APP_NAME};
    return &state;
}

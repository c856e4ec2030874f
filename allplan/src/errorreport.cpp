#include "errorreport.h"

#include <exception>

#include <boost/exception/exception.hpp>

#include "allplan/ifw_controls.h"
#include "allplan/mfc.h"
#include "allplan/noi_base.h"
#include "log.h"

namespace {
std::wstring foreignReport(CNOI_AppForeignException&& error, const char* sourceFile, int line) {
    error.Source(Utf8ToWide(sourceFile ? sourceFile : "") + L"(" + std::to_wstring(line) + L")");
    return error.PrintReport();
}
}  // namespace

std::wstring CurrentErrorReport(const char* sourceFile, int line) {
    try {
        throw;
    } catch (CNOI_AppException* e) {
        std::wstring report = e->PrintReport();
        delete e;
        return report;
    } catch (CException* e) {
        CNOI_AppForeignException wrapped(e);
        e->Delete();
        return foreignReport(std::move(wrapped), sourceFile, line);
    } catch (const _com_error& e) {
        return foreignReport(CNOI_AppForeignException(e), sourceFile, line);
    } catch (const boost::exception& e) {
        return foreignReport(CNOI_AppForeignException(e), sourceFile, line);
    } catch (const std::exception& e) {
        return foreignReport(CNOI_AppForeignException(e), sourceFile, line);
    } catch (...) {
        return foreignReport(CNOI_AppForeignException(), sourceFile, line);
    }
}

void ShowErrorDialog(const std::wstring& text, const std::wstring& report) {
    Allplan::IFW::Resources::ResourceHandleHelper resources(L"NemAll_IFW_Controls");
    const wchar_t* appName = AfxGetModuleState()->m_lpszCurrentAppName;
    CXMLTreeInfoDlg dialog(appName ? appName : L"", text, report);
    dialog.DoModal();
}

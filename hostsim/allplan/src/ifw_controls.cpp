#include "allplan/ifw_controls.h"

#include "allplan/hoststate.h"
#include "allplan/mfc.h"

using allplanhost::State;

namespace Allplan {
namespace IFW {
namespace Resources {

ResourceHandleHelper::ResourceHandleHelper(const std::wstring& moduleName)
    : previous_(State().currentResourceModule) {
    State().currentResourceModule = moduleName;
}
ResourceHandleHelper::~ResourceHandleHelper() { State().currentResourceModule = previous_; }

}  // namespace Resources
}  // namespace IFW
}  // namespace Allplan

CXMLTreeInfoDlg::CXMLTreeInfoDlg(std::wstring appName, std::wstring text, std::wstring report)
    : appName_(std::move(appName)), text_(std::move(text)), report_(std::move(report)) {}

int CXMLTreeInfoDlg::DoModal() {
    State().errorDialogs.push_back({appName_, text_, report_, State().currentResourceModule});
    return IDOK;
}

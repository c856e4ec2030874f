// The host's error dialog and resource switch.
#pragma once

#include <string>

#include "allplan/hostapi.h"

namespace Allplan {
namespace IFW {
namespace Resources {

// Makes the resources of a host module current for its lifetime.
class ALLPLANHOST_API ResourceHandleHelper {
public:
    explicit ResourceHandleHelper(const std::wstring& moduleName);
    ~ResourceHandleHelper();
    ResourceHandleHelper(const ResourceHandleHelper&) = delete;
    ResourceHandleHelper& operator=(const ResourceHandleHelper&) = delete;

private:
    std::wstring previous_;
};

}  // namespace Resources
}  // namespace IFW
}  // namespace Allplan

// The host's modal error dialog with a title, a text and the error's report.
class ALLPLANHOST_API CXMLTreeInfoDlg {
public:
    CXMLTreeInfoDlg(std::wstring appName, std::wstring text, std::wstring report);
    int DoModal();  // the simulated host records it and answers IDOK

private:
    std::wstring appName_, text_, report_;
};

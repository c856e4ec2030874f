// Settings of the host.
#pragma once

#include <string>

#include "allplan/hostapi.h"

class ALLPLANHOST_API CNOI_Service_AllplanDirectoryInfo {
public:
    // The current project's favourites folder, ending with a separator.
    static std::wstring GetFavoriteProjectPath();
};

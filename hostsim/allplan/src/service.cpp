#include "allplan/noi_service.h"

#include "allplan/hoststate.h"

std::wstring CNOI_Service_AllplanDirectoryInfo::GetFavoriteProjectPath() {
    return allplanhost::State().favoriteProjectPath;
}

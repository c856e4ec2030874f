#include "constants.h"

#include "browserlink/settings.h"
#include "platform/os.h"

std::string TemplatePath(FavoriteKind kind) {
    return InstallPath(std::string(kTemplateFolder) + platform::folderSeparator() +
                       kTemplateFiles[kind < 6 ? static_cast<uint32_t>(kind) : 0u]);
}

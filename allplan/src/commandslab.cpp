#include "commandslab.h"

#include "commandsurface.h"
#include "log.h"

bool CommandSlab::execute() {
    LogInfo("Command execute start.", __FILE__, __LINE__);
    return false;
}

std::vector<AttributeMap> CommandSlab::getFavoriteAttributeMaps() const {
    return favoriteAttributeMaps(layers, L"Slab");
}

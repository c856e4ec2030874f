// The six favourite writers: each fills its kind's template from a command's layers and
// stores it as name (cut to the favourite name limit) plus the kind's extension in the
// favourites folder. True when the favourite file is in place.
#pragma once

#include <memory>
#include <string>

#include "keeper.h"

bool writeWallFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name);
bool writeRoofFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name);
bool writeFloorFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name);
bool writeCeilingFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name);
bool writeVerticalCoverFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name);
bool writeSlabFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name);

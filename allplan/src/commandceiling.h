// The kept command of a room's ceiling surfaces.
#pragma once

#include "commandsurface.h"

class CommandCeiling final : public SurfaceCommand {
public:
    CommandCeiling();
};

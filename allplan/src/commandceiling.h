// The kept command of a room's ceiling surfaces.
#pragma once

#include "commandsurface.h"

class CommandCeiling : public SurfaceCommand {
public:
    CommandCeiling();
};

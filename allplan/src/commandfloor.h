// The kept command of a room's floor surfaces.
#pragma once

#include "commandsurface.h"

class CommandFloor final : public SurfaceCommand {
public:
    CommandFloor();
};

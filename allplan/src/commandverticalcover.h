// The kept command of a room's vertical surfaces.
#pragma once

#include "commandsurface.h"

class CommandVerticalCover final : public SurfaceCommand {
public:
    CommandVerticalCover();
};

#include "keeper.h"

#include "log.h"

void CommandBase::run() {
    execute();
    executed = true;
}

Keeper::Keeper() { LogFormat("keeper constructor"); }

// The slots go in reverse order: slab first, roof last.
Keeper::~Keeper() {
    LogFormat("keeper descructor");
    slab.reset();
    ceiling.reset();
    verticalCover.reset();
    floor.reset();
    wall.reset();
    roof.reset();
}

bool Keeper::hasAnyCommand() const {
    return roof || wall || floor || verticalCover || ceiling || slab;
}

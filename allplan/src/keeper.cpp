#include "keeper.h"

#include "log.h"

void CommandBase::run() {
    execute();
    executed = true;
}

Keeper::Keeper() { LogFormat("keeper constructor"); }

Keeper::~Keeper() { LogFormat("keeper descructor"); }

bool Keeper::hasAnyCommand() const {
    return roof || wall || floor || verticalCover || ceiling || slab;
}

void Keeper::clear() {
    slab.reset();
    ceiling.reset();
    verticalCover.reset();
    floor.reset();
    wall.reset();
    roof.reset();
}

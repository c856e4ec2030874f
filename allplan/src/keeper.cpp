#include "keeper.h"

#include "log.h"

void CommandBase::run() {
    execute();
    executed = true;
}

Keeper::Keeper() { LogFormat("keeper constructor"); }

// The slots are released after the line, in reverse order: slab first, roof last.
Keeper::~Keeper() { LogFormat("keeper descructor"); }

bool Keeper::hasAnyCommand() const {
    return roof || wall || floor || verticalCover || ceiling || slab;
}

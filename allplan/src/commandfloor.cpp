#include "commandfloor.h"

namespace {
const SurfaceKind kind = {
    L"Floor surface", 64, L"CNOI_ArchFloorSurface", "Floor surface is null",
    [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchFloorSurface::CreateObj()); },
};
}  // namespace

CommandFloor::CommandFloor() : SurfaceCommand(kind) {}

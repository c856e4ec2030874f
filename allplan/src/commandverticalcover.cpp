#include "commandverticalcover.h"

namespace {
const SurfaceKind kind = {
    L"Vertical surface", 62, L"CNOI_ArchVerticalSurface", "Vertical surface is null",
    [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchVerticalSurface::CreateObj()); },
};
}  // namespace

CommandVerticalCover::CommandVerticalCover() : SurfaceCommand(kind) {}

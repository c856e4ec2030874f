#include "commandceiling.h"

namespace {
const SurfaceKind kind = {
    L"Ceiling surface", 63, L"CNOI_ArchCeilingSurface", "Ceiling surface is null",
    [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchCeilingSurface::CreateObj()); },
};
}  // namespace

CommandCeiling::CommandCeiling() : SurfaceCommand(kind) {}

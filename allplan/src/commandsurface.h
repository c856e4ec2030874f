// The commands that put a room surface composition onto a room's finish surface, and
// the favourite attribute maps of every surface and slab command.
#pragma once

#include <string>
#include <vector>

#include "allplan/noi_arch.h"
#include "freeattributes.h"
#include "keeper.h"
#include "layerrecord.h"

// What one kind of room surface command names, compares and creates.
struct SurfaceKind {
    const wchar_t* kindName;      // "Ceiling surface", ...
    uint32_t macroType;           // 63, 64, 62
    const wchar_t* surfaceClass;  // the finish surface class compared and created
    const char* missingLine;      // logged when the room has no such surface
    CNOI_SmartPtr<CNOI_DBObject> (*createSurface)();
};

// One map per layer: toAttributeMap of the layer's attribute record.
std::vector<AttributeMap> favoriteAttributeMaps(const std::vector<LayerRecord>& layers,
                                                const std::wstring& kindName);

// The ceiling, floor and vertical-cover commands: their layers as one free-attribute set
// per layer on the last finish surface of their class of the target room.
class SurfaceCommand : public CommandBase {
public:
    bool execute() override;  // true, also after a reported error
    std::vector<AttributeMap> getFavoriteAttributeMaps() const;
    CNOI_FreeAttributeSetList getFreeAttributeSets() const;

    std::vector<LayerRecord> layers;
    CNOI_SmartPtr<CNOI_ArchRoom> target;

protected:
    explicit SurfaceCommand(const SurfaceKind& kind) : kind_(kind) {}
    ~SurfaceCommand() = default;

private:
    void work(const CNOI_SmartPtr<CNOI_Database>& database);
    const SurfaceKind& kind_;
};

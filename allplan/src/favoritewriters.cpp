#include "favoritewriters.h"

#include <exception>
#include <vector>

#include "commandceiling.h"
#include "commandfloor.h"
#include "commandroof.h"
#include "commandslab.h"
#include "commandverticalcover.h"
#include "commandwall.h"
#include "constants.h"
#include "favoritemaps.h"
#include "favoritefile.h"
#include "favoritenames.h"
#include "log.h"

namespace {

// What a writer adds to the common steps.
struct WriterSteps {
    const AttributeMap* firstSet = nullptr;  // the wall's own attributes into the first set
    bool roofLog = false;                    // progress lines and the existence line
};

// Template, fill, path and store, for one kind.
bool writeFavorite(FavoriteKind kind, const std::vector<AttributeMap>& maps, const std::wstring& name,
                   const WriterSteps& steps) {
    FavoriteTree tree;
    if (!readFavoriteTemplate(TemplatePath(kind), tree)) return false;
    try {
        if (!FillProperties(tree, maps)) {
            LogFormat("The template has no NEM_ATTRIBUTES.");
            return false;
        }
        if (steps.roofLog) LogFormat("FillProperties done");
        if (steps.firstSet && !fillFirstAttribSet(tree, *steps.firstSet)) {
            LogFormat("The template has no attribute set.");
            return false;
        }
        const std::wstring cut = CutToSize(name);
        if (steps.roofLog) {
            LogFormat("CutToSize done");
            std::wstring found;
            if (searchForSt(AnyButSlab, cut, found)) LogFormat("Hey dude, this file is already exists.");
        }
        const std::wstring path = joinFavoritePath(GetFavoriteDirectory(), cut + kFavoriteExtensions[kind]);
        if (steps.roofLog) LogFormat("Path is computed.");
        return storeFavorite(tree, path);
    } catch (const std::exception& e) {
        LogFormat("The favourite could not be written: %s", e.what());
        return false;
    }
}

template <class Command>
const Command* commandOf(const std::shared_ptr<CommandBase>& command) {
    return dynamic_cast<const Command*>(command.get());
}

template <class Command>
bool writeSurfaceFavorite(FavoriteKind kind, const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    const Command* c = commandOf<Command>(command);
    return c && writeFavorite(kind, c->getFavoriteAttributeMaps(), name, {});
}

}  // namespace

bool writeWallFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    const CommandWall* wall = commandOf<CommandWall>(command);
    if (!wall) return false;
    const AttributeMap wallAttributes = buildWallAttributes(wall->wallRecord);
    WriterSteps steps;
    steps.firstSet = &wallAttributes;
    return writeFavorite(Wall, buildLayerAttributeMaps(wall->layers), name, steps);
}

bool writeRoofFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    const CommandRoof* roof = commandOf<CommandRoof>(command);
    if (!roof) return false;
    WriterSteps steps;
    steps.roofLog = true;
    return writeFavorite(Roof, buildLayerAttributeMaps(roof->layers), name, steps);
}

bool writeFloorFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    return writeSurfaceFavorite<CommandFloor>(Floor, command, name);
}

bool writeCeilingFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    return writeSurfaceFavorite<CommandCeiling>(Ceiling, command, name);
}

bool writeVerticalCoverFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    return writeSurfaceFavorite<CommandVerticalCover>(VerticalCover, command, name);
}

bool writeSlabFavorite(const std::shared_ptr<CommandBase>& command, const std::wstring& name) {
    return writeSurfaceFavorite<CommandSlab>(Slab, command, name);
}

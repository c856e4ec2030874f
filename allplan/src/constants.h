// The plug-in's constant texts: favourite extensions and templates, the temporary
// file's name and the composition kind names.
#pragma once

#include <cstdint>
#include <string>

// The favourite kinds, by value; any value above 5 (the roof writer's 6) looks for every
// kind but the slab.
enum FavoriteKind : uint32_t {
    Wall = 0,
    Roof = 1,
    Floor = 2,
    Ceiling = 3,
    VerticalCover = 4,
    Slab = 5,
    AnyButSlab = 6,
};

constexpr const wchar_t* kFavoriteExtensions[6] = {
    L".wafanfx", L".dhfanfx", L".bffanfx", L".dffanfx", L".sffanfx", L".defanfx",
};
// Every extension has this many characters.
constexpr size_t kFavoriteExtensionLength = 8;
// A favourite name's limit in UTF-16 units: 74 minus an extension.
constexpr size_t kFavoriteNameLimit = 74 - kFavoriteExtensionLength;

// Template favourites in the installation's "allplan-helper" folder, by kind.
constexpr const char* kTemplateFolder = "allplan-helper";
constexpr const char* kTemplateFiles[6] = {
    "newone.wafanfx", "myRoof.dhfanfx", "myFloor.bffanfx",
    "myCeiling.dffanfx", "myVerticalCovering.sffanfx", "mySlab.defanfx",
};
// The template's full path for a kind (0 to 5) in the installation folder.
std::string TemplatePath(FavoriteKind kind);

constexpr const char* ProcessingFileName = "Vantrel - processing file.dat";

// The values of a layer's "MaterialType".
namespace MaterialTypes {
constexpr const char* Wall = "wall";
constexpr const char* Slab = "slab";
constexpr const char* RoofCovering = "roof-covering";
constexpr const char* VerticalSurfaceCovering = "finish-vertical-surface-covering";
constexpr const char* CeilingCovering = "finish-ceiling-covering";
constexpr const char* FloorCovering = "finish-floor-covering";
constexpr const char* VerticalCoveringOutside = "vertical-covering-outside";
constexpr const char* None = "none";
}  // namespace MaterialTypes

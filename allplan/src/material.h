// The colour palette and the layer thickness minimum of the material handler.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// The position (0 to 15) of the palette colour nearest to 0xRRGGBB; higher bits are ignored.
int32_t nearestPaletteColor(uint32_t color);
// 1.0 at least for "wall" and "roof-covering" layers; any other type keeps the thickness.
double minimumLayerThickness(double thickness, const std::string& materialType);
// False, with the line naming the field, when a name of the material object that reaches the
// host ("nazev", or the architecture style's "Material") holds a NUL; at is the object's path
// in the message ("" for the message itself).
bool checkMaterialNames(const rapidjson::Value& material, const std::string& at);

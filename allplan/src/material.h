// The colour palette and the layer thickness minimum of the material handler.
#pragma once

#include <cstdint>
#include <string>

// The position (0 to 15) of the palette colour nearest to 0xRRGGBB; higher bits are ignored.
int32_t nearestPaletteColor(uint32_t color);
// 1.0 at least for "wall" and "roof-covering" layers; any other type keeps the thickness.
double minimumLayerThickness(double thickness, const std::string& materialType);

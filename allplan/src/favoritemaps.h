// The attribute sets of the roof and wall favourites, made from the layer records.
#pragma once

#include <vector>

#include "freeattributes.h"
#include "layerrecord.h"

// One map per layer, in layer order; the first also holds 119, the number of layers.
std::vector<AttributeMap> buildLayerAttributeMaps(const std::vector<LayerRecord>& layers);
// Puts the layer's attributes into the map, replacing values of numbers already there.
void buildLayerAttributes(AttributeMap& map, const LayerRecord& layer);
// The wall-level attributes of the wall command's record: 507, 1136 and 1448.
AttributeMap buildWallAttributes(const LayerRecord& record);

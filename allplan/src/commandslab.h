// The slab command: it only feeds the slab favourite, and never changes the model.
#pragma once

#include <vector>

#include "allplan/noi_arch.h"
#include "freeattributes.h"
#include "keeper.h"
#include "layerrecord.h"

class CommandSlab final : public CommandBase {
public:
    bool execute() override;  // logs its start and gives false
    std::vector<AttributeMap> getFavoriteAttributeMaps() const;

    std::vector<LayerRecord> layers;
    CNOI_SmartPtr<CNOI_DBObject> target;  // never used
};

// The kept command of a wall composition: the selected wall's layers replaced by fresh
// ones made from the composition's layers.
#pragma once

#include <vector>

#include "allplan/noi_arch.h"
#include "allplan/noi_pool.h"
#include "keeper.h"
#include "layerrecord.h"

class CommandWall final : public CommandBase {
public:
    bool execute() override;  // true, also after a reported error

    // Fixed top and bottom levels, and a plane-cutting rule on the top level.
    static void applyHeightDefinition(const CNOI_SmartPtr<CNOI_ArchWallLayer>& wallLayer);

    std::vector<LayerRecord> layers;
    LayerRecord wallRecord;  // the composition's texts, read by the wall favourite
    CNOI_SmartPtr<CNOI_ArchWall> target;

private:
    void work(const CNOI_SmartPtr<CNOI_Database>& database);
};

void createWallLayerObject(const CNOI_SmartPtr<CNOI_Database>& database, CNOI_SmartPtr<CNOI_ArchWallLayer>& layer);

// The kept command of a roof composition: the selected roof slab carries layer 1, and
// each further layer a new slab owned by the slab before it.
#pragma once

#include <cstdint>
#include <vector>

#include "allplan/noi_arch.h"
#include "allplan/noi_pool.h"
#include "keeper.h"
#include "layerrecord.h"

class CommandRoof final : public CommandBase {
public:
    bool execute() override;  // true, also after a reported error

    std::vector<LayerRecord> layers;  // at most five
    CNOI_SmartPtr<CNOI_ArchRoofSlab> target;

private:
    void work(const CNOI_SmartPtr<CNOI_Database>& database);
};

void createRoofSlabObject(const CNOI_SmartPtr<CNOI_Database>& database, CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab);
// Drops the roof slabs the slab owns (an earlier chain); its other owned objects stay in
// their order. Logs "Nothing to do here" when it owns none.
void detachOwnedRoofSlabs(const CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab);
// The roof slabs among the object's owned objects, in their order.
CNOI_SmartPtrList<CNOI_ArchRoofSlab> ownedRoofSlabs(const CNOI_SmartPtr<CNOI_DBObject>& object);
CNOI_SmartPtr<CNOI_ArchRoofSlab> firstOwnedRoofSlab(const CNOI_SmartPtr<CNOI_DBObject>& object);
// The slab's one roof attribute set (macro type 4), for its own element id.
void applyRoofFreeAttributes(const CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab, const LayerRecord& layer,
                             uint32_t layerNumber);
CNOI_SmartPtr<CNOI_FreeAttributeSet> buildRoofFreeAttributeSet(const LayerRecord& layer, uint32_t macroType,
                                                               uint32_t layerNumber, uint32_t elementId);
// Fills an empty record with the roof's attributes.
void buildRoofAttributeRecord(AttributeRecord& record, const LayerRecord& layer, uint32_t elementId);

#include "layerstate.h"

#include <stdexcept>

#include "constants.h"
#include "log.h"

LayerRole layerRole(const std::string& materialType) {
    if (materialType == MaterialTypes::Wall) return LayerRole::Core;
    if (materialType == MaterialTypes::VerticalSurfaceCovering) return LayerRole::InteriorCovering;
    if (materialType == MaterialTypes::VerticalCoveringOutside) return LayerRole::ExteriorCovering;
    return LayerRole::None;
}

namespace {

using S = LayerState;

// Rows: the state before; columns: core, interior covering, exterior covering, no role.
constexpr LayerState kTransitions[13][4] = {
    /* Start      */ {S::Core, S::IC, S::EC, S::Start},
    /* IC         */ {S::IC_Core, S::IC, S::Error, S::IC},
    /* IC_Core    */ {S::IC_Core, S::IC_Core_IC, S::IC_Core_EC, S::IC_Core},
    /* IC_Core_IC */ {S::Error, S::IC_Core_IC, S::Error, S::IC_Core_IC},
    /* IC_Core_EC */ {S::Error, S::Error, S::IC_Core_EC, S::IC_Core_EC},
    /* EC         */ {S::EC_Core, S::Error, S::EC, S::EC},
    /* EC_Core    */ {S::EC_Core, S::EC_Core_IC, S::EC_Core_EC, S::EC_Core},
    /* EC_Core_IC */ {S::Error, S::EC_Core_IC, S::Error, S::EC_Core_IC},
    /* EC_Core_EC */ {S::Error, S::Error, S::EC_Core_EC, S::EC_Core_EC},
    /* Core       */ {S::Core, S::Core_IC, S::Core_EC, S::Core},
    /* Core_IC    */ {S::Error, S::Core_IC, S::Error, S::Core_IC},
    /* Core_EC    */ {S::Error, S::Error, S::Core_EC, S::Core_EC},
    /* Error      */ {S::Error, S::Error, S::Error, S::Error},
};

constexpr const char* kErrorTexts[3] = {
    "Error: layerState - layer is wall-core and state is not start nor finish nor core nor finishCore",
    "Error: layerState - layer is IC and state is not Start, Core, IC_Core, EC_Core nor IC, Core_IC nor "
    "IC/EC_Core_IC",
    "Error: layerState - layer is EC and state is not Start, Core, IC_Core, EC_Core nor EC, Core_EC nor "
    "IC/EC_Core_EC",
};

}  // namespace

LayerState nextLayerState(CommunicationAutomaton&, const std::string& materialType, LayerState state) {
    const auto row = static_cast<uint32_t>(state);
    const auto role = static_cast<uint32_t>(layerRole(materialType));
    // A value outside the states is treated as a refused order.
    const LayerState next = row < 13 ? kTransitions[row][role] : S::Error;
    if (next == S::Error && role < 3) LogFormat("%s", kErrorTexts[role]);
    return next;
}

LayerList& LayerGroups::operator[](LayerGroup group) {
    return const_cast<LayerList&>(static_cast<const LayerGroups&>(*this)[group]);
}

const LayerList& LayerGroups::operator[](LayerGroup group) const {
    switch (group) {
    case LayerGroup::slab: return slab;
    case LayerGroup::wall: return wall;
    case LayerGroup::roof: return roof;
    case LayerGroup::IC1: return IC1;
    case LayerGroup::IC2: return IC2;
    case LayerGroup::ceiling: return ceiling;
    case LayerGroup::floor: return floor;
    case LayerGroup::EC1: return EC1;
    case LayerGroup::EC2: return EC2;
    case LayerGroup::none: break;
    }
    throw std::out_of_range("no layer group");
}

LayerGroup layerGroupOf(const std::string& materialType, LayerState stateAfter) {
    if (materialType == MaterialTypes::Slab) return LayerGroup::slab;
    if (materialType == MaterialTypes::Wall) return LayerGroup::wall;
    if (materialType == MaterialTypes::RoofCovering) return LayerGroup::roof;
    if (materialType == MaterialTypes::CeilingCovering) return LayerGroup::ceiling;
    if (materialType == MaterialTypes::FloorCovering) return LayerGroup::floor;
    if (materialType == MaterialTypes::VerticalSurfaceCovering) {
        if (stateAfter == S::IC || stateAfter == S::Core_IC || stateAfter == S::EC_Core_IC) return LayerGroup::IC1;
        if (stateAfter == S::IC_Core_IC) return LayerGroup::IC2;
    }
    if (materialType == MaterialTypes::VerticalCoveringOutside) {
        if (stateAfter == S::EC || stateAfter == S::Core_EC || stateAfter == S::IC_Core_EC) return LayerGroup::EC1;
        if (stateAfter == S::EC_Core_EC) return LayerGroup::EC2;
    }
    return LayerGroup::none;
}

LayerGroup addToLayerGroup(const std::string& materialType, LayerState stateAfter, LayerRecord& record,
                           LayerGroups& groups) {
    const LayerGroup group = layerGroupOf(materialType, stateAfter);
    if (group == LayerGroup::none) return group;
    if (group == LayerGroup::slab) {
        record.layerCode = 22;
        record.layerValue2 = 0.0;
        record.layerValue1 = record.thickness;
    }
    groups[group].push_back(record);
    return group;
}

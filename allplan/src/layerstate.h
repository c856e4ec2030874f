// The order check of a composition's layers and the groups the layers go to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layerrecord.h"

class CommunicationAutomaton;

// What a layer's MaterialType means for the order check.
enum class LayerRole { Core, InteriorCovering, ExteriorCovering, None };
// The exact (case-sensitive) MaterialType; an unknown text has no role.
LayerRole layerRole(const std::string& materialType);

// The layers seen so far.
enum class LayerState : uint32_t {
    Start = 0,
    IC = 1,
    IC_Core = 2,
    IC_Core_IC = 3,
    IC_Core_EC = 4,
    EC = 5,
    EC_Core = 6,
    EC_Core_IC = 7,
    EC_Core_EC = 8,
    Core = 9,
    Core_IC = 10,
    Core_EC = 11,
    Error = 12,
};

// The state after a layer of the given MaterialType; logs the role's error text when the
// result is Error. The automaton is not used.
LayerState nextLayerState(CommunicationAutomaton& automaton, const std::string& materialType,
                          LayerState state);

using LayerList = std::vector<LayerRecord>;

// The nine layer groups, in this order.
enum class LayerGroup : uint32_t { slab, wall, roof, IC1, IC2, ceiling, floor, EC1, EC2, none };
constexpr uint32_t kLayerGroupCount = 9;

struct LayerGroups {
    LayerList slab, wall, roof, IC1, IC2, ceiling, floor, EC1, EC2;

    // The group of that value (not none).
    LayerList& operator[](LayerGroup group);
    const LayerList& operator[](LayerGroup group) const;
};

// The group of a layer from its MaterialType and the state after it (none: no group).
LayerGroup layerGroupOf(const std::string& materialType, LayerState stateAfter);

// Puts a copy of the record into its group; a "slab" layer first gets layerCode 22,
// layerValue2 0.0 and layerValue1 = its thickness on the record itself. Gives the group.
LayerGroup addToLayerGroup(const std::string& materialType, LayerState stateAfter, LayerRecord& record,
                           LayerGroups& groups);

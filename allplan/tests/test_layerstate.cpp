#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers.h"
#include "layerstate.h"
#include "testsupport.h"

namespace {

const std::string W = "wall", IC = "finish-vertical-surface-covering", EC = "vertical-covering-outside";

const char* kCoreError =
    "[message] Error: layerState - layer is wall-core and state is not start nor finish nor core nor finishCore";
const char* kIcError =
    "[message] Error: layerState - layer is IC and state is not Start, Core, IC_Core, EC_Core nor IC, Core_IC nor "
    "IC/EC_Core_IC";
const char* kEcError =
    "[message] Error: layerState - layer is EC and state is not Start, Core, IC_Core, EC_Core nor EC, Core_EC nor "
    "IC/EC_Core_EC";

struct LayerRun {
    LayerState state = LayerState::Start;
    int errorAt = -1;
    std::vector<LayerGroup> groups;
};

// Runs the order check and the grouping over the types, as the composition handler does.
LayerRun runLayers(const std::vector<std::string>& types, LayerGroups* groups = nullptr) {
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    LayerGroups local;
    LayerRun run;
    for (size_t i = 0; i < types.size(); ++i) {
        run.state = nextLayerState(automaton, types[i], run.state);
        if (run.state == LayerState::Error) {
            run.errorAt = static_cast<int>(i);
            break;
        }
        LayerRecord record;
        run.groups.push_back(addToLayerGroup(types[i], run.state, record, groups ? *groups : local));
    }
    return run;
}

}  // namespace

TEST(LayerState, EveryTransition) {
    using S = LayerState;
    // Columns: core, interior covering, exterior covering, a type without a role.
    const S table[13][4] = {
        {S::Core, S::IC, S::EC, S::Start},
        {S::IC_Core, S::IC, S::Error, S::IC},
        {S::IC_Core, S::IC_Core_IC, S::IC_Core_EC, S::IC_Core},
        {S::Error, S::IC_Core_IC, S::Error, S::IC_Core_IC},
        {S::Error, S::Error, S::IC_Core_EC, S::IC_Core_EC},
        {S::EC_Core, S::Error, S::EC, S::EC},
        {S::EC_Core, S::EC_Core_IC, S::EC_Core_EC, S::EC_Core},
        {S::Error, S::EC_Core_IC, S::Error, S::EC_Core_IC},
        {S::Error, S::Error, S::EC_Core_EC, S::EC_Core_EC},
        {S::Core, S::Core_IC, S::Core_EC, S::Core},
        {S::Error, S::Core_IC, S::Error, S::Core_IC},
        {S::Error, S::Error, S::Core_EC, S::Core_EC},
        {S::Error, S::Error, S::Error, S::Error},
    };
    const std::string types[4] = {W, IC, EC, "slab"};
    const char* errors[3] = {kCoreError, kIcError, kEcError};
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    for (uint32_t from = 0; from < 13; ++from)
        for (int role = 0; role < 4; ++role) {
            TempLogFolder temp("layerstate-table");
            const S got = nextLayerState(automaton, types[role], static_cast<S>(from));
            EXPECT_EQ(got, table[from][role]) << from << " " << types[role];
            const auto lines = temp.logLines();
            if (got == S::Error && role < 3) {
                EXPECT_EQ(lines, std::vector<std::string>{errors[role]}) << from << " " << types[role];
            } else {
                EXPECT_TRUE(lines.empty()) << from << " " << types[role];
            }
        }
}

TEST(LayerState, OrdersAndTheirGroups) {
    using S = LayerState;
    using G = LayerGroup;
    struct Case {
        std::vector<std::string> types;
        S end;
        int errorAt;
        std::vector<G> groups;
    } cases[] = {
        {{IC, W, EC}, S::IC_Core_EC, -1, {G::IC1, G::wall, G::EC1}},
        {{IC, W, IC}, S::IC_Core_IC, -1, {G::IC1, G::wall, G::IC2}},
        {{EC, W, EC}, S::EC_Core_EC, -1, {G::EC1, G::wall, G::EC2}},
        {{EC, W, IC}, S::EC_Core_IC, -1, {G::EC1, G::wall, G::IC1}},
        {{W, W, EC, EC}, S::Core_EC, -1, {G::wall, G::wall, G::EC1, G::EC1}},
        {{W, "slab", "finish-floor-covering", "none", W}, S::Core, -1,
         {G::wall, G::slab, G::floor, G::none, G::wall}},
        {{"Wall", "roof-covering", "finish-ceiling-covering", "anything"}, S::Start, -1,
         {G::none, G::roof, G::ceiling, G::none}},
        {{EC, W, EC, W}, S::Error, 3, {G::EC1, G::wall, G::EC2}},
        {{IC, EC}, S::Error, 1, {G::IC1}},
    };
    for (const auto& c : cases) {
        TempLogFolder temp("layerstate-orders");
        const LayerRun run = runLayers(c.types);
        EXPECT_EQ(run.state, c.end) << c.types.size();
        EXPECT_EQ(run.errorAt, c.errorAt);
        EXPECT_EQ(run.groups, c.groups);
        if (c.errorAt == 3) {
            EXPECT_EQ(temp.logLines(), std::vector<std::string>{kCoreError});
        } else if (c.errorAt == 1) {
            EXPECT_EQ(temp.logLines(), std::vector<std::string>{kEcError});
        } else {
            EXPECT_TRUE(temp.logLines().empty());
        }
    }
}

TEST(LayerState, SlabLayersCarryTheirThicknessAndGroupsHoldCopies) {
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    LayerGroups groups;
    LayerRecord slab, wall;
    slab.thickness = 180.0;
    slab.layerValue2 = 5.0;
    wall.thickness = 300.0;
    EXPECT_EQ(addToLayerGroup("slab", LayerState::Start, slab, groups), LayerGroup::slab);
    EXPECT_EQ(addToLayerGroup("wall", LayerState::Core, wall, groups), LayerGroup::wall);
    EXPECT_EQ(slab.layerCode, 22);
    EXPECT_EQ(slab.layerValue1, 180.0);
    EXPECT_EQ(slab.layerValue2, 0.0);
    EXPECT_EQ(wall.layerCode, 21);
    EXPECT_EQ(wall.layerValue1, 0.0);
    ASSERT_EQ(groups.slab.size(), 1u);
    EXPECT_EQ(groups.slab[0].layerCode, 22);
    EXPECT_EQ(groups.slab[0].layerValue1, 180.0);
    slab.text1 = L"changed later";
    EXPECT_TRUE(groups.slab[0].text1.empty());
    EXPECT_EQ(&groups[LayerGroup::wall], &groups.wall);
    EXPECT_EQ(&groups[LayerGroup::EC2], &groups.EC2);
}

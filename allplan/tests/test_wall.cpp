// The wall command in process against the host API layer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "allplan/noi_arch.h"
#include "commandsupport.h"
#include "commandwall.h"

namespace {

CNOI_SmartPtr<CNOI_ArchWall> wallWithLayers(int count) {
    auto wall = CNOI_ArchWall::CreateObj();
    CNOI_ArchWallLayerList layers;
    for (int i = 0; i < count; ++i) {
        CNOI_SmartPtr<CNOI_ArchWallLayer> layer = new CNOI_ArchWallLayer;
        layer->LayerStyle()->Depth(99.0);
        layers.push_back(layer);
    }
    wall->SetWallLayers(layers);
    return wall;
}

std::shared_ptr<CommandWall> twoLayerCommand() {
    auto command = std::make_shared<CommandWall>();
    command->layers = {layerOf(L"Omítka", 15.0, 2), layerOf(L"Zdivo", 300.0, 5)};
    // The record's own height definition is not used.
    auto level = CNOI_HeightDefinitionLevelStyle::CreateObj();
    level->RelationToPlane()->OffsetValue(500.0);
    command->layers[1].heightDefinitionStyle->TopLevel(level);
    command->wallRecord.compositionName = L"Stěna#VTID7";
    return command;
}

}  // namespace

using WallCommand = CommandFixture;

TEST_F(WallCommand, ReplacesTheLayersWithFreshOnes) {
    auto wall = wallWithLayers(3);
    const auto old = wall->GetWallLayers();
    auto command = twoLayerCommand();
    command->target = wall;
    command->run();
    EXPECT_TRUE(command->executed);
    EXPECT_TRUE(host.errorDialogs.empty());

    const auto layers = wall->GetWallLayers();
    ASSERT_EQ(layers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& layer = layers[i];
        const LayerRecord& record = command->layers[i];
        EXPECT_NE(layer, old[0]);
        EXPECT_EQ(layer->GetAreaPaintStyle(), record.areaPaintStyle);
        EXPECT_EQ(layer->GetArchitectureStyle()->Material(), record.architectureStyle->Material());
        EXPECT_EQ(layer->GetArchitectureStyle()->Priority(), 200);
        EXPECT_EQ(layer->GetArchitectureStyle()->Craft(), 7);
        EXPECT_NE(layer->GetArchitectureStyle(), record.architectureStyle);  // values copied, not shared
        EXPECT_EQ(layer->LayerStyle()->Depth(), record.thickness);
        EXPECT_EQ(layer->GetCommonStyle()->Layer(), record.commonStyle->Layer());
        EXPECT_EQ(layer->GetCommonStyle()->Pen(), 4);
        EXPECT_EQ(layer->ConnectorStyle()->Interaction().GetValue(), 1);

        const auto height = layer->GetHeightDefinitionStyle();
        const auto top = height->TopLevel(), bottom = height->BottomLevel();
        ASSERT_TRUE(top && bottom);
        EXPECT_EQ(top->RelationToPlane()->OffsetValue(), 0.0);
        EXPECT_EQ(top->RelationToPlane()->HeightReferenceMeaning().GetValue(), 2);
        EXPECT_EQ(top->RelationToPlane()->HeightMeasureMethod().GetValue(), 0);
        ASSERT_TRUE(top->PlaneCuttingRule());
        EXPECT_EQ(top->PlaneCuttingRule()->MaxHeight(), 0.0);
        EXPECT_EQ(top->PlaneCuttingRule()->ElementToPlaneModelling().GetValue(), 0);
        EXPECT_EQ(bottom->RelationToPlane()->OffsetValue(), 0.0);
        EXPECT_EQ(bottom->RelationToPlane()->HeightReferenceMeaning().GetValue(), 1);
        EXPECT_EQ(bottom->RelationToPlane()->HeightMeasureMethod().GetValue(), 0);
        EXPECT_FALSE(bottom->PlaneCuttingRule());
    }
    EXPECT_EQ(layers[0]->GetArchitectureStyle()->Material(), L"Omítka");
    EXPECT_EQ(layers[1]->LayerStyle()->Depth(), 300.0);
    EXPECT_EQ(wall->UpdateCount(), 1);
    EXPECT_EQ(wall->WriteCount(), 1);
    EXPECT_EQ(layers[0]->WriteCount(), 1);  // the wall's write carries its layers
    EXPECT_EQ(host.commits, 1);
    const std::vector<std::string> expected = {"info: Command execute start.", "info: Command Write.",
                                               "info: Write without exception.", "info: Command execute end."};
    EXPECT_EQ(log(), expected);

    // A second run leaves the wall with the second run's layers.
    command->run();
    ASSERT_EQ(wall->GetWallLayers().size(), 2u);
    EXPECT_NE(wall->GetWallLayers()[0], layers[0]);
    EXPECT_EQ(wall->WriteCount(), 2);
    EXPECT_EQ(host.transactionsStarted, 2);
}

// A new wall layer without an architecture style gets a fresh one through the setter.
TEST_F(WallCommand, LayerWithoutArchitectureStyleGetsOne) {
    host.failingOperations = {"newObjectArchitectureStyle"};
    auto wall = wallWithLayers(0);
    auto command = twoLayerCommand();
    command->target = wall;
    command->run();
    EXPECT_TRUE(host.errorDialogs.empty());
    ASSERT_EQ(wall->GetWallLayers().size(), 2u);
    const auto style = wall->GetWallLayers()[1]->GetArchitectureStyle();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->Material(), L"Zdivo");
    EXPECT_EQ(style->Priority(), 200);
}

// Host errors in the layers' creation or the wall's write leave the wall as it was.
TEST_F(WallCommand, HostErrorsLeaveTheWallAsItWas) {
    for (const char* failing : {"createWallLayer", "writeObject"}) {
        SCOPED_TRACE(failing);
        allplanhost::ResetState();
        host.failingOperations = {failing};
        auto wall = wallWithLayers(3);
        const auto old = wall->GetWallLayers();
        auto command = twoLayerCommand();
        command->target = wall;
        EXPECT_TRUE(command->execute());
        expectOneFailure(L"CNOI_AppException: simulated failure of " + Utf8ToWide(failing));
        EXPECT_EQ(host.aborts, 1);
        EXPECT_EQ(wall->GetWallLayers(), old);
        EXPECT_EQ(wall->WriteCount(), 0);
        EXPECT_EQ(wall->UpdateCount(), 0);
    }
    EXPECT_EQ(logCount("info: Command execute end."), 2u);
}

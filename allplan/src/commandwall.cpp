#include "commandwall.h"

#include "commandframe.h"
#include "log.h"

void createWallLayerObject(const CNOI_SmartPtr<CNOI_Database>& database, CNOI_SmartPtr<CNOI_ArchWallLayer>& layer) {
    CNOI_ArchWallLayer::CNOI_ClassFactory::createObject(database, layer);
}

bool CommandWall::execute() {
    runCommandFrame(
        static_cast<bool>(target), [this](const CNOI_SmartPtr<CNOI_Database>& database) { work(database); },
        CommandEndLine::Info, __FILE__, __LINE__);
    return true;
}

void CommandWall::work(const CNOI_SmartPtr<CNOI_Database>& database) {
    CNOI_ArchWallLayerList wallLayers;
    for (const LayerRecord& layer : layers) {
        CNOI_SmartPtr<CNOI_ArchWallLayer> wallLayer;
        createWallLayerObject(database, wallLayer);
        wallLayer->SetAreaPaintStyle(layer.areaPaintStyle);
        applyArchitectureStyle(wallLayer, layer.architectureStyle);
        wallLayer->LayerStyle()->Depth(layer.thickness);
        applyHeightDefinition(wallLayer);
        wallLayer->GetCommonStyle()->Set(layer.commonStyle);
        wallLayer->ConnectorStyle()->Interaction(CNOI_EnumInteractionMode(1));
        wallLayers.push_back(wallLayer);
    }
    target->SetWallLayers(wallLayers);
    target->Update();
    LogInfo("Command Write.", __FILE__, __LINE__);
    writeObject(database, target);
    LogInfo("Write without exception.", __FILE__, __LINE__);
}

void CommandWall::applyHeightDefinition(const CNOI_SmartPtr<CNOI_ArchWallLayer>& wallLayer) {
    CNOI_SmartPtr<CNOI_HeightDefinitionStyle> height = wallLayer->GetHeightDefinitionStyle();

    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> top = CNOI_HeightDefinitionLevelStyle::CreateObj();
    height->TopLevel(top);
    top->RelationToPlane()->OffsetValue(0.0);
    top->RelationToPlane()->HeightReferenceMeaning(CNOI_EnumHeightMeaning(2));
    top->RelationToPlane()->HeightMeasureMethod(CNOI_EnumHeightMeasureMethod(0));

    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> bottom = CNOI_HeightDefinitionLevelStyle::CreateObj();
    height->BottomLevel(bottom);
    bottom->RelationToPlane()->OffsetValue(0.0);
    bottom->RelationToPlane()->HeightReferenceMeaning(CNOI_EnumHeightMeaning(1));
    bottom->RelationToPlane()->HeightMeasureMethod(CNOI_EnumHeightMeasureMethod(0));

    CNOI_SmartPtr<CNOI_PlaneCuttingRuleStyle> rule = CNOI_PlaneCuttingRuleStyle::CreateObj();
    top->PlaneCuttingRule(rule);
    rule->MaxHeight(0.0);
    rule->ElementToPlaneModelling(CNOI_EnumElementToPlaneModeling(0));
}

#include "allplan/noi_styles.h"

#include "allplan/hoststate.h"
#include "runtimeclass.h"

CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_Geometry, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchAreaPaintStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchitectureStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_CommonStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_PlaneCuttingRuleStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_RelationToPlaneStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_HeightDefinitionLevelStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_HeightDefinitionStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchLayerStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchConnectorStyle, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchRoofSlabStyle, CNOI_Object)

CNOI_SmartPtr<CNOI_Geometry> CNOI_Geometry::CreateObj() { return new CNOI_Geometry; }
// The styles a layer is made of raise the host's error while "createStyle" fails.
CNOI_SmartPtr<CNOI_ArchAreaPaintStyle> CNOI_ArchAreaPaintStyle::CreateObj() {
    allplanhost::MayFail("createStyle");
    return new CNOI_ArchAreaPaintStyle;
}
CNOI_SmartPtr<CNOI_ArchitectureStyle> CNOI_ArchitectureStyle::CreateObj() {
    allplanhost::MayFail("createStyle");
    return new CNOI_ArchitectureStyle;
}
CNOI_SmartPtr<CNOI_CommonStyle> CNOI_CommonStyle::CreateObj() {
    allplanhost::MayFail("createStyle");
    return new CNOI_CommonStyle;
}
CNOI_SmartPtr<CNOI_PlaneCuttingRuleStyle> CNOI_PlaneCuttingRuleStyle::CreateObj() {
    return new CNOI_PlaneCuttingRuleStyle;
}
CNOI_SmartPtr<CNOI_RelationToPlaneStyle> CNOI_RelationToPlaneStyle::CreateObj() {
    return new CNOI_RelationToPlaneStyle;
}
CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> CNOI_HeightDefinitionLevelStyle::CreateObj() {
    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> level = new CNOI_HeightDefinitionLevelStyle;
    level->relation_ = CNOI_RelationToPlaneStyle::CreateObj();
    return level;
}
CNOI_SmartPtr<CNOI_HeightDefinitionStyle> CNOI_HeightDefinitionStyle::CreateObj() {
    return new CNOI_HeightDefinitionStyle;
}
CNOI_SmartPtr<CNOI_ArchLayerStyle> CNOI_ArchLayerStyle::CreateObj() { return new CNOI_ArchLayerStyle; }
CNOI_SmartPtr<CNOI_ArchConnectorStyle> CNOI_ArchConnectorStyle::CreateObj() {
    return new CNOI_ArchConnectorStyle;
}
CNOI_SmartPtr<CNOI_ArchRoofSlabStyle> CNOI_ArchRoofSlabStyle::CreateObj() {
    return new CNOI_ArchRoofSlabStyle;
}

void CNOI_CommonStyle::Init() {
    Pen(1);
    Stroke(1);
    Color(1);
    Layer(0);
    Initialised(true);
}

void CNOI_CommonStyle::InitLayer() {
    Layer(0);
    LayerInitialised(true);
}

void CNOI_CommonStyle::Set(const CNOI_SmartPtr<CNOI_CommonStyle>& other) {
    const CNOI_CommonStyle& o = *other;
    Stroke(o.Stroke());
    Pen(o.Pen());
    Layer(o.Layer());
    Color(o.Color());
    Initialised(o.Initialised());
    LayerInitialised(o.LayerInitialised());
}

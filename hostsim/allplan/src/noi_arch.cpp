#include "allplan/noi_arch.h"

#include "allplan/hoststate.h"
#include "allplan/noi_pool.h"
#include "runtimeclass.h"

CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_DBObject, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchMaterialObject, CNOI_DBObject)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchWallLayer, CNOI_ArchMaterialObject)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchWall, CNOI_DBObject)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchFinishSurface, CNOI_DBObject)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchCeilingSurface, CNOI_ArchFinishSurface)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchFloorSurface, CNOI_ArchFinishSurface)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchVerticalSurface, CNOI_ArchFinishSurface)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchRoom, CNOI_DBObject)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_ArchRoofSlab, CNOI_ArchMaterialObject)

CNOI_DBObject::CNOI_DBObject()
    : elementId_(allplanhost::State().nextElementId++),
      geometry_(CNOI_Geometry::CreateObj()),
      commonStyle_(CNOI_CommonStyle::CreateObj()) {}
CNOI_DBObject::~CNOI_DBObject() = default;

void CNOI_DBObject::AddOwnedObject(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    Changing();
    if (object) owned_.push_back(object);
}

void CNOI_DBObject::SetOwnedObjects(const CNOI_SmartPtrList<CNOI_DBObject>& objects) {
    Changing();
    CNOI_SmartPtrList<CNOI_DBObject> kept;
    for (const auto& o : objects)
        if (o) kept.push_back(o);
    owned_.swap(kept);
}

int CNOI_DBObject::Update() {
    Changing();
    ++updates_;
    return 0;
}

CNOI_ArchMaterialObject::CNOI_ArchMaterialObject() : areaPaint_(CNOI_ArchAreaPaintStyle::CreateObj()) {
    if (!allplanhost::IsFailing("newObjectArchitectureStyle"))
        architecture_ = CNOI_ArchitectureStyle::CreateObj();
}

namespace {
CNOI_SmartPtr<CNOI_FreeAttributesStyle> newFreeAttributesStyle() {
    if (allplanhost::IsFailing("newObjectFreeAttributesStyle")) return nullptr;
    return CNOI_FreeAttributesStyle::CreateObj();
}
}  // namespace

CNOI_ArchWallLayer::CNOI_ArchWallLayer()
    : layerStyle_(CNOI_ArchLayerStyle::CreateObj()),
      height_(CNOI_HeightDefinitionStyle::CreateObj()),
      connector_(CNOI_ArchConnectorStyle::CreateObj()) {}

void CNOI_ArchWallLayer::CNOI_ClassFactory::createObject(const CNOI_SmartPtr<CNOI_Database>& database,
                                                         CNOI_SmartPtr<CNOI_ArchWallLayer>& layer) {
    (void)*database;
    allplanhost::MayFail("createWallLayer");
    layer = new CNOI_ArchWallLayer;
}

CNOI_SmartPtr<CNOI_ArchWall> CNOI_ArchWall::CreateObj() { return new CNOI_ArchWall; }

CNOI_ArchFinishSurface::CNOI_ArchFinishSurface() {
    SetFreeAttributesStyle(newFreeAttributesStyle());
}
CNOI_SmartPtr<CNOI_ArchCeilingSurface> CNOI_ArchCeilingSurface::CreateObj() {
    return new CNOI_ArchCeilingSurface;
}
CNOI_SmartPtr<CNOI_ArchFloorSurface> CNOI_ArchFloorSurface::CreateObj() {
    return new CNOI_ArchFloorSurface;
}
CNOI_SmartPtr<CNOI_ArchVerticalSurface> CNOI_ArchVerticalSurface::CreateObj() {
    return new CNOI_ArchVerticalSurface;
}

CNOI_SmartPtr<CNOI_ArchRoom> CNOI_ArchRoom::CreateObj() { return new CNOI_ArchRoom; }

CNOI_DBObjectList CNOI_ArchRoom::GetFinishObjects() const {
    CNOI_DBObjectList surfaces;
    for (const auto& o : GetOwnedObjects())
        if (o && o->IsKindOf(CNOI_ArchFinishSurface::ExtractRuntimeClass())) surfaces.push_back(o);
    return surfaces;
}

CNOI_ArchRoofSlab::CNOI_ArchRoofSlab() : style_(CNOI_ArchRoofSlabStyle::CreateObj()) {
    SetFreeAttributesStyle(newFreeAttributesStyle());
}
CNOI_SmartPtr<CNOI_ArchRoofSlab> CNOI_ArchRoofSlab::CreateObj() { return new CNOI_ArchRoofSlab; }

void CNOI_ArchRoofSlab::CNOI_ClassFactory::createObject(const CNOI_SmartPtr<CNOI_Database>& database,
                                                        CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab) {
    (void)*database;
    allplanhost::MayFail("createRoofSlab");
    slab = new CNOI_ArchRoofSlab;
}

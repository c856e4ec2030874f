// The architecture objects of the drawing: walls and wall layers, rooms and their
// finish surfaces, roof slabs.
#pragma once

#include <string>
#include <vector>

#include "allplan/noi_attributes.h"
#include "allplan/noi_base.h"
#include "allplan/noi_styles.h"

class CNOI_Database;

// An object of the drawing's database.
class ALLPLANHOST_API CNOI_DBObject : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    CNOI_DBObject();  // takes the next element id of the host
    ~CNOI_DBObject() override;

    CNOI_UUID GetNOI_UUID() const { return CNOI_UUID(elementId_); }
    void SetElementId(uint32_t id) { elementId_ = id; }

    void AddOwnedObject(const CNOI_SmartPtr<CNOI_DBObject>& object);
    CNOI_SmartPtrList<CNOI_DBObject> GetOwnedObjects() const { return owned_; }
    void SetOwnedObjects(const CNOI_SmartPtrList<CNOI_DBObject>& objects);

    CNOI_SmartPtr<CNOI_Geometry> GetGeometry() const { return geometry_; }
    void SetGeometry(const CNOI_SmartPtr<CNOI_Geometry>& geometry) {
        Changing();
        geometry_ = geometry;
    }

    CNOI_SmartPtr<CNOI_CommonStyle> GetCommonStyle() const { return commonStyle_; }
    void SetCommonStyle(const CNOI_SmartPtr<CNOI_CommonStyle>& style) {
        Changing();
        commonStyle_ = style;
    }

    // Empty when the object has none.
    CNOI_SmartPtr<CNOI_FreeAttributesStyle> GetFreeAttributesStyle() const { return freeAttributes_; }
    void SetFreeAttributesStyle(const CNOI_SmartPtr<CNOI_FreeAttributesStyle>& s) {
        Changing();
        freeAttributes_ = s;
    }

    // Brings derived data up to date after changes; 0 on success.
    int Update();
    int UpdateCount() const { return updates_; }

    // The selection mark that the host's input sets.
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    int WriteCount() const { return writes_; }
    void CountWrite() {
        Changing();
        ++writes_;
    }

private:
    uint32_t elementId_;
    CNOI_SmartPtrList<CNOI_DBObject> owned_;
    CNOI_SmartPtr<CNOI_Geometry> geometry_;
    CNOI_SmartPtr<CNOI_CommonStyle> commonStyle_;
    CNOI_SmartPtr<CNOI_FreeAttributesStyle> freeAttributes_;
    int updates_ = 0;
    int writes_ = 0;
    bool active_ = false;
};

using CNOI_DBObjectList = CNOI_SmartPtrList<CNOI_DBObject>;

// Styles of objects that carry a material: area paint and architecture.
class ALLPLANHOST_API CNOI_ArchMaterialObject : public CNOI_DBObject {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    CNOI_ArchMaterialObject();
    void SetAreaPaintStyle(const CNOI_SmartPtr<CNOI_ArchAreaPaintStyle>& s) {
        Changing();
        areaPaint_ = s;
    }
    CNOI_SmartPtr<CNOI_ArchAreaPaintStyle> GetAreaPaintStyle() const { return areaPaint_; }
    // The object's own style (changing it changes the object); empty when it has none.
    CNOI_SmartPtr<CNOI_ArchitectureStyle> GetArchitectureStyle() const { return architecture_; }
    void SetArchitectureStyle(const CNOI_SmartPtr<CNOI_ArchitectureStyle>& s) {
        Changing();
        architecture_ = s;
    }

private:
    CNOI_SmartPtr<CNOI_ArchAreaPaintStyle> areaPaint_;
    CNOI_SmartPtr<CNOI_ArchitectureStyle> architecture_;
};

class ALLPLANHOST_API CNOI_ArchWallLayer : public CNOI_ArchMaterialObject {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    CNOI_ArchWallLayer();
    struct ALLPLANHOST_API CNOI_ClassFactory {
        // A new wall layer of the database; raises the host's error when it fails.
        static void createObject(const CNOI_SmartPtr<CNOI_Database>& database,
                                 CNOI_SmartPtr<CNOI_ArchWallLayer>& layer);
    };
    CNOI_SmartPtr<CNOI_ArchLayerStyle> LayerStyle() const { return layerStyle_; }
    CNOI_SmartPtr<CNOI_HeightDefinitionStyle> GetHeightDefinitionStyle() const { return height_; }
    void SetHeightDefinitionStyle(const CNOI_SmartPtr<CNOI_HeightDefinitionStyle>& s) {
        Changing();
        height_ = s;
    }
    CNOI_SmartPtr<CNOI_ArchConnectorStyle> ConnectorStyle() const { return connector_; }

private:
    CNOI_SmartPtr<CNOI_ArchLayerStyle> layerStyle_;
    CNOI_SmartPtr<CNOI_HeightDefinitionStyle> height_;
    CNOI_SmartPtr<CNOI_ArchConnectorStyle> connector_;
};

using CNOI_ArchWallLayerList = CNOI_SmartPtrList<CNOI_ArchWallLayer>;

class ALLPLANHOST_API CNOI_ArchWall : public CNOI_DBObject {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchWall> CreateObj();
    const CNOI_ArchWallLayerList& GetWallLayers() const { return layers_; }
    void SetWallLayers(const CNOI_ArchWallLayerList& layers) {
        Changing();
        layers_ = layers;
    }

private:
    CNOI_ArchWallLayerList layers_;
};

// A finish surface of a room; its free attributes carry the surface's layers.
class ALLPLANHOST_API CNOI_ArchFinishSurface : public CNOI_DBObject {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    CNOI_ArchFinishSurface();  // with an empty free-attributes style
};

class ALLPLANHOST_API CNOI_ArchCeilingSurface : public CNOI_ArchFinishSurface {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchCeilingSurface> CreateObj();
};
class ALLPLANHOST_API CNOI_ArchFloorSurface : public CNOI_ArchFinishSurface {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchFloorSurface> CreateObj();
};
class ALLPLANHOST_API CNOI_ArchVerticalSurface : public CNOI_ArchFinishSurface {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchVerticalSurface> CreateObj();
};

class ALLPLANHOST_API CNOI_ArchRoom : public CNOI_DBObject {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchRoom> CreateObj();
    // The room's owned finish surfaces, in the order in which it owns them.
    CNOI_DBObjectList GetFinishObjects() const;
};

class ALLPLANHOST_API CNOI_ArchRoofSlab : public CNOI_ArchMaterialObject {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    CNOI_ArchRoofSlab();
    static CNOI_SmartPtr<CNOI_ArchRoofSlab> CreateObj();
    struct ALLPLANHOST_API CNOI_ClassFactory {
        static void createObject(const CNOI_SmartPtr<CNOI_Database>& database,
                                 CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab);
    };
    CNOI_SmartPtr<CNOI_ArchRoofSlabStyle> Style() const { return style_; }

private:
    CNOI_SmartPtr<CNOI_ArchRoofSlabStyle> style_;
};

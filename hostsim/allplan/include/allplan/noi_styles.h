// Styles of the architecture objects and the host's enumeration wrappers.
#pragma once

#include <string>

#include "allplan/noi_base.h"

// An enumeration value of the host, wrapped in its own type.
#define CNOI_DECLARE_ENUM(Name)                                  \
    class Name {                                                 \
    public:                                                      \
        explicit Name(int value = 0) : value_(value) {}          \
        int GetValue() const { return value_; }                  \
        bool operator==(const Name& o) const { return value_ == o.value_; } \
                                                                 \
    private:                                                     \
        int value_;                                              \
    };

CNOI_DECLARE_ENUM(CNOI_EnumAreaPaintStyleFlag)
CNOI_DECLARE_ENUM(CNOI_EnumInteractionMode)
CNOI_DECLARE_ENUM(CNOI_EnumHeightMeaning)
CNOI_DECLARE_ENUM(CNOI_EnumHeightMeasureMethod)
CNOI_DECLARE_ENUM(CNOI_EnumElementToPlaneModeling)

// Setters and getters share their name, as in the host's style classes.
#define CNOI_STYLE_PROPERTY(Type, Name) \
public:                                 \
    void Name(Type value) {                    \
        Changing();                            \
        Name##_ = value;                       \
    }                                          \
    Type Name() const { return Name##_; }      \
                                        \
private:                                \
    Type Name##_{};

class ALLPLANHOST_API CNOI_ArchAreaPaintStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchAreaPaintStyle> CreateObj();
    CNOI_STYLE_PROPERTY(unsigned, BackgroundColorId)
    CNOI_STYLE_PROPERTY(unsigned, Id)
    CNOI_STYLE_PROPERTY(CNOI_EnumAreaPaintStyleFlag, AreaPaintStyleFlag)
};

class ALLPLANHOST_API CNOI_ArchitectureStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchitectureStyle> CreateObj();
    void Material(const std::wstring& value) {
        Changing();
        material_ = value;
    }
    const std::wstring& Material() const { return material_; }
    CNOI_STYLE_PROPERTY(int, BillingCategory)
    CNOI_STYLE_PROPERTY(int, Craft)
    CNOI_STYLE_PROPERTY(int, Priority)
private:
    std::wstring material_;
};

// Drawing layer, pen and stroke of an object.
class ALLPLANHOST_API CNOI_CommonStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_CommonStyle> CreateObj();
    void Init();       // pen 1, stroke 1, colour 1, layer 0
    void InitLayer();  // layer 0
    // Copies every setting of other; an empty pointer raises the null reference.
    void Set(const CNOI_SmartPtr<CNOI_CommonStyle>& other);
    CNOI_STYLE_PROPERTY(int, Stroke)
    CNOI_STYLE_PROPERTY(int, Pen)
    CNOI_STYLE_PROPERTY(int, Layer)
    CNOI_STYLE_PROPERTY(int, Color)
    CNOI_STYLE_PROPERTY(bool, Initialised)
    CNOI_STYLE_PROPERTY(bool, LayerInitialised)
};

class ALLPLANHOST_API CNOI_PlaneCuttingRuleStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_PlaneCuttingRuleStyle> CreateObj();
    CNOI_STYLE_PROPERTY(double, MaxHeight)
    CNOI_STYLE_PROPERTY(CNOI_EnumElementToPlaneModeling, ElementToPlaneModelling)
};

// How a height level relates to its reference plane.
class ALLPLANHOST_API CNOI_RelationToPlaneStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_RelationToPlaneStyle> CreateObj();
    CNOI_STYLE_PROPERTY(double, OffsetValue)
    CNOI_STYLE_PROPERTY(CNOI_EnumHeightMeaning, HeightReferenceMeaning)
    CNOI_STYLE_PROPERTY(CNOI_EnumHeightMeasureMethod, HeightMeasureMethod)
};

class ALLPLANHOST_API CNOI_HeightDefinitionLevelStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> CreateObj();  // with a relation
    CNOI_SmartPtr<CNOI_RelationToPlaneStyle> RelationToPlane() const { return relation_; }
    void PlaneCuttingRule(const CNOI_SmartPtr<CNOI_PlaneCuttingRuleStyle>& rule) {
        Changing();
        rule_ = rule;
    }
    CNOI_SmartPtr<CNOI_PlaneCuttingRuleStyle> PlaneCuttingRule() const { return rule_; }

private:
    CNOI_SmartPtr<CNOI_RelationToPlaneStyle> relation_;
    CNOI_SmartPtr<CNOI_PlaneCuttingRuleStyle> rule_;
};

class ALLPLANHOST_API CNOI_HeightDefinitionStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_HeightDefinitionStyle> CreateObj();  // no levels
    void TopLevel(const CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle>& l) {
        Changing();
        top_ = l;
    }
    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> TopLevel() const { return top_; }
    void BottomLevel(const CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle>& l) {
        Changing();
        bottom_ = l;
    }
    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> BottomLevel() const { return bottom_; }

private:
    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> top_;
    CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle> bottom_;
};

// The layer depth of a wall layer.
class ALLPLANHOST_API CNOI_ArchLayerStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchLayerStyle> CreateObj();
    CNOI_STYLE_PROPERTY(double, Depth)
};

class ALLPLANHOST_API CNOI_ArchConnectorStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchConnectorStyle> CreateObj();
    CNOI_STYLE_PROPERTY(CNOI_EnumInteractionMode, Interaction)
};

class ALLPLANHOST_API CNOI_ArchRoofSlabStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_ArchRoofSlabStyle> CreateObj();
    CNOI_STYLE_PROPERTY(double, Thickness)
    CNOI_STYLE_PROPERTY(int, BottomEnding)
    CNOI_STYLE_PROPERTY(int, TopEnding)
};

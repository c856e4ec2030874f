// Free attributes: numbered values of four kinds, grouped in sets.
#pragma once

#include <string>
#include <vector>

#include "allplan/noi_base.h"

class ALLPLANHOST_API CNOI_FreeAttribute : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    enum class Kind { Int, Double, String, Enum };
    int Number() const { return number_; }
    virtual Kind GetKind() const = 0;
    // The attribute as text: "<number> = <value>".
    virtual std::wstring ToString() const = 0;

protected:
    explicit CNOI_FreeAttribute(int number) : number_(number) {}

private:
    int number_;
};

class ALLPLANHOST_API CNOI_FreeIntAttribute : public CNOI_FreeAttribute {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_FreeIntAttribute> CreateObj(int number, int value);
    int Value() const { return value_; }
    Kind GetKind() const override { return Kind::Int; }
    std::wstring ToString() const override;

private:
    CNOI_FreeIntAttribute(int number, int value) : CNOI_FreeAttribute(number), value_(value) {}
    int value_;
};

class ALLPLANHOST_API CNOI_FreeDoubleAttribute : public CNOI_FreeAttribute {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_FreeDoubleAttribute> CreateObj(int number, double value);
    double Value() const { return value_; }
    Kind GetKind() const override { return Kind::Double; }
    std::wstring ToString() const override;

private:
    CNOI_FreeDoubleAttribute(int number, double value) : CNOI_FreeAttribute(number), value_(value) {}
    double value_;
};

class ALLPLANHOST_API CNOI_FreeStringAttribute : public CNOI_FreeAttribute {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_FreeStringAttribute> CreateObj(int number, const std::wstring& value);
    const std::wstring& Value() const { return value_; }
    Kind GetKind() const override { return Kind::String; }
    std::wstring ToString() const override;

private:
    CNOI_FreeStringAttribute(int number, std::wstring value)
        : CNOI_FreeAttribute(number), value_(std::move(value)) {}
    std::wstring value_;
};

class ALLPLANHOST_API CNOI_FreeEnumAttribute : public CNOI_FreeAttribute {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_FreeEnumAttribute> CreateObj(int number, int value);
    int Value() const { return value_; }
    Kind GetKind() const override { return Kind::Enum; }
    std::wstring ToString() const override;

private:
    CNOI_FreeEnumAttribute(int number, int value) : CNOI_FreeAttribute(number), value_(value) {}
    int value_;
};

using CNOI_FreeAttributeList = CNOI_SmartPtrList<CNOI_FreeAttribute>;

class ALLPLANHOST_API CNOI_FreeAttributeSet : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_FreeAttributeSet> CreateObj();
    void LayerNumber(int v) {
        Changing();
        layerNumber_ = v;
    }
    int LayerNumber() const { return layerNumber_; }
    void MacroType(unsigned v) {
        Changing();
        macroType_ = v;
    }
    unsigned MacroType() const { return macroType_; }
    void ProgramType(int v) {
        Changing();
        programType_ = v;
    }
    int ProgramType() const { return programType_; }
    void AttrCategory(int v) {
        Changing();
        attrCategory_ = v;
    }
    int AttrCategory() const { return attrCategory_; }
    // Replaces the set's attributes (null entries are dropped).
    void SetAttributes(const CNOI_FreeAttributeList& attributes);
    const CNOI_FreeAttributeList& GetAllAttributes() const { return attributes_; }

private:
    int layerNumber_ = 0;
    unsigned macroType_ = 0;
    int programType_ = 0;
    int attrCategory_ = 0;
    CNOI_FreeAttributeList attributes_;
};

using CNOI_FreeAttributeSetList = CNOI_SmartPtrList<CNOI_FreeAttributeSet>;

class ALLPLANHOST_API CNOI_FreeAttributesStyle : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_FreeAttributesStyle> CreateObj();
    const CNOI_FreeAttributeSetList& GetAttributeSets() const { return sets_; }
    void SetAttributeSets(const CNOI_FreeAttributeSetList& sets) {
        Changing();
        sets_ = sets;
    }

private:
    CNOI_FreeAttributeSetList sets_;
};

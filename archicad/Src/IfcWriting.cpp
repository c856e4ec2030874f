#include "IfcWriting.h"

#include <vector>

#include "BuildVersion.h"

namespace {

using Record = IfcPropertyRecord;

enum class Target { Attribute, Property };
enum class ValueKind { Text, Truth, Real };

// One value of the record as the element gets it; set nullptr is the common set.
struct Row {
    bool Record::*flag;
    Target target;
    const char* set;
    const char* name;
    const char* valueType;
    ValueKind kind;
    GS::UniString Record::*text;
    bool Record::*truth;
    double Record::*real;
};

#define IFC_TEXT_ROW(field, target, set, type) \
    {&Record::field##Flag, target, set, #field, type, ValueKind::Text, &Record::field, nullptr, nullptr}

// In the order of writing.
const Row kRows[] = {
    IFC_TEXT_ROW(Name, Target::Attribute, nullptr, "IfcLabel"),
    IFC_TEXT_ROW(Description, Target::Attribute, nullptr, "IfcText"),
    IFC_TEXT_ROW(ArticleNumber, Target::Property, "Pset_ManufacturerTypeInformation", "IfcIdentifier"),
    IFC_TEXT_ROW(Manufacturer, Target::Property, "Pset_ManufacturerTypeInformation", "IfcLabel"),
    IFC_TEXT_ROW(ModelLabel, Target::Property, "Pset_ManufacturerTypeInformation", "IfcLabel"),
    IFC_TEXT_ROW(ModelReference, Target::Property, "Pset_ManufacturerTypeInformation", "IfcLabel"),
    IFC_TEXT_ROW(ShortDescription, Target::Property, " Vantrel_Properties", "IfcText"),
    IFC_TEXT_ROW(AcousticRating, Target::Property, nullptr, "IfcLabel"),
    {&Record::CombustibleFlag, Target::Property, nullptr, "Combustible", "IfcBoolean", ValueKind::Truth, nullptr,
     &Record::Combustible, nullptr},
    IFC_TEXT_ROW(FireRating, Target::Property, nullptr, "IfcLabel"),
    IFC_TEXT_ROW(SurfaceSpreadOfFlame, Target::Property, nullptr, "IfcLabel"),
    {&Record::ThermalTransmittanceFlag, Target::Property, nullptr, "ThermalTransmittance",
     "IfcThermalTransmittanceMeasure", ValueKind::Real, nullptr, nullptr, &Record::ThermalTransmittance},
};
#undef IFC_TEXT_ROW

API_IFCProperty PropertyOf(const Row& row, const char* set, const Record& record) {
    API_IFCProperty property;
    property.head.propertyType = API_IFCPropertySingleValueType;
    property.head.propertySetName = GS::UniString(set);
    property.head.propertyName = GS::UniString(row.name);
    API_IFCPropertyValue& value = property.singleValue.nominalValue;
    value.valueType = GS::UniString(row.valueType);
    value.value.intValue = 0;
    value.value.doubleValue = 0;
    value.value.boolValue = false;
    switch (row.kind) {
        case ValueKind::Text:
            value.value.primitiveType = API_IFCPropertyAnyValueStringType;
            value.value.stringValue = record.*row.text;
            break;
        case ValueKind::Truth:
            value.value.primitiveType = API_IFCPropertyAnyValueBooleanType;
            value.value.boolValue = record.*row.truth;
            break;
        case ValueKind::Real:
            value.value.primitiveType = API_IFCPropertyAnyValueRealType;
            value.value.doubleValue = record.*row.real;
            break;
    }
    return property;
}

}  // namespace

void WriteIFCPropertiesToElement(const API_Guid& element, API_ElemTypeID type, const IfcPropertyRecord& record) {
    const char* commonSet = type == API_WallID ? "Pset_WallCommon" : "Pset_SlabCommon";
    for (const Row& row : kRows) {
        if (!(record.*row.flag)) continue;
        if (row.target == Target::Attribute) {
            SetIFCAttribute(element, GS::UniString(row.name), GS::UniString(row.valueType), record.*row.text);
            continue;
        }
        const API_IFCProperty property = PropertyOf(row, row.set != nullptr ? row.set : commonSet, record);
        WriteReport_End(ACAPI_Element_SetIFCProperty(element, property));
    }
}

void SetIFCAttribute(const API_Guid& element, const GS::UniString& name, const GS::UniString& type,
                     const GS::UniString& value) {
    std::vector<API_IFCAttribute> attributes;
    WriteReport_End(ACAPI_Element_GetIFCAttributes(element, false, &attributes));
    API_IFCAttribute attribute{name, type, GS::UniString(), false};
    for (const API_IFCAttribute& existing : attributes)
        if (existing.attributeName == name) attribute = existing;
    attribute.attributeValue = value;
    attribute.hasValue = true;
    WriteReport_End(ACAPI_Element_SetIFCAttribute(element, attribute));
}

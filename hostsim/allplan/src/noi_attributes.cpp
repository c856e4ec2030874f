#include "allplan/noi_attributes.h"

#include <sstream>

#include "allplan/hoststate.h"
#include "runtimeclass.h"

CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeAttribute, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeIntAttribute, CNOI_FreeAttribute)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeDoubleAttribute, CNOI_FreeAttribute)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeStringAttribute, CNOI_FreeAttribute)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeEnumAttribute, CNOI_FreeAttribute)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeAttributeSet, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_FreeAttributesStyle, CNOI_Object)

namespace {
template <class T>
std::wstring attributeText(int number, const T& value) {
    std::wostringstream out;
    out << number << L" = " << value;
    return out.str();
}
}  // namespace

CNOI_SmartPtr<CNOI_FreeIntAttribute> CNOI_FreeIntAttribute::CreateObj(int number, int value) {
    if (allplanhost::IsFailing("createFreeIntAttribute")) return nullptr;
    return new CNOI_FreeIntAttribute(number, value);
}
CNOI_SmartPtr<CNOI_FreeDoubleAttribute> CNOI_FreeDoubleAttribute::CreateObj(int number, double value) {
    if (allplanhost::IsFailing("createFreeDoubleAttribute")) return nullptr;
    return new CNOI_FreeDoubleAttribute(number, value);
}
CNOI_SmartPtr<CNOI_FreeStringAttribute> CNOI_FreeStringAttribute::CreateObj(int number,
                                                                         const std::wstring& value) {
    if (allplanhost::IsFailing("createFreeStringAttribute")) return nullptr;
    return new CNOI_FreeStringAttribute(number, value);
}
CNOI_SmartPtr<CNOI_FreeEnumAttribute> CNOI_FreeEnumAttribute::CreateObj(int number, int value) {
    if (allplanhost::IsFailing("createFreeEnumAttribute")) return nullptr;
    return new CNOI_FreeEnumAttribute(number, value);
}

std::wstring CNOI_FreeIntAttribute::ToString() const { return attributeText(Number(), value_); }
std::wstring CNOI_FreeDoubleAttribute::ToString() const { return attributeText(Number(), value_); }
std::wstring CNOI_FreeStringAttribute::ToString() const { return attributeText(Number(), value_); }
std::wstring CNOI_FreeEnumAttribute::ToString() const { return attributeText(Number(), value_); }

CNOI_SmartPtr<CNOI_FreeAttributeSet> CNOI_FreeAttributeSet::CreateObj() {
    return new CNOI_FreeAttributeSet;
}

void CNOI_FreeAttributeSet::SetAttributes(const CNOI_FreeAttributeList& attributes) {
    Changing();
    attributes_.clear();
    for (const auto& a : attributes)
        if (a) attributes_.push_back(a);
}

CNOI_SmartPtr<CNOI_FreeAttributesStyle> CNOI_FreeAttributesStyle::CreateObj() {
    return new CNOI_FreeAttributesStyle;
}

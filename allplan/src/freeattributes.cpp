#include "freeattributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

const AttributeOrderTable& attributeOrderTable() {
    static const AttributeOrderTable table = [] {
        const int32_t numbers[] = {508, 49,  83,  94,  111, 114, 115, 118, 119, 169,
                                   171, 180, 210, 211, 221, 230, 334, 335, 501, 502,
                                   503, 504, 505, 509, 801, 802, 209, 498, 1311};
        AttributeOrderTable t;
        int32_t position = 0;
        for (int32_t n : numbers) t.emplace(n, position++);
        return t;
    }();
    return table;
}

int32_t attributeOrderPosition(const AttributeOrderTable& order, int32_t number) {
    auto it = order.find(number);
    return it == order.end() ? 0 : it->second;
}

bool attributeOrderLess(const AttributeOrderTable& order, const CNOI_SmartPtr<CNOI_FreeAttribute>& a,
                        const CNOI_SmartPtr<CNOI_FreeAttribute>& b) {
    return attributeOrderPosition(order, a->Number()) < attributeOrderPosition(order, b->Number());
}

int32_t truncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

namespace {

int32_t toInt32(uint64_t value) {
    return value > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                 : static_cast<int32_t>(value);
}

template <class T>
std::wstring streamed(const T& value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

AttributeRecord buildAttributeRecord(const LayerRecord& layer, const std::wstring& kindName,
                                     uint64_t layerCount, uint64_t index) {
    const auto& architecture = layer.architectureStyle;
    const auto& areaPaint = layer.areaPaintStyle;
    AttributeRecord r;
    r.intAttributes = {
        {94, layer.heightForVerticalType},
        {110, architecture->Priority()},
        {111, static_cast<int32_t>(areaPaint->Id())},
        {112, truncateToInt32(layer.layerValue2)},
        {113, truncateToInt32(layer.layerValue1)},
        {114, layer.layerCode},
        {115, 0},
        {118, areaPaint->AreaPaintStyleFlag().GetValue()},
    };
    if (index == 1) r.intAttributes.emplace_back(119, toInt32(layerCount));
    r.intAttributes.emplace_back(171, 0);
    r.intAttributes.emplace_back(210, toInt32(index));
    r.intAttributes.emplace_back(509, 0);

    r.stringAttributes = {
        {508, architecture->Material()}, {83, layer.codeText}, {180, L""},         {334, L""},
        {335, L""},                      {501, layer.text1},   {502, layer.text2}, {503, layer.text3},
        {504, layer.text4},              {505, layer.text5},
    };
    if (index == 1) r.stringAttributes.emplace_back(498, kindName);
    if (layer.optionalText.isSet) r.stringAttributes.emplace_back(1311, layer.optionalText.text);

    r.doubleAttributes = {
        {169, 0.0}, {211, layer.thickness}, {221, 0.0}, {230, 1.0},
        {801, layer.heightForVerticalHeight1}, {802, layer.heightForVerticalHeight2},
    };
    r.enumAttributes = {{49, architecture->BillingCategory()}, {209, architecture->Craft()}};
    return r;
}

CNOI_SmartPtr<CNOI_FreeAttributeSet> buildFreeAttributeSet(const LayerRecord& layer, uint32_t macroType,
                                                           const std::wstring& kindName, uint64_t layerCount,
                                                           uint64_t index) {
    return buildFreeAttributeSetFromRecord(buildAttributeRecord(layer, kindName, layerCount, index),
                                           macroType, toInt32(index));
}

CNOI_SmartPtr<CNOI_FreeAttributeSet> buildFreeAttributeSetFromRecord(const AttributeRecord& record,
                                                                     uint32_t macroType, int32_t layerNumber) {
    CNOI_FreeAttributeList attributes;
    auto add = [&](CNOI_SmartPtr<CNOI_FreeAttribute> attribute) {
        if (attribute) attributes.push_back(std::move(attribute));
    };
    for (const auto& [number, value] : record.enumAttributes) add(CNOI_FreeEnumAttribute::CreateObj(number, value));
    for (const auto& [number, value] : record.doubleAttributes)
        add(CNOI_FreeDoubleAttribute::CreateObj(number, value));
    for (const auto& [number, value] : record.intAttributes) add(CNOI_FreeIntAttribute::CreateObj(number, value));
    for (const auto& [number, value] : record.stringAttributes)
        add(CNOI_FreeStringAttribute::CreateObj(number, value));

    const AttributeOrderTable& order = attributeOrderTable();
    std::stable_sort(attributes.begin(), attributes.end(),
                     [&](const auto& a, const auto& b) { return attributeOrderLess(order, a, b); });

    CNOI_SmartPtr<CNOI_FreeAttributeSet> set = CNOI_FreeAttributeSet::CreateObj();
    set->LayerNumber(layerNumber);
    set->MacroType(macroType);
    set->ProgramType(11);
    set->AttrCategory(100);
    set->SetAttributes(attributes);
    return set;
}

AttributeMap toAttributeMap(const AttributeRecord& record) {
    AttributeMap map;
    for (const auto& [number, value] : record.enumAttributes) map[number] = toWString(value);
    for (const auto& [number, value] : record.doubleAttributes) map[number] = toWString(value);
    for (const auto& [number, value] : record.intAttributes) map[number] = toWString(value);
    for (const auto& [number, value] : record.stringAttributes) map[number] = toWString(value);
    return map;
}

std::wstring toWString(int32_t value) { return streamed(value); }
std::wstring toWString(double value) { return streamed(value); }
std::wstring toWString(const std::wstring& value) { return value; }
std::wstring toWString(uint32_t value) { return streamed(value); }
std::wstring toWString(uint64_t value) { return streamed(value); }

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "freeattributes.h"

namespace {

// A process locale that writes numbers with a decimal comma and digit grouping.
class GroupingPunct : public std::numpunct<wchar_t> {
protected:
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& l) : previous_(std::locale::global(l)) {}
    ~GlobalLocale() { std::locale::global(previous_); }

private:
    std::locale previous_;
};

LayerRecord sampleLayer() {
    LayerRecord layer;
    layer.architectureStyle->Material(L"Omítka");
    layer.architectureStyle->BillingCategory(4);
    layer.architectureStyle->Craft(9);
    layer.architectureStyle->Priority(250);
    layer.areaPaintStyle->Id(17);
    layer.areaPaintStyle->AreaPaintStyleFlag(CNOI_EnumAreaPaintStyleFlag(3));
    layer.thickness = 120.7;
    layer.layerValue1 = 120.7;
    layer.layerCode = 22;
    layer.codeText = L"42";
    layer.text1 = L"";
    layer.text3 = L"third";
    layer.heightForVerticalType = 2;
    layer.heightForVerticalHeight1 = 1.5;
    layer.heightForVerticalHeight2 = 2.5;
    return layer;
}

std::vector<int> numbers(const CNOI_FreeAttributeList& list) {
    std::vector<int> out;
    for (const auto& a : list) out.push_back(a->Number());
    return out;
}

}  // namespace

TEST(ToWString, ValuesInTheClassicLocaleWhateverTheProcessLocale) {
    GlobalLocale grouping(std::locale(std::locale::classic(), new GroupingPunct));
    EXPECT_EQ(toWString(250.0), L"250");
    EXPECT_EQ(toWString(12.5), L"12.5");
    EXPECT_EQ(toWString(0.0), L"0");
    EXPECT_EQ(toWString(1.0), L"1");
    EXPECT_EQ(toWString(2000000.0), L"2e+06");
    EXPECT_EQ(toWString(0.00001), L"1e-05");
    EXPECT_EQ(toWString(123456.0), L"123456");
    EXPECT_EQ(toWString(1234.5678), L"1234.57");
    EXPECT_EQ(toWString(int32_t{-3}), L"-3");
    EXPECT_EQ(toWString(int32_t{1234567}), L"1234567");
    EXPECT_EQ(toWString(uint32_t{4294967295u}), L"4294967295");
    EXPECT_EQ(toWString(uint64_t{18446744073709551615ull}), L"18446744073709551615");
    EXPECT_EQ(toWString(std::wstring(L"a b\x010D")), L"a b\x010D");
}

TEST(FreeAttributes, TruncationTowardZeroSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {120.7, 120}, {-0.5, 0}, {-7.9, -7}, {2147483647.0, 2147483647}, {2147483648.5, 2147483647},
        {1e300, 2147483647}, {inf, 2147483647}, {-2147483648.0, -2147483647 - 1}, {-1e300, -2147483647 - 1},
        {-inf, -2147483647 - 1}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(truncateToInt32(c.value), c.expected) << c.value;

    LayerRecord layer;
    layer.layerValue1 = std::nan("");
    layer.layerValue2 = -1e20;
    const AttributeMap map = toAttributeMap(buildAttributeRecord(layer, L"Slab", 1, 1));
    EXPECT_EQ(map.at(113), L"0");
    EXPECT_EQ(map.at(112), L"-2147483648");
}

TEST(FreeAttributes, RecordOfTheFirstAndOfALaterLayer) {
    LayerRecord layer = sampleLayer();
    const AttributeRecord first = buildAttributeRecord(layer, L"Floor surface", 3, 1);
    const std::vector<std::pair<int32_t, int32_t>> ints = {{94, 2},  {110, 250}, {111, 17}, {112, 0},
                                                           {113, 120}, {114, 22}, {115, 0},  {118, 3},
                                                           {119, 3},  {171, 0},   {210, 1},  {509, 0}};
    EXPECT_EQ(first.intAttributes, ints);
    const std::vector<std::pair<int32_t, std::wstring>> strings = {
        {508, L"Omítka"}, {83, L"42"}, {180, L""},      {334, L""},  {335, L""},  {501, L""},
        {502, L""},       {503, L"third"}, {504, L""}, {505, L""}, {498, L"Floor surface"}};
    EXPECT_EQ(first.stringAttributes, strings);
    const std::vector<std::pair<int32_t, double>> doubles = {{169, 0.0}, {211, 120.7}, {221, 0.0},
                                                             {230, 1.0}, {801, 1.5},   {802, 2.5}};
    EXPECT_EQ(first.doubleAttributes, doubles);
    EXPECT_EQ(first.enumAttributes, (std::vector<std::pair<int32_t, int32_t>>{{49, 4}, {209, 9}}));

    // A later layer: no 119 and no 498; its optional text still gives 1311.
    layer.optionalText = {true, L"Skladba#VTID3"};
    const AttributeRecord later = buildAttributeRecord(layer, L"Floor surface", 3, 2);
    const AttributeMap map = toAttributeMap(later);
    EXPECT_EQ(map.count(119), 0u);
    EXPECT_EQ(map.count(498), 0u);
    EXPECT_EQ(map.at(1311), L"Skladba#VTID3");
    EXPECT_EQ(map.at(210), L"2");
    EXPECT_EQ(map.size(), 30u);
    EXPECT_EQ(toAttributeMap(first).size(), 31u);

    // The map lists every number once, ascending, with the texts of toWString.
    std::vector<int32_t> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(map.at(113), L"120");
    EXPECT_EQ(map.at(211), L"120.7");
    EXPECT_EQ(map.at(230), L"1");
    EXPECT_EQ(map.at(49), L"4");
    EXPECT_EQ(map.at(180), L"");
    EXPECT_EQ(map.at(501), L"");
}

TEST(FreeAttributes, SetInTheFixedOrder) {
    LayerRecord layer = sampleLayer();
    layer.optionalText = {true, L"name"};
    auto set = buildFreeAttributeSet(layer, 64, L"Floor surface", 2, 1);
    EXPECT_EQ(set->LayerNumber(), 1);
    EXPECT_EQ(set->MacroType(), 64u);
    EXPECT_EQ(set->ProgramType(), 11);
    EXPECT_EQ(set->AttrCategory(), 100);
    const auto& attributes = set->GetAllAttributes();
    EXPECT_EQ(numbers(attributes),
              (std::vector<int>{110, 112, 113, 508, 49,  83,  94,  111, 114, 115, 118, 119, 169, 171, 180, 210,
                                211, 221, 230, 334, 335, 501, 502, 503, 504, 505, 509, 801, 802, 209, 498, 1311}));
    // Each attribute has the kind of its list.
    using K = CNOI_FreeAttribute::Kind;
    EXPECT_EQ(attributes[0]->GetKind(), K::Int);
    EXPECT_EQ(attributes[3]->GetKind(), K::String);
    EXPECT_EQ(attributes[4]->GetKind(), K::Enum);
    EXPECT_EQ(attributes[12]->GetKind(), K::Double);
    EXPECT_EQ(attributes[4]->ToString(), L"49 = 4");

    layer.optionalText = {false, L"not used"};
    auto later = buildFreeAttributeSet(layer, 62, L"Vertical surface", 2, 2);
    EXPECT_EQ(later->LayerNumber(), 2);
    EXPECT_EQ(numbers(later->GetAllAttributes()),
              (std::vector<int>{110, 112, 113, 508, 49, 83, 94, 111, 114, 115, 118, 169, 171, 180, 210, 211,
                                221, 230, 334, 335, 501, 502, 503, 504, 505, 509, 801, 802, 209}));
}

TEST(FreeAttributes, OrderTable) {
    const auto& order = attributeOrderTable();
    EXPECT_EQ(order.size(), 29u);
    EXPECT_EQ(attributeOrderPosition(order, 508), 0);
    EXPECT_EQ(attributeOrderPosition(order, 1311), 28);
    EXPECT_EQ(attributeOrderPosition(order, 209), 26);
    EXPECT_EQ(attributeOrderPosition(order, 110), 0);  // not in the table
    CNOI_SmartPtr<CNOI_FreeAttribute> a = CNOI_FreeIntAttribute::CreateObj(110, 1);
    CNOI_SmartPtr<CNOI_FreeAttribute> b = CNOI_FreeStringAttribute::CreateObj(508, L"x");
    CNOI_SmartPtr<CNOI_FreeAttribute> c = CNOI_FreeDoubleAttribute::CreateObj(211, 1.0);
    EXPECT_FALSE(attributeOrderLess(order, a, b));
    EXPECT_FALSE(attributeOrderLess(order, b, a));
    EXPECT_TRUE(attributeOrderLess(order, b, c));
    EXPECT_FALSE(attributeOrderLess(order, c, b));
}

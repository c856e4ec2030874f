#include <gtest/gtest.h>

#include <vector>

#include "favoritemaps.h"

namespace {

std::vector<int32_t> keys(const AttributeMap& map) {
    std::vector<int32_t> out;
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
}

const std::vector<int32_t> kLayerNumbers = {49,  110, 111, 112, 113, 114, 116, 117, 118,
                                            141, 211, 252, 339, 345, 346, 347, 508};

}  // namespace

TEST(FavoriteMaps, TwoLayerWall) {
    std::vector<LayerRecord> layers(2);
    layers[0].thickness = 250.0;
    layers[0].optionalText = {true, L"Obvodová stěna#VTID12"};
    layers[0].architectureStyle->Material(L"Cihla");
    layers[0].architectureStyle->Priority(300);
    layers[0].architectureStyle->BillingCategory(7);  // not used: 49 is always "0"
    layers[0].areaPaintStyle->Id(4294967295u);
    layers[0].areaPaintStyle->BackgroundColorId(5);
    layers[0].areaPaintStyle->AreaPaintStyleFlag(CNOI_EnumAreaPaintStyleFlag(2));
    layers[0].commonStyle->Layer(3601);
    layers[0].colorIndex = 8;
    layers[0].eavesEndingType = -2;
    layers[0].ridgeEndingType = 3;
    layers[1].thickness = 12.5;
    layers[1].optionalText = {false, L"not set"};

    const auto maps = buildLayerAttributeMaps(layers);
    ASSERT_EQ(maps.size(), 2u);
    std::vector<int32_t> first = kLayerNumbers;
    first.insert(first.begin() + 9, 119);
    first.push_back(1311);
    EXPECT_EQ(keys(maps[0]), first);
    EXPECT_EQ(keys(maps[1]), kLayerNumbers);  // no 119, no 1311 although the text is there

    const AttributeMap& m = maps[0];
    EXPECT_EQ(m.at(119), L"2");
    EXPECT_EQ(m.at(49), L"0");
    EXPECT_EQ(m.at(110), L"300");
    EXPECT_EQ(m.at(111), L"4294967295");
    EXPECT_EQ(m.at(112), L"0");
    EXPECT_EQ(m.at(113), L"0");
    EXPECT_EQ(m.at(114), L"21");
    EXPECT_EQ(m.at(116), L"-2");
    EXPECT_EQ(m.at(117), L"3");
    EXPECT_EQ(m.at(118), L"2");
    EXPECT_EQ(m.at(141), L"3601");
    EXPECT_EQ(m.at(211), L"250");
    EXPECT_EQ(m.at(252), L"5");
    EXPECT_EQ(m.at(339) + m.at(345) + m.at(346), L"111");
    EXPECT_EQ(m.at(347), L"8");
    EXPECT_EQ(m.at(508), L"Cihla");
    EXPECT_EQ(m.at(1311), L"Obvodová stěna#VTID12");
    EXPECT_EQ(maps[1].at(211), L"12.5");
    EXPECT_EQ(maps[1].at(347), L"1");
    EXPECT_EQ(maps[1].at(508), L"");

    EXPECT_TRUE(buildLayerAttributeMaps({}).empty());
}

TEST(FavoriteMaps, SlabLayerCarriesItsThicknessAsADouble) {
    LayerRecord slab;
    slab.thickness = 180.0;
    slab.layerCode = 22;
    slab.layerValue1 = 180.0;
    slab.layerValue2 = 0.0;
    LayerRecord odd;
    odd.layerValue1 = 120.7;
    odd.layerValue2 = -0.5;
    const auto maps = buildLayerAttributeMaps({slab, odd});
    EXPECT_EQ(maps[0].at(114), L"22");
    EXPECT_EQ(maps[0].at(113), L"180");
    EXPECT_EQ(maps[0].at(112), L"0");
    EXPECT_EQ(maps[1].at(113), L"120.7");  // not truncated
    EXPECT_EQ(maps[1].at(112), L"-0.5");
}

TEST(FavoriteMaps, ExistingNumbersAreReplaced) {
    AttributeMap map = {{508, L"old"}, {9999, L"kept"}};
    LayerRecord layer;
    layer.architectureStyle->Material(L"new");
    buildLayerAttributes(map, layer);
    EXPECT_EQ(map.at(508), L"new");
    EXPECT_EQ(map.at(9999), L"kept");
    EXPECT_EQ(map.size(), 18u);
}

TEST(FavoriteMaps, WallAttributes) {
    LayerRecord wall;
    wall.compositionName = L"Stěna#VTID3";
    wall.shortDescription = L"Nosná";
    const AttributeMap map = buildWallAttributes(wall);
    EXPECT_EQ(map, (AttributeMap{{507, L"Stěna#VTID3"}, {1136, L""}, {1448, L"Nosná"}}));
}

#include "favoritemaps.h"

std::vector<AttributeMap> buildLayerAttributeMaps(const std::vector<LayerRecord>& layers) {
    std::vector<AttributeMap> maps(layers.size());
    if (!maps.empty()) maps[0][119] = toWString(static_cast<uint64_t>(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) buildLayerAttributes(maps[i], layers[i]);
    return maps;
}

void buildLayerAttributes(AttributeMap& map, const LayerRecord& layer) {
    const auto& architecture = layer.architectureStyle;
    const auto& areaPaint = layer.areaPaintStyle;
    map[49] = L"0";
    map[110] = toWString(static_cast<int32_t>(architecture->Priority()));
    map[111] = toWString(static_cast<uint32_t>(areaPaint->Id()));
    map[112] = toWString(layer.layerValue2);
    map[113] = toWString(layer.layerValue1);
    map[114] = toWString(layer.layerCode);
    map[116] = toWString(layer.eavesEndingType);
    map[117] = toWString(layer.ridgeEndingType);
    map[118] = toWString(static_cast<int32_t>(areaPaint->AreaPaintStyleFlag().GetValue()));
    map[141] = toWString(static_cast<int32_t>(layer.commonStyle->Layer()));
    map[211] = toWString(layer.thickness);
    map[252] = toWString(static_cast<uint32_t>(areaPaint->BackgroundColorId()));
    map[339] = L"1";
    map[345] = L"1";
    map[346] = L"1";
    map[347] = toWString(static_cast<uint32_t>(layer.colorIndex));
    map[508] = architecture->Material();
    if (layer.optionalText.isSet) map[1311] = layer.optionalText.text;
}

AttributeMap buildWallAttributes(const LayerRecord& record) {
    return {{507, record.compositionName}, {1136, record.manufacturer}, {1448, record.shortDescription}};
}

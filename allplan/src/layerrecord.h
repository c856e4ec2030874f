// Everything the plug-in knows about one layer of a composition.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "allplan/noi_styles.h"

// A text that is only used when it was set.
struct OptionalText {
    bool isSet = false;
    std::wstring text;
};

class LayerRecord {
public:
    // Creates the four styles with the layer defaults.
    LayerRecord();
    // Copies share the four style objects with the source; texts are copied.
    LayerRecord(const LayerRecord& other) = default;
    LayerRecord& operator=(const LayerRecord& other) = default;
    // Moves the texts; the style pointers are copied, so the source keeps its styles.
    LayerRecord(LayerRecord&& other) noexcept;
    ~LayerRecord() = default;

    CNOI_SmartPtr<CNOI_ArchAreaPaintStyle> areaPaintStyle;
    CNOI_SmartPtr<CNOI_ArchitectureStyle> architectureStyle;
    double thickness = 0.0;
    CNOI_SmartPtr<CNOI_HeightDefinitionStyle> heightDefinitionStyle;
    int32_t layerCode = 21;
    double layerValue1 = 0.0;
    double layerValue2 = 0.0;
    CNOI_SmartPtr<CNOI_CommonStyle> commonStyle;
    int32_t colorIndex = 1;
    std::wstring codeText;
    std::wstring text1, text2, text3, text4, text5;
    std::wstring structuralAnalysisMaterial;
    std::wstring manufacturer;
    std::wstring shortDescription;
    std::wstring compositionName;
    int32_t buildingType = 0;
    int32_t heightForVerticalType = 0;
    double heightForVerticalHeight1 = 0.0;
    double heightForVerticalHeight2 = 0.0;
    int32_t eavesEndingType = 0;
    int32_t ridgeEndingType = 0;
    OptionalText optionalText;
};

// The attributes of one layer in four lists of (host attribute number, value), each in
// the order in which the pairs were added.
struct AttributeRecord {
    std::vector<std::pair<int32_t, int32_t>> intAttributes;
    std::vector<std::pair<int32_t, std::wstring>> stringAttributes;
    std::vector<std::pair<int32_t, double>> doubleAttributes;
    std::vector<std::pair<int32_t, int32_t>> enumAttributes;
};

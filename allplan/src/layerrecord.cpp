#include "layerrecord.h"

LayerRecord::LayerRecord()
    : areaPaintStyle(CNOI_ArchAreaPaintStyle::CreateObj()),
      architectureStyle(CNOI_ArchitectureStyle::CreateObj()),
      heightDefinitionStyle(CNOI_HeightDefinitionStyle::CreateObj()),
      commonStyle(CNOI_CommonStyle::CreateObj()) {
    commonStyle->Init();
    commonStyle->InitLayer();
    commonStyle->Stroke(1);
    commonStyle->Pen(1);
    architectureStyle->Priority(100);
    colorIndex = 1;
    areaPaintStyle->BackgroundColorId(0);
    areaPaintStyle->Id(1);
    areaPaintStyle->AreaPaintStyleFlag(CNOI_EnumAreaPaintStyleFlag(1));
}

LayerRecord::LayerRecord(LayerRecord&& other) noexcept
    : areaPaintStyle(other.areaPaintStyle),
      architectureStyle(other.architectureStyle),
      thickness(other.thickness),
      heightDefinitionStyle(other.heightDefinitionStyle),
      layerCode(other.layerCode),
      layerValue1(other.layerValue1),
      layerValue2(other.layerValue2),
      commonStyle(other.commonStyle),
      colorIndex(other.colorIndex),
      codeText(std::move(other.codeText)),
      text1(std::move(other.text1)),
      text2(std::move(other.text2)),
      text3(std::move(other.text3)),
      text4(std::move(other.text4)),
      text5(std::move(other.text5)),
      structuralAnalysisMaterial(std::move(other.structuralAnalysisMaterial)),
      manufacturer(std::move(other.manufacturer)),
      shortDescription(std::move(other.shortDescription)),
      compositionName(std::move(other.compositionName)),
      buildingType(other.buildingType),
      heightForVerticalType(other.heightForVerticalType),
      heightForVerticalHeight1(other.heightForVerticalHeight1),
      heightForVerticalHeight2(other.heightForVerticalHeight2),
      eavesEndingType(other.eavesEndingType),
      ridgeEndingType(other.ridgeEndingType),
      optionalText{other.optionalText.isSet, std::move(other.optionalText.text)} {}

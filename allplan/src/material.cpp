// The material handler: one material object of the page into a LayerRecord.
#include "material.h"

#include <rapidjson/document.h>

#include "browserlink/jsonnumbers.h"
#include "constants.h"
#include "handlers.h"
#include "log.h"

namespace {

using rapidjson::Value;

struct PaletteColor {
    int red, green, blue;
};

constexpr PaletteColor kPalette[16] = {
    {255, 255, 255}, {0, 0, 0},       {255, 255, 0},   {0, 255, 255},  {0, 255, 0},    {255, 0, 255},
    {255, 0, 0},     {0, 0, 255},     {255, 128, 0},   {240, 240, 180}, {220, 255, 100}, {200, 200, 50},
    {200, 150, 50},  {200, 100, 50},  {150, 100, 50},  {130, 30, 180},
};

// A member that is an object, else null; null when object is.
const Value* objectMember(const Value* object, const char* name) {
    return object ? JsonObject(*object, name) : nullptr;
}

std::wstring wideText(const Value& value) {
    return utf8ToWString(std::string(value.GetString(), value.GetStringLength()));
}

// Each applies a key of the group when it reads; anything else is skipped.
template <class Apply>
void withInt(const Value& group, const char* key, Apply apply) {
    int32_t number = 0;
    if (const Value* value = JsonMember(group, key); value && getJsonInt(*value, number)) apply(number);
}
template <class Apply>
void withDouble(const Value& group, const char* key, Apply apply) {
    double number = 0.0;
    if (const Value* value = JsonMember(group, key); value && getJsonDouble(*value, number)) apply(number);
}
template <class Apply>
void withText(const Value& group, const char* key, Apply apply) {
    if (const Value* value = JsonMember(group, key); value && value->IsString()) apply(wideText(*value));
}

void readPaintStyle(const Value& group, LayerRecord& record) {
    auto& style = record.areaPaintStyle;
    withInt(group, "AreaPaintStyleFlag", [&](int32_t v) { style->AreaPaintStyleFlag(CNOI_EnumAreaPaintStyleFlag(v)); });
    withInt(group, "Id", [&](int32_t v) { style->Id(static_cast<unsigned>(v)); });
    withInt(group, "BackgroundColorId", [&](int32_t v) {
        style->BackgroundColorId(static_cast<unsigned>(v));
        LogFormat("Color is set directly as byte %d.", v);
    });
}

void readArchitectureStyle(const Value& group, LayerRecord& record) {
    auto& style = record.architectureStyle;
    withInt(group, "BillingCategory", [&](int32_t v) { style->BillingCategory(v); });
    withInt(group, "Craft", [&](int32_t v) { style->Craft(v); });
    withInt(group, "Priority", [&](int32_t v) { style->Priority(v); });
    withText(group, "Material", [&](const std::wstring& v) { style->Material(v); });
}

void readMetadata(const Value& group, LayerRecord& record) {
    withText(group, "codeText", [&](std::wstring v) { record.codeText = std::move(v); });
    std::wstring* texts[5] = {&record.text1, &record.text2, &record.text3, &record.text4, &record.text5};
    const char* keys[5] = {"text1", "text2", "text3", "text4", "text5"};
    for (int i = 0; i < 5; ++i) withText(group, keys[i], [&](std::wstring v) { *texts[i] = std::move(v); });
    withText(group, "structuralAnalysisMaterial", [&](std::wstring v) { record.structuralAnalysisMaterial = std::move(v); });
    withInt(group, "buildingType", [&](int32_t v) { record.buildingType = v; });
}

void readVerticalCover(const Value& group, LayerRecord& record) {
    withInt(group, "heightForVerticalType", [&](int32_t v) { record.heightForVerticalType = v; });
    withDouble(group, "heightForVerticalHeight1", [&](double v) { record.heightForVerticalHeight1 = v; });
    withDouble(group, "heightForVerticalHeight2", [&](double v) { record.heightForVerticalHeight2 = v; });
}

void readRoof(const Value& group, LayerRecord& record) {
    withInt(group, "eavesEndingType", [&](int32_t v) { record.eavesEndingType = v; });
    withInt(group, "ridgeEndingType", [&](int32_t v) { record.ridgeEndingType = v; });
}

void readCommonStyle(const Value& group, LayerRecord& record) {
    withInt(group, "Layer", [&](int32_t v) { record.commonStyle->Layer(v); });
}

// The groups under "plugin_data"."Allplan", in the order they are read.
constexpr struct {
    const char* name;
    void (*read)(const Value& group, LayerRecord& record);
} kGroups[] = {
    {"paintStyle", readPaintStyle},     {"architectureStyle", readArchitectureStyle},
    {"commonStyle", readCommonStyle},   {"metadata", readMetadata},
    {"forVerticalCover", readVerticalCover}, {"forRoof", readRoof},
};

}  // namespace

int32_t nearestPaletteColor(uint32_t color) {
    const int red = static_cast<int>((color >> 16) & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>(color & 0xFF);
    LogFormat("Colort RGB(%d, %d, %d)", red, green, blue);
    double best = 1195075.0;
    int32_t winner = 0;
    for (int32_t i = 0; i < 16; ++i) {
        const PaletteColor& p = kPalette[i];
        const double distance = static_cast<double>((p.red - red) * (p.red - red) +
                                                    (p.green - green) * (p.green - green) +
                                                    (p.blue - blue) * (p.blue - blue));
        if (best > distance) {
            best = distance;
            winner = i;
        }
    }
    const PaletteColor& w = kPalette[winner];
    LogFormat("Winner RGB(%d, %d, %d)", w.red, w.green, w.blue);
    return winner;
}

double minimumLayerThickness(double thickness, const std::string& materialType) {
    if (materialType == MaterialTypes::Wall || materialType == MaterialTypes::RoofCovering)
        return 1.0 > thickness ? 1.0 : thickness;
    return thickness;
}

bool checkMaterialNames(const Value& material, const std::string& at) {
    const Value* data = objectMember(&material, "data");
    if (!data) return true;
    const Value* style = objectMember(objectMember(objectMember(data, "plugin_data"), "Allplan"), "architectureStyle");
    const struct {
        const Value* text;
        const char* path;
    } names[] = {
        {JsonString(*data, "nazev"), "\"data\".\"nazev\""},
        {style ? JsonString(*style, "Material") : nullptr,
         "\"data\".\"plugin_data\".\"Allplan\".\"architectureStyle\".\"Material\""},
    };
    for (const auto& name : names)
        if (name.text && !CheckNameHoldsNoNul(*name.text, (at + name.path).c_str())) return false;
    return true;
}

AutomatonState parseMaterial(CommunicationAutomaton&, const rapidjson::Value& document, std::string& reply,
                             LayerRecord& record) {
    if (!document.IsObject()) return FAIL;
    const Value* data = objectMember(&document, "data");
    if (!data) return FAIL;
    const Value* name = JsonMember(*data, "nazev");
    if (!name || !name->IsString() || !checkMaterialNames(document, "")) return FAIL;
    record.architectureStyle->Material(wideText(*name));

    if (const Value* id = JsonMember(*data, "id"); id && id->IsInt()) record.codeText = std::to_wstring(id->GetInt());

    const Value* allplan = objectMember(objectMember(data, "plugin_data"), "Allplan");
    if (!allplan) return END;
    for (const auto& group : kGroups)
        if (const Value* value = objectMember(allplan, group.name)) group.read(*value, record);

    const Value* color = JsonMember(*data, "color");
    if (color && color->IsString()) {
        uint32_t number = 0;
        if (getJsonHexColor(*color, number)) {
            LogFormat("Given color %x", number);
            record.colorIndex = nearestPaletteColor(number);
        }
    } else {
        LogFormat("data.color is not set");
    }
    LogFormat("Layer parsed");
    reply.clear();
    return END;
}

#include "MaterialHandler.h"

#include <cstdio>
#include <cstring>

#include "AttributeNames.h"
#include "BuildVersion.h"
#include "FillDefinition.h"
#include "PageData.h"
#include "Report.h"
#include "browserlink/jsonnumbers.h"

namespace {

using rapidjson::Value;

// A colour text "#%x" as components 0 to 1, logged; false leaves the colour as it was.
bool ReadColor(const Value& text, API_RGBColor& color) {
    uint32_t c = 0;
    if (!getJsonHexColor(text, c)) return false;
    color = {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
    WriteReport("cols %s\ncolh  %x\n%f %f %f", text.GetString(), static_cast<unsigned>(c), color.f_red,
                color.f_green, color.f_blue);
    return true;
}

void ReadRecord(const Value& data, const Value* pluginData, BuildingMaterialRecord& record) {
    if (const Value* v = JsonString(data, "popis")) record.description = HostText(v->GetString());
    if (const Value* v = JsonString(data, "vyrobce")) record.manufacturer = HostText(v->GetString());
    const Value* id = JsonMember(data, "id");
    if (id != nullptr && id->IsInt()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", id->GetInt());
        record.identifier = GS::UniString(text, CC_Default);
    }
    const Value* archicad = pluginData != nullptr ? JsonObject(*pluginData, "archicad") : nullptr;
    if (archicad == nullptr) return;
    if (const Value* priority = JsonMember(*archicad, "intersection_priority"))
        getJsonInt(*priority, record.intersectionPriority);
    const Value* collisions = JsonMember(*archicad, "collisions_participate");
    if (collisions != nullptr && collisions->IsBool()) record.collisionFlag = !collisions->GetBool();
}

}  // namespace

bool CheckMaterialNames(const Value& document, const std::string& at) {
    const Value* data = JsonObject(document, "data");
    if (data == nullptr) return true;
    const Value* pluginData = JsonObject(*data, "plugin_data");
    const Value* pattern = pluginData != nullptr ? JsonObject(*pluginData, "ArchicadPattern") : nullptr;
    const Value* fill = pattern != nullptr ? JsonObject(*pattern, "archicad_data") : nullptr;
    // The surface is named by "SurfacePatternName" when "color" is a string, else by "color".
    const Value* color = JsonString(*data, "color");
    const Value* surface = color != nullptr && pluginData != nullptr ? JsonString(*pluginData, "SurfacePatternName") : nullptr;
    const struct {
        const Value* text;
        const char* path;
    } names[] = {
        {JsonString(*data, "nazev"), "\"data\".\"nazev\""},
        {fill != nullptr ? JsonString(*fill, "name") : nullptr,
         "\"data\".\"plugin_data\".\"ArchicadPattern\".\"archicad_data\".\"name\""},
        {surface != nullptr ? surface : color,
         surface != nullptr ? "\"data\".\"plugin_data\".\"SurfacePatternName\"" : "\"data\".\"color\""},
    };
    for (const auto& name : names)
        if (name.text != nullptr && !CheckNameHoldsNoNul(*name.text, (at + name.path).c_str())) return false;
    return true;
}

AutomatonState parseMaterial(CommunicationAutomaton& automaton, const Value& document, std::string& reply) {
    BuildingMaterialRecord record;
    Int16 found = -1;
    const Value* data = JsonObject(document, "data");
    const Value* nazev = data != nullptr ? JsonString(*data, "nazev") : nullptr;
    if (nazev == nullptr || !CheckMaterialNames(document, "")) return FAIL;
    const Value* pluginData = JsonObject(*data, "plugin_data");

    // Both names the host will hold are measured before the first host call.
    const GS::UniString name = HostText(nazev->GetString());
    const std::string nameBytes = HostBytes(name);
    const Value* color = JsonString(*data, "color");
    GS::UniString surfaceName = HostText("AlmostWhite Surface");
    if (color != nullptr) {
        surfaceName = HostText("Povrch ") + HostText(color->GetString());
        if (const Value* v = pluginData != nullptr ? JsonString(*pluginData, "SurfacePatternName") : nullptr)
            surfaceName = HostText(v->GetString());
    }
    const std::string surfaceBytes = HostBytes(surfaceName);
    if (!CheckAttributeName(nameBytes.c_str()) || !CheckAttributeName(surfaceBytes.c_str())) return FAIL;

    NameAnswer answer = NoAnswer;
    if (SearchAttributeByName(automaton, API_BuildingMaterialID, nameBytes.c_str(), found) &&
        !ReadNameAnswer(document, answer))
        return ASK;

    ReadRecord(*data, pluginData, record);
    PhysicalValues physical;
    JsonNumber(*data, "lambdad", physical.thermalConductivity);
    JsonNumber(*data, "rodn", physical.density);
    JsonNumber(*data, "cdn", physical.heatCapacity);

    const Value* pattern = pluginData != nullptr ? JsonObject(*pluginData, "ArchicadPattern") : nullptr;
    const Value* fillDefinition = pattern != nullptr ? JsonObject(*pattern, "archicad_data") : nullptr;
    GS::UniString fillName;
    if (const Value* fill = fillDefinition != nullptr ? JsonString(*fillDefinition, "name") : nullptr) {
        WriteReport("In condition of AC fill");
        fillName = HostText(fill->GetString());
        WriteReport("Found AC fill '%s'", HostBytes(fillName).c_str());
    }

    API_RGBColor surfaceColor = {0.98, 0.98, 0.98};
    if (color != nullptr) ReadColor(*color, surfaceColor);

    API_RGBColor penColor = {0, 0, 0};
    if (const Value* v = pluginData != nullptr ? JsonString(*pluginData, "CutPatternColor") : nullptr)
        ReadColor(*v, penColor);
    const Int16 pen = FindClosestPen(penColor);
    WriteReport("Data parsed");
    reply.clear();

    Int16 fill = 0;
    bool haveFill = false;
    if (!fillName.IsEmpty()) {
        const std::string fillBytes = HostBytes(fillName);
        haveFill = SearchAttributeByName(automaton, API_FilltypeID, fillBytes.c_str(), fill) ||
                   (CreateFill(*fillDefinition) &&
                    SearchAttributeByName(automaton, API_FilltypeID, fillBytes.c_str(), fill));
    }
    if (!haveFill && !CreateEmptyFill(automaton, fill)) {
        WriteReport("Something is not ok.");
        return FAIL;
    }

    Int16 surface = 0;
    if (!SearchAttributeByName(automaton, API_MaterialID, surfaceBytes.c_str(), surface) &&
        !CreateSurface(automaton, surfaceBytes.c_str(), surfaceColor, surface)) {
        WriteReport("Something is not ok.");
        return FAIL;
    }

    const CreateNamed create = [&](const GS::UniString& materialName) {
        return CreateBuildingMatreial(automaton, materialName, fill, pen, surface, record, physical);
    };
    const int result = ApplyNameAnswer(answer, API_BuildingMaterialID, found, name, create(name), create);
    return result == Created ? END : FAIL;
}

Int16 FindClosestPen(const API_RGBColor& color) {
    WriteReport("Searching for pen with the closest color.");
    Int32 count = 0;
    if (ACAPI_Attribute_GetNum(API_PenID, &count) != NoError || count < 1) return 1;
    double best = 3.1;  // above the largest squared distance: the first readable pen is taken
    Int16 result = 1;
    const Int32 last = count < 32767 ? count : 32767;
    for (Int32 i = 1; i <= last; ++i) {
        API_Attribute pen = ClearedAttribute(API_PenID);
        pen.header.index = static_cast<Int16>(i);
        if (ACAPI_Attribute_Get(&pen) != NoError) continue;
        const double r = color.f_red - pen.pen.rgb.f_red;
        const double g = color.f_green - pen.pen.rgb.f_green;
        const double b = color.f_blue - pen.pen.rgb.f_blue;
        const double d = r * r + g * g + b * b;
        if (d < best) {
            best = d;
            result = static_cast<Int16>(i);
        }
    }
    return result;
}

bool CreateSurface(CommunicationAutomaton&, const char* name, const API_RGBColor& color, Int16& index) {
    index = -1;
    if (!CheckAttributeName(name)) return false;
    API_Attribute surface = ClearedAttribute(API_MaterialID);
    CHCopyC(name, surface.header.name);
    // The same settings for every surface of the add-on; only the colour is the material's.
    API_MaterialType& m = surface.material;
    m.ambientPc = 63;
    m.diffusePc = 85;
    m.specularPc = 35;
    m.shine = 100;
    m.surfaceRGB = color;
    m.specularRGB = {1.0, 1.0, 1.0};
    m.emissionAtt = 65;
    m.ifill = -1;
    const GSErrCode err = ACAPI_Attribute_Create(&surface, nullptr);
    if (err == NoError) {
        WriteReport("Surface 1 uspesne vytvoren index %d", surface.header.index);
    } else if (err == APIERR_ATTREXIST) {
        WriteReport("Surface already exists %d.", surface.header.index);
    } else {
        WriteReport("Surface 1 nebyl uspesne vytvoren");
        return false;
    }
    index = surface.header.index;
    return true;
}

bool CreateEmptyFill(CommunicationAutomaton&, Int16& index) {
    API_Attribute fill = ClearedAttribute(API_FilltypeID);
    API_AttributeDef defs;
    std::memset(&defs, 0, sizeof defs);
    fill.header.flags = 15;
    CHCopyC(HostBytes(HostText("Pozadí")).c_str(), fill.header.name);
    fill.filltype.subType = APIFill_Empty;
    GSErrCode err = ACAPI_Attribute_Create(&fill, &defs);
    if (err == APIERR_ATTREXIST) err = NoError;
    ACAPI_DisposeAttrDefsHdls(&defs);
    if (err != NoError) {
        WriteReport_Err("Error while creating the empty fill", err);
        return false;
    }
    WriteReport("The empty fill \"Pozadi\" was created successfully!");
    index = fill.header.index;
    return true;
}

int CreateBuildingMatreial(CommunicationAutomaton&, const GS::UniString& name, Int16 fill, Int16 pen,
                           Int16 surface, const BuildingMaterialRecord& record,
                           const PhysicalValues& physical) {
    const std::string nameBytes = HostBytes(name);
    if (!CheckAttributeName(nameBytes.c_str())) return CreationFailed;
    API_Attribute material = ClearedAttribute(API_BuildingMaterialID);
    CHCopyC(nameBytes.c_str(), material.header.name);
    Int32 dialogPriority = record.intersectionPriority;
    Int32 priority = 0;
    ACAPI_Goodies(APIAny_UI2ElemPriorityID, &dialogPriority, &priority);

    GS::UniString identifier = record.identifier;
    GS::UniString manufacturer = record.manufacturer;
    GS::UniString description = record.description;
    API_BuildingMaterialType& bm = material.buildingMaterial;
    bm.id = &identifier;
    bm.manufacturer = &manufacturer;
    bm.description = &description;
    bm.connPriority = priority;
    bm.cutFill = fill;
    bm.cutFillPen = pen;
    bm.cutFillBackgroundPen = -1;
    bm.cutSurface = surface;
    bm.thermalConductivity = physical.thermalConductivity;
    bm.density = physical.density;
    bm.heatCapacity = physical.heatCapacity;
    bm.showUncutLines = true;
    bm.excludedFromCollisionDetection = record.collisionFlag;

    const GSErrCode err = ACAPI_Attribute_Create(&material, nullptr);
    if (err == APIERR_ATTREXIST || err == APIERR_NAMEALREADYUSED) {
        WriteReport("CreateBuildingMatreial - Material already exists, id=%d.", material.header.index);
        return NameTaken;
    }
    if (err == NoError) return Created;
    WriteReport_Err("Error occured during creation of the new Building Material", err);
    return CreationFailed;
}

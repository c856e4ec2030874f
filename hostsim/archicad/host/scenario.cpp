#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "charset/charset.h"
#include "browserlink/settings.h"
#include "platform/os.h"
#include "hostmodel.h"

namespace fs = std::filesystem;

namespace achost {
namespace {

using rapidjson::Value;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

[[noreturn]] void fail(const std::string& what) { throw ScenarioError(what); }

// ---- reading the scenario -------------------------------------------------------------------

const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string text(const Value& object, const char* name, const std::string& fallback = "") {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsString()) fail(std::string("\"") + name + "\" must be a string");
    return std::string(v->GetString(), v->GetStringLength());
}

double number(const Value& object, const char* name, double fallback = 0) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsNumber()) fail(std::string("\"") + name + "\" must be a number");
    return v->GetDouble();
}

int integer(const Value& object, const char* name, int fallback = 0) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsInt()) fail(std::string("\"") + name + "\" must be an integer");
    return v->GetInt();
}

bool flag(const Value& object, const char* name, bool fallback = false) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsBool()) fail(std::string("\"") + name + "\" must be true or false");
    return v->GetBool();
}

const Value* array(const Value& object, const char* name) {
    const Value* v = member(object, name);
    if (v != nullptr && !v->IsArray()) fail(std::string("\"") + name + "\" must be an array");
    return v;
}

API_Guid guidOf(const std::string& textGuid) {
    API_Guid guid{};
    if (!APIGuidFromString(textGuid.c_str(), &guid)) fail("bad guid \"" + textGuid + "\"");
    return guid;
}

// "#RRGGBB" or [r, g, b] with components from 0 to 1.
API_RGBColor colorOf(const Value& object, const char* name, API_RGBColor fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (v->IsString() && v->GetStringLength() == 7 && v->GetString()[0] == '#') {
        const unsigned long c = std::strtoul(v->GetString() + 1, nullptr, 16);
        return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
    }
    if (v->IsArray() && v->Size() == 3 && (*v)[0].IsNumber() && (*v)[1].IsNumber() &&
        (*v)[2].IsNumber())
        return {(*v)[0].GetDouble(), (*v)[1].GetDouble(), (*v)[2].GetDouble()};
    fail(std::string("\"") + name + "\" must be \"#RRGGBB\" or [r, g, b]");
}

HostAttribute& addAttribute(HostModel& model, int type, const Value& entry, const std::string& fallbackName) {
    std::vector<HostAttribute>& list = model.attributes[type];
    HostAttribute a;
    a.name = text(entry, "name", fallbackName);
    a.deleted = flag(entry, "deleted");
    a.record.header.typeID = static_cast<API_AttrTypeID>(type);
    a.record.header.index = static_cast<Int16>(list.size() + 1);
    a.record.header.flags = static_cast<Int16>(integer(entry, "flags"));
    a.record.header.guid = model.newGuid();
    const std::string bytes = utf8ToHostBytes(a.name);
    std::memcpy(a.record.header.name, bytes.data(), bytes.size() < API_NameLen ? bytes.size() : API_NameLen - 1);
    list.push_back(std::move(a));
    return list.back();
}

template <typename T>
void putBlock(HostAttribute& a, size_t slot, const std::vector<T>& items) {
    const char* bytes = reinterpret_cast<const char*>(items.data());
    a.blocks[slot].assign(bytes, bytes + items.size() * sizeof(T));
}

void loadAttributes(HostModel& model, const Value& attributes) {
    const Value* pens = array(attributes, "pens");
    if (pens == nullptr) {
        // A project's pen table: pen 1 black, the others spread over the colour cube.
        for (int i = 1; i <= 255; ++i) {
            Value none(rapidjson::kObjectType);
            HostAttribute& a = addAttribute(model, API_PenID, none, "Pen " + std::to_string(i));
            a.record.pen.rgb = i == 1 ? API_RGBColor{0, 0, 0}
                                      : API_RGBColor{((i * 53) % 256) / 255.0, ((i * 97) % 256) / 255.0,
                                                     ((i * 151) % 256) / 255.0};
            a.record.pen.width = 0.18;
        }
    } else {
        for (const Value& entry : pens->GetArray()) {
            HostAttribute& a = addAttribute(model, API_PenID, entry,
                                            "Pen " + std::to_string(model.attributes[API_PenID].size() + 1));
            a.record.pen.rgb = colorOf(entry, "color", {0, 0, 0});
            a.record.pen.width = number(entry, "width", 0.18);
        }
    }
    if (const Value* fills = array(attributes, "fills")) {
        for (const Value& entry : fills->GetArray()) {
            HostAttribute& a = addAttribute(model, API_FilltypeID, entry, "");
            API_FilltypeType& f = a.record.filltype;
            f.subType = static_cast<API_FillSubtype>(integer(entry, "subtype", APIFill_Solid));
            f.bitPattern = std::strtoull(text(entry, "bitPattern", "0").c_str(), nullptr, 16);
            f.hXSpac = number(entry, "hXSpac");
            f.hYSpac = number(entry, "hYSpac");
            f.hAngle = number(entry, "hAngle");
            f.percent = number(entry, "percent");
            if (const Value* lines = array(entry, "lines")) {
                std::vector<API_FillLine> items;
                std::vector<double> parts;
                for (const Value& line : lines->GetArray()) {
                    API_FillLine l{};
                    l.lFreq = number(line, "lFreq");
                    l.lDir = number(line, "lDir");
                    l.lOffsetLine = number(line, "lOffsetLine");
                    l.lOffset = {number(line, "lOffsetX"), number(line, "lOffsetY")};
                    l.lPartOffs = static_cast<Int32>(parts.size());
                    if (const Value* lengths = array(line, "parts"))
                        for (const Value& length : lengths->GetArray())
                            if (length.IsNumber()) parts.push_back(length.GetDouble());
                    l.lPartNumb = static_cast<UInt16>(parts.size() - static_cast<size_t>(l.lPartOffs));
                    items.push_back(l);
                }
                f.linNumb = static_cast<Int32>(items.size());
                putBlock(a, 0, items);
                putBlock(a, 1, parts);
            }
        }
    }
    if (const Value* surfaces = array(attributes, "surfaces")) {
        for (const Value& entry : surfaces->GetArray()) {
            HostAttribute& a = addAttribute(model, API_MaterialID, entry, "");
            a.record.material.surfaceRGB = colorOf(entry, "color", {0.98, 0.98, 0.98});
            a.record.material.ifill = -1;
        }
    }
    if (const Value* materials = array(attributes, "buildingMaterials")) {
        for (const Value& entry : materials->GetArray()) {
            HostAttribute& a = addAttribute(model, API_BuildingMaterialID, entry, "");
            API_BuildingMaterialType& bm = a.record.buildingMaterial;
            a.bmId = charset::fromUtf8(text(entry, "id"));
            a.bmManufacturer = charset::fromUtf8(text(entry, "manufacturer"));
            a.bmDescription = charset::fromUtf8(text(entry, "description"));
            bm.connPriority = integer(entry, "connPriority");
            bm.cutFill = static_cast<Int16>(integer(entry, "cutFill", 1));
            bm.cutFillPen = static_cast<Int16>(integer(entry, "cutFillPen", 1));
            bm.cutFillBackgroundPen = static_cast<Int16>(integer(entry, "cutFillBackgroundPen", -1));
            bm.cutSurface = static_cast<Int16>(integer(entry, "cutSurface", 1));
            bm.thermalConductivity = number(entry, "thermalConductivity");
            bm.density = number(entry, "density");
            bm.heatCapacity = number(entry, "heatCapacity");
            bm.showUncutLines = flag(entry, "showUncutLines");
            bm.excludedFromCollisionDetection = flag(entry, "excludedFromCollisionDetection");
        }
    }
    if (const Value* composites = array(attributes, "composites")) {
        for (const Value& entry : composites->GetArray()) {
            HostAttribute& a = addAttribute(model, API_CompWallID, entry, "");
            std::vector<API_CWallComponent> layers;
            double total = 0;
            if (const Value* list = array(entry, "layers")) {
                for (const Value& layer : list->GetArray()) {
                    API_CWallComponent c{};
                    c.buildingMaterial = static_cast<Int16>(integer(layer, "buildingMaterial", 1));
                    c.framePen = static_cast<Int16>(integer(layer, "framePen", 27));
                    c.flagBits = static_cast<Int16>(integer(layer, "flags"));
                    c.fillThick = number(layer, "thickness", 0.1);
                    total += c.fillThick;
                    layers.push_back(c);
                }
            }
            std::vector<API_CWallLineComponent> lines(layers.size() + 1, API_CWallLineComponent{});
            for (size_t i = 0; i < lines.size(); ++i)
                lines[i].linePen = (i == 0 || i == layers.size()) ? 27 : 67;
            a.record.compWall.nComps = static_cast<Int16>(layers.size());
            a.record.compWall.totalThick = number(entry, "totalThickness", total);
            putBlock(a, 9, layers);
            putBlock(a, 10, lines);
        }
    }
}

API_ElemTypeID typeFromValue(const Value* v) {
    if (v == nullptr) fail("an element needs a \"type\"");
    if (v->IsInt()) return static_cast<API_ElemTypeID>(v->GetInt());
    static const struct {
        const char* name;
        API_ElemTypeID type;
    } kTypes[] = {{"wall", API_WallID},     {"column", API_ColumnID}, {"beam", API_BeamID},
                  {"object", API_ObjectID}, {"slab", API_SlabID},     {"roof", API_RoofID},
                  {"mesh", API_MeshID},     {"label", API_LabelID},   {"zone", API_ZoneID},
                  {"section", API_SectElemID}, {"shell", API_ShellID}};
    if (v->IsString())
        for (const auto& t : kTypes)
            if (std::strcmp(v->GetString(), t.name) == 0) return t.type;
    fail("unknown element type");
}

API_ElemTypeID elementTypeOf(const Value& entry) { return typeFromValue(member(entry, "type")); }

API_ModelElemStructureType structureOf(const Value& entry) {
    const std::string kind = text(entry, "structure", "basic");
    if (kind == "basic") return API_BasicStructure;
    if (kind == "composite") return API_CompositeStructure;
    if (kind == "profile") return API_ProfileStructure;
    fail("\"structure\" must be \"basic\", \"composite\" or \"profile\"");
}

void loadElements(HostModel& model, const Value& elements) {
    for (const Value& entry : elements.GetArray()) {
        HostElement e;
        API_Element& r = e.record;
        r.header.typeID = elementTypeOf(entry);
        r.header.guid = member(entry, "guid") ? guidOf(text(entry, "guid")) : model.newGuid();
        if (model.element(r.header.guid) != nullptr) fail("duplicate element guid");
        e.unreadable = flag(entry, "unreadable");
        e.deleted = flag(entry, "deleted");
        e.database = model.currentDatabase;
        const API_ModelElemStructureType structure = structureOf(entry);
        const Int16 composite = static_cast<Int16>(integer(entry, "composite"));
        const Int16 material = static_cast<Int16>(integer(entry, "buildingMaterial", 1));
        const double thickness = number(entry, "thickness", 0.3);
        switch (r.header.typeID) {
            case API_WallID:
                r.wall = {r.header, structure, composite, material, thickness};
                break;
            case API_SlabID:
                r.slab = {r.header, structure, composite, material, thickness};
                break;
            case API_RoofID:
                r.roof = {r.header, {structure, composite, material, thickness}};
                break;
            case API_ShellID:
                r.shell = {r.header, {structure, composite, material, thickness}};
                break;
            case API_SectElemID: {
                const Value* parentType = member(entry, "parentType");
                r.sectElem.parentID = parentType ? typeFromValue(parentType) : API_WallID;
                r.sectElem.parentGuid = guidOf(text(entry, "parentGuid"));
                break;
            }
            default: break;
        }
        if (const Value* list = array(entry, "ifcAttributes"))
            for (const Value& a : list->GetArray())
                e.ifcAttributes.push_back({text(a, "name"), text(a, "type", "IfcLabel"),
                                           text(a, "value"), flag(a, "hasValue", true)});
        if (const Value* list = array(entry, "ifcProperties")) {
            for (const Value& p : list->GetArray()) {
                HostIfcProperty property;
                property.set = text(p, "set");
                property.name = text(p, "name");
                property.valueType = text(p, "valueType", "IfcLabel");
                const Value* value = member(p, "value");
                if (value != nullptr && value->IsBool()) {
                    property.primitiveType = API_IFCPropertyAnyValueBooleanType;
                    property.boolValue = value->GetBool();
                } else if (value != nullptr && value->IsNumber()) {
                    property.primitiveType = API_IFCPropertyAnyValueRealType;
                    property.doubleValue = value->GetDouble();
                } else {
                    property.primitiveType = API_IFCPropertyAnyValueStringType;
                    property.stringValue = text(p, "value");
                }
                e.ifcProperties.push_back(property);
            }
        }
        model.elements.push_back(e);
    }
}

void loadModel(HostModel& model, const Value& root) {
    const Value* m = member(root, "model");
    Value empty(rapidjson::kObjectType);
    const Value& modelValue = m != nullptr ? *m : empty;
    if (!modelValue.IsObject()) fail("\"model\" must be an object");
    const Value* attributes = member(modelValue, "attributes");
    loadAttributes(model, attributes != nullptr ? *attributes : empty);
    if (const Value* elements = array(modelValue, "elements")) loadElements(model, *elements);
    if (const Value* failing = array(modelValue, "failingElementLists"))
        for (const Value& type : failing->GetArray()) model.failingElementLists.insert(typeFromValue(&type));
    if (const Value* selection = array(modelValue, "selection"))
        for (const Value& guid : selection->GetArray())
            model.selection.push_back(guidOf(guid.IsString() ? guid.GetString() : ""));
    if (const Value* preferences = member(modelValue, "preferences")) {
        model.hasPreferences = true;
        model.preferencesVersion = integer(*preferences, "version", 2);
        const std::string bytes = utf8ToHostBytes(text(*preferences, "text"));
        model.preferences.assign(bytes.begin(), bytes.end());
        if (flag(*preferences, "terminated", true)) model.preferences.push_back('\0');
    }
}

// ---- writing the state -----------------------------------------------------------------------

void writeString(Writer& w, const std::string& utf8) {
    w.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void writeKey(Writer& w, const char* key) { w.Key(key); }
// A number that JSON cannot hold (NaN, infinity) is written as null.
void writeNumber(Writer& w, double value) {
    if (std::isfinite(value))
        w.Double(value);
    else
        w.Null();
}

// One member: its key and its value.
void putInt(Writer& w, const char* key, int value) {
    w.Key(key);
    w.Int(value);
}
void putUint(Writer& w, const char* key, unsigned value) {
    w.Key(key);
    w.Uint(value);
}
void putBool(Writer& w, const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
}
void putNumber(Writer& w, const char* key, double value) {
    w.Key(key);
    writeNumber(w, value);
}
void putString(Writer& w, const char* key, const std::string& utf8) {
    w.Key(key);
    writeString(w, utf8);
}

void writeColor(Writer& w, const API_RGBColor& c) {
    w.StartArray();
    writeNumber(w, c.f_red);
    writeNumber(w, c.f_green);
    writeNumber(w, c.f_blue);
    w.EndArray();
}

template <typename T>
std::vector<T> blockItems(const HostAttribute& a, size_t slot) {
    std::vector<T> items(a.blocks[slot].size() / sizeof(T));
    if (!items.empty()) std::memcpy(items.data(), a.blocks[slot].data(), items.size() * sizeof(T));
    return items;
}

void writeAttributeHead(Writer& w, const HostAttribute& a) {
    putInt(w, "index", a.record.header.index);
    putString(w, "name", a.name);
    putString(w, "guid", APIGuidToString(a.record.header.guid));
    putInt(w, "flags", a.record.header.flags);
    if (a.deleted) {
        putBool(w, "deleted", true);
    }
}

void writeAttribute(Writer& w, int type, const HostAttribute& a) {
    w.StartObject();
    writeAttributeHead(w, a);
    const API_Attribute& r = a.record;
    switch (type) {
        case API_PenID:
            writeKey(w, "color");
            writeColor(w, r.pen.rgb);
            putNumber(w, "width", r.pen.width);
            break;
        case API_FilltypeID: {
            putUint(w, "subtype", r.filltype.subType);
            char pattern[20];
            std::snprintf(pattern, sizeof pattern, "%llx", static_cast<unsigned long long>(r.filltype.bitPattern));
            writeKey(w, "bitPattern");
            w.String(pattern);
            putNumber(w, "hXSpac", r.filltype.hXSpac);
            putNumber(w, "hYSpac", r.filltype.hYSpac);
            putNumber(w, "hAngle", r.filltype.hAngle);
            putInt(w, "linNumb", r.filltype.linNumb);
            putInt(w, "hotNumb", r.filltype.hotNumb);
            putInt(w, "arcNumb", r.filltype.arcNumb);
            putInt(w, "filNumb", r.filltype.filNumb);
            putNumber(w, "percent", r.filltype.percent);
            writeKey(w, "lines");
            w.StartArray();
            for (const API_FillLine& l : blockItems<API_FillLine>(a, 0)) {
                w.StartObject();
                putNumber(w, "lFreq", l.lFreq);
                putNumber(w, "lDir", l.lDir);
                putNumber(w, "lOffsetLine", l.lOffsetLine);
                writeKey(w, "lOffset");
                w.StartArray();
                writeNumber(w, l.lOffset.x);
                writeNumber(w, l.lOffset.y);
                w.EndArray();
                putUint(w, "lPartNumb", l.lPartNumb);
                putInt(w, "lPartOffs", l.lPartOffs);
                w.EndObject();
            }
            w.EndArray();
            writeKey(w, "partLengths");
            w.StartArray();
            for (double d : blockItems<double>(a, 1)) writeNumber(w, d);
            w.EndArray();
            static const char* const kBlockNames[] = {"hotspots", "lineItems", "arcs", "solidFills",
                                                      "coords", "subPolys", "polyArcs"};
            static const size_t kBlockSizes[] = {sizeof(API_Coord), sizeof(API_SFill_Line),
                                                 sizeof(API_SFill_Arc), sizeof(API_SFill_SolidFill),
                                                 sizeof(API_Coord), sizeof(Int32), sizeof(API_PolyArc)};
            writeKey(w, "symbolBlocks");
            w.StartObject();
            for (size_t i = 0; i < 7; ++i) {
                putUint(w, kBlockNames[i], static_cast<unsigned>(a.blocks[2 + i].size() / kBlockSizes[i]));
            }
            w.EndObject();
            break;
        }
        case API_CompWallID: {
            putNumber(w, "totalThickness", r.compWall.totalThick);
            writeKey(w, "layers");
            w.StartArray();
            for (const API_CWallComponent& c : blockItems<API_CWallComponent>(a, 9)) {
                w.StartObject();
                putInt(w, "buildingMaterial", c.buildingMaterial);
                putInt(w, "framePen", c.framePen);
                putInt(w, "flags", c.flagBits);
                putNumber(w, "thickness", c.fillThick);
                w.EndObject();
            }
            w.EndArray();
            writeKey(w, "linePens");
            w.StartArray();
            for (const API_CWallLineComponent& l : blockItems<API_CWallLineComponent>(a, 10)) w.Int(l.linePen);
            w.EndArray();
            break;
        }
        case API_MaterialID: {
            const API_MaterialType& m = r.material;
            writeKey(w, "color");
            writeColor(w, m.surfaceRGB);
            writeKey(w, "settings");
            w.StartArray();
            for (Int16 v : {m.mtype, m.transpPc, m.ambientPc, m.diffusePc, m.specularPc, m.shine})
                w.Int(v);
            w.EndArray();
            writeKey(w, "specularColor");
            writeColor(w, m.specularRGB);
            writeKey(w, "emissionColor");
            writeColor(w, m.emissionRGB);
            putInt(w, "emissionAtt", m.emissionAtt);
            putInt(w, "ifill", m.ifill);
            putInt(w, "fillCol", m.fillCol);
            putInt(w, "transpAtt", m.transpAtt);
            break;
        }
        case API_BuildingMaterialID: {
            const API_BuildingMaterialType& bm = r.buildingMaterial;
            putString(w, "id", charset::toUtf8(a.bmId));
            putString(w, "manufacturer", charset::toUtf8(a.bmManufacturer));
            putString(w, "description", charset::toUtf8(a.bmDescription));
            putInt(w, "connPriority", bm.connPriority);
            putInt(w, "cutFill", bm.cutFill);
            putInt(w, "cutFillPen", bm.cutFillPen);
            putInt(w, "cutFillBackgroundPen", bm.cutFillBackgroundPen);
            putInt(w, "cutSurface", bm.cutSurface);
            putNumber(w, "thermalConductivity", bm.thermalConductivity);
            putNumber(w, "density", bm.density);
            putNumber(w, "heatCapacity", bm.heatCapacity);
            putBool(w, "showUncutLines", bm.showUncutLines);
            putBool(w, "excludedFromCollisionDetection", bm.excludedFromCollisionDetection);
            break;
        }
        default: break;
    }
    w.EndObject();
}

const char* structureName(API_ModelElemStructureType kind) {
    switch (kind) {
        case API_BasicStructure: return "basic";
        case API_CompositeStructure: return "composite";
        case API_ProfileStructure: return "profile";
    }
    return "?";
}

void writeStructure(Writer& w, API_ModelElemStructureType kind, Int16 composite, Int16 material,
                    double thickness) {
    writeKey(w, "structure");
    w.String(structureName(kind));
    putInt(w, "composite", composite);
    putInt(w, "buildingMaterial", material);
    putNumber(w, "thickness", thickness);
}

void writeElement(Writer& w, const HostElement& e) {
    const API_Element& r = e.record;
    w.StartObject();
    putString(w, "guid", APIGuidToString(r.header.guid));
    putInt(w, "type", r.header.typeID);
    switch (r.header.typeID) {
        case API_WallID:
            writeStructure(w, r.wall.modelElemStructureType, r.wall.composite, r.wall.buildingMaterial,
                           r.wall.thickness);
            break;
        case API_SlabID:
            writeStructure(w, r.slab.modelElemStructureType, r.slab.composite, r.slab.buildingMaterial,
                           r.slab.thickness);
            break;
        case API_RoofID:
        case API_ShellID: {
            const API_ShellBaseType& s = r.header.typeID == API_RoofID ? r.roof.shellBase : r.shell.shellBase;
            writeStructure(w, s.modelElemStructureType, s.composite, s.buildingMaterial, s.thickness);
            break;
        }
        case API_SectElemID:
            putInt(w, "parentType", r.sectElem.parentID);
            putString(w, "parentGuid", APIGuidToString(r.sectElem.parentGuid));
            break;
        default: break;
    }
    putInt(w, "changes", e.changes);
    if (e.unreadable) {
        putBool(w, "unreadable", true);
    }
    if (e.deleted) {
        putBool(w, "deleted", true);
    }
    writeKey(w, "ifcAttributes");
    w.StartArray();
    for (const HostIfcAttribute& a : e.ifcAttributes) {
        w.StartObject();
        putString(w, "name", a.name);
        putString(w, "type", a.type);
        putString(w, "value", a.value);
        putBool(w, "hasValue", a.hasValue);
        w.EndObject();
    }
    w.EndArray();
    writeKey(w, "ifcProperties");
    w.StartArray();
    for (const HostIfcProperty& p : e.ifcProperties) {
        w.StartObject();
        putString(w, "set", p.set);
        putString(w, "name", p.name);
        putString(w, "valueType", p.valueType);
        putInt(w, "kind", p.primitiveType);
        writeKey(w, "value");
        switch (p.primitiveType) {
            case API_IFCPropertyAnyValueIntegerType: w.Int64(p.intValue); break;
            case API_IFCPropertyAnyValueRealType: writeNumber(w, p.doubleValue); break;
            case API_IFCPropertyAnyValueBooleanType:
            case API_IFCPropertyAnyValueLogicalType: w.Bool(p.boolValue); break;
            default: writeString(w, p.stringValue); break;
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

struct AddOnRecord {
    std::string path;
    bool loaded = false;
    std::string error;
    Int32 apiVersion = 0, hostVersion = 0;
    bool entered = false;
    Int32 checkEnvironment = 0;
    std::string name, description;
    Int32 registerInterface = 0, initialize = 0, freeData = 0;
};

struct CommandRecord {
    short menu;
    Int32 item;
    bool handled;
    GSErrCode result;
    bool hasPage;
    std::vector<std::string> replies;
    std::vector<std::string> arguments;  // the browser's command-line words
};

std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string writeState(const HostModel& model, const AddOnRecord& addOn,
                       const std::vector<CommandRecord>& commands,
                       const std::vector<std::string>& shellOpens) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    writeKey(w, "host");
    w.StartObject();
    putInt(w, "version", model.hostVersion);
    writeKey(w, "charCode");
    w.String(charset::codeName(model.defaultCode));
    w.EndObject();

    writeKey(w, "addOn");
    w.StartObject();
    putString(w, "path", addOn.path);
    putBool(w, "loaded", addOn.loaded);
    if (!addOn.error.empty()) {
        putString(w, "error", addOn.error);
    }
    putInt(w, "apiVersion", addOn.apiVersion);
    putInt(w, "hostVersion", addOn.hostVersion);
    if (addOn.entered) {
        putInt(w, "checkEnvironment", addOn.checkEnvironment);
        putString(w, "name", addOn.name);
        putString(w, "description", addOn.description);
        putInt(w, "registerInterface", addOn.registerInterface);
        putInt(w, "initialize", addOn.initialize);
        putInt(w, "freeData", addOn.freeData);
    }
    w.EndObject();

    writeKey(w, "menus");
    w.StartArray();
    for (const MenuRegistration& m : model.menus) {
        w.StartObject();
        putInt(w, "id", m.id);
        putInt(w, "position", m.position);
        putInt(w, "prompt", m.prompt);
        putInt(w, "flags", m.flags);
        putInt(w, "result", m.result);
        writeKey(w, "texts");
        w.StartArray();
        for (const std::string& t : m.texts) writeString(w, t);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();

    writeKey(w, "menuHandlers");
    w.StartArray();
    for (const HandlerInstallation& h : model.handlers) {
        w.StartObject();
        putInt(w, "id", h.id);
        putInt(w, "result", h.result);
        w.EndObject();
    }
    w.EndArray();

    writeKey(w, "commands");
    w.StartArray();
    for (const CommandRecord& c : commands) {
        w.StartObject();
        putInt(w, "menu", c.menu);
        putInt(w, "item", c.item);
        putBool(w, "handled", c.handled);
        putInt(w, "result", c.result);
        if (c.hasPage) {
            writeKey(w, "replies");
            w.StartArray();
            for (const std::string& r : c.replies) writeString(w, r);
            w.EndArray();
            writeKey(w, "arguments");
            w.StartArray();
            for (const std::string& a : c.arguments) writeString(w, a);
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();

    writeKey(w, "attributes");
    w.StartObject();
    static const struct {
        int type;
        const char* key;
    } kKinds[] = {{API_PenID, "pens"},
                  {API_FilltypeID, "fills"},
                  {API_CompWallID, "composites"},
                  {API_MaterialID, "surfaces"},
                  {API_BuildingMaterialID, "buildingMaterials"}};
    for (const auto& kind : kKinds) {
        writeKey(w, kind.key);
        w.StartArray();
        auto it = model.attributes.find(kind.type);
        if (it != model.attributes.end())
            for (const HostAttribute& a : it->second) writeAttribute(w, kind.type, a);
        w.EndArray();
    }
    w.EndObject();

    writeKey(w, "elements");
    w.StartArray();
    for (const HostElement& e : model.elements) writeElement(w, e);
    w.EndArray();

    writeKey(w, "selection");
    w.StartArray();
    for (const API_Guid& g : model.selection) writeString(w, APIGuidToString(g));
    w.EndArray();

    writeKey(w, "undoSteps");
    w.StartArray();
    for (const UndoStep& u : model.undoSteps) {
        w.StartObject();
        putString(w, "name", u.name);
        putInt(w, "result", u.result);
        w.EndObject();
    }
    w.EndArray();

    writeKey(w, "preferences");
    if (!model.hasPreferences) {
        w.Null();
    } else {
        w.StartObject();
        putInt(w, "version", model.preferencesVersion);
        putUint(w, "size", static_cast<unsigned>(model.preferences.size()));
        const auto nul = std::find(model.preferences.begin(), model.preferences.end(), '\0');
        putBool(w, "terminated", nul != model.preferences.end());
        putString(w, "text", hostBytesToUtf8(std::string(model.preferences.begin(), nul)));
        w.EndObject();
    }

    writeKey(w, "alerts");
    w.StartArray();
    for (const AlertRecord& a : model.alerts) {
        w.StartObject();
        putInt(w, "type", a.type);
        putString(w, "title", a.title);
        putString(w, "largeText", a.largeText);
        putString(w, "smallText", a.smallText);
        writeKey(w, "buttons");
        w.StartArray();
        for (const std::string& b : a.buttons) writeString(w, b);
        w.EndArray();
        putInt(w, "answer", a.answer);
        putBool(w, "scripted", a.scripted);
        w.EndObject();
    }
    w.EndArray();

    putInt(w, "beeps", model.beeps);
    writeKey(w, "threads");
    w.StartArray();
    for (const std::string& t : model.threads) writeString(w, t);
    w.EndArray();
    writeKey(w, "shellOpens");
    w.StartArray();
    for (const std::string& s : shellOpens) writeString(w, s);
    w.EndArray();

    const std::string debug = hostBytesToUtf8(model.debugText());
    putString(w, "debugOutput", debug);
    writeKey(w, "debugLines");
    w.StartArray();
    std::istringstream lines(debug);
    for (std::string line; std::getline(lines, line);) writeString(w, line);
    w.EndArray();

    writeKey(w, "memory");
    w.StartObject();
    putUint(w, "liveHandles", static_cast<unsigned>(model.liveHandles()));
    putUint(w, "livePointers", static_cast<unsigned>(model.livePointers()));
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// ---- running -----------------------------------------------------------------------------------

// Gives back, at the end of a run, the environment variables that the run sets, so that
// every run of the process starts from the caller's environment.
class SavedEnvironment {
public:
    void keep(const std::string& name) {
        for (const auto& entry : saved_)
            if (entry.first == name) return;
        saved_.emplace_back(name, platform::environmentVariable(name.c_str()));
    }
    ~SavedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            platform::setEnvironmentVariable(it->first.c_str(), it->second);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

class TemporaryFolder {
public:
    explicit TemporaryFolder(bool keep) : keep_(keep) {
        static int counter = 0;
        path_ = fs::path(platform::tempFolder()) /
                ("archicad-host-" + std::to_string(platform::currentProcessId()) + "-" +
                 std::to_string(++counter));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!keep_) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    bool keep_;
};

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) fail("cannot write " + path.string());
}

void prepareInstall(const Value& install, const HostModel& model, const RunOptions& options,
                    const fs::path& temp) {
    const fs::path folder = temp / "install";
    fs::create_directories(folder / "ac-conf");
    std::string configuration;
    if (const Value* lines = array(install, "configuration"))
        for (const Value& line : lines->GetArray()) {
            if (!line.IsString()) fail("configuration lines must be strings");
            configuration += std::string(line.GetString(), line.GetStringLength()) + "\n";
        }
    writeFile(folder / "ac-conf" / ("configuration-" + std::to_string(model.hostVersion) + ".dat"),
              configuration);
    if (flag(install, "browser", true)) {
        if (options.browserPath.empty() || !fs::exists(options.browserPath))
            fail("the stand-in browser \"" + options.browserPath + "\" is missing");
        const std::string program = BrowserProgramName();
        fs::copy_file(options.browserPath, folder / program, fs::copy_options::overwrite_existing);
        fs::permissions(folder / program, fs::perms::owner_exec | fs::perms::owner_read,
                        fs::perm_options::add);
    }
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", folder.string() + static_cast<char>(fs::path::preferred_separator));
}

struct LoadedAddOn {
    platform::Library library = nullptr;
    API_ExportedFuncs exports{};
    SetImportedFuncAddrsProc setImported = nullptr;
    ~LoadedAddOn() {
        if (library != nullptr) platform::unloadLibrary(library);
    }
};

bool loadAddOn(const HostModel& model, const RunOptions& options, LoadedAddOn& addOn,
               AddOnRecord& record) {
    record.path = options.addOnPath;
    addOn.library = platform::loadLibrary(options.addOnPath);
    if (addOn.library == nullptr) {
        record.error = "cannot load the add-on: " + platform::libraryErrorText();
        return false;
    }
    auto getExported = reinterpret_cast<GetExportedFuncAddrsProc>(
        platform::findSymbol(addOn.library, "GetExportedFuncAddrs"));
    addOn.setImported = reinterpret_cast<SetImportedFuncAddrsProc>(
        platform::findSymbol(addOn.library, "SetImportedFuncAddrs"));
    if (getExported == nullptr || addOn.setImported == nullptr) {
        record.error = "the add-on lacks GetExportedFuncAddrs or SetImportedFuncAddrs";
        return false;
    }
    record.loaded = true;
    if (getExported(&addOn.exports) != NoError) {
        record.error = "GetExportedFuncAddrs failed";
        return false;
    }
    record.apiVersion = addOn.exports.apiVersion;
    record.hostVersion = addOn.exports.hostVersion;
    const Int32 wantedApi = model.hostVersion == 20 ? 0x140001 : 0x150001;
    if (record.apiVersion != wantedApi || record.hostVersion != model.hostVersion * 1000) {
        record.error = "the add-on was built for another host version";
        return false;
    }
    if (addOn.exports.checkEnvironment == nullptr || addOn.exports.registerInterface == nullptr ||
        addOn.exports.initialize == nullptr || addOn.exports.freeData == nullptr) {
        record.error = "the add-on lacks an entry point";
        return false;
    }
    if (addOn.setImported(&model.table()) != NoError) {
        record.error = "SetImportedFuncAddrs refused the host's table";
        return false;
    }
    return true;
}

void runMenuStep(HostModel& model, const Value& step, const fs::path& temp, int number,
                 std::vector<CommandRecord>& commands) {
    CommandRecord c{static_cast<short>(integer(step, "menu")), integer(step, "item", 1), false, 0,
                    false, {}, {}};
    const fs::path script = temp / ("page-" + std::to_string(number) + ".txt");
    const fs::path transcript = temp / ("transcript-" + std::to_string(number) + ".txt");
    const fs::path arguments = temp / ("arguments-" + std::to_string(number) + ".txt");
    std::string lines;
    if (const Value* page = array(step, "page")) {
        c.hasPage = true;
        for (const Value& line : page->GetArray()) {
            if (!line.IsString()) fail("page lines must be strings");
            lines += std::string(line.GetString(), line.GetStringLength()) + "\n";
        }
    }
    writeFile(script, lines);
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", script.string());
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", transcript.string());
    platform::setEnvironmentVariable("LUMIVIEW_ARGS_FILE", arguments.string());
    if (APIMenuCommandProc handler = model.handlerOf(c.menu)) {
        API_MenuParams params{};
        params.menuItemRef.menuResID = c.menu;
        params.menuItemRef.itemIndex = c.item;
        c.handled = true;
        c.result = handler(&params);
    }
    if (c.hasPage) {
        c.replies = readLines(transcript);
        c.arguments = readLines(arguments);
    }
    commands.push_back(c);
}

void runSteps(HostModel& model, const Value& root, const fs::path& temp,
              std::vector<CommandRecord>& commands) {
    const Value* steps = array(root, "steps");
    if (steps == nullptr) return;
    int number = 0;
    for (const Value& step : steps->GetArray()) {
        ++number;
        if (member(step, "menu") != nullptr) {
            runMenuStep(model, step, temp, number, commands);
        } else if (const Value* select = array(step, "select")) {
            model.selection.clear();
            for (const Value& guid : select->GetArray())
                model.selection.push_back(guidOf(guid.IsString() ? guid.GetString() : ""));
        } else if (member(step, "deleteElement") != nullptr) {
            HostElement* e = model.element(guidOf(text(step, "deleteElement")));
            if (e == nullptr) fail("no element to delete");
            e->deleted = true;
        } else {
            fail("step " + std::to_string(number) + " is none of menu, select, deleteElement");
        }
    }
}

}  // namespace

std::string runScenario(const std::string& scenarioJson, const RunOptions& options) {
    rapidjson::Document root;
    root.Parse(scenarioJson.c_str(), scenarioJson.size());
    if (root.HasParseError())
        fail(std::string("the scenario is no JSON: ") + rapidjson::GetParseError_En(root.GetParseError()) +
             " at " + std::to_string(root.GetErrorOffset()));
    if (!root.IsObject()) fail("the scenario must be a JSON object");

    HostModel model;
    Int32 environmentRecordVersion = 1;
    if (const Value* hostSettings = member(root, "host")) {
        environmentRecordVersion = integer(*hostSettings, "environmentRecordVersion", 1);
        model.hostVersion = integer(*hostSettings, "version", 21);
        if (model.hostVersion != 21 && model.hostVersion != 20) fail("the host version is 21 or 20");
        const std::string code = text(*hostSettings, "charCode", "windows-1250");
        model.defaultCode = charset::codeFromName(code);
        if (model.defaultCode == CC_Default) fail("unknown character code \"" + code + "\"");
    }
    if (const Value* answers = array(root, "alertAnswers"))
        for (const Value& a : answers->GetArray()) {
            if (!a.IsInt()) fail("alert answers are button numbers");
            model.alertAnswers.push_back(static_cast<short>(a.GetInt()));
        }
    loadModel(model, root);

    RunOptions paths = options;
    if (paths.addOnPath.empty())
        paths.addOnPath = (fs::path(options.binaryFolder) /
                           ("ZunPlugin" + std::to_string(model.hostVersion) + "_Release.apx"))
                              .string();
    if (paths.browserPath.empty())
        paths.browserPath = (fs::path(options.binaryFolder) / BrowserProgramName()).string();
    TemporaryFolder temp(options.keepTemporaryFiles);
    SavedEnvironment saved;
    for (const char* name : {"VANTREL_INSTALL_DIR", "LUMIVIEW_SCRIPT", "LUMIVIEW_TRANSCRIPT",
                             "LUMIVIEW_ARGS_FILE", "VANTREL_SHELL_OPEN_LOG"})
        saved.keep(name);
    if (const Value* environment = member(root, "environment")) {
        if (!environment->IsObject()) fail("\"environment\" must be an object");
        for (const auto& entry : environment->GetObject()) {
            if (!entry.value.IsString()) fail("environment values must be strings");
            saved.keep(entry.name.GetString());
            platform::setEnvironmentVariable(entry.name.GetString(), entry.value.GetString());
        }
    }
    if (const Value* install = member(root, "install")) prepareInstall(*install, model, paths, temp.path());
    std::string shellLog = platform::environmentVariable("VANTREL_SHELL_OPEN_LOG");
    if (shellLog.empty()) {
        shellLog = (temp.path() / "shell-open.log").string();
        platform::setEnvironmentVariable("VANTREL_SHELL_OPEN_LOG", shellLog);
    }

    AddOnRecord record;
    std::vector<CommandRecord> commands;
    {
        LoadedAddOn addOn;
        if (loadAddOn(model, paths, addOn, record)) {
            record.entered = true;
            if (model.hostVersion == 20) {
                API_EnvirParams20 envir{};
                envir.recordVersion = environmentRecordVersion;
                envir.mainVersion = model.hostVersion;
                record.checkEnvironment = addOn.exports.checkEnvironment(&envir);
                record.name = hostBytesToUtf8(std::string(envir.addOnName, strnlen(envir.addOnName, sizeof envir.addOnName)));
                record.description = hostBytesToUtf8(std::string(
                    envir.addOnDescription, strnlen(envir.addOnDescription, sizeof envir.addOnDescription)));
            } else {
                API_EnvirParams21 envir;
                envir.serverInfo.mainVersion = model.hostVersion;
                envir.serverInfo.releaseVersion = 0;
                record.checkEnvironment = addOn.exports.checkEnvironment(&envir);
                record.name = toUtf8(envir.addOnInfo.name);
                record.description = toUtf8(envir.addOnInfo.description);
            }
            if (record.checkEnvironment != APIAddon_DontRegister) {
                record.registerInterface = addOn.exports.registerInterface();
                record.initialize = addOn.exports.initialize();
                runSteps(model, root, temp.path(), commands);
            }
            record.freeData = addOn.exports.freeData();
        }
    }
    return writeState(model, record, commands, readLines(shellLog));
}

}  // namespace achost

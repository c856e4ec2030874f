// Reading the scenario's model: attributes, elements, selection, preferences.
#include <cstdlib>
#include <cstring>

#include "browserlink/jsonnumbers.h"
#include "charset/charset.h"
#include "scenario_json.h"
#include "scenario_parts.h"

namespace achost {
namespace {

using namespace scenariojson;

// "#RRGGBB" or [r, g, b] with components from 0 to 1.
API_RGBColor colorOf(const Value& object, const char* name, API_RGBColor fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    uint32_t c = 0;
    if (v->IsString() && v->GetStringLength() == 7 && getJsonHexColor(*v, c))
        return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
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
    a.record.header.flags = integerOf<Int16>(entry, "flags");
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

// [x, y]
API_Coord pointOf(const Value& v) {
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber())
        fail("a point is [x, y]");
    return {v[0].GetDouble(), v[1].GetDouble()};
}

API_Coord pointOf(const Value& object, const char* name) {
    const Value* v = member(object, name);
    return v == nullptr ? API_Coord{0, 0} : pointOf(*v);
}

// The items of an array member, each read by item(); the block in slot, and the count.
template <typename T, typename Read>
Int32 loadBlock(HostAttribute& a, size_t slot, const Value& entry, const char* name, Read item) {
    std::vector<T> items;
    if (const Value* list = array(entry, name))
        for (const Value& v : list->GetArray()) items.push_back(item(v));
    putBlock(a, slot, items);
    return static_cast<Int32>(items.size());
}

// A fill with its record fields and its blocks: vector lines with their part lengths, and the
// symbol blocks (hotspots, line items, arcs, solid fills and their shared coordinates,
// sub-polygon ends and polygon arcs).
void loadFill(HostAttribute& a, const Value& entry) {
    knownMembers(entry, "a fill",
                 {"name", "flags", "deleted", "subtype", "bitPattern", "hXSpac", "hYSpac", "hAngle", "percent",
                  "textureStatus", "textureXSize", "textureYSize", "textureRotAng", "textureName", "c1", "c2",
                  "lines", "hotspots", "lineItems", "arcs", "solidFills", "coords", "subPolys", "polyArcs"});
    API_FilltypeType& f = a.record.filltype;
    f.subType = static_cast<API_FillSubtype>(
        hostsim::json::integerFrom(entry, "subtype", APIFill_Solid, APIFill_Vector, APIFill_Image));
    uint64_t pattern = 0;
    if (member(entry, "bitPattern") != nullptr) scanHex64(text(entry, "bitPattern").c_str(), pattern);
    f.bitPattern = pattern;
    f.hXSpac = number(entry, "hXSpac");
    f.hYSpac = number(entry, "hYSpac");
    f.hAngle = number(entry, "hAngle");
    f.percent = number(entry, "percent");
    f.textureStatus = integerOf<Int16>(entry, "textureStatus");
    f.textureXSize = number(entry, "textureXSize");
    f.textureYSize = number(entry, "textureYSize");
    f.textureRotAng = number(entry, "textureRotAng");
    a.textureName = charset::fromUtf8(text(entry, "textureName"));
    f.c1 = pointOf(entry, "c1");
    f.c2 = pointOf(entry, "c2");
    if (const Value* lines = array(entry, "lines")) {
        std::vector<API_FillLine> items;
        std::vector<double> parts;
        for (const Value& line : lines->GetArray()) {
            knownMembers(line, "a fill line", {"lFreq", "lDir", "lOffsetLine", "lOffsetX", "lOffsetY", "parts"});
            API_FillLine l{};
            l.lFreq = number(line, "lFreq");
            l.lDir = number(line, "lDir");
            l.lOffsetLine = number(line, "lOffsetLine");
            l.lOffset = {number(line, "lOffsetX"), number(line, "lOffsetY")};
            l.lPartOffs = static_cast<Int32>(parts.size());
            if (const Value* lengths = array(line, "parts")) {
                if (lengths->Size() > 65535) fail("a fill line has at most 65535 \"parts\"");
                for (const Value& length : lengths->GetArray()) {
                    if (!length.IsNumber()) fail("the \"parts\" of a fill line are numbers");
                    parts.push_back(length.GetDouble());
                }
            }
            l.lPartNumb = static_cast<UInt16>(parts.size() - static_cast<size_t>(l.lPartOffs));
            items.push_back(l);
        }
        f.linNumb = static_cast<Int32>(items.size());
        putBlock(a, 0, items);
        putBlock(a, 1, parts);
    }
    f.hotNumb = loadBlock<API_Coord>(a, 2, entry, "hotspots", [](const Value& v) { return pointOf(v); });
    const Int32 lineItems = loadBlock<API_SFill_Line>(a, 3, entry, "lineItems", [](const Value& v) {
        knownMembers(v, "a line item", {"begin", "end"});
        return API_SFill_Line{pointOf(v, "begin"), pointOf(v, "end")};
    });
    if (f.subType == APIFill_Symbol) f.linNumb = lineItems;
    f.arcNumb = loadBlock<API_SFill_Arc>(a, 4, entry, "arcs", [](const Value& v) {
        knownMembers(v, "an arc", {"begin", "origin", "angle"});
        return API_SFill_Arc{pointOf(v, "begin"), pointOf(v, "origin"), number(v, "angle")};
    });
    f.filNumb = loadBlock<API_SFill_SolidFill>(a, 5, entry, "solidFills", [](const Value& v) {
        knownMembers(v, "a solid fill", {"nCoords", "nSubPolys", "nArcs"});
        return API_SFill_SolidFill{integerOf<Int32>(v, "nCoords"), integerOf<Int32>(v, "nSubPolys"),
                                   integerOf<Int32>(v, "nArcs")};
    });
    loadBlock<API_Coord>(a, 6, entry, "coords", [](const Value& v) { return pointOf(v); });
    loadBlock<Int32>(a, 7, entry, "subPolys", [](const Value& v) {
        if (!v.IsInt()) fail("sub-polygon ends are integers");
        return static_cast<Int32>(v.GetInt());
    });
    loadBlock<API_PolyArc>(a, 8, entry, "polyArcs", [](const Value& v) {
        knownMembers(v, "a polygon arc", {"begIndex", "endIndex", "arcAngle"});
        return API_PolyArc{integerOf<Int32>(v, "begIndex"), integerOf<Int32>(v, "endIndex"), number(v, "arcAngle")};
    });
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
            knownMembers(entry, "a pen", {"name", "flags", "deleted", "color", "width"});
            HostAttribute& a = addAttribute(model, API_PenID, entry,
                                            "Pen " + std::to_string(model.attributes[API_PenID].size() + 1));
            a.record.pen.rgb = colorOf(entry, "color", {0, 0, 0});
            a.record.pen.width = number(entry, "width", 0.18);
        }
    }
    if (const Value* fills = array(attributes, "fills"))
        for (const Value& entry : fills->GetArray()) loadFill(addAttribute(model, API_FilltypeID, entry, ""), entry);
    if (const Value* surfaces = array(attributes, "surfaces")) {
        for (const Value& entry : surfaces->GetArray()) {
            knownMembers(entry, "a surface", {"name", "flags", "deleted", "color", "texture"});
            HostAttribute& a = addAttribute(model, API_MaterialID, entry, "");
            a.record.material.surfaceRGB = colorOf(entry, "color", {0.98, 0.98, 0.98});
            a.record.material.ifill = -1;
            a.textureName = charset::fromUtf8(text(entry, "texture"));
        }
    }
    if (const Value* materials = array(attributes, "buildingMaterials")) {
        for (const Value& entry : materials->GetArray()) {
            knownMembers(entry, "a building material",
                         {"name", "flags", "deleted", "id", "manufacturer", "description", "connPriority",
                          "cutFill", "cutFillPen", "cutFillBackgroundPen", "cutSurface", "thermalConductivity",
                          "density", "heatCapacity", "showUncutLines", "excludedFromCollisionDetection"});
            HostAttribute& a = addAttribute(model, API_BuildingMaterialID, entry, "");
            API_BuildingMaterialType& bm = a.record.buildingMaterial;
            a.bmId = charset::fromUtf8(text(entry, "id"));
            a.bmManufacturer = charset::fromUtf8(text(entry, "manufacturer"));
            a.bmDescription = charset::fromUtf8(text(entry, "description"));
            bm.connPriority = integerOf<Int32>(entry, "connPriority");
            bm.cutFill = integerOf<Int16>(entry, "cutFill", 1);
            bm.cutFillPen = integerOf<Int16>(entry, "cutFillPen", 1);
            bm.cutFillBackgroundPen = integerOf<Int16>(entry, "cutFillBackgroundPen", -1);
            bm.cutSurface = integerOf<Int16>(entry, "cutSurface", 1);
            bm.thermalConductivity = number(entry, "thermalConductivity");
            bm.density = number(entry, "density");
            bm.heatCapacity = number(entry, "heatCapacity");
            bm.showUncutLines = flag(entry, "showUncutLines");
            bm.excludedFromCollisionDetection = flag(entry, "excludedFromCollisionDetection");
        }
    }
    if (const Value* composites = array(attributes, "composites")) {
        for (const Value& entry : composites->GetArray()) {
            knownMembers(entry, "a composite", {"name", "flags", "deleted", "layers", "totalThickness"});
            HostAttribute& a = addAttribute(model, API_CompWallID, entry, "");
            std::vector<API_CWallComponent> layers;
            double total = 0;
            if (const Value* list = array(entry, "layers")) {
                for (const Value& layer : list->GetArray()) {
                    knownMembers(layer, "a composite layer", {"buildingMaterial", "thickness", "flags", "framePen"});
                    API_CWallComponent c{};
                    c.buildingMaterial = integerOf<Int16>(layer, "buildingMaterial", 1);
                    c.framePen = integerOf<Int16>(layer, "framePen", 27);
                    c.flagBits = integerOf<Int16>(layer, "flags");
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
                  {"section", API_SectElemID}, {"shell", API_ShellID},
                  {"drawing", API_DrawingID}};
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

// The databases after the floor plan: [{"title", "type": "section", ... or a number}].
void loadDatabases(HostModel& model, const Value& list) {
    static const struct {
        const char* name;
        API_DatabaseTypeID type;
    } kTypes[] = {{"floorPlan", APIWind_FloorPlanID}, {"section", APIWind_SectionID},
                  {"detail", APIWind_DetailID},       {"layout", APIWind_LayoutID},
                  {"elevation", APIWind_ElevationID}, {"interiorElevation", APIWind_InteriorElevationID},
                  {"worksheet", APIWind_WorksheetID}, {"documentFrom3D", APIWind_DocumentFrom3DID}};
    for (const Value& entry : list.GetArray()) {
        knownMembers(entry, "a database", {"title", "type"});
        HostDatabase db;
        const Value* type = member(entry, "type");
        if (type == nullptr || type->IsInt()) {
            db.info.typeID = static_cast<API_DatabaseTypeID>(type ? type->GetInt() : APIWind_SectionID);
        } else {
            const std::string word = type->IsString() ? type->GetString() : "";
            bool known = false;
            for (const auto& t : kTypes)
                if (word == t.name) {
                    db.info.typeID = t.type;
                    known = true;
                }
            if (!known) fail("unknown database type \"" + word + "\"");
        }
        const std::string title =
            utf8ToHostBytes(text(entry, "title", "Database " + std::to_string(model.databases.size())));
        if (title.size() >= sizeof db.info.title) fail("a database title is too long");
        std::strcpy(db.info.title, title.c_str());
        db.info.index = static_cast<Int32>(model.databases.size());
        db.info.databaseUnId = model.newGuid();
        model.databases.push_back(db);
    }
}

// An element's "database": the position in the database list (0 the floor plan) or a title.
API_Guid databaseOf(const HostModel& model, const Value& entry) {
    const Value* v = member(entry, "database");
    if (v == nullptr) return model.currentDatabase;
    const std::string title = v->IsString() ? utf8ToHostBytes(hostsim::json::textOf(*v, "an element's \"database\"")) : "";
    for (size_t i = 0; i < model.databases.size(); ++i) {
        const HostDatabase& db = model.databases[i];
        if ((v->IsInt() && v->GetInt() == static_cast<int>(i)) || (v->IsString() && title == db.info.title))
            return db.info.databaseUnId;
    }
    fail("an element's \"database\" names no database");
}

void loadElements(HostModel& model, const Value& elements) {
    for (const Value& entry : elements.GetArray()) {
        knownMembers(entry, "an element",
                     {"guid", "type", "structure", "composite", "buildingMaterial", "thickness", "parentType",
                      "parentGuid", "unreadable", "deleted", "database", "ifcAttributes", "ifcProperties"});
        HostElement e;
        API_Element& r = e.record;
        r.header.typeID = elementTypeOf(entry);
        r.header.guid = member(entry, "guid") ? guidOf(text(entry, "guid")) : model.newGuid();
        if (model.element(r.header.guid) != nullptr) fail("duplicate element guid");
        e.unreadable = flag(entry, "unreadable");
        e.deleted = flag(entry, "deleted");
        e.database = databaseOf(model, entry);
        const API_ModelElemStructureType structure = structureOf(entry);
        const Int16 composite = integerOf<Int16>(entry, "composite");
        const Int16 material = integerOf<Int16>(entry, "buildingMaterial", 1);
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
            for (const Value& a : list->GetArray()) {
                knownMembers(a, "an IFC attribute", {"name", "type", "value", "hasValue"});
                e.ifcAttributes.push_back({text(a, "name"), text(a, "type", "IfcLabel"),
                                           text(a, "value"), flag(a, "hasValue", true)});
            }
        if (const Value* list = array(entry, "ifcProperties")) {
            for (const Value& p : list->GetArray()) {
                knownMembers(p, "an IFC property", {"set", "name", "valueType", "value"});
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

// The attribute type of a failure switch: its name in the scenario's attribute lists, or
// its number.
int attributeTypeOf(const std::string& word) {
    static const struct {
        const char* name;
        int type;
    } kTypes[] = {{"pen", API_PenID},
                  {"fill", API_FilltypeID},
                  {"composite", API_CompWallID},
                  {"surface", API_MaterialID},
                  {"buildingMaterial", API_BuildingMaterialID}};
    for (const auto& t : kTypes)
        if (word == t.name) return t.type;
    char* end = nullptr;
    const long number = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || number < 0 || number > API_MarkUpStyleID)
        fail("unknown attribute type \"" + word + "\"");
    return static_cast<int>(number);
}

}  // namespace

FailureSwitches readFailingCalls(const Value& list) {
    static const char* const kAttributeCalls[] = {
        "ACAPI_Attribute_Search", "ACAPI_Attribute_Get",    "ACAPI_Attribute_GetNum",
        "ACAPI_Attribute_Create", "ACAPI_Attribute_CreateExt", "ACAPI_Attribute_Delete",
        "ACAPI_Attribute_GetDef"};
    constexpr int kNoSwitch = -2;  // the switch is for one element, kept apart
    if (!list.IsArray()) fail("\"fail\" must be an array");
    FailureSwitches switches;
    for (const Value& listed : list.GetArray()) {
        // "NAME" or "NAME TYPE", or {"call": one of them, "error": the code it answers}.
        const Value* entry = &listed;
        GSErrCode code = APIERR_GENERAL;
        if (listed.IsObject()) {
            knownMembers(listed, "a \"fail\" entry", {"call", "error"});
            entry = member(listed, "call");
            const Value* error = member(listed, "error");
            if (error == nullptr || !error->IsInt() || error->GetInt() == NoError)
                fail("a \"fail\" entry's \"error\" is the code the call answers, a number other than 0");
            code = error->GetInt();
        }
        if (entry == nullptr || !entry->IsString())
            fail("\"fail\" lists host calls as \"NAME\" or \"NAME TYPE\", or as {\"call\", \"error\"}");
        const std::string words = hostsim::json::textOf(*entry, "an entry of \"fail\"");
        const size_t blank = words.find(' ');
        const std::string call = words.substr(0, blank);
        const std::string type = blank == std::string::npos ? "" : words.substr(blank + 1);
        int typeNumber = HostModel::kAnyType;
        bool known = (call == "BMAllocateHandle" || call == "BMAllocatePtr" || libraryCallCanFail(call) ||
                      fileCallCanFail(call) || serviceCallCanFail(call)) &&
                     type.empty();
        for (const char* name : kAttributeCalls)
            if (call == name) {
                known = true;
                if (!type.empty()) typeNumber = attributeTypeOf(type);
            }
        if (call == "ACAPI_Element_GetElemList" || elementCallCanFail(call)) {
            known = true;
            if (type.empty()) {  // every type
            } else if (type[0] == '{') {  // one element
                const std::pair<std::string, std::string> key{call, APIGuidToString(guidOf(type))};
                switches.elementCalls.insert(key);
                switches.elementCodes[key] = code;
                typeNumber = kNoSwitch;
            } else {
                const Value word(type.c_str(), static_cast<rapidjson::SizeType>(type.size()));
                typeNumber = typeFromValue(&word);
            }
        }
        if (!known) fail("\"" + words + "\" is no host call that can fail");
        if (typeNumber != kNoSwitch) {
            switches.calls.insert({call, typeNumber});
            switches.codes[{call, typeNumber}] = code;
        }
    }
    return switches;
}

void setFailingCalls(HostModel& model, const FailureSwitches& switches) {
    model.failingCalls = switches.calls;
    model.failingElementCalls = switches.elementCalls;
    model.failureCodes = switches.codes;
    model.elementFailureCodes = switches.elementCodes;
}

void setFailingCalls(HostModel& model, const Value& list) { setFailingCalls(model, readFailingCalls(list)); }

void loadModel(HostModel& model, const Value& root) {
    const Value* m = member(root, "model");
    Value empty(rapidjson::kObjectType);
    const Value& modelValue = m != nullptr ? *m : empty;
    knownMembers(modelValue, "\"model\"",
                 {"attributes", "databases", "elements", "selection", "failingElementLists", "preferences"});
    const Value* attributes = member(modelValue, "attributes");
    if (attributes != nullptr)
        knownMembers(*attributes, "\"attributes\"", {"pens", "fills", "surfaces", "buildingMaterials", "composites"});
    loadAttributes(model, attributes != nullptr ? *attributes : empty);
    if (const Value* databases = array(modelValue, "databases")) loadDatabases(model, *databases);
    if (const Value* elements = array(modelValue, "elements")) loadElements(model, *elements);
    if (const Value* failing = array(modelValue, "failingElementLists"))
        for (const Value& type : failing->GetArray())
            model.failingCalls.insert({"ACAPI_Element_GetElemList", typeFromValue(&type)});
    if (const Value* selection = array(modelValue, "selection"))
        for (const Value& guid : selection->GetArray()) model.selection.push_back(guidOf(guid));
    if (const Value* preferences = member(modelValue, "preferences")) {
        knownMembers(*preferences, "\"preferences\"", {"version", "text", "terminated"});
        model.hasPreferences = true;
        model.preferencesVersion = integerOf<Int32>(*preferences, "version", 2);
        const std::string bytes = utf8ToHostBytes(text(*preferences, "text"));
        model.preferences.assign(bytes.begin(), bytes.end());
        if (flag(*preferences, "terminated", true)) model.preferences.push_back('\0');
    }
}
}  // namespace achost

// Writing the host state as JSON at the end of a run.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "charset/charset.h"
#include "scenario_parts.h"
#include "state_library.h"

namespace achost {
namespace {

using Writer = StateWriter;

void writeString(Writer& w, const std::string& utf8) { w.Text(utf8); }

void writeKey(Writer& w, const char* key) { w.Key(key); }

// A member holding a list of texts (UTF-8).
void putStrings(Writer& w, const char* key, const std::vector<std::string>& texts) {
    w.Key(key);
    w.StartArray();
    for (const std::string& t : texts) writeString(w, t);
    w.EndArray();
}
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

void writePoint(Writer& w, const API_Coord& c) {
    w.StartArray();
    writeNumber(w, c.x);
    writeNumber(w, c.y);
    w.EndArray();
}

void putPoint(Writer& w, const char* key, const API_Coord& c) {
    w.Key(key);
    writePoint(w, c);
}

// A block as a list, each entry written by item().
template <typename T, typename Write>
void putBlock(Writer& w, const char* key, const HostAttribute& a, size_t slot, Write item) {
    w.Key(key);
    w.StartArray();
    for (const T& entry : blockItems<T>(a, slot)) item(entry);
    w.EndArray();
}

// A fill: its record fields and every block, in the scenario's form.
void writeFill(Writer& w, const HostAttribute& a) {
    const API_FilltypeType& f = a.record.filltype;
    putUint(w, "subtype", f.subType);
    char pattern[20];
    std::snprintf(pattern, sizeof pattern, "%llx", static_cast<unsigned long long>(f.bitPattern));
    putString(w, "bitPattern", pattern);
    putNumber(w, "hXSpac", f.hXSpac);
    putNumber(w, "hYSpac", f.hYSpac);
    putNumber(w, "hAngle", f.hAngle);
    putInt(w, "linNumb", f.linNumb);
    putInt(w, "hotNumb", f.hotNumb);
    putInt(w, "arcNumb", f.arcNumb);
    putInt(w, "filNumb", f.filNumb);
    putNumber(w, "percent", f.percent);
    putInt(w, "textureStatus", f.textureStatus);
    putNumber(w, "textureXSize", f.textureXSize);
    putNumber(w, "textureYSize", f.textureYSize);
    putNumber(w, "textureRotAng", f.textureRotAng);
    putString(w, "textureName", charset::toUtf8(a.textureName));
    putPoint(w, "c1", f.c1);
    putPoint(w, "c2", f.c2);
    putBlock<API_FillLine>(w, "lines", a, 0, [&w](const API_FillLine& l) {
        w.StartObject();
        putNumber(w, "lFreq", l.lFreq);
        putNumber(w, "lDir", l.lDir);
        putNumber(w, "lOffsetLine", l.lOffsetLine);
        putPoint(w, "lOffset", l.lOffset);
        putUint(w, "lPartNumb", l.lPartNumb);
        putInt(w, "lPartOffs", l.lPartOffs);
        w.EndObject();
    });
    putBlock<double>(w, "partLengths", a, 1, [&w](double d) { writeNumber(w, d); });
    putBlock<API_Coord>(w, "hotspots", a, 2, [&w](const API_Coord& c) { writePoint(w, c); });
    putBlock<API_SFill_Line>(w, "lineItems", a, 3, [&w](const API_SFill_Line& l) {
        w.StartObject();
        putPoint(w, "begin", l.c1);
        putPoint(w, "end", l.c2);
        w.EndObject();
    });
    putBlock<API_SFill_Arc>(w, "arcs", a, 4, [&w](const API_SFill_Arc& arc) {
        w.StartObject();
        putPoint(w, "begin", arc.begC);
        putPoint(w, "origin", arc.origC);
        putNumber(w, "angle", arc.angle);
        w.EndObject();
    });
    putBlock<API_SFill_SolidFill>(w, "solidFills", a, 5, [&w](const API_SFill_SolidFill& s) {
        w.StartObject();
        putInt(w, "nCoords", s.nCoords);
        putInt(w, "nSubPolys", s.nSubPolys);
        putInt(w, "nArcs", s.nArcs);
        w.EndObject();
    });
    putBlock<API_Coord>(w, "coords", a, 6, [&w](const API_Coord& c) { writePoint(w, c); });
    putBlock<Int32>(w, "subPolys", a, 7, [&w](Int32 end) { w.Int(end); });
    putBlock<API_PolyArc>(w, "polyArcs", a, 8, [&w](const API_PolyArc& arc) {
        w.StartObject();
        putInt(w, "begIndex", arc.begIndex);
        putInt(w, "endIndex", arc.endIndex);
        putNumber(w, "arcAngle", arc.arcAngle);
        w.EndObject();
    });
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
        case API_FilltypeID: writeFill(w, a); break;
        case API_CompWallID: {
            // The record's count decides: the layer block holds at least one entry even for
            // a composite without layers.
            const size_t n = r.compWall.nComps > 0 ? static_cast<size_t>(r.compWall.nComps) : 0;
            putNumber(w, "totalThickness", r.compWall.totalThick);
            putInt(w, "nComps", r.compWall.nComps);
            std::vector<API_CWallComponent> layers = blockItems<API_CWallComponent>(a, 9);
            std::vector<API_CWallLineComponent> lines = blockItems<API_CWallLineComponent>(a, 10);
            layers.resize(std::min(layers.size(), n));
            lines.resize(std::min(lines.size(), n + 1));
            writeKey(w, "layers");
            w.StartArray();
            for (const API_CWallComponent& c : layers) {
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
            for (const API_CWallLineComponent& l : lines) w.Int(l.linePen);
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

// The position of a database in the host's list; -1 for none.
int databasePosition(const HostModel& model, const API_Guid& guid) {
    for (size_t i = 0; i < model.databases.size(); ++i)
        if (model.databases[i].info.databaseUnId == guid) return static_cast<int>(i);
    return -1;
}

void writeGuids(Writer& w, const char* key, const std::vector<API_Guid>& guids) {
    writeKey(w, key);
    w.StartArray();
    for (const API_Guid& g : guids) writeString(w, APIGuidToString(g));
    w.EndArray();
}

void writeElement(Writer& w, const HostModel& model, const HostElement& e) {
    const API_Element& r = e.record;
    w.StartObject();
    putString(w, "guid", APIGuidToString(r.header.guid));
    putInt(w, "type", r.header.typeID);
    putInt(w, "database", databasePosition(model, model.databaseOf(e)));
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
    writeElementContent(w, e);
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

// The debug output read in the default character code: converted once, in blocks of whole
// lines of about 1 MiB, so that no copy of it is ever made in one piece.
std::vector<std::string> debugBlocks(const HostModel& model) {
    std::vector<std::string> blocks;
    model.withDebugText([&blocks](const std::string& bytes) {
        constexpr size_t kBlock = size_t(1) << 20;
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.size() - at > kBlock ? bytes.find('\n', at + kBlock) : std::string::npos;
            end = end == std::string::npos ? bytes.size() : end + 1;
            blocks.push_back(hostBytesToUtf8(bytes.substr(at, end - at)));
            at = end;
        }
    });
    return blocks;
}

// "debugOutput" whole and "debugLines" (split at each line end; a last line without one
// counts too).
void writeDebugOutput(Writer& w, const HostModel& model) {
    const std::vector<std::string> blocks = debugBlocks(model);
    writeKey(w, "debugOutput");
    w.StartText();
    for (const std::string& block : blocks) w.TextPiece(block);
    w.EndText();
    writeKey(w, "debugLines");
    w.StartArray();
    for (const std::string& block : blocks)
        for (size_t at = 0; at < block.size();) {
            size_t end = block.find('\n', at);
            if (end == std::string::npos) end = block.size();
            w.Text(block.data() + at, end - at);
            at = end + 1;
        }
    w.EndArray();
}

}  // namespace

void putString(Writer& w, const char* key, const std::string& utf8) {
    w.Key(key);
    writeString(w, utf8);
}

void writeState(std::ostream& out, const HostModel& model, const AddOnRecord& addOn,
                const std::vector<CommandRecord>& commands,
                const std::vector<std::string>& shellOpens) {
    hostsim::JsonOutput stream(out);
    Writer w(stream);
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
        if (addOn.registered) {
            putInt(w, "registerInterface", addOn.registerInterface);
            putInt(w, "initialize", addOn.initialize);
        }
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
        putStrings(w, "texts", m.texts);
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
            for (const std::string& r : c.replies) writeString(w, hostBytesToUtf8(r));
            w.EndArray();
            putStrings(w, "arguments", c.arguments);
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
    for (const HostElement& e : model.elements) writeElement(w, model, e);
    w.EndArray();

    writeKey(w, "selection");
    w.StartArray();
    for (const API_Guid& g : model.selection) writeString(w, APIGuidToString(g));
    w.EndArray();

    writeLibraryState(w, model);

    writeKey(w, "undoSteps");
    w.StartArray();
    for (const UndoStep& u : model.undoSteps) {
        w.StartObject();
        putString(w, "name", u.name);
        putInt(w, "result", u.result);
        writeGuids(w, "changed", u.changed);
        writeGuids(w, "ifcWritten", u.ifcWritten);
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
        putStrings(w, "buttons", a.buttons);
        putInt(w, "answer", a.answer);
        putBool(w, "scripted", a.scripted);
        w.EndObject();
    }
    w.EndArray();

    putInt(w, "beeps", model.beeps);
    putStrings(w, "threads", model.threads);
    putStrings(w, "shellOpens", shellOpens);

    writeDebugOutput(w, model);

    writeKey(w, "memory");
    w.StartObject();
    putUint(w, "liveHandles", static_cast<unsigned>(model.liveHandles()));
    putUint(w, "livePointers", static_cast<unsigned>(model.livePointers()));
    w.EndObject();
    w.EndObject();
    stream.Put('\n');
}

}  // namespace achost

// The project's fills written as JSON definitions, and the Developer tools "Dump Fills"
// and "Load Fills" on the fill file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "AttributeNames.h"
#include "FillDefinition.h"
#include "PageData.h"
#include "Report.h"
#include "browserlink/settings.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// A double in the default notation with 6 significant digits; with keepFraction a whole
// number gets ".0". A value JSON cannot hold is written as the nearest it can.
std::string NumberText(double value, bool keepFraction) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    std::string number = text.str();
    if (keepFraction && number.find_first_of(".e") == std::string::npos) number += ".0";
    return number;
}

// Entries that a definition block holds; a missing block holds none.
template <typename T>
Int64 BlockEntries(T** block) {
    if (block == nullptr) return 0;
    return BMGetHandleSize(reinterpret_cast<GSConstHandle>(block)) / static_cast<Int64>(sizeof(T));
}

// The first count entries of a block, as far as it holds them.
template <typename T>
Int64 Readable(T** block, Int64 count) {
    const Int64 held = BlockEntries(block);
    return count < 0 ? 0 : (count < held ? count : held);
}

// A list member of items, each written by item(i) as "{\n" members "}", "," between items.
template <typename Item>
void WriteItems(std::ostream& out, const char* key, Int64 count, const char* closing, Item item) {
    WriteJsonKey(out, key);
    out << "[\n";
    for (Int64 i = 0; i < count; ++i) {
        if (i > 0) out << ",";
        out << "{\n";
        item(i);
        out << "}";
    }
    out << closing;
}

void WritePoint(std::ostream& out, const char* xKey, const char* yKey, const API_Coord& c, bool last) {
    WriteJsonDouble(out, xKey, c.x, false);
    WriteJsonDouble(out, yKey, c.y, last);
}

std::string PatternText(UInt64 pattern) {
    char text[20];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(pattern));
    return text;
}

void WritePatternMembers(std::ostream& out, const API_FilltypeType& fill) {
    WriteJsonString(out, "bitPattern", GS::UniString(PatternText(fill.bitPattern).c_str()), false);
    WriteJsonDouble(out, "hXSpac", fill.hXSpac, false);
    WriteJsonDouble(out, "hYSpac", fill.hYSpac, false);
    WriteJsonDouble(out, "hAngle", fill.hAngle * kDegreesPerRadian, false);
}

void WriteTextureMembers(std::ostream& out, const API_FilltypeType& fill) {
    WriteJsonDouble(out, "percent", fill.percent, false);
    WriteJsonShort(out, "textureStatus", fill.textureStatus, false);
    WriteJsonDouble(out, "textureXSize", fill.textureXSize, false);
    WriteJsonDouble(out, "textureYSize", fill.textureYSize, false);
    WriteJsonDouble(out, "textureRotAng", fill.textureRotAng, false);
}

void WriteVector(std::ostream& out, const API_FilltypeType& fill, const API_AttributeDef& defs) {
    const Int64 lines = Readable(defs.fill_lineItems, fill.linNumb);
    const Int64 parts = BlockEntries(defs.fill_lineLength);
    Int64 noLineParts = 0;
    for (Int64 i = 0; i < lines; ++i) {
        const API_FillLine& line = (*defs.fill_lineItems)[i];
        const Int64 end = static_cast<Int64>(line.lPartOffs) + line.lPartNumb;
        if (end > noLineParts) noLineParts = end;
    }
    WritePatternMembers(out, fill);
    WriteJsonInt(out, "linNumb", fill.linNumb, false);
    WriteTextureMembers(out, fill);
    WriteJsonInt(out, "noLineParts", static_cast<Int32>(noLineParts), false);
    WriteJsonKey(out, "lines");
    out << "[\n";
    for (Int64 i = 0; i < lines; ++i) {
        const API_FillLine& line = (*defs.fill_lineItems)[i];
        if (i > 0) out << ",";
        out << "{\n";
        WriteJsonDouble(out, "lFreq", line.lFreq, false);
        WriteJsonDouble(out, "lDir", line.lDir, false);
        WriteJsonDouble(out, "lOffsetLine", line.lOffsetLine, false);
        WritePoint(out, "lOffsetX", "lOffsetY", line.lOffset, false);
        WriteJsonInt(out, "lPartNumb", line.lPartNumb, false);
        WriteJsonInt(out, "lPartOffs", line.lPartOffs, false);
        WriteJsonKey(out, "parts");
        out << "[";
        bool first = true;
        for (Int64 j = 0; j < line.lPartNumb; ++j) {
            const Int64 index = static_cast<Int64>(line.lPartOffs) + j;
            if (index < 0 || index >= parts) continue;
            out << (first ? "" : ",") << "[" << index << "," << NumberText((*defs.fill_lineLength)[index], false)
                << "]";
            first = false;
        }
        out << "]\n}";
    }
    out << "]\n";
}

void WriteSymbol(std::ostream& out, const API_FilltypeType& fill, const API_AttributeDef& defs) {
    WritePatternMembers(out, fill);
    WriteJsonInt(out, "linNumb", fill.linNumb, false);
    WriteJsonInt(out, "hotNumb", fill.hotNumb, false);
    WriteJsonInt(out, "arcNumb", fill.arcNumb, false);
    WriteJsonInt(out, "filNumb", fill.filNumb, false);
    WriteTextureMembers(out, fill);
    WriteItems(out, "hotspots", Readable(defs.sfill_HotSpots, fill.hotNumb), "],\n", [&](Int64 i) {
        WritePoint(out, "x", "y", (*defs.sfill_HotSpots)[i], true);
    });
    WriteItems(out, "lineItems", Readable(defs.sfill_Lines, fill.linNumb), "],\n", [&](Int64 i) {
        const API_SFill_Line& line = (*defs.sfill_Lines)[i];
        WritePoint(out, "begCX", "begCY", line.c1, false);
        WritePoint(out, "endCX", "endCY", line.c2, true);
    });
    WriteItems(out, "arcs", Readable(defs.sfill_Arcs, fill.arcNumb), "],\n", [&](Int64 i) {
        const API_SFill_Arc& arc = (*defs.sfill_Arcs)[i];
        WritePoint(out, "begCX", "begCY", arc.begC, false);
        WritePoint(out, "origCX", "origCY", arc.origC, false);
        WriteJsonDouble(out, "angle", arc.angle, true);
    });

    // Per solid fill nCoords + 1 coordinates, nSubPolys + 1 sub-polygon ends and nArcs arcs,
    // one after the other in the shared blocks.
    const Int64 solids = Readable(defs.sfill_SolidFills, fill.filNumb);
    auto entries = [](Int64 n) { return n > 0 ? n : 0; };
    Int64 coordTotal = 0, subPolyTotal = 0, arcTotal = 0;
    for (Int64 i = 0; i < solids; ++i) {
        const API_SFill_SolidFill& s = (*defs.sfill_SolidFills)[i];
        coordTotal += entries(static_cast<Int64>(s.nCoords) + 1);
        subPolyTotal += entries(static_cast<Int64>(s.nSubPolys) + 1);
        arcTotal += entries(s.nArcs);
    }
    auto asUInt = [](Int64 n) {
        return static_cast<UInt32>(n < std::numeric_limits<UInt32>::max() ? n : std::numeric_limits<UInt32>::max());
    };
    WriteJsonUInt(out, "noCoords", asUInt(coordTotal), false);
    WriteJsonUInt(out, "noSubPolys", asUInt(subPolyTotal), false);
    WriteJsonUInt(out, "noPolyArcs", asUInt(arcTotal), false);

    const Int64 coordsHeld = BlockEntries(defs.sfill_SolidFill_Coords);
    const Int64 subPolysHeld = BlockEntries(defs.sfill_SolidFill_SubPolys);
    const Int64 arcsHeld = BlockEntries(defs.sfill_SolidFill_PolyArcs);
    // The entries from first on, as far as the block holds them.
    auto span = [](Int64 first, Int64 count, Int64 held) {
        return first >= held ? 0 : (count < held - first ? count : held - first);
    };
    Int64 coord = 0, subPoly = 0, polyArc = 0;
    WriteItems(out, "fills", solids, "],\n", [&](Int64 i) {
        const API_SFill_SolidFill& s = (*defs.sfill_SolidFills)[i];
        WriteJsonInt(out, "nCoords", s.nCoords, false);
        WriteJsonInt(out, "nSubPolys", s.nSubPolys, false);
        WriteJsonInt(out, "nArcs", s.nArcs, false);
        const Int64 coords = entries(static_cast<Int64>(s.nCoords) + 1);
        const Int64 subPolys = entries(static_cast<Int64>(s.nSubPolys) + 1);
        const Int64 arcs = entries(s.nArcs);
        const Int64 c0 = coord, p0 = subPoly, a0 = polyArc;
        WriteItems(out, "coords", span(c0, coords, coordsHeld), "],\n", [&](Int64 k) {
            WritePoint(out, "x", "y", (*defs.sfill_SolidFill_Coords)[c0 + k], true);
        });
        WriteItems(out, "subPolys", span(p0, subPolys, subPolysHeld), "],\n", [&](Int64 k) {
            WriteJsonInt(out, "SubPolys", (*defs.sfill_SolidFill_SubPolys)[p0 + k], true);
        });
        WriteItems(out, "subArcs", span(a0, arcs, arcsHeld), "]", [&](Int64 k) {
            const API_PolyArc& arc = (*defs.sfill_SolidFill_PolyArcs)[a0 + k];
            WriteJsonInt(out, "begIndex", arc.begIndex, false);
            WriteJsonInt(out, "endIndex", arc.endIndex, false);
            WriteJsonDouble(out, "arcAngle", arc.arcAngle, true, true);
        });
        coord += coords;
        subPoly += subPolys;
        polyArc += arcs;
    });
    WritePoint(out, "C1X", "C1Y", fill.c1, false);
    WritePoint(out, "C2X", "C2Y", fill.c2, true);
}

void WriteFillObject(std::ostream& out, const API_Attribute& attribute, const GS::UniString& textureName,
                     const API_AttributeDef& defs) {
    static const char* const kComments[] = {
        "Solid fill type is not supported yet.", "Empty fill type is not supported yet.",
        "Linear gradient fill type is not supported yet.", "Radial gradient fill type is not supported yet."};
    const API_FilltypeType& fill = attribute.filltype;
    const UInt32 subtype = fill.subType;
    out << "{\n";
    WriteJsonShort(out, "id", attribute.header.index, false);
    WriteJsonUInt(out, "subtype", subtype, false);
    WriteJsonString(out, "name", GS::UniString(attribute.header.name, CC_Default), false);
    WriteJsonShort(out, "flags", attribute.header.flags, subtype > APIFill_Image);
    if (subtype == APIFill_Vector) {
        WriteVector(out, fill, defs);
    } else if (subtype == APIFill_Symbol) {
        WriteSymbol(out, fill, defs);
    } else if (subtype >= APIFill_Solid && subtype <= APIFill_RadialGradient) {
        WriteJsonString(out, "_comment", GS::UniString(kComments[subtype - APIFill_Solid]), true);
    } else if (subtype == APIFill_Image) {
        WriteJsonString(out, "textureName", textureName, true);
    }
    out << "}";
}

}  // namespace

void WriteJsonKey(std::ostream& out, const char* key) { out << "\"" << key << "\": "; }

namespace {
void EndMember(std::ostream& out, bool last) { out << (last ? "\n" : ",\n"); }
}  // namespace

void WriteJsonShort(std::ostream& out, const char* key, Int16 value, bool last) {
    WriteJsonKey(out, key);
    out << value;
    EndMember(out, last);
}

void WriteJsonInt(std::ostream& out, const char* key, Int32 value, bool last) {
    WriteJsonKey(out, key);
    out << value;
    EndMember(out, last);
}

void WriteJsonUInt(std::ostream& out, const char* key, UInt32 value, bool last) {
    WriteJsonKey(out, key);
    out << value;
    EndMember(out, last);
}

void WriteJsonDouble(std::ostream& out, const char* key, double value, bool last, bool keepFraction) {
    WriteJsonKey(out, key);
    out << NumberText(value, keepFraction);
    EndMember(out, last);
}

void WriteJsonString(std::ostream& out, const char* key, const GS::UniString& value, bool last) {
    WriteJsonKey(out, key);
    WriteJsonQuotedUniString(out, value);
    EndMember(out, last);
}

void WriteJsonQuotedUniString(std::ostream& out, const GS::UniString& value) {
    const std::string bytes = HostBytes(value);
    out << '"';
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            default:
                if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    out << escaped;
                } else {
                    out << c;
                }
        }
    }
    out << '"';
}

void WriteFillsJson(std::ostream& out) {
    out << "[\n";
    Int32 count = 0;
    if (ACAPI_Attribute_GetNum(API_FilltypeID, &count) != NoError) count = 0;
    const Int32 last = count < 32767 ? count : 32767;  // indexes are 16-bit
    bool first = true;
    for (Int32 i = 1; i <= last; ++i) {
        const Int16 index = static_cast<Int16>(i);
        API_Attribute attribute = ClearedAttribute(API_FilltypeID);
        attribute.header.index = index;
        GS::UniString textureName;
        attribute.filltype.textureName = &textureName;
        if (ACAPI_Attribute_Get(&attribute) != NoError) {
            WriteReport("Fill with id %d failed.", index);
            continue;
        }
        API_AttributeDef defs;
        std::memset(&defs, 0, sizeof defs);
        WriteReport("ACAPI_Attribute_GetDef");
        const GSErrCode err = ACAPI_Attribute_GetDef(API_FilltypeID, index, &defs);
        WriteReport_End(err);
        if (err != NoError) {
            ACAPI_DisposeAttrDefsHdls(&defs);
            WriteReport("Fill with id %d failed.", index);
            continue;
        }
        if (!first) out << ",";
        first = false;
        WriteFillObject(out, attribute, textureName, defs);
        ACAPI_DisposeAttrDefsHdls(&defs);
    }
    out << "]\n";
}

void DumpFills() {
    std::ostringstream text;
    WriteFillsJson(text);
    std::ofstream file(FillDumpPath(), std::ios::binary | std::ios::trunc);
    if (file) file << text.str();
}

void LoadFills() {
    std::ifstream file(FillDumpPath(), std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    const std::string json = text.str();
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsArray()) {
        WriteReport("DumpFills.json is not an array.");
        return;
    }
    for (const rapidjson::Value& definition : document.GetArray()) CreateFill(definition);
}

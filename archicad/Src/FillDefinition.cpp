#include "FillDefinition.h"

#include <cstring>

#include "AttributeNames.h"
#include "BuildVersion.h"
#include "PageData.h"
#include "Report.h"
#include "browserlink/jsonnumbers.h"

namespace {

using rapidjson::Value;

const RequiredMember kCommonMembers[] = {{"subtype", "uint"}, {"name", "string"}, {"flags", "int"}};

const RequiredMember kVectorMembers[] = {
    {"bitPattern", "string"},   {"hXSpac", "number"},        {"hYSpac", "number"},
    {"hAngle", "number"},       {"linNumb", "int"},          {"percent", "number"},
    {"textureStatus", "int"},   {"textureXSize", "number"},  {"textureYSize", "number"},
    {"textureRotAng", "number"}, {"noLineParts", "int"},     {"lines", "array"}};

const RequiredMember kLineMembers[] = {
    {"lFreq", "number"},    {"lDir", "number"},     {"lOffsetLine", "number"},
    {"lOffsetX", "number"}, {"lOffsetY", "number"}, {"lPartNumb", "int"},
    {"lPartOffs", "int"},   {"parts", "array"}};

const RequiredMember kSymbolMembers[] = {
    {"bitPattern", "string"},    {"hXSpac", "number"},       {"hYSpac", "number"},
    {"hAngle", "number"},        {"linNumb", "int"},         {"hotNumb", "int"},
    {"arcNumb", "int"},          {"filNumb", "int"},         {"percent", "number"},
    {"textureStatus", "int"},    {"textureXSize", "number"}, {"textureYSize", "number"},
    {"textureRotAng", "number"}, {"hotspots", "array"},      {"lineItems", "array"},
    {"arcs", "array"},           {"noCoords", "uint"},       {"noSubPolys", "uint"},
    {"noPolyArcs", "uint"},      {"fills", "array"},         {"C1X", "number"},
    {"C1Y", "number"},           {"C2X", "number"},          {"C2Y", "number"}};

const RequiredMember kPointMembers[] = {{"x", "number"}, {"y", "number"}};
const RequiredMember kLineItemMembers[] = {
    {"begCX", "number"}, {"begCY", "number"}, {"endCX", "number"}, {"endCY", "number"}};
const RequiredMember kArcMembers[] = {
    {"begCX", "number"}, {"begCY", "number"}, {"origCX", "number"}, {"origCY", "number"}, {"angle", "number"}};
const RequiredMember kSolidFillMembers[] = {
    {"coords", "array"}, {"subPolys", "array"}, {"subArcs", "array"},
    {"nCoords", "int"},  {"nSubPolys", "int"},  {"nArcs", "int"}};
const RequiredMember kSubPolyMembers[] = {{"SubPolys", "int"}};
const RequiredMember kSubArcMembers[] = {{"begIndex", "int"}, {"endIndex", "int"}, {"arcAngle", "double"}};

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool HasKind(const Value& v, const char* kind) {
    if (std::strcmp(kind, "string") == 0) return v.IsString();
    if (std::strcmp(kind, "bool") == 0) return v.IsBool();
    if (std::strcmp(kind, "int") == 0) return v.IsInt();
    if (std::strcmp(kind, "uint") == 0) return v.IsUint();
    if (std::strcmp(kind, "double") == 0) return v.IsDouble();
    if (std::strcmp(kind, "float") == 0) return v.IsFloat();
    if (std::strcmp(kind, "number") == 0) return v.IsNumber();
    if (std::strcmp(kind, "object") == 0) return v.IsObject();
    if (std::strcmp(kind, "array") == 0) return v.IsArray();
    return true;
}

// A definition that does not fit its own counts and totals is refused with a line.
bool Refuse(const char* what) {
    WriteReport("The fill definition does not fit: %s.", what);
    return false;
}

// The definition's blocks, released on every path.
struct FillBlocks {
    API_AttributeDef defs;
    FillBlocks() { std::memset(&defs, 0, sizeof defs); }
    ~FillBlocks() { ACAPI_DisposeAttrDefsHdls(&defs); }
    FillBlocks(const FillBlocks&) = delete;
    FillBlocks& operator=(const FillBlocks&) = delete;
};

// count cleared entries into block; false for a count outside 0 to kMaxFillBlockEntries or a
// handle that the host cannot give.
template <typename T>
bool AllocateBlock(T**& block, Int64 count, const char* what) {
    if (count < 0 || count > kMaxFillBlockEntries) return Refuse(what);
    block = reinterpret_cast<T**>(
        BMAllocateHandle(static_cast<GSSize>(count) * static_cast<GSSize>(sizeof(T)), ALLOCATE_CLEAR, 0));
    return block != nullptr || Refuse("no memory for its blocks");
}

// The pattern fields that vector and symbol fills share.
void ReadPattern(const Value& v, API_FilltypeType& fill) {
    uint64_t pattern = 0;
    scanHex64(v["bitPattern"].GetString(), pattern);
    fill.bitPattern = pattern;
    fill.hXSpac = v["hXSpac"].GetDouble();
    fill.hYSpac = v["hYSpac"].GetDouble();
    fill.hAngle = v["hAngle"].GetDouble() * kRadiansPerDegree;
    fill.percent = v["percent"].GetDouble();
    fill.textureStatus = static_cast<Int16>(v["textureStatus"].GetInt());
    fill.textureXSize = v["textureXSize"].GetDouble();
    fill.textureYSize = v["textureYSize"].GetDouble();
    fill.textureRotAng = v["textureRotAng"].GetDouble();
}

bool ReadVector(const Value& v, API_FilltypeType& fill, FillBlocks& blocks) {
    WriteReport("Fill_Vector");
    if (!CheckRequiredMembers(v, kVectorMembers)) return false;
    ReadPattern(v, fill);
    fill.linNumb = v["linNumb"].GetInt();
    const Int32 partCount = v["noLineParts"].GetInt();
    const Value& lines = v["lines"];
    if (static_cast<Int64>(lines.Size()) > fill.linNumb) return Refuse("more \"lines\" than \"linNumb\"");
    if (!AllocateBlock(blocks.defs.fill_lineItems, fill.linNumb, "\"linNumb\"") ||
        !AllocateBlock(blocks.defs.fill_lineLength, partCount, "\"noLineParts\""))
        return false;
    for (rapidjson::SizeType i = 0; i < lines.Size(); ++i) {
        const Value& line = lines[i];
        if (!CheckRequiredMembers(line, kLineMembers)) return false;
        const Int32 partNumb = line["lPartNumb"].GetInt();
        const Int32 partOffs = line["lPartOffs"].GetInt();
        if (partNumb < 0 || partNumb > 0xFFFF || partOffs < 0 ||
            static_cast<Int64>(partOffs) + partNumb > partCount)
            return Refuse("a line's parts lie outside the part table");
        API_FillLine& record = (*blocks.defs.fill_lineItems)[i];
        record.lFreq = line["lFreq"].GetDouble();
        record.lDir = line["lDir"].GetDouble();
        record.lOffsetLine = line["lOffsetLine"].GetDouble();
        record.lOffset = {line["lOffsetX"].GetDouble(), line["lOffsetY"].GetDouble()};
        record.lPartNumb = static_cast<UInt16>(partNumb);
        record.lPartOffs = partOffs;
        if (partNumb == 0) continue;
        for (const Value& part : line["parts"].GetArray()) {
            if (!part.IsArray() || part.Size() < 2 || !part[0].IsInt() || !part[1].IsNumber()) return false;
            const int index = part[0].GetInt();
            if (index < 0 || index >= partCount) return Refuse("a part index lies outside the part table");
            (*blocks.defs.fill_lineLength)[index] = part[1].GetDouble();
        }
    }
    return true;
}

// Items of a symbol fill, each at its own position: count entries, only when above 0.
template <typename T, typename Read, size_t N>
bool ReadItems(const Value& items, Int32 count, T**& block, const RequiredMember (&members)[N],
               const char* what, Read read) {
    if (count < 0 || static_cast<Int64>(items.Size()) > count) return Refuse(what);
    if (count > 0 && !AllocateBlock(block, count, what)) return false;
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
        if (!CheckRequiredMembers(items[i], members)) return false;
        (*block)[i] = read(items[i]);
    }
    return true;
}

// Entries of one fills item appended to a block that all solid fills share.
template <typename T, typename Read, size_t N>
bool AppendEntries(const Value& entries, T** block, Int64 total, Int64& used,
                   const RequiredMember (&members)[N], const char* what, Read read) {
    for (const Value& entry : entries.GetArray()) {
        if (!CheckRequiredMembers(entry, members)) return false;
        if (used >= total) return Refuse(what);
        (*block)[used++] = read(entry);
    }
    return true;
}

API_Coord ReadPoint(const Value& v) { return {v["x"].GetDouble(), v["y"].GetDouble()}; }

bool ReadSymbol(const Value& v, API_FilltypeType& fill, FillBlocks& blocks) {
    WriteReport("FillSymbol");
    if (!CheckRequiredMembers(v, kSymbolMembers)) return false;
    ReadPattern(v, fill);
    fill.linNumb = v["linNumb"].GetInt();
    fill.hotNumb = v["hotNumb"].GetInt();
    fill.arcNumb = v["arcNumb"].GetInt();
    fill.filNumb = v["filNumb"].GetInt();
    API_AttributeDef& d = blocks.defs;
    if (!ReadItems(v["hotspots"], fill.hotNumb, d.sfill_HotSpots, kPointMembers, "\"hotNumb\"", ReadPoint) ||
        !ReadItems(v["lineItems"], fill.linNumb, d.sfill_Lines, kLineItemMembers, "\"linNumb\"",
                   [](const Value& item) {
                       return API_SFill_Line{{item["begCX"].GetDouble(), item["begCY"].GetDouble()},
                                             {item["endCX"].GetDouble(), item["endCY"].GetDouble()}};
                   }) ||
        !ReadItems(v["arcs"], fill.arcNumb, d.sfill_Arcs, kArcMembers, "\"arcNumb\"", [](const Value& item) {
            return API_SFill_Arc{{item["begCX"].GetDouble(), item["begCY"].GetDouble()},
                                 {item["origCX"].GetDouble(), item["origCY"].GetDouble()},
                                 item["angle"].GetDouble()};
        }))
        return false;

    const Value& fills = v["fills"];
    const Int64 coordTotal = v["noCoords"].GetUint();
    const Int64 subPolyTotal = v["noSubPolys"].GetUint();
    const Int64 arcTotal = v["noPolyArcs"].GetUint();
    if (fill.filNumb < 0 || static_cast<Int64>(fills.Size()) > fill.filNumb) return Refuse("\"filNumb\"");
    if ((fill.filNumb > 0 && !AllocateBlock(d.sfill_SolidFills, fill.filNumb, "\"filNumb\"")) ||
        !AllocateBlock(d.sfill_SolidFill_Coords, coordTotal, "\"noCoords\"") ||
        !AllocateBlock(d.sfill_SolidFill_SubPolys, subPolyTotal, "\"noSubPolys\"") ||
        !AllocateBlock(d.sfill_SolidFill_PolyArcs, arcTotal, "\"noPolyArcs\""))
        return false;
    Int64 coords = 0, subPolys = 0, arcs = 0;
    // What the host reads per solid fill: nCoords + 1 coordinates, nSubPolys + 1 ends, nArcs arcs.
    Int64 coordsRead = 0, subPolysRead = 0, arcsRead = 0;
    for (rapidjson::SizeType i = 0; i < fills.Size(); ++i) {
        const Value& item = fills[i];
        if (!CheckRequiredMembers(item, kSolidFillMembers)) return false;
        API_SFill_SolidFill& solid = (*d.sfill_SolidFills)[i];
        solid = {item["nCoords"].GetInt(), item["nSubPolys"].GetInt(), item["nArcs"].GetInt()};
        if (solid.nCoords < 0 || solid.nSubPolys < 0 || solid.nArcs < 0) return Refuse("a negative count");
        coordsRead += static_cast<Int64>(solid.nCoords) + 1;
        subPolysRead += static_cast<Int64>(solid.nSubPolys) + 1;
        arcsRead += solid.nArcs;
        if (coordsRead > coordTotal || subPolysRead > subPolyTotal || arcsRead > arcTotal)
            return Refuse("a solid fill's counts go beyond the totals");
        if (!AppendEntries(item["coords"], d.sfill_SolidFill_Coords, coordTotal, coords, kPointMembers,
                           "\"noCoords\"", ReadPoint) ||
            !AppendEntries(item["subPolys"], d.sfill_SolidFill_SubPolys, subPolyTotal, subPolys,
                           kSubPolyMembers, "\"noSubPolys\"",
                           [](const Value& entry) { return static_cast<Int32>(entry["SubPolys"].GetInt()); }) ||
            !AppendEntries(item["subArcs"], d.sfill_SolidFill_PolyArcs, arcTotal, arcs, kSubArcMembers,
                           "\"noPolyArcs\"", [](const Value& entry) {
                               return API_PolyArc{entry["begIndex"].GetInt(), entry["endIndex"].GetInt(),
                                                  entry["arcAngle"].GetDouble()};
                           }))
            return false;
    }
    // Solid fills without an item stay cleared; the host still reads one coordinate and one
    // sub-polygon end of each.
    const Int64 cleared = fill.filNumb - static_cast<Int64>(fills.Size());
    if (coordsRead + cleared > coordTotal || subPolysRead + cleared > subPolyTotal)
        return Refuse("a solid fill's counts go beyond the totals");
    fill.c1 = {v["C1X"].GetDouble(), v["C1Y"].GetDouble()};
    fill.c2 = {v["C2X"].GetDouble(), v["C2Y"].GetDouble()};
    return true;
}

}  // namespace

bool CheckRequiredMembers(const Value& value, const RequiredMember* members, size_t count) {
    if (!value.IsObject()) return false;
    for (size_t i = 0; i < count; ++i) {
        const Value* member = JsonMember(value, members[i].name);
        if (member == nullptr) {
            WriteReport("Missing required attrib: %s", members[i].name);
            return false;
        }
        if (!HasKind(*member, members[i].kind)) {
            WriteReport("Error: Property %s does not meet the need of being %s", members[i].name,
                        members[i].kind);
            return false;
        }
    }
    return true;
}

bool CreateFill(const Value& definition) {
    if (!CheckRequiredMembers(definition, kCommonMembers) || !CheckNameHoldsNoNul(definition["name"], "\"name\""))
        return false;
    API_Attribute attribute = ClearedAttribute(API_FilltypeID);
    FillBlocks blocks;
    const std::string name = HostBytes(HostText(definition["name"].GetString()));
    if (!CheckAttributeName(name.c_str())) return false;
    CHCopyC(name.c_str(), attribute.header.name);
    WriteReport("CreateFill \"%s\".", attribute.header.name);
    API_FilltypeType& fill = attribute.filltype;
    fill.subType = static_cast<API_FillSubtype>(definition["subtype"].GetUint());
    attribute.header.flags = static_cast<Int16>(definition["flags"].GetInt());
    static const char* const kRefusedKinds[] = {"FillSolid", "FillEmpty", "FillLinearGradient",
                                                "FillRadialGradient", "FillImage"};
    switch (fill.subType) {
        case APIFill_Vector:
            if (!ReadVector(definition, fill, blocks)) return false;
            break;
        case APIFill_Symbol:
            if (!ReadSymbol(definition, fill, blocks)) return false;
            break;
        case APIFill_Solid:
        case APIFill_Empty:
        case APIFill_LinearGradient:
        case APIFill_RadialGradient:
        case APIFill_Image:
            WriteReport("%s", kRefusedKinds[fill.subType - APIFill_Solid]);
            return false;
        default: return false;
    }
    GSErrCode err = ACAPI_Attribute_Create(&attribute, &blocks.defs);
    if (err == APIERR_ATTREXIST) err = NoError;
    WriteReport_End(err);
    return err == NoError;
}

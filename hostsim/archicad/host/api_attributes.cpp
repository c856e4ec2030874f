// The attribute calls: search, get, count, create, delete, definitions.
#include <array>
#include <cstring>
#include "hostcalls.h"

namespace achost {
namespace {

bool knownAttributeType(int type) {
    return type == API_PenID || type == API_FilltypeID || type == API_CompWallID ||
           type == API_MaterialID || type == API_BuildingMaterialID;
}

std::array<GSHandle*, kDefBlockCount> defSlots(API_AttributeDef& d) {
    return {reinterpret_cast<GSHandle*>(&d.fill_lineItems),
            reinterpret_cast<GSHandle*>(&d.fill_lineLength),
            reinterpret_cast<GSHandle*>(&d.sfill_HotSpots),
            reinterpret_cast<GSHandle*>(&d.sfill_Lines),
            reinterpret_cast<GSHandle*>(&d.sfill_Arcs),
            reinterpret_cast<GSHandle*>(&d.sfill_SolidFills),
            reinterpret_cast<GSHandle*>(&d.sfill_SolidFill_Coords),
            reinterpret_cast<GSHandle*>(&d.sfill_SolidFill_SubPolys),
            reinterpret_cast<GSHandle*>(&d.sfill_SolidFill_PolyArcs),
            reinterpret_cast<GSHandle*>(&d.cwall_compItems),
            reinterpret_cast<GSHandle*>(&d.cwall_compLItems)};
}

std::string headName(const API_Attr_Head& head) {
    if (head.uniStringNamePtr != nullptr) return toUtf8(*head.uniStringNamePtr);
    return hostBytesToUtf8(std::string(head.name, strnlen(head.name, API_NameLen)));
}

void writeHeadName(API_Attr_Head& head, const std::string& utf8) {
    std::memset(head.name, 0, sizeof head.name);
    const std::string bytes = utf8ToHostBytes(utf8);
    std::memcpy(head.name, bytes.data(), bytes.size() < API_NameLen ? bytes.size() : API_NameLen - 1);
    if (head.uniStringNamePtr != nullptr) *head.uniStringNamePtr = fromUtf8(utf8);
}

// Pointers that belong to the caller's record, kept across a copy of the host's record.
struct CallerPointers {
    GS::UniString* name = nullptr;
    GS::UniString* a = nullptr;
    GS::UniString* b = nullptr;
    GS::UniString* c = nullptr;

    CallerPointers() = default;  // no pointers: restoring clears them
    explicit CallerPointers(const API_Attribute& attribute) {
        name = attribute.header.uniStringNamePtr;
        switch (attribute.header.typeID) {
            case API_BuildingMaterialID:
                a = attribute.buildingMaterial.id;
                b = attribute.buildingMaterial.manufacturer;
                c = attribute.buildingMaterial.description;
                break;
            case API_FilltypeID: a = attribute.filltype.textureName; break;
            case API_MaterialID: a = attribute.material.textureFile; break;
            default: break;
        }
    }
    void restore(API_Attribute& attribute) const {
        attribute.header.uniStringNamePtr = name;
        switch (attribute.header.typeID) {
            case API_BuildingMaterialID:
                attribute.buildingMaterial.id = a;
                attribute.buildingMaterial.manufacturer = b;
                attribute.buildingMaterial.description = c;
                break;
            case API_FilltypeID: attribute.filltype.textureName = a; break;
            case API_MaterialID: attribute.material.textureFile = a; break;
            default: break;
        }
    }
};

// The host's stored record keeps no pointer of a caller's record.
void clearPointers(API_Attribute& attribute) { CallerPointers().restore(attribute); }

// ---- attributes ------------------------------------------------------------------------------

GSErrCode tAttributeSearch(API_Attr_Head* head) {
    if (head == nullptr) return APIERR_BADPARS;
    if (const GSErrCode failure = host().fails("ACAPI_Attribute_Search", head->typeID)) return failure;
    HostAttribute* a = host().attributeByName(head->typeID, headName(*head));
    if (a == nullptr) return APIERR_BADNAME;
    head->index = a->record.header.index;
    head->guid = a->record.header.guid;
    return NoError;
}

GSErrCode tAttributeGet(API_Attribute* attribute) {
    if (attribute == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    const int type = attribute->header.typeID;
    if (const GSErrCode failure = h.fails("ACAPI_Attribute_Get", type)) return failure;
    HostAttribute* a = nullptr;
    if (attribute->header.index == 0 && attribute->header.uniStringNamePtr != nullptr) {
        a = h.attributeByName(type, toUtf8(*attribute->header.uniStringNamePtr));
        if (a == nullptr) return APIERR_BADNAME;
    } else {
        a = h.attribute(type, attribute->header.index);
        if (a == nullptr) return APIERR_BADINDEX;
        if (a->deleted) return APIERR_DELETED;
    }
    const CallerPointers caller(*attribute);
    *attribute = a->record;
    caller.restore(*attribute);
    writeHeadName(attribute->header, a->name);
    if (type == API_FilltypeID && caller.a != nullptr)
        *caller.a = GS::UniString::FromUStr(a->textureName.data(), a->textureName.size());
    // A textured surface comes with its texture file, which the caller releases.
    if (type == API_MaterialID && !a->textureName.empty())
        attribute->material.textureFile =
            new GS::UniString(GS::UniString::FromUStr(a->textureName.data(), a->textureName.size()));
    if (type == API_BuildingMaterialID) {
        if (caller.a != nullptr) *caller.a = GS::UniString::FromUStr(a->bmId.data(), a->bmId.size());
        if (caller.b != nullptr)
            *caller.b = GS::UniString::FromUStr(a->bmManufacturer.data(), a->bmManufacturer.size());
        if (caller.c != nullptr)
            *caller.c = GS::UniString::FromUStr(a->bmDescription.data(), a->bmDescription.size());
    }
    return NoError;
}

GSErrCode tAttributeGetNum(API_AttrTypeID type, Int32* count) {
    if (count == nullptr) return APIERR_BADPARS;
    if (type < API_PenID || type > host().lastAttributeType()) return APIERR_BADID;
    if (const GSErrCode failure = host().fails("ACAPI_Attribute_GetNum", type)) return failure;
    auto it = host().attributes.find(type);
    *count = it == host().attributes.end() ? 0 : static_cast<Int32>(it->second.size());
    return NoError;
}

GSErrCode checkComposite(const API_Attribute& attribute, API_AttributeDef* defs) {
    const Int16 n = attribute.compWall.nComps;
    if (defs == nullptr || n < 0 || defs->cwall_compItems == nullptr ||
        defs->cwall_compLItems == nullptr)
        return APIERR_BADPARS;
    HostModel& h = host();
    if (h.handleSize(reinterpret_cast<GSConstHandle>(defs->cwall_compItems)) <
            static_cast<GSSize>(n * sizeof(API_CWallComponent)) ||
        h.handleSize(reinterpret_cast<GSConstHandle>(defs->cwall_compLItems)) <
            static_cast<GSSize>((n + 1) * sizeof(API_CWallLineComponent)))
        return APIERR_BADPARS;
    for (Int16 i = 0; i < n; ++i)
        if (!liveAttribute(API_BuildingMaterialID, (*defs->cwall_compItems)[i].buildingMaterial))
            return APIERR_BADINDEX;
    return NoError;
}

// Entries of a definition block; a block that is missing holds none.
template <typename T>
GSSize blockEntries(T** handle) {
    return handle == nullptr ? 0
                             : host().handleSize(reinterpret_cast<GSConstHandle>(handle)) /
                                   static_cast<GSSize>(sizeof(T));
}

// A fill's blocks must hold what its counts say: a line record per line and every line's
// parts inside the part-length table (vector); hotspots, line items, arcs and solid fills
// by their counts and, per solid fill, nCoords + 1 coordinates, nSubPolys + 1 sub-polygon
// ends and nArcs polygon arcs in the shared blocks (symbol).
GSErrCode checkFill(const API_FilltypeType& fill, const API_AttributeDef* defs) {
    const API_AttributeDef none{};
    const API_AttributeDef& d = defs != nullptr ? *defs : none;
    if (fill.subType == APIFill_Vector) {
        if (fill.linNumb < 0 || blockEntries(d.fill_lineItems) < fill.linNumb) return APIERR_BADPARS;
        const GSSize parts = blockEntries(d.fill_lineLength);
        for (Int32 i = 0; i < fill.linNumb; ++i) {
            const API_FillLine& line = (*d.fill_lineItems)[i];
            if (line.lPartOffs < 0 || line.lPartOffs + static_cast<GSSize>(line.lPartNumb) > parts)
                return APIERR_BADPARS;
        }
    } else if (fill.subType == APIFill_Symbol) {
        if (fill.hotNumb < 0 || fill.linNumb < 0 || fill.arcNumb < 0 || fill.filNumb < 0 ||
            blockEntries(d.sfill_HotSpots) < fill.hotNumb || blockEntries(d.sfill_Lines) < fill.linNumb ||
            blockEntries(d.sfill_Arcs) < fill.arcNumb || blockEntries(d.sfill_SolidFills) < fill.filNumb)
            return APIERR_BADPARS;
        GSSize coords = 0, subPolys = 0, arcs = 0;
        for (Int32 i = 0; i < fill.filNumb; ++i) {
            const API_SFill_SolidFill& s = (*d.sfill_SolidFills)[i];
            if (s.nCoords < 0 || s.nSubPolys < 0 || s.nArcs < 0) return APIERR_BADPARS;
            coords += s.nCoords + 1;
            subPolys += s.nSubPolys + 1;
            arcs += s.nArcs;
        }
        if (blockEntries(d.sfill_SolidFill_Coords) < coords ||
            blockEntries(d.sfill_SolidFill_SubPolys) < subPolys ||
            blockEntries(d.sfill_SolidFill_PolyArcs) < arcs)
            return APIERR_BADPARS;
    }
    return NoError;
}

GSErrCode checkBuildingMaterial(const API_BuildingMaterialType& material) {
    if (!liveAttribute(API_FilltypeID, material.cutFill) ||
        !liveAttribute(API_MaterialID, material.cutSurface) ||
        !liveAttribute(API_PenID, material.cutFillPen))
        return APIERR_BADINDEX;
    return NoError;
}

GSErrCode tAttributeCreate(API_Attribute* attribute, API_AttributeDef* defs, bool ext) {
    if (attribute == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    const int type = attribute->header.typeID;
    if (!knownAttributeType(type)) return APIERR_NOTSUPPORTED;
    if (const GSErrCode failure = h.fails(ext ? "ACAPI_Attribute_CreateExt" : "ACAPI_Attribute_Create", type)) return failure;
    const std::string name = headName(attribute->header);
    if (name.empty()) return APIERR_BADNAME;
    if (HostAttribute* existing = h.attributeByName(type, name)) {
        attribute->header.index = existing->record.header.index;
        attribute->header.guid = existing->record.header.guid;
        return ext ? APIERR_NAMEALREADYUSED : APIERR_ATTREXIST;
    }
    GSErrCode check = NoError;
    if (type == API_CompWallID) check = checkComposite(*attribute, defs);
    if (type == API_FilltypeID) check = checkFill(attribute->filltype, defs);
    if (type == API_BuildingMaterialID) check = checkBuildingMaterial(attribute->buildingMaterial);
    if (check != NoError) return check;

    std::vector<HostAttribute>& list = h.attributes[type];
    if (list.size() >= 32767) return APIERR_MEMFULL;
    HostAttribute a;
    a.record = *attribute;
    clearPointers(a.record);
    a.name = name;
    if (type == API_BuildingMaterialID) {
        const API_BuildingMaterialType& bm = attribute->buildingMaterial;
        if (bm.id != nullptr) a.bmId = bm.id->units();
        if (bm.manufacturer != nullptr) a.bmManufacturer = bm.manufacturer->units();
        if (bm.description != nullptr) a.bmDescription = bm.description->units();
    }
    if (type == API_FilltypeID && attribute->filltype.textureName != nullptr)
        a.textureName = attribute->filltype.textureName->units();
    if (defs != nullptr) {
        const auto slots = defSlots(*defs);
        for (size_t i = 0; i < kDefBlockCount; ++i) {
            GSHandle handle = *slots[i];
            if (handle == nullptr) continue;
            const GSSize size = h.handleSize(handle);
            a.blocks[i].assign(*handle, *handle + size);
        }
    }
    a.record.header.index = static_cast<Int16>(list.size() + 1);
    a.record.header.guid = h.newGuid();
    writeHeadName(a.record.header, name);
    attribute->header.index = a.record.header.index;
    attribute->header.guid = a.record.header.guid;
    list.push_back(std::move(a));
    return NoError;
}

GSErrCode tAttributeDelete(const API_Attr_Head* head) {
    if (head == nullptr) return APIERR_BADPARS;
    if (const GSErrCode failure = host().fails("ACAPI_Attribute_Delete", head->typeID)) return failure;
    HostAttribute* a = host().attribute(head->typeID, head->index);
    if (a == nullptr) return APIERR_BADINDEX;
    if (a->deleted) return APIERR_DELETED;
    a->deleted = true;
    return NoError;
}

GSErrCode tAttributeGetDef(API_AttrTypeID type, Int16 index, API_AttributeDef* defs) {
    if (defs == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("ACAPI_Attribute_GetDef", type)) return failure;
    HostAttribute* a = h.attribute(type, index);
    if (a == nullptr) return APIERR_BADINDEX;
    if (a->deleted) return APIERR_DELETED;
    std::memset(defs, 0, sizeof *defs);
    const auto slots = defSlots(*defs);
    for (size_t i = 0; i < kDefBlockCount; ++i) {
        if (a->blocks[i].empty()) continue;
        GSHandle handle = h.allocateHandle(static_cast<GSSize>(a->blocks[i].size()), false);
        if (handle == nullptr) {
            for (size_t j = 0; j < i; ++j) h.killHandle(*slots[j]);
            std::memset(defs, 0, sizeof *defs);
            return APIERR_MEMFULL;
        }
        std::memcpy(*handle, a->blocks[i].data(), a->blocks[i].size());
        *slots[i] = handle;
    }
    return NoError;
}

}  // namespace

void bindAttributeCalls(ACAPI_HostTable& table) {
    table.attributeSearch = &tAttributeSearch;
    table.attributeGet = &tAttributeGet;
    table.attributeGetNum = &tAttributeGetNum;
    table.attributeCreate = &tAttributeCreate;
    table.attributeDelete = &tAttributeDelete;
    table.attributeGetDef = &tAttributeGetDef;
}

}  // namespace achost

#include "hostmodel.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "charset/charset.h"
#include "common/charcode.h"
#include "platform/os.h"

namespace achost {
namespace {

HostModel* gCurrent = nullptr;

HostModel& host() { return HostModel::current(); }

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

std::string elementTypeName(Int32 type) {
    switch (type) {
        case API_WallID: return "Wall";
        case API_ColumnID: return "Column";
        case API_BeamID: return "Beam";
        case API_WindowID: return "Window";
        case API_DoorID: return "Door";
        case API_ObjectID: return "Object";
        case API_LampID: return "Lamp";
        case API_SlabID: return "Slab";
        case API_RoofID: return "Roof";
        case API_MeshID: return "Mesh";
        case API_LabelID: return "Label";
        case API_ZoneID: return "Zone";
        case API_SectElemID: return "Section Element";
        case API_DrawingID: return "Drawing";
        case API_ShellID: return "Shell";
        default: return "Element " + std::to_string(type);
    }
}

bool liveAttribute(int type, Int32 index) {
    HostAttribute* a = host().attribute(type, index);
    return a != nullptr && !a->deleted;
}

// ---- GSRoot, DG -----------------------------------------------------------------------------

GSCharCode tDefaultCharCode() { return host().defaultCode; }
void tDebugOutput(const char* text) { host().appendDebug(text); }
GSHandle tAllocateHandle(GSSize size, bool clear) { return host().allocateHandle(size, clear); }
GSHandle tReallocHandle(GSHandle h, GSSize size) { return host().reallocHandle(h, size); }
GSSize tHandleSize(GSConstHandle h) { return host().handleSize(h); }
void tKillHandle(GSHandle h) { host().killHandle(h); }
GSPtr tAllocatePtr(GSSize size, bool clear) { return host().allocatePtr(size, clear); }
void tKillPtr(GSPtr p) { host().killPtr(p); }

struct ThreadStart {
    void (*body)(void*);
    void* argument;
};

unsigned threadMain(void* argument) {
    ThreadStart start = *static_cast<ThreadStart*>(argument);
    delete static_cast<ThreadStart*>(argument);
    start.body(start.argument);
    return 0;
}

uint64_t tThreadStart(void (*body)(void*), void* argument, const char* name) {
    host().threads.push_back(name != nullptr ? name : "");
    auto* start = new ThreadStart{body, argument};
    uint32_t id = 0;
    platform::Thread thread = platform::startThread(&threadMain, start, &id);
    if (thread == nullptr) {
        delete start;
        return 0;
    }
    return reinterpret_cast<uint64_t>(thread);
}

void tThreadJoin(uint64_t thread) {
    if (thread != 0) platform::joinThread(reinterpret_cast<platform::Thread>(thread));
}

void tSleep(double seconds) {
    platform::sleepMilliseconds(seconds > 0 ? static_cast<uint32_t>(seconds * 1000.0 + 0.5) : 0);
}

void tBeep() { ++host().beeps; }

short tAlert(short type, const GS::UniString& title, const GS::UniString& largeText,
             const GS::UniString& smallText, const GS::UniString& button1,
             const GS::UniString& button2, const GS::UniString& button3) {
    HostModel& h = host();
    AlertRecord alert{type, toUtf8(title), toUtf8(largeText), toUtf8(smallText), {}, 0, false};
    for (const GS::UniString* button : {&button1, &button2, &button3})
        if (!button->IsEmpty()) alert.buttons.push_back(toUtf8(*button));
    if (!h.alertAnswers.empty()) {
        alert.answer = h.alertAnswers.front();
        h.alertAnswers.erase(h.alertAnswers.begin());
        alert.scripted = true;
    } else {
        // Without a scripted answer the host presses the last button (the cautious one).
        alert.answer = static_cast<short>(alert.buttons.empty() ? 1 : alert.buttons.size());
    }
    h.alerts.push_back(alert);
    return alert.answer;
}

// ---- menus ------------------------------------------------------------------------------------

GSErrCode tRegisterMenu(short id, const std::vector<GS::UniString>* texts, short prompt,
                        APIMenuCodeID position, GSFlags flags) {
    MenuRegistration menu{id, {}, texts != nullptr, prompt, position, flags, NoError};
    if (texts != nullptr)
        for (const GS::UniString& text : *texts) menu.texts.push_back(toUtf8(text));
    else
        menu.result = APIERR_BADID;  // no such string resource in the add-on
    host().menus.push_back(menu);
    return menu.result;
}

GSErrCode tInstallMenuHandler(short id, APIMenuCommandProc handler) {
    HostModel& h = host();
    GSErrCode result = APIERR_BADID;
    for (const MenuRegistration& menu : h.menus)
        if (menu.id == id && menu.result == NoError) result = NoError;
    if (handler == nullptr) result = APIERR_BADPARS;
    h.handlers.push_back({id, handler, result});
    return result;
}

// ---- attributes ------------------------------------------------------------------------------

GSErrCode tAttributeSearch(API_Attr_Head* head) {
    if (head == nullptr) return APIERR_BADPARS;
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
    if (type < API_PenID || type > API_MarkUpStyleID) return APIERR_BADID;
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
    const std::string name = headName(attribute->header);
    if (name.empty()) return APIERR_BADNAME;
    if (HostAttribute* existing = h.attributeByName(type, name)) {
        attribute->header.index = existing->record.header.index;
        attribute->header.guid = existing->record.header.guid;
        return ext ? APIERR_NAMEALREADYUSED : APIERR_ATTREXIST;
    }
    GSErrCode check = NoError;
    if (type == API_CompWallID) check = checkComposite(*attribute, defs);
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
    HostAttribute* a = host().attribute(head->typeID, head->index);
    if (a == nullptr) return APIERR_BADINDEX;
    if (a->deleted) return APIERR_DELETED;
    a->deleted = true;
    return NoError;
}

GSErrCode tAttributeGetDef(API_AttrTypeID type, Int16 index, API_AttributeDef* defs) {
    if (defs == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    HostAttribute* a = h.attribute(type, index);
    if (a == nullptr) return APIERR_BADINDEX;
    if (a->deleted) return APIERR_DELETED;
    std::memset(defs, 0, sizeof *defs);
    const auto slots = defSlots(*defs);
    for (size_t i = 0; i < kDefBlockCount; ++i) {
        if (a->blocks[i].empty()) continue;
        GSHandle handle = h.allocateHandle(static_cast<GSSize>(a->blocks[i].size()), false);
        std::memcpy(*handle, a->blocks[i].data(), a->blocks[i].size());
        *slots[i] = handle;
    }
    return NoError;
}

// ---- elements ------------------------------------------------------------------------------

GSErrCode tSelectionGet(API_SelectionInfo* info, API_Neig*** neigs, bool, bool, bool) {
    if (info == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    std::memset(info, 0, sizeof *info);
    const Int32 count = static_cast<Int32>(h.selection.size());
    info->typeID = count > 0 ? API_SelElems : API_SelEmpty;
    info->sel_nElem = count;
    info->sel_nElemEdit = count;
    // The host always hands out the marquee's polygon; the caller frees it.
    info->marquee.coords =
        reinterpret_cast<API_Coord**>(h.allocateHandle(sizeof(API_Coord), true));
    if (neigs != nullptr) {
        *neigs = count > 0 ? reinterpret_cast<API_Neig**>(
                                 h.allocateHandle(count * sizeof(API_Neig), true))
                           : nullptr;
        for (Int32 i = 0; i < count; ++i) {
            (**neigs)[i].neigID = APINeig_Elem;
            (**neigs)[i].guid = h.selection[i];
        }
    }
    return NoError;
}

HostElement* readableElement(const API_Guid& guid) {
    HostElement* e = host().element(guid);
    return e == nullptr || e->deleted || e->unreadable ? nullptr : e;
}

GSErrCode tElementGet(API_Element* element, UInt32) {
    if (element == nullptr) return APIERR_BADPARS;
    HostElement* e = readableElement(element->header.guid);
    if (e == nullptr) return APIERR_BADID;
    *element = e->record;
    return NoError;
}

GSErrCode tElementGetHeader(API_Elem_Head* head, UInt32) {
    if (head == nullptr) return APIERR_BADPARS;
    HostElement* e = readableElement(head->guid);
    if (e == nullptr) return APIERR_BADID;
    *head = e->record.header;
    return NoError;
}

GSErrCode tElementGetElemList(API_ElemTypeID type, std::vector<API_Guid>* list,
                              API_ElemFilterFlags, API_ElemVariationID, const API_Guid&) {
    if (list == nullptr) return APIERR_BADPARS;
    list->clear();
    if (host().failingElementLists.count(type) != 0) return APIERR_GENERAL;
    for (const HostElement& e : host().elements)
        if (!e.deleted && e.record.header.typeID == type) list->push_back(e.record.header.guid);
    return NoError;
}

GSErrCode tElementChange(API_Element* element, const API_Element* mask, const API_ElementMemo*,
                         UInt64, bool) {
    if (element == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (!h.inUndoScope) return APIERR_NEEDSUNDOSCOPE;
    HostElement* e = readableElement(element->header.guid);
    if (e == nullptr) return APIERR_BADID;
    if (e->record.header.typeID != element->header.typeID) return APIERR_BADELEMENTTYPE;
    API_Element changed = e->record;
    unsigned char* to = reinterpret_cast<unsigned char*>(&changed);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(element);
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(mask);
    for (size_t i = sizeof(API_Elem_Head); i < sizeof(API_Element); ++i)
        if (bits == nullptr || bits[i] != 0) to[i] = from[i];
    // A composite structure needs a composite that exists.
    const API_ElemTypeID type = changed.header.typeID;
    const API_ModelElemStructureType* kind = nullptr;
    const Int16* composite = nullptr;
    if (type == API_WallID) {
        kind = &changed.wall.modelElemStructureType;
        composite = &changed.wall.composite;
    } else if (type == API_SlabID) {
        kind = &changed.slab.modelElemStructureType;
        composite = &changed.slab.composite;
    } else if (type == API_RoofID) {
        kind = &changed.roof.shellBase.modelElemStructureType;
        composite = &changed.roof.shellBase.composite;
    } else if (type == API_ShellID) {
        kind = &changed.shell.shellBase.modelElemStructureType;
        composite = &changed.shell.shellBase.composite;
    }
    if (kind != nullptr && *kind == API_CompositeStructure &&
        !liveAttribute(API_CompWallID, *composite))
        return APIERR_BADINDEX;
    e->record = changed;
    ++e->changes;
    *element = changed;
    return NoError;
}

GSErrCode tElementGetDefaults(API_Element* element, API_ElementMemo* memo) {
    if (element == nullptr) return APIERR_BADPARS;
    const API_ElemTypeID type = element->header.typeID;
    std::memset(element, 0, sizeof *element);
    element->header.typeID = type;
    if (memo != nullptr) std::memset(memo, 0, sizeof *memo);
    return NoError;
}

GSErrCode tElementChangeDefaults(API_Element* element, API_ElementMemo*, const API_Element*) {
    return element == nullptr ? APIERR_BADPARS : NoError;
}

GSErrCode tElementCreate(API_Element* element, API_ElementMemo*) {
    if (element == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (!h.inUndoScope) return APIERR_NEEDSUNDOSCOPE;
    HostElement e;
    e.record = *element;
    e.record.header.guid = h.newGuid();
    e.database = h.currentDatabase;
    element->header.guid = e.record.header.guid;
    h.elements.push_back(e);
    return NoError;
}

GSErrCode tElementGetIFCAttributes(const API_Guid& guid, bool,
                                   std::vector<API_IFCAttribute>* attributes) {
    if (attributes == nullptr) return APIERR_BADPARS;
    HostElement* e = host().element(guid);
    if (e == nullptr || e->deleted) return APIERR_BADID;
    attributes->clear();
    for (const HostIfcAttribute& a : e->ifcAttributes)
        attributes->push_back({fromUtf8(a.name), fromUtf8(a.type), fromUtf8(a.value), a.hasValue});
    return NoError;
}

GSErrCode tElementSetIFCAttribute(const API_Guid& guid, const API_IFCAttribute& attribute) {
    HostModel& h = host();
    if (!h.inUndoScope) return APIERR_NEEDSUNDOSCOPE;
    HostElement* e = h.element(guid);
    if (e == nullptr || e->deleted) return APIERR_BADID;
    HostIfcAttribute value{toUtf8(attribute.attributeName), toUtf8(attribute.attributeType),
                           toUtf8(attribute.attributeValue), attribute.hasValue};
    if (value.name.empty()) return APIERR_BADNAME;
    for (auto it = e->ifcAttributes.rbegin(); it != e->ifcAttributes.rend(); ++it) {
        if (it->name == value.name) {
            *it = value;
            return NoError;
        }
    }
    e->ifcAttributes.push_back(value);
    return NoError;
}

GSErrCode tElementSetIFCProperty(const API_Guid& guid, const API_IFCProperty& property) {
    HostModel& h = host();
    if (!h.inUndoScope) return APIERR_NEEDSUNDOSCOPE;
    HostElement* e = h.element(guid);
    if (e == nullptr || e->deleted) return APIERR_BADID;
    const API_IFCPropertyAnyValue& v = property.singleValue.nominalValue.value;
    HostIfcProperty value;
    value.set = toUtf8(property.head.propertySetName);
    value.name = toUtf8(property.head.propertyName);
    value.valueType = toUtf8(property.singleValue.nominalValue.valueType);
    value.propertyType = property.head.propertyType;
    value.primitiveType = v.primitiveType;
    value.intValue = v.intValue;
    value.doubleValue = v.doubleValue;
    value.boolValue = v.boolValue;
    value.stringValue = toUtf8(v.stringValue);
    if (value.name.empty() || value.set.empty()) return APIERR_BADNAME;
    if (value.propertyType != API_IFCPropertySingleValueType) return APIERR_NOTSUPPORTED;
    for (HostIfcProperty& stored : e->ifcProperties) {
        if (stored.set == value.set && stored.name == value.name) {
            stored = value;
            return NoError;
        }
    }
    e->ifcProperties.push_back(value);
    return NoError;
}

// ---- undo, preferences, databases, goodies ----------------------------------------------------

GSErrCode tCallUndoableCommand(const GS::UniString& name, const std::function<GSErrCode()>& command) {
    HostModel& h = host();
    if (h.inUndoScope) return APIERR_NESTING;
    if (!command) return APIERR_BADPARS;
    h.inUndoScope = true;
    GSErrCode result = APIERR_GENERAL;
    try {
        result = command();
    } catch (...) {
        h.inUndoScope = false;
        h.undoSteps.push_back({toUtf8(name), APIERR_GENERAL});
        return APIERR_GENERAL;
    }
    h.inUndoScope = false;
    h.undoSteps.push_back({toUtf8(name), result});
    return result;
}

GSErrCode tGetPreferences(Int32* version, GSSize* nByte, void* data) {
    if (version == nullptr || nByte == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (!h.hasPreferences) {
        *version = 0;
        *nByte = 0;
        return NoError;
    }
    if (data != nullptr) {
        const size_t n = *nByte < static_cast<GSSize>(h.preferences.size())
                             ? static_cast<size_t>(*nByte < 0 ? 0 : *nByte)
                             : h.preferences.size();
        if (n > 0) std::memcpy(data, h.preferences.data(), n);
    }
    *version = h.preferencesVersion;
    *nByte = static_cast<GSSize>(h.preferences.size());
    return NoError;
}

GSErrCode tSetPreferences(Int32 version, GSSize nByte, const void* data) {
    if (nByte < 0 || (nByte > 0 && data == nullptr)) return APIERR_BADPARS;
    HostModel& h = host();
    h.hasPreferences = true;
    h.preferencesVersion = version;
    const char* bytes = static_cast<const char*>(data);
    h.preferences.assign(bytes, bytes + nByte);
    return NoError;
}

void writeDatabaseInfo(const HostDatabase& db, API_DatabaseInfo* out) {
    if (out != nullptr) *out = db.info;
}

GSErrCode tDatabase(API_DatabaseID code, void* par1, void* par2, void*) {
    HostModel& h = host();
    switch (code) {
        case APIDb_GetCurrentDatabaseID: {
            HostDatabase* db = h.database(h.currentDatabase);
            if (db == nullptr || par1 == nullptr) return APIERR_BADDATABASE;
            writeDatabaseInfo(*db, static_cast<API_DatabaseInfo*>(par1));
            return NoError;
        }
        case APIDb_GetContainingDatabaseID: {
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            HostElement* e = h.element(*static_cast<const API_Guid*>(par1));
            if (e == nullptr || e->deleted) return APIERR_BADID;
            HostDatabase* db = h.database(e->database);
            if (db == nullptr) return APIERR_BADDATABASE;
            writeDatabaseInfo(*db, static_cast<API_DatabaseInfo*>(par2));
            return NoError;
        }
        case APIDb_ChangeCurrentDatabaseID: {
            if (par1 == nullptr) return APIERR_BADPARS;
            const API_DatabaseInfo* wanted = static_cast<const API_DatabaseInfo*>(par1);
            if (h.database(wanted->databaseUnId) == nullptr) return APIERR_BADDATABASE;
            h.currentDatabase = wanted->databaseUnId;
            return NoError;
        }
        case APIDb_NewDatabaseID: {
            if (par1 == nullptr) return APIERR_BADPARS;
            API_DatabaseInfo* info = static_cast<API_DatabaseInfo*>(par1);
            HostDatabase db;
            db.info = *info;
            db.info.databaseUnId = h.newGuid();
            db.info.index = static_cast<Int32>(h.databases.size());
            h.databases.push_back(db);
            *info = db.info;
            return NoError;
        }
        case APIDb_GetElementInfoStringID: {
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            HostElement* e = h.element(*static_cast<const API_Guid*>(par1));
            if (e == nullptr || e->deleted) return APIERR_BADID;
            *static_cast<GS::UniString*>(par2) = fromUtf8(elementTypeName(e->record.header.typeID));
            return NoError;
        }
        case APIDb_StartDrawingDataID:
            if (h.recordingDrawing) return APIERR_NESTING;
            h.recordingDrawing = true;
            return NoError;
        case APIDb_StopDrawingDataID: {
            if (!h.recordingDrawing) return APIERR_GENERAL;
            h.recordingDrawing = false;
            if (par1 != nullptr) *static_cast<GSHandle*>(par1) = h.allocateHandle(16, true);
            if (par2 != nullptr) *static_cast<API_Box*>(par2) = API_Box{0, 0, 1, 1};
            return NoError;
        }
        default: return APIERR_NOTSUPPORTED;
    }
}

GSErrCode tGoodies(API_GoodiesID code, void* par1, void* par2, void*, void*) {
    switch (code) {
        case APIAny_UI2ElemPriorityID:
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            // The dialog's priorities 0 to 16 are the even element priorities 0 to 32.
            *static_cast<Int32*>(par2) = *static_cast<const Int32*>(par1) * 2;
            return NoError;
        case APIAny_Elem2UIPriorityID:
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            *static_cast<Int32*>(par2) = *static_cast<const Int32*>(par1) / 2;
            return NoError;
        case APIAny_GetElemTypeNameID:  // par1: the element type number itself
            if (par2 == nullptr) return APIERR_BADPARS;
            *static_cast<GS::UniString*>(par2) =
                fromUtf8(elementTypeName(static_cast<Int32>(reinterpret_cast<intptr_t>(par1))));
            return NoError;
        default: return APIERR_NOTSUPPORTED;
    }
}

GSErrCode tAutomate(API_AutomateID code, void* par1, void*, void*) {
    HostModel& h = host();
    if (code != APIDo_ChangeWindowID) return APIERR_NOTSUPPORTED;
    if (par1 == nullptr) return APIERR_BADPARS;
    const API_WindowInfo* window = static_cast<const API_WindowInfo*>(par1);
    if (h.database(window->databaseUnId) == nullptr) return APIERR_BADWINDOW;
    h.currentDatabase = window->databaseUnId;
    return NoError;
}

GSErrCode tEnvironment(API_EnvironmentID, void*, void*, void*) { return APIERR_NOTSUPPORTED; }

}  // namespace

// ---- the model ------------------------------------------------------------------------------

HostModel::HostModel() {
    if (gCurrent != nullptr) throw std::logic_error("one simulated host per process");
    gCurrent = this;
    table_.tableVersion = kHostTableVersion;
    table_.tableSize = static_cast<Int32>(sizeof(ACAPI_HostTable));
    table_.defaultCharCode = &tDefaultCharCode;
    table_.debugOutput = &tDebugOutput;
    table_.allocateHandle = &tAllocateHandle;
    table_.reallocHandle = &tReallocHandle;
    table_.handleSize = &tHandleSize;
    table_.killHandle = &tKillHandle;
    table_.allocatePtr = &tAllocatePtr;
    table_.killPtr = &tKillPtr;
    table_.threadStart = &tThreadStart;
    table_.threadJoin = &tThreadJoin;
    table_.sleep = &tSleep;
    table_.beep = &tBeep;
    table_.alert = &tAlert;
    table_.registerMenu = &tRegisterMenu;
    table_.installMenuHandler = &tInstallMenuHandler;
    table_.attributeSearch = &tAttributeSearch;
    table_.attributeGet = &tAttributeGet;
    table_.attributeGetNum = &tAttributeGetNum;
    table_.attributeCreate = &tAttributeCreate;
    table_.attributeDelete = &tAttributeDelete;
    table_.attributeGetDef = &tAttributeGetDef;
    table_.selectionGet = &tSelectionGet;
    table_.elementGet = &tElementGet;
    table_.elementGetHeader = &tElementGetHeader;
    table_.elementGetElemList = &tElementGetElemList;
    table_.elementChange = &tElementChange;
    table_.elementGetDefaults = &tElementGetDefaults;
    table_.elementChangeDefaults = &tElementChangeDefaults;
    table_.elementCreate = &tElementCreate;
    table_.elementGetIFCAttributes = &tElementGetIFCAttributes;
    table_.elementSetIFCAttribute = &tElementSetIFCAttribute;
    table_.elementSetIFCProperty = &tElementSetIFCProperty;
    table_.callUndoableCommand = &tCallUndoableCommand;
    table_.getPreferences = &tGetPreferences;
    table_.setPreferences = &tSetPreferences;
    table_.database = &tDatabase;
    table_.goodies = &tGoodies;
    table_.automate = &tAutomate;
    table_.environment = &tEnvironment;

    HostDatabase floorPlan;
    floorPlan.info.typeID = APIWind_FloorPlanID;
    floorPlan.info.databaseUnId = newGuid();
    std::strcpy(floorPlan.info.title, "Floor Plan");
    databases.push_back(floorPlan);
    currentDatabase = floorPlan.info.databaseUnId;
}

HostModel::~HostModel() {
    for (auto& entry : handles_) {
        delete[] entry.second->data;
        delete entry.second;
    }
    for (auto& entry : pointers_) delete[] entry.first;
    gCurrent = nullptr;
}

HostModel& HostModel::current() {
    if (gCurrent == nullptr) throw std::logic_error("no simulated host");
    return *gCurrent;
}

void HostModel::appendDebug(const char* text) {
    std::lock_guard<std::mutex> lock(debugMutex_);
    if (text != nullptr) debug_ += text;
}

std::string HostModel::debugText() const {
    std::lock_guard<std::mutex> lock(debugMutex_);
    return debug_;
}

GSHandle HostModel::allocateHandle(GSSize size, bool clear) {
    if (size < 0) return nullptr;
    std::lock_guard<std::mutex> lock(memoryMutex_);
    Block* block = new Block{new char[size > 0 ? size : 1], size};
    if (clear) std::memset(block->data, 0, size > 0 ? size : 1);
    GSHandle handle = &block->data;
    handles_[handle] = block;
    return handle;
}

GSHandle HostModel::reallocHandle(GSHandle handle, GSSize size) {
    if (size < 0) return nullptr;
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return nullptr;
    Block* block = it->second;
    char* data = new char[size > 0 ? size : 1]();
    std::memcpy(data, block->data, static_cast<size_t>(size < block->size ? size : block->size));
    delete[] block->data;
    block->data = data;
    block->size = size;
    return handle;
}

GSSize HostModel::handleSize(GSConstHandle handle) const {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : it->second->size;
}

void HostModel::killHandle(GSHandle handle) {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return;
    delete[] it->second->data;
    delete it->second;
    handles_.erase(it);
}

GSPtr HostModel::allocatePtr(GSSize size, bool clear) {
    if (size < 0) return nullptr;
    std::lock_guard<std::mutex> lock(memoryMutex_);
    char* data = new char[size > 0 ? size : 1];
    if (clear) std::memset(data, 0, size > 0 ? size : 1);
    pointers_[data] = size;
    return data;
}

void HostModel::killPtr(GSPtr pointer) {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    delete[] it->first;
    pointers_.erase(it);
}

size_t HostModel::liveHandles() const {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    return handles_.size();
}

size_t HostModel::livePointers() const {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    return pointers_.size();
}

HostAttribute* HostModel::attribute(int type, Int32 index) {
    auto it = attributes.find(type);
    if (it == attributes.end() || index < 1 || index > static_cast<Int32>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(index - 1)];
}

HostAttribute* HostModel::attributeByName(int type, const std::string& utf8Name) {
    auto it = attributes.find(type);
    if (it == attributes.end()) return nullptr;
    for (HostAttribute& a : it->second)
        if (!a.deleted && a.name == utf8Name) return &a;
    return nullptr;
}

HostElement* HostModel::element(const API_Guid& guid) {
    for (HostElement& e : elements)
        if (e.record.header.guid == guid) return &e;
    return nullptr;
}

HostDatabase* HostModel::database(const API_Guid& guid) {
    for (HostDatabase& db : databases)
        if (db.info.databaseUnId == guid) return &db;
    return nullptr;
}

API_Guid HostModel::newGuid() {
    API_Guid guid{};
    guid.time_low = 0xAC210000u + ++guidCounter_;
    guid.time_mid = 0x5EED;
    guid.time_hi_and_version = 0x4000;
    guid.clock_seq_hi_and_reserved = 0x80;
    return guid;
}

APIMenuCommandProc HostModel::handlerOf(short id) const {
    APIMenuCommandProc handler = nullptr;
    for (const HandlerInstallation& h : handlers)
        if (h.id == id && h.result == NoError) handler = h.handler;
    return handler;
}

std::string hostBytesToUtf8(const std::string& bytes) {
    return charset::toUtf8(charset::decode(bytes.data(), bytes.size(), HostModel::current().defaultCode));
}

std::string utf8ToHostBytes(const std::string& utf8) {
    return charset::encode(charset::fromUtf8(utf8), HostModel::current().defaultCode);
}

std::string toUtf8(const GS::UniString& text) { return charset::toUtf8(text.units()); }

GS::UniString fromUtf8(const std::string& utf8) { return GS::UniString(utf8.c_str(), CC_UTF8); }

}  // namespace achost


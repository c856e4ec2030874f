// The selection and element calls, with their IFC attributes and properties.
#include <cstring>
#include "hostcalls.h"

namespace achost {
namespace {


// ---- elements ------------------------------------------------------------------------------

GSErrCode tSelectionGet(API_SelectionInfo* info, API_Neig*** neigs, bool, bool, bool) {
    if (info == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    h.takePageChanges();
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
    host().takePageChanges();
    HostElement* e = host().element(guid);
    return e == nullptr || e->deleted || e->unreadable ? nullptr : e;
}

// An element that exists (readable or not) and is not deleted.
HostElement* liveElement(const API_Guid& guid) {
    host().takePageChanges();
    HostElement* e = host().element(guid);
    return e == nullptr || e->deleted ? nullptr : e;
}

GSErrCode tElementGet(API_Element* element, UInt32) {
    if (element == nullptr) return APIERR_BADPARS;
    HostElement* e = readableElement(element->header.guid);
    if (e == nullptr) return APIERR_BADID;
    if (const GSErrCode failure = host().fails("ACAPI_Element_Get", e->record.header)) return failure;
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
    host().takePageChanges();
    if (const GSErrCode failure = host().fails("ACAPI_Element_GetElemList", type)) return failure;
    // The elements of the current database only.
    for (const HostElement& e : host().elements)
        if (!e.deleted && e.record.header.typeID == type && host().databaseOf(e) == host().currentDatabase)
            list->push_back(e.record.header.guid);
    return NoError;
}

// The record's bytes that the mask marks (all with no mask), over the stored ones.
void copyMasked(API_Element& to, const API_Element& from, const API_Element* mask) {
    unsigned char* out = reinterpret_cast<unsigned char*>(&to);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(&from);
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(mask);
    for (size_t i = sizeof(API_Elem_Head); i < sizeof(API_Element); ++i)
        if (bits == nullptr || bits[i] != 0) out[i] = in[i];
}

GSErrCode tElementChange(API_Element* element, const API_Element* mask, const API_ElementMemo*,
                         UInt64, bool) {
    if (element == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (!h.inUndoScope) return h.outsideUndoScope();
    HostElement* e = readableElement(element->header.guid);
    if (e == nullptr) return APIERR_BADID;
    if (const GSErrCode failure = h.fails("ACAPI_Element_Change", e->record.header)) return failure;
    if (e->record.header.typeID != element->header.typeID) return APIERR_BADELEMENTTYPE;
    // Only the elements of the current database can be changed.
    if (h.databaseOf(*e) != h.currentDatabase) return APIERR_BADDATABASE;
    API_Element changed = e->record;
    copyMasked(changed, *element, mask);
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
    h.noteChanged(e->record.header.guid);
    *element = changed;
    return NoError;
}

// The defaults of a type: what ChangeDefaults left, else a cleared record; objects carry
// their parameters in the memo.
GSErrCode tElementGetDefaults(API_Element* element, API_ElementMemo* memo) {
    if (element == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    const API_ElemTypeID type = element->header.typeID;
    if (const GSErrCode failure = h.fails("ACAPI_Element_GetDefaults", type)) return failure;
    auto stored = h.library.defaults.find(type);
    std::memset(element, 0, sizeof *element);
    if (stored != h.library.defaults.end()) *element = stored->second.record;
    element->header.typeID = type;
    if (memo != nullptr) {
        std::memset(memo, 0, sizeof *memo);
        if (stored != h.library.defaults.end() && stored->second.hasParams) {
            memo->params = paramsHandle(stored->second.params);
            if (memo->params == nullptr) return APIERR_MEMFULL;
        }
    }
    return NoError;
}

// A library part that an object may show.
bool knownLibPart(const API_Element& element) {
    return element.header.typeID != API_ObjectID || libPart(element.object.libInd) != nullptr;
}

GSErrCode tElementChangeDefaults(API_Element* element, API_ElementMemo* memo, const API_Element* mask) {
    if (element == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    const API_ElemTypeID type = element->header.typeID;
    if (const GSErrCode failure = h.fails("ACAPI_Element_ChangeDefaults", type)) return failure;
    HostElementDefault changed = h.library.defaults[type];
    changed.record.header.typeID = type;
    copyMasked(changed.record, *element, mask);
    if (!knownLibPart(changed.record)) return APIERR_BADINDEX;
    if (memo != nullptr && memo->params != nullptr) {
        changed.hasParams = true;
        changed.params = paramsOf(memo->params);
    }
    ++changed.changes;
    h.library.defaults[type] = changed;
    return NoError;
}

GSErrCode tElementCreate(API_Element* element, API_ElementMemo* memo) {
    if (element == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (!h.inUndoScope) return h.outsideUndoScope();
    if (const GSErrCode failure = h.fails("ACAPI_Element_Create", element->header.typeID)) return failure;
    if (!knownLibPart(*element)) return APIERR_BADINDEX;
    HostElement e;
    e.record = *element;
    e.record.header.guid = h.newGuid();
    e.database = h.currentDatabase;
    if (element->header.typeID == API_ObjectID) {
        e.content.hasParams = true;
        e.content.params = memo != nullptr && memo->params != nullptr
                               ? paramsOf(memo->params)
                               : libPart(element->object.libInd)->params;
    } else if (element->header.typeID == API_DrawingID) {
        // The host keeps a copy of the drawing data and of the frame; the caller frees its own.
        const API_DrawingType& d = element->drawing;
        e.content.drawingDataSize =
            d.drawingData != nullptr ? static_cast<size_t>(h.handleSize(d.drawingData)) : 0;
        if (memo != nullptr && memo->coords != nullptr && d.poly.nCoords > 0) {
            const size_t held = static_cast<size_t>(h.handleSize(reinterpret_cast<GSConstHandle>(memo->coords))) /
                                sizeof(API_Coord);
            if (held < static_cast<size_t>(d.poly.nCoords) + 1) return APIERR_BADPOLY;
            e.content.polygon.assign(*memo->coords + 1, *memo->coords + 1 + d.poly.nCoords);
        }
        if (memo != nullptr && memo->pends != nullptr && d.poly.nSubPolys > 0) {
            const size_t held = static_cast<size_t>(h.handleSize(reinterpret_cast<GSConstHandle>(memo->pends))) /
                                sizeof(Int32);
            if (held < static_cast<size_t>(d.poly.nSubPolys) + 1) return APIERR_BADPOLY;
            e.content.contourEnds.assign(*memo->pends + 1, *memo->pends + 1 + d.poly.nSubPolys);
        }
        e.record.drawing.drawingData = nullptr;
    }
    element->header.guid = e.record.header.guid;
    h.elements.push_back(e);
    return NoError;
}

GSErrCode tElementGetIFCAttributes(const API_Guid& guid, bool,
                                   std::vector<API_IFCAttribute>* attributes) {
    if (attributes == nullptr) return APIERR_BADPARS;
    attributes->clear();
    HostElement* e = liveElement(guid);
    if (e == nullptr) return APIERR_BADID;
    if (const GSErrCode failure = host().fails("ACAPI_Element_GetIFCAttributes", e->record.header)) return failure;
    for (const HostIfcAttribute& a : e->ifcAttributes)
        attributes->push_back({fromUtf8(a.name), fromUtf8(a.type), fromUtf8(a.value), a.hasValue});
    return NoError;
}

GSErrCode tElementSetIFCAttribute(const API_Guid& guid, const API_IFCAttribute& attribute) {
    HostModel& h = host();
    if (!h.inUndoScope) return h.outsideUndoScope();
    HostElement* e = liveElement(guid);
    if (e == nullptr) return APIERR_BADID;
    if (const GSErrCode failure = h.fails("ACAPI_Element_SetIFCAttribute", e->record.header)) return failure;
    HostIfcAttribute value{toUtf8(attribute.attributeName), toUtf8(attribute.attributeType),
                           toUtf8(attribute.attributeValue), attribute.hasValue};
    if (value.name.empty()) return APIERR_BADNAME;
    h.noteIfcWritten(guid);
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
    if (!h.inUndoScope) return h.outsideUndoScope();
    HostElement* e = liveElement(guid);
    if (e == nullptr) return APIERR_BADID;
    if (const GSErrCode failure = h.fails("ACAPI_Element_SetIFCProperty", e->record.header)) return failure;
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
    h.noteIfcWritten(guid);
    for (HostIfcProperty& stored : e->ifcProperties) {
        if (stored.set == value.set && stored.name == value.name) {
            stored = value;
            return NoError;
        }
    }
    e->ifcProperties.push_back(value);
    return NoError;
}

}  // namespace

bool elementCallCanFail(const std::string& call) {
    static const char* const kCalls[] = {
        "ACAPI_Element_GetDefaults", "ACAPI_Element_ChangeDefaults",   "ACAPI_Element_Create",
        "ACAPI_Element_Get",         "ACAPI_Element_Change",           "ACAPI_Element_GetIFCAttributes",
        "ACAPI_Element_SetIFCAttribute", "ACAPI_Element_SetIFCProperty"};
    for (const char* name : kCalls)
        if (call == name) return true;
    return false;
}

void bindElementCalls(ACAPI_HostTable& table) {
    table.selectionGet = &tSelectionGet;
    table.elementGet = &tElementGet;
    table.elementGetHeader = &tElementGetHeader;
    table.elementGetElemList = &tElementGetElemList;
    table.elementChange = &tElementChange;
    table.elementGetDefaults = &tElementGetDefaults;
    table.elementChangeDefaults = &tElementChangeDefaults;
    table.elementCreate = &tElementCreate;
    table.elementGetIFCAttributes = &tElementGetIFCAttributes;
    table.elementSetIFCAttribute = &tElementSetIFCAttribute;
    table.elementSetIFCProperty = &tElementSetIFCProperty;
}

}  // namespace achost

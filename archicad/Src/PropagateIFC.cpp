// "Add Non-graphical Information": writing the stored IFC data onto the elements.
#include "PropagateIFC.h"

#include <cstring>
#include <map>
#include <vector>

#include "AttributeNames.h"
#include "BuildVersion.h"
#include "ElementComposite.h"
#include "IfcRecordStore.h"
#include "IfcWriting.h"
#include "PageData.h"
#include "Report.h"
#include "UndoCommand.h"
#include "ZunPlugin.h"
#include "browserlink/configuration.h"

namespace {

struct ConfirmationTexts {
    const char16_t* title;
    const char16_t* message;
    const char16_t* yes;
    const char16_t* no;
};

const ConfirmationTexts kEnglish = {
    u"Add Non-graphical Information",
    u"The Add non-graphical information function will copy all non-graphical information saved in ZUN "
    u"building library to all constructions with VTID code in their name. This function will override "
    u"user-defined information. Do you want to continue?",
    u"Yes",
    u"No",
};

const ConfirmationTexts kCzech = {
    u"Doplnit negrafické informace",
    u"Funkce Doplnit negrafické informace zkopíruje všechny negrafické informace uložené v knihovně ZUN "
    u"do všech konstrukcí, které mají ve jménu kód VTID, tak, jak platily při jejich posledním vložení. "
    u"Tato funkce přepíše informace zadané uživatelem. Chcete pokračovat?",
    u"Ano",
    u"Ne",
};

// The composite of each stored record whose composite exists; a later record of the same
// composite replaces an earlier one.
std::map<Int16, IfcPropertyRecord> CompositeMap(const std::vector<IfcPropertyRecord>& records) {
    std::map<Int16, IfcPropertyRecord> map;
    for (const IfcPropertyRecord& record : records) {
        const std::string name = HostBytes(record.Name);
        API_Attr_Head head;
        std::memset(&head, 0, sizeof head);
        head.typeID = API_CompWallID;
        // A name that does not fit the header's name field names no composite.
        GSErrCode err = APIERR_BADNAME;
        if (AttributeNameFits(name.c_str())) {
            CHCopyC(name.c_str(), head.name);
            err = ACAPI_Attribute_Search(&head);
        }
        if (err != NoError) {
            WriteReport("Loaded unsuccessfuly %s (%d)", name.c_str(), static_cast<int>(head.index));
            continue;
        }
        WriteReport("Loaded successfuly %s (%d)", name.c_str(), static_cast<int>(head.index));
        map[head.index] = record;
    }
    return map;
}

// Every wall, slab, roof and shell, in this order; false when a list cannot be had.
bool CollectElements(std::vector<API_Guid>& guids) {
    for (API_ElemTypeID type : {API_WallID, API_SlabID, API_RoofID, API_ShellID}) {
        std::vector<API_Guid> list;
        const GSErrCode err = ACAPI_Element_GetElemList(type, &list, APIFilt_None, APIVarId_Generic, APINULLGuid);
        if (err != NoError) {
            WriteReport_Err("ACAPI_Element_GetElemList ()", err);
            return false;
        }
        guids.insert(guids.end(), list.begin(), list.end());
    }
    return true;
}

}  // namespace

GSErrCode CChangeIFCCommand::operator()() const {
    WriteIFCPropertiesToElement(element, static_cast<API_ElemTypeID>(elementType), record);
    return NoError;
}

short ConfirmAddNonGraphicalInfo() {
    const ConfirmationTexts& texts = GetLanguage() == "en" ? kEnglish : kCzech;
    return DGAlert(DG_INFORMATION, GS::UniString(texts.title), GS::UniString(), GS::UniString(texts.message),
                   GS::UniString(texts.yes), GS::UniString(texts.no), GS::UniString());
}

void ApplyCachedIfcToElement(const API_Guid& element, API_ElemTypeID type, const IfcPropertyRecord& record) {
    RunUndoable(CChangeIFCCommand{element, type, record});
}

void PropagateIFCData() {
    if (ConfirmAddNonGraphicalInfo() != 1) return;
    const std::map<Int16, IfcPropertyRecord> composites = CompositeMap(ReadCachedPreferences());
    std::vector<API_Guid> guids;
    if (!CollectElements(guids)) return;
    for (const API_Guid& guid : guids) {
        API_Element element;
        std::memset(&element, 0, sizeof element);
        element.header.guid = guid;
        if (ACAPI_Element_Get(&element) != NoError) {
            WriteReport("ACAPI ELEMENT GET is not NoError");
            continue;
        }
        const API_ElemTypeID type = element.header.typeID;
        const CompositeFields fields = CompositeFieldsOf(element);
        if (fields.structure == nullptr) {
            WriteReport("This element is not of walls, slabs, roofs nor shells.");
            continue;
        }
        if (*fields.structure != API_CompositeStructure) {
            WriteReport("This element is not composite type.");
            continue;
        }
        WriteReport("Elem type %d idx %d", static_cast<int>(type), static_cast<int>(*fields.composite));
        const auto found = composites.find(*fields.composite);
        if (found != composites.end()) ApplyCachedIfcToElement(guid, type, found->second);
    }
}

#include "ApplyOnSelection.h"

#include <cstring>

#include "AttributeNames.h"
#include "BuildVersion.h"
#include "CompositionHandler.h"
#include "ElementComposite.h"
#include "IfcWriting.h"
#include "Report.h"
#include "UndoCommand.h"
#include "ZunPlugin.h"

namespace {

API_Element ClearedElement(const API_Guid& guid) {
    API_Element element;
    std::memset(&element, 0, sizeof element);
    element.header.guid = guid;
    return element;
}

GSErrCode ChangeDatabase(API_DatabaseInfo& database) {
    const GSErrCode err = ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &database);
    WriteReport_Err("APIDb_ChangeCurrentDatabaseID", err);
    return err;
}

// One recorded element: the composite and the record on it when its kind qualifies.
void ApplyToElement(const API_Elem_Head& head, Int16 usage, Int16 compositeIndex, const IfcPropertyRecord& record) {
    API_Element element = ClearedElement(head.guid);
    GSErrCode err = ACAPI_Element_Get(&element);
    if (err != NoError) {
        WriteReport_Err("ACAPI_Element_Get", err);
        return;
    }
    WriteReport("Selected elem of type %d", static_cast<int>(element.header.typeID));
    API_ElemTypeID type = element.header.typeID;
    API_Guid guid = element.header.guid;
    if (type == API_SectElemID) {
        type = element.sectElem.parentID;
        guid = element.sectElem.parentGuid;
        WriteReport("Selected child of type %d", static_cast<int>(type));
    }
    const CompositeElementKind* kind = CompositeKindOf(type);
    if (kind == nullptr || (usage & kind->usageBit) == 0) return;

    element = ClearedElement(guid);
    WriteReport("ACAPI_Element_Get");
    err = ACAPI_Element_Get(&element);
    WriteReport_End(err);
    // A cleared record is never changed nor written over the element.
    if (err != NoError) return;

    API_DatabaseInfo current, containing;
    std::memset(&current, 0, sizeof current);
    std::memset(&containing, 0, sizeof containing);
    const GSErrCode currentErr = ACAPI_Database(APIDb_GetCurrentDatabaseID, &current);
    WriteReport_Err("APIDb_GetCurrentDatabaseID", currentErr);
    const GSErrCode containingErr = ACAPI_Database(APIDb_GetContainingDatabaseID, &guid, &containing);
    WriteReport_Err("APIDb_GetContainingDatabaseID", containingErr);
    WriteReport(" Current DB is %d \n Elem DB is %d", static_cast<int>(current.typeID),
                static_cast<int>(containing.typeID));
    // Without the current database there is no way back: the change is tried where the host is.
    if (currentErr == NoError && containingErr == NoError) ChangeDatabase(containing);

    element.header.typeID = type;
    const CompositeFields fields = CompositeFieldsOf(element);
    *fields.composite = compositeIndex;
    *fields.structure = API_CompositeStructure;
    WriteReport("Assigning the composition for type %d", static_cast<int>(compositeIndex));
    WriteReport("ACAPI_Element_Change");
    err = ACAPI_Element_Change(&element, nullptr, nullptr, 0, true);
    WriteReport_End(err);
    WriteIFCPropertiesToElement(guid, type, record);

    if (currentErr == NoError) ChangeDatabase(current);
}

}  // namespace

Int16 CApplyOnSelection::operator()() const {
    API_Attribute composite = ClearedAttribute(API_CompWallID);
    composite.header.index = compositeIndex;
    // A composite that cannot be read serves no element.
    const Int16 usage = ACAPI_Attribute_Get(&composite) == NoError ? composite.header.flags : 0;
    const std::vector<API_Elem_Head> selection = CopySelectionCollector();
    WriteReport("Selected %d items (selectionCollector)", static_cast<int>(selection.size()));
    for (const API_Elem_Head& head : selection) ApplyToElement(head, usage, compositeIndex, record);
    return 0;
}

AutomatonState onApply(CommunicationAutomaton& automaton, const rapidjson::Value& document) {
    Int16 compositeIndex = 0;
    const AutomatonState composed = onComposition(automaton, document, compositeIndex);
    const IfcPropertyRecord record = ParseIFCParameters(document);
    WriteReport("Applying");
    if (composed == ASK || composed == FAIL) return composed;
    return RunUndoable(CApplyOnSelection{compositeIndex, record}) == NoError ? END : FAIL;
}

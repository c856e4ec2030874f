#include "DeveloperTools.h"

#include <cstdint>
#include <exception>
#include <string>

#include "BuildVersion.h"
#include "FillDefinition.h"
#include "GdlImport.h"
#include "Report.h"
#include "ZunPlugin.h"

std::string GuidText(const API_Guid& guid) {
    const std::string text = APIGuidToString(guid);
    return text.size() > 2 && text.front() == '{' ? text.substr(1, text.size() - 2) : text;
}

namespace {

void RunTool(Int32 item) {
    switch (item) {
        case 1: ListAttributes(); break;
        case 2: DumpFills(); break;
        case 3: LoadFills(); break;
        case 4: InsertGdlObjectTest(); break;
        case 5: {
            API_Guid databaseId{};
            CreateDetailDatabase(&databaseId);
            DatabaseControl(APIWind_DetailID, databaseId);
            ImportDetailDrawingTest();
            break;
        }
        case 6: PropagateIFCData(); break;
        case 7: Do_ViewSelection(); break;
        default: break;
    }
}

}  // namespace

void RunDeveloperTool(Int32 item) {
    try {
        RunTool(item);
    } catch (const std::exception& e) {
        // Nothing escapes into the host.
        WriteReport("%s", e.what());
    } catch (...) {
    }
}

void ListAttributes() {
    WriteReport("# List attributes:");
    WriteReport("#   - scan all attribute types and show the number of each type");
    WriteReport("#   - deleted instances will be called \"DEL\"");
    GSErrCode err = NoError;
    // Every attribute type that this build's host names.
    const Int32 lastType = static_cast<Int32>(kAttrTypeNameCount) - 1;
    for (Int32 type = 1; type <= lastType; ++type) {
        Int32 count = 0;
        err = ACAPI_Attribute_GetNum(static_cast<API_AttrTypeID>(type), &count);
        if (err != NoError) {
            WriteReport_Err("Error in ACAPI_Attribute_GetNum", err);
            continue;
        }
        WriteReport("%s: %d", AttrTypeName(static_cast<UInt32>(type)), static_cast<int>(count));
        for (Int32 index = 1; index <= count; ++index) {
            GS::UniString name;
            API_Attribute attribute{};
            attribute.header.typeID = static_cast<API_AttrTypeID>(type);
            attribute.header.index = static_cast<Int16>(index);
            attribute.header.uniStringNamePtr = &name;
            err = ACAPI_Attribute_Get(&attribute);
            if (err == APIERR_DELETED) {
                WriteReport("  [%3d]   DEL", static_cast<int>(index));
                err = NoError;
            } else if (err == NoError) {
                const std::string text = std::string(name.ToCStr().Get()).substr(0, API_NameLen);
                WriteReport("  [%3d]   {%s}  \"%s\"", static_cast<int>(index),
                            GuidText(attribute.header.guid).c_str(), text.c_str());
            } else {
                WriteReport("  [%3d]   err:%d", static_cast<int>(index), static_cast<int>(err));
            }
            // A surface's texture file is the caller's to release.
            if (type == API_MaterialID) {
                delete attribute.material.textureFile;
                attribute.material.textureFile = nullptr;
            }
        }
    }
    WriteReport_End(err);
}

void Do_ViewSelection() {
    WriteReport("Do_ViewSelection feature.");
    API_SelectionInfo selectionInfo{};
    API_Neig** selNeigs = nullptr;
    ACAPI_Selection_Get(&selectionInfo, &selNeigs, false, false, false);
    BMKillHandle(reinterpret_cast<GSHandle*>(&selectionInfo.marquee.coords));
    const GSSize count = selNeigs != nullptr ? BMGetHandleSize(reinterpret_cast<GSConstHandle>(selNeigs)) /
                                                   static_cast<GSSize>(sizeof(API_Neig))
                                             : 0;
    WriteReport("number of elements is %d", static_cast<int>(count));
    for (GSSize i = 0; i < count; ++i) {
        API_Elem_Head head{};
        head.guid = (*selNeigs)[i].guid;
        ACAPI_Element_GetHeader(&head);
        GS::UniString typeName, infoString;
        ACAPI_Goodies(APIAny_GetElemTypeNameID, reinterpret_cast<void*>(static_cast<intptr_t>(head.typeID)),
                      &typeName);
        ACAPI_Database(APIDb_GetElementInfoStringID, &head.guid, &infoString);
        WriteReport("Selected %s | %s | %s", infoString.ToCStr().Get(), typeName.ToCStr().Get(),
                    GuidText(head.guid).c_str());
    }
    BMKillHandle(reinterpret_cast<GSHandle*>(&selNeigs));
}

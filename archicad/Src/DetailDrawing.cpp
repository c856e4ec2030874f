// "Load project" of the Developer menu: a detail database shown in its window, a library
// part made of the detail drawing by the host's drawing add-on, and a drawing element of
// the drawing data recorded meanwhile.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "BuildVersion.h"
#include "DeveloperTools.h"
#include "GdlImport.h"
#include "HostText.h"
#include "Report.h"
#include "UndoCommand.h"
#include "browserlink/settings.h"

namespace {

constexpr API_SpecFolderID kDrawingPartFolderID = 6;
constexpr const char* kDrawingPartParent =
    "{103E8D2C-8230-42E1-9597-46F84CCE28C0}-{00000000-0000-0000-0000-000000000000}";
constexpr size_t kFileNameParameterBytes = 512;

// The detail databases made since the add-on was loaded.
UInt32 gDetailDatabaseCount = 0;

void CopyText(char* destination, size_t size, const std::string& text) {
    const size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

GSErrCode SetLibPartAsDefaultObject2(const API_LibPart& libPart) {
    const GSErrCode err = ChangeDefaultObject(libPart);
    if (err != NoError) WriteReport("Error in SetLibPartAsDefaultObject2: %s", ErrIDToName(err));
    return err;
}

// Makes the library part the default object and places one object of it.
struct ReadCommand {
    API_LibPart libPart;

    GSErrCode operator()() const {
        // A part that was not made has no index: no object is made of it.
        if (libPart.index < 1) {
            WriteReport("Error in ACAPI_Element_Create: %s", ErrIDToName(APIERR_BADINDEX));
            return NoError;
        }
        SetLibPartAsDefaultObject2(libPart);
        API_Element element{};
        API_ElementMemo memo{};
        element.header.typeID = API_ObjectID;
        GSErrCode err = ACAPI_Element_GetDefaults(&element, &memo);
        if (err != NoError) {
            WriteReport("Error in ACAPI_Element_GetDefaults: %s", ErrIDToName(err));
        } else {
            element.object.libInd = libPart.index;
            err = ACAPI_Element_Create(&element, &memo);
            if (err != NoError) WriteReport("Error in ACAPI_Element_Create: %s", ErrIDToName(err));
        }
        ACAPI_DisposeElemMemoHdls(&memo);
        return NoError;
    }
};

// One drawing element of the recorded drawing data; 0 made, 1 failed.
struct CreateDrawingCommand {
    GSHandle drawingData;
    API_Box bounds;

    GSErrCode operator()() const {
        API_Element element{};
        API_ElementMemo memo{};
        element.header.typeID = API_DrawingID;
        GSErrCode err = ACAPI_Element_GetDefaults(&element, &memo);
        ACAPI_DisposeElemMemoHdls(&memo);
        if (err != NoError) {
            ErrorBeep("ACAPI_Element_GetDefaults (drawing)", err);
            return 1;
        }
        WriteReport("Drawing data %u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(drawingData)));
        CopyText(element.drawing.name, sizeof element.drawing.name, "Drawing element from worksheet");
        const double dx = (bounds.xMax - bounds.xMin) * 0.05;
        const double dy = (bounds.yMax - bounds.yMin) * 0.05;
        element.drawing.bounds = {bounds.xMin - dx, bounds.yMin - dy, bounds.xMax + dx, bounds.yMax + dy};
        // The frame: a closed square of side 0.1 from the origin, points from index 1.
        const API_Coord frame[5] = {{0, 0}, {0.1, 0}, {0.1, 0.1}, {0, 0.1}, {0, 0}};
        element.drawing.poly = {5, 1, 0};
        memo.coords = reinterpret_cast<API_Coord**>(BMAllocateHandle(6 * sizeof(API_Coord), ALLOCATE_CLEAR, 0));
        memo.pends = reinterpret_cast<Int32**>(BMAllocateHandle(2 * sizeof(Int32), ALLOCATE_CLEAR, 0));
        if (memo.coords == nullptr || memo.pends == nullptr) {
            ACAPI_DisposeElemMemoHdls(&memo);
            ErrorBeep("ACAPI_Element_Create (drawing)", APIERR_MEMFULL);
            return 1;
        }
        for (int i = 0; i < 5; ++i) (*memo.coords)[i + 1] = frame[i];
        (*memo.pends)[1] = 5;
        element.drawing.drawingData = drawingData;
        err = ACAPI_Element_Create(&element, &memo);
        ACAPI_DisposeElemMemoHdls(&memo);
        if (err != NoError) {
            ErrorBeep("ACAPI_Element_Create (drawing)", err);
            return 1;
        }
        return 0;
    }
};

}  // namespace

void CreateDetailDatabase(API_Guid* databaseId) {
    API_DatabaseInfo info{};
    info.typeID = APIWind_DetailID;
    ++gDetailDatabaseCount;
    CopyText(info.title, sizeof info.title, DetailDatabaseTitle() + std::to_string(gDetailDatabaseCount));
    std::snprintf(info.ref, sizeof info.ref, "D%02ld", static_cast<long>(gDetailDatabaseCount));
    if (ACAPI_Database(APIDb_NewDatabaseID, &info) != NoError) return;
    DBPrintf("DatabaseControl :: The ID of the new detail database is \"%s\"\n",
             GuidText(info.databaseUnId).c_str());
    *databaseId = info.databaseUnId;
}

void DatabaseControl(API_DatabaseTypeID windowType, const API_Guid& databaseId) {
    switch (windowType) {
        case APIWind_SectionID:
        case APIWind_DetailID:
        case APIWind_LayoutID:
        case APIWind_ElevationID:
        case APIWind_InteriorElevationID:
        case APIWind_WorksheetID:
        case APIWind_DocumentFrom3DID: break;
        default: return;
    }
    API_DatabaseInfo current{};
    ACAPI_Database(APIDb_GetCurrentDatabaseID, &current);
    API_WindowInfo window{};
    window.typeID = windowType;
    window.databaseUnId = databaseId;
    const GSErrCode err = ACAPI_Automate(APIDo_ChangeWindowID, &window);
    if (err != NoError) WriteReport("Error in APIDo_ChangeWindowID: %s", ErrIDToName(err));
    current = API_DatabaseInfo{};
    if (ACAPI_Database(APIDb_GetCurrentDatabaseID, &current) == NoError)
        DBPrintf("DatabaseControl :: Current detail database is \"%s\"\n",
                 GuidText(current.databaseUnId).c_str());
    std::vector<API_Guid> labels;
    ACAPI_Element_GetElemList(API_LabelID, &labels);
    WriteReport("Number of labels in active db=%d", static_cast<int>(labels.size()));
}

GSErrCode CreateDwgLibPart(API_LibPart* libPart) {
    const std::string drawingPath = DetailDrawingPath();
    const IO::Location drawing = LocationOf(drawingPath, CC_Default);
    IO::Name drawingName;
    drawing.GetLastLocalName(&drawingName);
    *libPart = API_LibPart{};
    const GS::UniString base = drawingName.GetBase();
    CopyToUniBuffer(libPart->docu_UName, API_UniLongNameLen, base);
    libPart->typeID = APILib_ObjectID;
    CopyText(libPart->parentUnID, sizeof libPart->parentUnID, kDrawingPartParent);

    API_SpecFolderID specialFolder = kDrawingPartFolderID;
    IO::Location folder;
    GSErrCode err = ACAPI_Environment(APIEnv_GetSpecFolderID, &specialFolder, &folder);
    if (err != NoError) return err;
    folder.AppendToLocal(IO::Name(GS::UniString("DWGLibPart")));
    err = IO::Folder(folder, IO::Folder::Create).GetStatus();
    if (err != NoError) return err;

    libPart->location = &folder;
    err = ACAPI_LibPart_Create(libPart);
    libPart->location = nullptr;  // the folder is this function's
    if (err != NoError) {
        WriteReport("Error in ACAPI_LibPart_Create: %s", ErrIDToName(err));
        return err;
    }
    GSHandle parameters = nullptr;
    err = ACAPI_Goodies(APIAny_InitMDCLParameterListID, &parameters);
    if (err != NoError) {
        WriteReport("Error in APIAny_InitMDCLParameterListID: %s", ErrIDToName(err));
        return err;
    }
    char fileName[kFileNameParameterBytes];
    CopyText(fileName, sizeof fileName, drawing.Path().ToCStr().Get());
    API_MDCLParameter parameter{};
    parameter.name = "FileName";
    parameter.type = MDCLPar_string;
    parameter.string_par = fileName;
    err = ACAPI_Goodies(APIAny_AddMDCLParameterID, parameters, &parameter);
    if (err != NoError) {
        WriteReport("Error in APIAny_AddMDCLParameterID: %s", ErrIDToName(err));
    } else {
        err = ACAPI_Command_Call(&kDrawingAddOnId, static_cast<GSType>(APIFourCC("OOBJ")), 1, parameters,
                                 nullptr, false);
        if (err != NoError) WriteReport("Error in ACAPI_Command_Call: %s", ErrIDToName(err));
    }
    // The list is freed on every path.
    ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &parameters);
    if (err != NoError) return err;
    err = ACAPI_LibPart_Save(libPart);
    if (err != NoError) {
        WriteReport("Error in ACAPI_LibPart_Save: %s", ErrIDToName(err));
        return err;
    }
    return NoError;
}

void RunReadCommand(const API_LibPart& libPart) {
    ACAPI_CallUndoableCommand(UndoName(), ReadCommand{libPart});
}

void RunCreateDrawingCommand(GSHandle drawingData, const API_Box& bounds) {
    ACAPI_CallUndoableCommand(UndoName(), CreateDrawingCommand{drawingData, bounds});
    BMKillHandle(&drawingData);
}

GSErrCode ImportDetailDrawingTest() {
    API_LibPart libPart{};
    const GSErrCode made = CreateDwgLibPart(&libPart);
    bool recording = ACAPI_Database(APIDb_StartDrawingDataID) == NoError;
    RunReadCommand(libPart);
    if (made == NoError) {
        GSHandle drawingData = nullptr;
        API_Box bounds{};
        if (recording && ACAPI_Database(APIDb_StopDrawingDataID, &drawingData, &bounds) == NoError) {
            RunCreateDrawingCommand(drawingData, bounds);
        } else {
            BMKillHandle(&drawingData);
            WriteReport("No drawing data.");
        }
        recording = false;
    }
    if (recording) {
        GSHandle drawingData = nullptr;
        API_Box bounds{};
        ACAPI_Database(APIDb_StopDrawingDataID, &drawingData, &bounds);
        BMKillHandle(&drawingData);
    }
    return made;
}

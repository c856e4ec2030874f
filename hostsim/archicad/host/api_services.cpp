// Undoable commands, preferences, databases, goodies, automation and environment.
#include <cstdint>
#include <cstring>
#include "hostcalls.h"

namespace achost {
namespace {


// ---- undo, preferences, databases, goodies ----------------------------------------------------

GSErrCode tCallUndoableCommand(const GS::UniString& name, const std::function<GSErrCode()>& command) {
    HostModel& h = host();
    h.takePageChanges();
    if (h.inUndoScope) return APIERR_NESTING;
    if (!command) return APIERR_BADPARS;
    // A refused command makes no undo step and does not run.
    if (const GSErrCode failure = h.fails("ACAPI_CallUndoableCommand")) return failure;
    h.openUndoStep(toUtf8(name));
    h.inUndoScope = true;
    GSErrCode result = APIERR_GENERAL;
    try {
        result = command();
    } catch (...) {
        result = APIERR_GENERAL;
    }
    h.undoSteps.back().result = result;
    h.inUndoScope = false;
    return result;
}

GSErrCode tGetPreferences(Int32* version, GSSize* nByte, void* data) {
    if (version == nullptr || nByte == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("ACAPI_GetPreferences")) return failure;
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

const char* const kServiceCalls[] = {"ACAPI_GetPreferences", "ACAPI_CallUndoableCommand",
                                     "APIDb_GetCurrentDatabaseID", "APIDb_GetContainingDatabaseID",
                                     "APIDb_ChangeCurrentDatabaseID", "APIDb_NewDatabaseID",
                                     "APIDb_StartDrawingDataID", "APIDb_StopDrawingDataID",
                                     "APIDo_ChangeWindowID"};

// The failure switch of a database request, by its code's name: the error it answers.
GSErrCode databaseFails(API_DatabaseID code) {
    switch (code) {
        case APIDb_GetCurrentDatabaseID: return host().fails("APIDb_GetCurrentDatabaseID");
        case APIDb_GetContainingDatabaseID: return host().fails("APIDb_GetContainingDatabaseID");
        case APIDb_ChangeCurrentDatabaseID: return host().fails("APIDb_ChangeCurrentDatabaseID");
        case APIDb_NewDatabaseID: return host().fails("APIDb_NewDatabaseID");
        case APIDb_StartDrawingDataID: return host().fails("APIDb_StartDrawingDataID");
        case APIDb_StopDrawingDataID: return host().fails("APIDb_StopDrawingDataID");
        default: return NoError;
    }
}

GSErrCode tDatabase(API_DatabaseID code, void* par1, void* par2, void*) {
    HostModel& h = host();
    if (const GSErrCode failure = databaseFails(code)) {
        if (code == APIDb_StopDrawingDataID) h.recordingDrawing = false;
        return failure;
    }
    switch (code) {
        case APIDb_GetCurrentDatabaseID: {
            HostDatabase* db = h.database(h.currentDatabase);
            if (db == nullptr || par1 == nullptr) return APIERR_BADDATABASE;
            writeDatabaseInfo(*db, static_cast<API_DatabaseInfo*>(par1));
            return NoError;
        }
        case APIDb_GetContainingDatabaseID: {
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            h.takePageChanges();
            HostElement* e = h.element(*static_cast<const API_Guid*>(par1));
            if (e == nullptr || e->deleted) return APIERR_BADID;
            HostDatabase* db = h.database(h.databaseOf(*e));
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
        case APIAny_UI2ElemPriorityID: {
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            // The dialog's priorities 0 to 16 are the even element priorities 0 to 32;
            // another priority is refused and the output stays as it was.
            const Int32 priority = *static_cast<const Int32*>(par1);
            if (priority < 0 || priority > 16) return APIERR_BADPARS;
            *static_cast<Int32*>(par2) = priority * 2;
            return NoError;
        }
        case APIAny_Elem2UIPriorityID:
            if (par1 == nullptr || par2 == nullptr) return APIERR_BADPARS;
            *static_cast<Int32*>(par2) = *static_cast<const Int32*>(par1) / 2;
            return NoError;
        case APIAny_GetElemTypeNameID:  // par1: the element type number itself
            if (par2 == nullptr) return APIERR_BADPARS;
            *static_cast<GS::UniString*>(par2) =
                fromUtf8(elementTypeName(static_cast<Int32>(reinterpret_cast<intptr_t>(par1))));
            return NoError;
        default: return libraryGoodies(code, par1, par2);
    }
}

GSErrCode tAutomate(API_AutomateID code, void* par1, void*, void*) {
    HostModel& h = host();
    if (code != APIDo_ChangeWindowID) return APIERR_NOTSUPPORTED;
    if (par1 == nullptr) return APIERR_BADPARS;
    if (const GSErrCode failure = h.fails("APIDo_ChangeWindowID")) return failure;
    const API_WindowInfo* window = static_cast<const API_WindowInfo*>(par1);
    if (h.database(window->databaseUnId) == nullptr) return APIERR_BADWINDOW;
    h.currentDatabase = window->databaseUnId;
    return NoError;
}

GSErrCode tEnvironment(API_EnvironmentID code, void* par1, void* par2, void*) {
    return environmentCall(code, par1, par2);
}

}  // namespace

bool serviceCallCanFail(const std::string& call) {
    for (const char* name : kServiceCalls)
        if (call == name) return true;
    return false;
}

void bindServiceCalls(ACAPI_HostTable& table) {
    table.callUndoableCommand = &tCallUndoableCommand;
    table.getPreferences = &tGetPreferences;
    table.setPreferences = &tSetPreferences;
    table.database = &tDatabase;
    table.goodies = &tGoodies;
    table.automate = &tAutomate;
    table.environment = &tEnvironment;
}

}  // namespace achost

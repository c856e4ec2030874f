#include "commandframe.h"

#include "allplan/mfc.h"
#include "errorreport.h"
#include "log.h"

void closeDatabaseAfterError(const CNOI_SmartPtr<CNOI_Database>& database) {
    try {
        CNOI_RuntimeSystem::closeDatabase(database);
    } catch (...) {
        LogMessage(L"Error: closing the database failed: " + CurrentErrorReport(__FILE__, __LINE__));
    }
}

void runCommandFrame(bool hasTarget, const std::function<void(const CNOI_SmartPtr<CNOI_Database>&)>& work,
                     CommandEndLine endLine, const char* sourceFile, int line) {
    LogInfo("Command execute start.", sourceFile, line);
    try {
        CNOI_SmartPtr<CNOI_Database> database;
        try {
            CNOI_RuntimeSystem::openActiveDatabase(database);
            CNOI_Transaction transaction;
            try {
                transaction.StartTransaction(database);
                if (!hasTarget)
                    AfxMessageBox(L"No objects for updating.", MB_OK, 0);
                else
                    work(database);
                transaction.Commit();
            } catch (...) {
                transaction.Abort();
                throw;
            }
        } catch (...) {
            closeDatabaseAfterError(database);
            throw;
        }
        CNOI_RuntimeSystem::closeDatabase(database);
    } catch (...) {
        ShowErrorDialog(L"An error occured during updating objects", CurrentErrorReport(sourceFile, line));
    }
    if (endLine == CommandEndLine::Info)
        LogInfo("Command execute end.", sourceFile, line);
    else
        LogMessage("Command execute end.");
}

void writeObjectToDatabase(const CNOI_SmartPtr<CNOI_Database>& database,
                           const CNOI_SmartPtr<CNOI_DBObject>& object) {
    database->WriteObject(object);
}

void applyArchitectureStyle(const CNOI_SmartPtr<CNOI_ArchMaterialObject>& object,
                            const CNOI_SmartPtr<CNOI_ArchitectureStyle>& from) {
    CNOI_SmartPtr<CNOI_ArchitectureStyle> style = object->GetArchitectureStyle();
    if (!style) {
        style = CNOI_ArchitectureStyle::CreateObj();
        object->SetArchitectureStyle(style);
    }
    style->Material(from->Material());
    style->Priority(from->Priority());
    style->Craft(from->Craft());
}

void applyCommonStyle(const CNOI_SmartPtr<CNOI_DBObject>& surface) {
    surface->GetCommonStyle()->Init();
    surface->GetCommonStyle()->Stroke(1);
    surface->GetCommonStyle()->Pen(1);
    surface->GetCommonStyle()->Layer(0);
}

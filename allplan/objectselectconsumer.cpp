#include "objectselectconsumer.h"

#include "allplan/noi_pool.h"
#include "src/errorreport.h"
#include "src/log.h"

CObjectSelectConsumer::CObjectSelectConsumer(const Keeper& kept) : CObjectSelect(true), keeper(kept) {
    m_eState = m_eStartState;
    InitSelection(L"Select Objects...", 0, false, false, nullptr);
    LogInfo("Constructor of CObjectSelectConsumer", __FILE__, __LINE__);
}

CObjectSelectConsumer::~CObjectSelectConsumer() { LogFormat("selection descructor"); }

bool CObjectSelectConsumer::OnCancelFunction(int) {
    m_eState = m_eCancelState;
    return false;
}

void CObjectSelectConsumer::ExecuteSelectionFunction(int, int) {
    LogFormat("Execute selection function");
    CNOI_DBObjectList list;
    SelectObjectsByActiveFlag(list, false);
    LogFormat("Everything is applied.");
}

CNOI_DocumentWrapper GetActiveViewDocument() {
    auto* input = Allplan::IFW::Input::BaseInteractorWinApp::pGetBaseInteractorInput();
    return input ? input->rGetInputViewDocumentData().rGetActiveViewDocument() : CNOI_DocumentWrapper();
}

std::wstring GetActiveDocumentFileName() { return GetActiveViewDocument().GetFilename(); }

void SelectObjectsByActiveFlag(CNOI_DBObjectList& list, bool flag) {
    const std::wstring fileName = GetActiveDocumentFileName();
    try {
        CNOI_SmartPtr<CNOI_Database> database;
        CNOI_RuntimeSystem::openDatabase(fileName, database);
        try {
            CNOI_DatabaseQuery::CreateObj()->selectObjectsByActiveFlag(
                database, CNOI_DBObject::ExtractRuntimeClass(), list, CNOI_SmartPtr<CNOI_DBObject>(), flag);
        } catch (...) {
            CNOI_RuntimeSystem::closeDatabase(database);
            throw;
        }
        CNOI_RuntimeSystem::closeDatabase(database);
    } catch (...) {
        ShowErrorDialog(L"An error occured during CNOI_DatabaseQuery selectObjectsByActiveFlag",
                        CurrentErrorReport(__FILE__, __LINE__));
    }
}

bool IsRoofSlabOnLayerOne(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    auto style = object->GetFreeAttributesStyle();
    if (!style) return false;
    const auto& sets = style->GetAttributeSets();
    if (sets.empty() || !sets.front()) return false;
    return sets.front()->LayerNumber() == 1;
}

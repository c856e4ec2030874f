#include "objectselectconsumer.h"

#include "allplan/noi_pool.h"
#include "src/commandframe.h"
#include "src/commandceiling.h"
#include "src/commandfloor.h"
#include "src/commandroof.h"
#include "src/commandverticalcover.h"
#include "src/commandwall.h"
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
    ApplyKeptCommands(list, keeper);
    LogFormat("Everything is applied.");
}

namespace {

// Which kept command runs on which object, tested in this order for every object.
struct KeptCommandRule {
    std::shared_ptr<CommandBase> Keeper::*slot;
    const wchar_t* className;
    const char* line;
    bool infoLine;       // LogInfo; else LogMessage
    bool lineAfterTake;  // the line again after taking the command and after setting the target
    bool (*condition)(const CNOI_SmartPtr<CNOI_DBObject>& object);
    // Sets the target of the slot's command and runs it (nothing for a command of another class).
    void (*run)(const KeptCommandRule& rule, CommandBase* command, const CNOI_SmartPtr<CNOI_DBObject>& object);
};

void logRuleLine(const KeptCommandRule& rule) {
    if (rule.infoLine)
        LogInfo(rule.line, __FILE__, __LINE__);
    else
        LogMessage(rule.line);
}

template <class Command, class Target>
void runOn(const KeptCommandRule& rule, CommandBase* base, const CNOI_SmartPtr<CNOI_DBObject>& object) {
    auto* command = dynamic_cast<Command*>(base);
    if (!command) return;
    if (rule.lineAfterTake) logRuleLine(rule);
    command->target = CNOI_DynamicCast<Target>(object);
    if (rule.lineAfterTake) logRuleLine(rule);
    command->run();
}

const KeptCommandRule keptCommandRules[] = {
    {&Keeper::wall, L"CNOI_ArchWall", "WALL: It's a WALL!", true, true, nullptr, runOn<CommandWall, CNOI_ArchWall>},
    {&Keeper::floor, L"CNOI_ArchRoom", "FLOOR: It's a ROOM!", true, false, nullptr,
     runOn<CommandFloor, CNOI_ArchRoom>},
    {&Keeper::ceiling, L"CNOI_ArchRoom", "CEILING: It's a ROOM!", true, false, nullptr,
     runOn<CommandCeiling, CNOI_ArchRoom>},
    {&Keeper::verticalCover, L"CNOI_ArchRoom", "VERTICALCOVER: It's a ROOM!", true, false, nullptr,
     runOn<CommandVerticalCover, CNOI_ArchRoom>},
    {&Keeper::roof, L"CNOI_ArchRoofSlab", "ROOF: It's a roof slab!", false, false, IsRoofSlabOnLayerOne,
     runOn<CommandRoof, CNOI_ArchRoofSlab>},
};

}  // namespace

void ApplyKeptCommands(const CNOI_DBObjectList& list, const Keeper& keeper) {
    for (const auto& object : list) {
        if (!object) continue;
        const std::wstring className = object->GetNOIClassName();
        for (const KeptCommandRule& rule : keptCommandRules) {
            const std::shared_ptr<CommandBase>& slot = keeper.*rule.slot;
            if (!slot || className != rule.className) continue;
            logRuleLine(rule);
            if (rule.condition && !rule.condition(object)) continue;
            rule.run(rule, slot.get(), object);
        }
    }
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
            closeDatabaseAfterError(database);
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

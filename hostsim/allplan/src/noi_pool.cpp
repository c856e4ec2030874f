#include "allplan/noi_pool.h"

#include "allplan/hoststate.h"
#include "runtimeclass.h"

using allplanhost::MayFail;
using allplanhost::State;

CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_Database, CNOI_Object)
CNOI_IMPLEMENT_RUNTIME_CLASS(CNOI_DatabaseQuery, CNOI_Object)

CNOI_Database::CNOI_Database(std::wstring fileName) : fileName_(std::move(fileName)) {}

namespace {
// A write carries what the object owns and, for a wall, its layers.
void countWrites(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    object->CountWrite();
    for (const auto& owned : object->GetOwnedObjects()) countWrites(owned);
    if (auto wall = CNOI_DynamicCast<CNOI_ArchWall>(object))
        for (const auto& layer : wall->GetWallLayers()) countWrites(layer);
}
}  // namespace

void CNOI_Database::WriteObject(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    MayFail("writeObject");
    countWrites(object);
    ++State().objectsWritten;
}

void CNOI_RuntimeSystem::openActiveDatabase(CNOI_SmartPtr<CNOI_Database>& database) {
    MayFail("openActiveDatabase");
    database = new CNOI_Database(State().documentFileName);
    ++State().databasesOpened;
}

void CNOI_RuntimeSystem::openDatabase(const std::wstring& fileName,
                                      CNOI_SmartPtr<CNOI_Database>& database) {
    MayFail("openDatabase");
    if (fileName != State().documentFileName)
        throw new CNOI_AppException(L"no drawing named " + fileName);
    database = new CNOI_Database(fileName);
    ++State().databasesOpened;
}

void CNOI_RuntimeSystem::closeDatabase(const CNOI_SmartPtr<CNOI_Database>& database) {
    if (!database) {
        ++State().emptyCloses;
        return;
    }
    MayFail("closeDatabase");
    ++State().databasesClosed;
}

CNOI_Transaction::CNOI_Transaction() = default;
// A transaction ended while still open is rolled back.
CNOI_Transaction::~CNOI_Transaction() {
    if (open_) allplanhost::CloseJournal(true);
}

void CNOI_Transaction::StartTransaction(const CNOI_SmartPtr<CNOI_Database>& database) {
    (void)*database;
    MayFail("startTransaction");
    database_ = database;
    open_ = true;
    allplanhost::OpenJournal();
    ++State().transactionsStarted;
}

void CNOI_Transaction::Commit() {
    MayFail("commit");
    if (!open_) throw new CNOI_AppException(L"commit without a started transaction");
    open_ = false;
    allplanhost::CloseJournal(false);
    ++State().commits;
}

// Restores every object the transaction changed to its state at the start.
void CNOI_Transaction::Abort() {
    if (open_) allplanhost::CloseJournal(true);
    open_ = false;
    ++State().aborts;
}

CNOI_SmartPtr<CNOI_DatabaseQuery> CNOI_DatabaseQuery::CreateObj() { return new CNOI_DatabaseQuery; }

namespace {
void collectActive(const CNOI_DBObjectList& objects, const CNOI_RuntimeClass* runtimeClass,
                   CNOI_DBObjectList& list, bool clearMarks) {
    for (const auto& o : objects) {
        if (!o) continue;
        if (o->IsActive() && o->IsKindOf(runtimeClass)) {
            list.push_back(o);
            if (clearMarks) o->SetActive(false);
        }
        collectActive(o->GetOwnedObjects(), runtimeClass, list, clearMarks);
    }
}
}  // namespace

void CNOI_DatabaseQuery::selectObjectsByActiveFlag(const CNOI_SmartPtr<CNOI_Database>& database,
                                                   const CNOI_RuntimeClass* runtimeClass,
                                                   CNOI_DBObjectList& list,
                                                   const CNOI_SmartPtr<CNOI_DBObject>& parent,
                                                   bool clearMarks) {
    (void)*database;
    MayFail("selectObjectsByActiveFlag");
    if (parent)
        collectActive(parent->GetOwnedObjects(), runtimeClass, list, clearMarks);
    else
        collectActive(State().objects, runtimeClass, list, clearMarks);
}

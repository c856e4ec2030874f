#include <gtest/gtest.h>

#include <stdexcept>

#include "allplan/hoststate.h"
#include "allplan/noi_arch.h"
#include "allplan/noi_pool.h"

namespace {
class Counted : public CNOI_Object {
public:
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }

private:
    int* destroyed_;
};
}  // namespace

TEST(CNOI_SmartPtr, CountsReferences) {
    int destroyed = 0;
    {
        CNOI_SmartPtr<Counted> a = new Counted(&destroyed);
        EXPECT_EQ(a->RefCount(), 1);
        {
            CNOI_SmartPtr<Counted> b = a;
            CNOI_SmartPtr<CNOI_Object> base = b;
            EXPECT_EQ(a->RefCount(), 3);
        }
        EXPECT_EQ(a->RefCount(), 1);
        CNOI_SmartPtr<Counted> moved = std::move(a);
        EXPECT_TRUE(a.IsNull());
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

// The host raises its exceptions as pointers, from its own library.
TEST(CNOI_SmartPtr, ReachingThroughAnEmptyOneRaisesNullReference) {
    CNOI_SmartPtr<CNOI_ArchWall> empty;
    bool caught = false;
    try {
        empty->GetWallLayers();
    } catch (CNOI_AppException* e) {
        caught = dynamic_cast<CNOI_NullReferenceException*>(e) != nullptr;
        EXPECT_EQ(e->PrintReport().rfind(L"CNOI_NullReferenceException: null reference", 0), 0u);
        delete e;
    }
    EXPECT_TRUE(caught);
}

TEST(CNOI_Object, RuntimeClassesAndNames) {
    CNOI_SmartPtr<CNOI_DBObject> surface = CNOI_ArchCeilingSurface::CreateObj();
    EXPECT_EQ(surface->GetNOIClassName(), L"CNOI_ArchCeilingSurface");
    EXPECT_TRUE(surface->IsKindOf(CNOI_DBObject::ExtractRuntimeClass()));
    EXPECT_TRUE(surface->IsKindOf(CNOI_ArchFinishSurface::ExtractRuntimeClass()));
    EXPECT_FALSE(surface->IsKindOf(CNOI_ArchFloorSurface::ExtractRuntimeClass()));
    EXPECT_TRUE(CNOI_DynamicCast<CNOI_ArchCeilingSurface>(surface));
    EXPECT_FALSE(CNOI_DynamicCast<CNOI_ArchRoom>(surface));
    EXPECT_FALSE(CNOI_ArchWall::CreateObj()->GetFreeAttributesStyle());
    EXPECT_TRUE(CNOI_ArchRoofSlab::CreateObj()->GetFreeAttributesStyle());
}

TEST(CNOI_ArchRoom, FinishObjectsAreTheOwnedSurfacesInOrder) {
    auto room = CNOI_ArchRoom::CreateObj();
    auto first = CNOI_ArchCeilingSurface::CreateObj();
    auto second = CNOI_ArchCeilingSurface::CreateObj();
    room->AddOwnedObject(first);
    room->AddOwnedObject(CNOI_ArchRoofSlab::CreateObj());
    room->AddOwnedObject(second);
    const auto finish = room->GetFinishObjects();
    ASSERT_EQ(finish.size(), 2u);
    EXPECT_EQ(finish[0], CNOI_SmartPtr<CNOI_DBObject>(first));
    EXPECT_EQ(finish[1], CNOI_SmartPtr<CNOI_DBObject>(second));
}

TEST(HostDatabase, CountsAndSwitchedFailures) {
    allplanhost::ResetState();
    auto& s = allplanhost::State();
    auto wall = CNOI_ArchWall::CreateObj();
    auto layer = CNOI_SmartPtr<CNOI_ArchWallLayer>();
    {
        CNOI_SmartPtr<CNOI_Database> db;
        CNOI_RuntimeSystem::openActiveDatabase(db);
        CNOI_Transaction transaction;
        transaction.StartTransaction(db);
        CNOI_ArchWallLayer::CNOI_ClassFactory::createObject(db, layer);
        wall->SetWallLayers({layer});
        db->WriteObject(wall);
        transaction.Commit();
        CNOI_RuntimeSystem::closeDatabase(db);
    }
    EXPECT_EQ(wall->WriteCount(), 1);
    EXPECT_EQ(s.databasesOpened, 1);
    EXPECT_EQ(s.transactionsStarted, 1);
    EXPECT_EQ(s.commits, 1);
    EXPECT_EQ(s.databasesClosed, 1);

    s.failingOperations = {"openActiveDatabase"};
    CNOI_SmartPtr<CNOI_Database> db;
    try {
        CNOI_RuntimeSystem::openActiveDatabase(db);
        ADD_FAILURE() << "no error raised";
    } catch (CNOI_AppException* e) {
        EXPECT_EQ(e->Message(), L"simulated failure of openActiveDatabase");
        delete e;
    }
    CNOI_RuntimeSystem::closeDatabase(db);
    EXPECT_EQ(s.emptyCloses, 1);
    allplanhost::ResetState();
}

TEST(CNOI_AppForeignException, ReportsTheWrappedError) {
    CNOI_AppForeignException fromStd(std::runtime_error("disk full"));
    fromStd.Source(L"command.cpp(42)");
    EXPECT_EQ(fromStd.PrintReport(), L"CNOI_AppForeignException: std::exception: disk full\nSource: command.cpp(42)");
    CException* mfc = new CException(L"out of memory");
    EXPECT_EQ(CNOI_AppForeignException(mfc).Message(), L"CException: out of memory");
    mfc->Delete();
    EXPECT_EQ(CNOI_AppForeignException().Message(), L"unknown exception");
}

// An abort restores every object the transaction changed, styles and owned objects
// included; a commit keeps the changes.
TEST(HostTransaction, AbortRollsBackCommitKeeps) {
    allplanhost::ResetState();
    auto& s = allplanhost::State();
    auto slab = CNOI_ArchRoofSlab::CreateObj();
    auto kept = CNOI_ArchRoofSlab::CreateObj();
    slab->AddOwnedObject(kept);
    slab->GetArchitectureStyle()->Material(L"before");
    const auto architecture = slab->GetArchitectureStyle();
    CNOI_SmartPtr<CNOI_Database> db;
    CNOI_RuntimeSystem::openActiveDatabase(db);
    {
        CNOI_Transaction transaction;
        transaction.StartTransaction(db);
        architecture->Material(L"during");
        architecture->Material(L"again");
        slab->Style()->Thickness(0.25);
        slab->SetOwnedObjects({});
        slab->SetArchitectureStyle(nullptr);
        auto sets = CNOI_FreeAttributeSetList{CNOI_FreeAttributeSet::CreateObj()};
        slab->GetFreeAttributesStyle()->SetAttributeSets(sets);
        db->WriteObject(slab);
        transaction.Abort();
    }
    EXPECT_EQ(s.aborts, 1);
    EXPECT_EQ(slab->GetArchitectureStyle(), architecture);
    EXPECT_EQ(architecture->Material(), L"before");
    EXPECT_EQ(slab->Style()->Thickness(), 0.0);
    ASSERT_EQ(slab->GetOwnedObjects().size(), 1u);
    EXPECT_EQ(slab->GetOwnedObjects()[0], CNOI_SmartPtr<CNOI_DBObject>(kept));
    EXPECT_TRUE(slab->GetFreeAttributesStyle()->GetAttributeSets().empty());
    EXPECT_EQ(slab->WriteCount(), 0);
    EXPECT_TRUE(s.journal.empty());

    {
        CNOI_Transaction transaction;
        transaction.StartTransaction(db);
        architecture->Material(L"committed");
        transaction.Commit();
    }
    EXPECT_EQ(architecture->Material(), L"committed");
    architecture->Material(L"outside");  // no transaction: nothing saved
    EXPECT_TRUE(s.journal.empty());
    {
        CNOI_Transaction transaction;  // ended while open: rolled back
        transaction.StartTransaction(db);
        architecture->Material(L"lost");
    }
    EXPECT_EQ(architecture->Material(), L"outside");
    CNOI_RuntimeSystem::closeDatabase(db);
    allplanhost::ResetState();
}

// Switches that make the host give nothing instead of raising.
TEST(HostSwitches, EmptyAttributesAndObjectsWithoutStyles) {
    allplanhost::ResetState();
    auto& s = allplanhost::State();
    s.failingOperations = {"createFreeStringAttribute", "newObjectArchitectureStyle",
                           "newObjectFreeAttributesStyle"};
    EXPECT_FALSE(CNOI_FreeStringAttribute::CreateObj(508, L"x"));
    EXPECT_TRUE(CNOI_FreeIntAttribute::CreateObj(110, 1));
    EXPECT_FALSE(CNOI_ArchRoofSlab::CreateObj()->GetArchitectureStyle());
    EXPECT_FALSE(CNOI_ArchRoofSlab::CreateObj()->GetFreeAttributesStyle());
    EXPECT_FALSE(CNOI_ArchFloorSurface::CreateObj()->GetFreeAttributesStyle());
    s.failingOperations = {"createFreeIntAttribute", "createFreeDoubleAttribute", "createFreeEnumAttribute"};
    EXPECT_FALSE(CNOI_FreeIntAttribute::CreateObj(110, 1));
    EXPECT_FALSE(CNOI_FreeDoubleAttribute::CreateObj(211, 1.0));
    EXPECT_FALSE(CNOI_FreeEnumAttribute::CreateObj(49, 1));
    EXPECT_TRUE(CNOI_FreeStringAttribute::CreateObj(508, L"x"));
    EXPECT_TRUE(CNOI_ArchRoofSlab::CreateObj()->GetArchitectureStyle());
    allplanhost::ResetState();
}

// The saved states count as host objects while the transaction is open, and go with it.
TEST(HostTransaction, SavedStatesAreReleased) {
    allplanhost::ResetState();
    const long baseline = allplanhost::LiveObjectCount();
    for (bool commit : {false, true}) {
        auto wall = CNOI_ArchWall::CreateObj();
        CNOI_SmartPtr<CNOI_Database> db;
        CNOI_RuntimeSystem::openActiveDatabase(db);
        CNOI_Transaction transaction;
        transaction.StartTransaction(db);
        const long during = allplanhost::LiveObjectCount();
        wall->SetWallLayers({new CNOI_ArchWallLayer});
        wall->GetCommonStyle()->Pen(7);
        EXPECT_GT(allplanhost::LiveObjectCount(), during + 1);
        if (commit)
            transaction.Commit();
        else
            transaction.Abort();
        EXPECT_EQ(wall->GetCommonStyle()->Pen(), commit ? 7 : 0);
    }
    EXPECT_EQ(allplanhost::LiveObjectCount(), baseline);
    allplanhost::ResetState();
}

// The model's objects are counted once each, with everything they hold; an object that
// nothing in the model holds (what a leaking plug-in leaves) is not among them.
TEST(HostState, TheModelsObjectsAreToldApartFromObjectsLeftAllocated) {
    allplanhost::ResetState();
    const long baseline = allplanhost::LiveObjectCount();
    EXPECT_EQ(allplanhost::ModelObjectCount(), 0);
    {
        auto wall = CNOI_ArchWall::CreateObj();
        CNOI_SmartPtr<CNOI_ArchWallLayer> layer = new CNOI_ArchWallLayer;
        auto height = layer->GetHeightDefinitionStyle();
        height->TopLevel(CNOI_HeightDefinitionLevelStyle::CreateObj());
        height->TopLevel()->PlaneCuttingRule(CNOI_PlaneCuttingRuleStyle::CreateObj());
        wall->SetWallLayers({layer, layer});  // held twice, counted once
        auto room = CNOI_ArchRoom::CreateObj();
        auto ceiling = CNOI_ArchCeilingSurface::CreateObj();
        auto set = CNOI_FreeAttributeSet::CreateObj();
        set->SetAttributes({CNOI_FreeStringAttribute::CreateObj(508, L"Sádrokarton")});
        ceiling->GetFreeAttributesStyle()->SetAttributeSets({set});
        room->AddOwnedObject(ceiling);
        allplanhost::State().objects = {wall, room, CNOI_ArchRoofSlab::CreateObj()};
    }
    EXPECT_EQ(allplanhost::ModelObjectCount(), allplanhost::LiveObjectCount() - baseline);
    {
        CNOI_SmartPtr<CNOI_CommonStyle> leftOver = CNOI_CommonStyle::CreateObj();
        leftOver->AddRef();  // as a plug-in that never releases it
        EXPECT_EQ(allplanhost::LiveObjectCount() - baseline - allplanhost::ModelObjectCount(), 1);
        leftOver->Release();
    }
    allplanhost::ResetState();
    EXPECT_EQ(allplanhost::LiveObjectCount(), baseline);
}

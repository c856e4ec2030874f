// The roof command and its attribute set, in process against the host API layer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "allplan/noi_arch.h"
#include "commandroof.h"
#include "commandsupport.h"

namespace {

std::shared_ptr<CommandRoof> roofCommand(int layers) {
    auto command = std::make_shared<CommandRoof>();
    for (int i = 0; i < layers; ++i)
        command->layers.push_back(layerOf(L"Vrstva " + std::to_wstring(i + 1), 10.0 * (i + 1), 10 + i));
    if (layers > 0) command->layers[0].optionalText = {true, L"Střecha#VTID12"};
    return command;
}

CNOI_SmartPtr<CNOI_ArchRoofSlab> slabWithGeometry() {
    auto slab = CNOI_ArchRoofSlab::CreateObj();
    auto geometry = CNOI_Geometry::CreateObj();
    geometry->points = {{0, 0, 0}, {5, 0, 0}, {5, 4, 2}};
    slab->SetGeometry(geometry);
    auto earlier = CNOI_FreeAttributeSet::CreateObj();
    earlier->LayerNumber(1);
    slab->GetFreeAttributesStyle()->SetAttributeSets({earlier, CNOI_FreeAttributeSet::CreateObj()});
    return slab;
}

std::vector<int> numbers(const CNOI_SmartPtr<CNOI_FreeAttributeSet>& set) {
    std::vector<int> n;
    for (const auto& a : set->GetAllAttributes()) n.push_back(a->Number());
    return n;
}

std::wstring stringValue(const CNOI_SmartPtr<CNOI_FreeAttributeSet>& set, int number) {
    for (const auto& a : set->GetAllAttributes())
        if (a->Number() == number) return CNOI_DynamicCast<CNOI_FreeStringAttribute>(a)->Value();
    return L"<none>";
}

std::wstring code(uint32_t id) {
    wchar_t text[18];
    std::swprintf(text, 18, L"0309RfC%010u", id);
    return text;
}

const std::vector<int> kRoofOrder = {120, 112, 113, 600, 345, 346, 347, 141, 349, 133, 110, 508, 571, 202,
                                     10,  49,  83,  114, 115, 169, 171, 230, 334, 335, 209, 498, 1311};

}  // namespace

using RoofCommand = CommandFixture;

TEST(RoofAttributes, RecordSetOrderAndElementCode) {
    LayerRecord layer = layerOf(L"Krytina", 40.0, 6);
    AttributeRecord record;
    buildRoofAttributeRecord(record, layer, 0);
    EXPECT_EQ(record.intAttributes.size() + record.stringAttributes.size() + record.doubleAttributes.size() +
                  record.enumAttributes.size(),
              26u);
    const std::vector<std::pair<int32_t, std::wstring>> strings = {
        {508, L"Krytina"}, {571, L"S-Krytina"}, {334, L""}, {335, L""}, {83, L"C-Krytina"},
        {202, L"m\u00B2"}, {10, L"0309RfC0000000000"}, {498, L"Poly roof covering"}};
    EXPECT_EQ(record.stringAttributes, strings);
    const std::vector<std::pair<int32_t, int32_t>> ints = {{600, 1}, {171, 0}, {115, 0}, {114, 21}, {345, 1}, {346, 1},
                                                           {347, 1}, {141, 6}, {349, 0}, {133, 0},  {110, 200}};
    EXPECT_EQ(record.intAttributes, ints);
    const std::vector<std::pair<int32_t, double>> doubles = {{112, 0.0}, {113, 0.0}, {169, 0.0}, {230, 1.0}};
    EXPECT_EQ(record.doubleAttributes, doubles);
    const std::vector<std::pair<int32_t, int32_t>> enums = {{49, 5}, {120, 1}, {209, 0}};
    EXPECT_EQ(record.enumAttributes, enums);

    struct Case {
        uint32_t id;
        bool optional;
        std::wstring code;
    };
    for (const Case& c : {Case{4711, true, L"0309RfC0000004711"}, Case{0, false, L"0309RfC0000000000"},
                          Case{4294967295u, false, L"0309RfC4294967295"}}) {
        layer.optionalText = {c.optional, L"Střecha"};
        const auto set = buildRoofFreeAttributeSet(layer, 4, 3, c.id);
        std::vector<int> order = kRoofOrder;
        if (!c.optional) order.pop_back();
        EXPECT_EQ(numbers(set), order);
        EXPECT_EQ(stringValue(set, 10), c.code);
        EXPECT_EQ(set->LayerNumber(), 3);
        EXPECT_EQ(set->MacroType(), 4u);
        EXPECT_EQ(set->ProgramType(), 11);
        EXPECT_EQ(set->AttrCategory(), 100);
    }
    // An optional text that is not set gives no 1311, whatever its text.
    layer.optionalText = {false, L"Střecha"};
    AttributeRecord unset;
    buildRoofAttributeRecord(unset, layer, 1);
    EXPECT_EQ(unset.stringAttributes.back().first, 498);
}

TEST_F(RoofCommand, OneLayerChangesOnlyTheTarget) {
    auto target = slabWithGeometry();
    auto other = CNOI_ArchWall::CreateObj();
    target->AddOwnedObject(other);
    target->AddOwnedObject(CNOI_ArchRoofSlab::CreateObj());  // an earlier chain
    const auto geometry = target->GetGeometry();
    auto command = roofCommand(1);
    command->target = target;
    command->run();
    EXPECT_TRUE(host.errorDialogs.empty());

    // Only the roof slab is dropped; what else the roof owns stays.
    ASSERT_EQ(target->GetOwnedObjects().size(), 1u);
    EXPECT_EQ(target->GetOwnedObjects()[0], CNOI_SmartPtr<CNOI_DBObject>(other));
    EXPECT_EQ(target->GetGeometry(), geometry);
    const LayerRecord& layer = command->layers[0];
    EXPECT_EQ(target->GetAreaPaintStyle(), layer.areaPaintStyle);
    EXPECT_EQ(target->GetArchitectureStyle()->Material(), L"Vrstva 1");
    EXPECT_EQ(target->GetArchitectureStyle()->Craft(), 7);
    EXPECT_EQ(target->Style()->Thickness(), 10.0);
    EXPECT_EQ(target->Style()->BottomEnding(), 2);
    EXPECT_EQ(target->Style()->TopEnding(), 3);
    EXPECT_EQ(target->GetCommonStyle()->Layer(), 10);
    const auto& sets = target->GetFreeAttributesStyle()->GetAttributeSets();
    ASSERT_EQ(sets.size(), 1u);  // the earlier sets are replaced
    EXPECT_EQ(sets[0]->LayerNumber(), 1);
    EXPECT_EQ(numbers(sets[0]), kRoofOrder);
    EXPECT_EQ(stringValue(sets[0], 10), code(target->GetNOI_UUID().ElementId()));
    EXPECT_EQ(stringValue(sets[0], 1311), L"Střecha#VTID12");
    EXPECT_EQ(target->WriteCount(), 2);  // once per layer and once at the end
    EXPECT_EQ(target->UpdateCount(), 1);

    const auto lines = log();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "info: Command execute start.");
    EXPECT_EQ(lines[1].rfind("message: 120 = 1\n112 = 0\n", 0), 0u) << lines[1];  // one attribute a line
    EXPECT_EQ(lines[2], "info: Command Write.");
    EXPECT_EQ(lines[3], "info: Write without exception.");
    EXPECT_EQ(lines[4], "message: Command execute end.");
}

TEST_F(RoofCommand, FiveLayersMakeAChain) {
    auto target = slabWithGeometry();
    auto command = roofCommand(5);
    command->target = target;
    command->run();
    EXPECT_TRUE(host.errorDialogs.empty());

    std::vector<CNOI_SmartPtr<CNOI_ArchRoofSlab>> chain = {target};
    while (auto next = firstOwnedRoofSlab(chain.back())) chain.push_back(next);
    ASSERT_EQ(chain.size(), 5u);
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& slab = chain[i];
        EXPECT_EQ(slab->GetOwnedObjects().size(), i < 4 ? 1u : 0u);
        const auto& sets = slab->GetFreeAttributesStyle()->GetAttributeSets();
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0]->LayerNumber(), int(i + 1));
        EXPECT_EQ(stringValue(sets[0], 10), code(slab->GetNOI_UUID().ElementId()));
        EXPECT_EQ(sets[0]->GetAllAttributes().size(), i == 0 ? 27u : 26u);  // 1311 on the first layer only
        EXPECT_EQ(slab->GetArchitectureStyle()->Material(), L"Vrstva " + std::to_wstring(i + 1));
        EXPECT_EQ(slab->Style()->Thickness(), 10.0 * (i + 1));
        EXPECT_EQ(slab->GetGeometry()->points.size(), 3u);
    }
    EXPECT_NE(chain[1]->GetNOI_UUID().ElementId(), chain[2]->GetNOI_UUID().ElementId());
    EXPECT_EQ(target->WriteCount(), 6);
    EXPECT_EQ(chain[4]->WriteCount(), 2);  // carried by the target's last two writes
    EXPECT_EQ(logCount("message: Nothing to do here"), 5u);  // the target owned nothing

    // Again on the same target: the old chain goes, a new one is made.
    const auto oldSecond = chain[1];
    command->run();
    ASSERT_EQ(ownedRoofSlabs(target).size(), 1u);
    EXPECT_NE(firstOwnedRoofSlab(target), oldSecond);
    EXPECT_EQ(logCount("message: Nothing to do here"), 9u);
}

// A target that owns objects but no roof slab keeps them; the new slab joins them.
TEST_F(RoofCommand, OtherOwnedObjectsStay) {
    auto target = slabWithGeometry();
    auto room = CNOI_ArchRoom::CreateObj();
    auto wall = CNOI_ArchWall::CreateObj();
    target->AddOwnedObject(room);
    target->AddOwnedObject(wall);
    auto command = roofCommand(2);
    command->target = target;
    command->run();
    const auto owned = target->GetOwnedObjects();
    ASSERT_EQ(owned.size(), 3u);
    EXPECT_EQ(owned[0], CNOI_SmartPtr<CNOI_DBObject>(room));
    EXPECT_EQ(owned[1], CNOI_SmartPtr<CNOI_DBObject>(wall));
    EXPECT_EQ(owned[2]->GetNOIClassName(), L"CNOI_ArchRoofSlab");
    EXPECT_EQ(logCount("message: Nothing to do here"), 2u);
}

// Slabs without architecture or free-attributes style get fresh ones through the setters.
TEST_F(RoofCommand, SlabsWithoutStylesGetThem) {
    auto target = slabWithGeometry();
    target->SetArchitectureStyle(nullptr);
    target->SetFreeAttributesStyle(nullptr);
    host.failingOperations = {"newObjectArchitectureStyle", "newObjectFreeAttributesStyle"};
    auto command = roofCommand(2);
    command->target = target;
    command->run();
    EXPECT_TRUE(host.errorDialogs.empty());
    const auto second = firstOwnedRoofSlab(target);
    ASSERT_TRUE(second);
    for (const auto& slab : {target, second}) {
        ASSERT_TRUE(slab->GetArchitectureStyle());
        ASSERT_TRUE(slab->GetFreeAttributesStyle());
        EXPECT_EQ(slab->GetFreeAttributesStyle()->GetAttributeSets().size(), 1u);
    }
    EXPECT_EQ(second->GetArchitectureStyle()->Material(), L"Vrstva 2");
}

// Empty attributes from the host are left out of the set.
TEST_F(RoofCommand, EmptyAttributesAreSkipped) {
    host.failingOperations = {"createFreeStringAttribute"};
    auto target = slabWithGeometry();
    auto command = roofCommand(1);
    command->target = target;
    command->run();
    const auto& sets = target->GetFreeAttributesStyle()->GetAttributeSets();
    ASSERT_EQ(sets.size(), 1u);
    const std::vector<int> rest = {120, 112, 113, 600, 345, 346, 347, 141, 349, 133, 110,
                                   49,  114, 115, 169, 171, 230, 209};
    EXPECT_EQ(numbers(sets[0]), rest);
}

// A host error at the second layer: the target is as it was before the run.
TEST_F(RoofCommand, HostErrorRollsTheTargetBack) {
    for (const char* failing : {"createRoofSlab", "writeObject"}) {
        SCOPED_TRACE(failing);
        allplanhost::ResetState();
        host.failingOperations = {failing};
        auto target = slabWithGeometry();
        auto kept = CNOI_ArchRoofSlab::CreateObj();
        target->AddOwnedObject(kept);
        const auto architecture = target->GetArchitectureStyle();
        const auto sets = target->GetFreeAttributesStyle()->GetAttributeSets();
        auto command = roofCommand(3);
        command->target = target;
        EXPECT_TRUE(command->execute());
        expectOneFailure(L"CNOI_AppException: simulated failure of " + Utf8ToWide(failing));
        EXPECT_EQ(target->GetOwnedObjects(), CNOI_SmartPtrList<CNOI_DBObject>{kept});
        EXPECT_EQ(target->GetArchitectureStyle(), architecture);
        EXPECT_TRUE(architecture->Material().empty());
        EXPECT_EQ(target->GetFreeAttributesStyle()->GetAttributeSets(), sets);
        EXPECT_EQ(target->Style()->Thickness(), 0.0);
        EXPECT_EQ(target->WriteCount(), 0);
    }
    EXPECT_EQ(logCount("message: Command execute end."), 2u);
}

TEST_F(RoofCommand, OwnedRoofSlabsInOrder) {
    auto owner = CNOI_ArchRoom::CreateObj();
    auto a = CNOI_ArchRoofSlab::CreateObj(), b = CNOI_ArchRoofSlab::CreateObj();
    owner->AddOwnedObject(CNOI_ArchWall::CreateObj());
    owner->AddOwnedObject(a);
    owner->AddOwnedObject(CNOI_ArchFloorSurface::CreateObj());
    owner->AddOwnedObject(b);
    EXPECT_EQ(ownedRoofSlabs(owner), (CNOI_SmartPtrList<CNOI_ArchRoofSlab>{a, b}));
    EXPECT_EQ(firstOwnedRoofSlab(owner), a);
    EXPECT_FALSE(firstOwnedRoofSlab(CNOI_ArchWall::CreateObj()));
    detachOwnedRoofSlabs(nullptr);
    EXPECT_EQ(logCount("message: Nothing to do here"), 1u);
}

#include "allplan/hoststate.h"

#include <vector>

#include "allplan/noi_base.h"

namespace allplanhost {

HostState& State() {
    static HostState state;
    return state;
}

void ResetState() {
    HostState& s = State();
    auto input = s.interactorInput;
    auto hook = s.onLifecycle;
    s = HostState();
    s.interactorInput = input;
    s.onLifecycle = hook;
}

long ModelObjectCount() {
    // Each object is counted once, however many hold it: the walk marks what it reached,
    // so it needs no set of the objects it saw.
    static unsigned walks = 0;
    if (++walks == 0) ++walks;
    const unsigned walk = walks;
    long held = 0;
    std::vector<const CNOI_Object*> todo;
    auto hold = [&](const auto& object) {
        if (object && object->MarkWalked(walk)) {
            ++held;
            todo.push_back(object.get());
        }
    };
    for (const auto& o : State().objects) hold(o);
    // Without recursion: what each object holds is put on the list in turn.
    while (!todo.empty()) {
        const CNOI_Object* o = todo.back();
        todo.pop_back();
        if (auto* db = dynamic_cast<const CNOI_DBObject*>(o)) {
            hold(db->GetGeometry());
            hold(db->GetCommonStyle());
            hold(db->GetFreeAttributesStyle());
            for (const auto& owned : db->GetOwnedObjects()) hold(owned);
        }
        if (auto* m = dynamic_cast<const CNOI_ArchMaterialObject*>(o)) {
            hold(m->GetAreaPaintStyle());
            hold(m->GetArchitectureStyle());
        }
        if (auto* layer = dynamic_cast<const CNOI_ArchWallLayer*>(o)) {
            hold(layer->LayerStyle());
            hold(layer->GetHeightDefinitionStyle());
            hold(layer->ConnectorStyle());
        }
        if (auto* wall = dynamic_cast<const CNOI_ArchWall*>(o))
            for (const auto& layer : wall->GetWallLayers()) hold(layer);
        if (auto* slab = dynamic_cast<const CNOI_ArchRoofSlab*>(o)) hold(slab->Style());
        if (auto* height = dynamic_cast<const CNOI_HeightDefinitionStyle*>(o)) {
            hold(height->TopLevel());
            hold(height->BottomLevel());
        }
        if (auto* level = dynamic_cast<const CNOI_HeightDefinitionLevelStyle*>(o)) {
            hold(level->RelationToPlane());
            hold(level->PlaneCuttingRule());
        }
        if (auto* style = dynamic_cast<const CNOI_FreeAttributesStyle*>(o))
            for (const auto& set : style->GetAttributeSets()) hold(set);
        if (auto* set = dynamic_cast<const CNOI_FreeAttributeSet*>(o))
            for (const auto& attribute : set->GetAllAttributes()) hold(attribute);
    }
    return held;
}

bool IsFailing(const char* operation) { return State().failingOperations.count(operation) != 0; }

void JournalChange(const CNOI_Object* object) {
    HostState& s = State();
    if (!s.transactionOpen || !object || !s.journaled.insert(object).second) return;
    if (auto restore = object->CaptureState()) s.journal.push_back(std::move(restore));
}

void OpenJournal() {
    CloseJournal(false);
    State().transactionOpen = true;
}

void CloseJournal(bool rollBack) {
    HostState& s = State();
    s.transactionOpen = false;
    std::vector<std::function<void()>> journal;
    journal.swap(s.journal);
    s.journaled.clear();
    if (rollBack)
        for (auto it = journal.rbegin(); it != journal.rend(); ++it) (*it)();
}

void MayFail(const char* operation) {
    if (!IsFailing(operation)) return;
    std::string text = std::string("simulated failure of ") + operation;
    throw new CNOI_AppException(std::wstring(text.begin(), text.end()));
}

void EndCurrentInputFunction(const char* why) {
    HostState& s = State();
    if (s.interactorInput && s.interactorInput->CurrentInputFunction()) {
        Allplan::IFW::Input::InputFunction* f = s.interactorInput->CurrentInputFunction();
        s.inputFunctions.push_back(std::string(why) + " " + f->FunctionName());
        s.interactorInput->EndInputFunctionQuietly();
    }
}

}  // namespace allplanhost

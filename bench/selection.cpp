// The object selection applying a kept wall command and a kept roof command (three
// layers each) to 1,000 and to 10,000 selected objects, half walls and half roof slabs,
// in the simulated Allplan host: first to fresh objects, then again to the same objects,
// which then carry the commands' layers. After each selection every wall must hold the
// three layers and every roof slab the chain of three slabs. Prints the times and their
// ratios; the goal is linear growth: 10,000 objects within 12x the time of 1,000. Exits 1
// when an object was not rebuilt.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "allplan/hoststate.h"
#include "allplan/noi_arch.h"
#include "commandroof.h"
#include "commandwall.h"
#include "objectselectconsumer.h"
#include "platform/os.h"

namespace {

class BenchInput : public Allplan::IFW::Input::BaseInteractorInput {
public:
    void OnEvent(int, int) override {}
    void OnEventEnd() override {}
};

std::vector<LayerRecord> threeLayers() {
    std::vector<LayerRecord> layers(3);
    for (size_t i = 0; i < layers.size(); ++i) {
        layers[i].architectureStyle->Material(L"Layer " + std::to_wstring(i + 1));
        layers[i].thickness = 50.0 * double(i + 1);
    }
    return layers;
}

// The drawing: objects walls and roof slabs, every one marked.
void buildDrawing(size_t objects) {
    allplanhost::ResetState();
    auto& s = allplanhost::State();
    for (size_t i = 0; i < objects; ++i) {
        if (i % 2 == 0) {
            s.objects.push_back(CNOI_ArchWall::CreateObj());
        } else {
            auto slab = CNOI_ArchRoofSlab::CreateObj();
            auto set = CNOI_FreeAttributeSet::CreateObj();
            set->LayerNumber(1);
            slab->GetFreeAttributesStyle()->SetAttributeSets({set});
            s.objects.push_back(slab);
        }
        s.objects.back()->SetActive(true);
    }
}

const wchar_t* const kMaterials[] = {L"Layer 1", L"Layer 2", L"Layer 3"};

std::wstring material(const CNOI_SmartPtr<CNOI_ArchMaterialObject>& object) {
    const auto style = object ? object->GetArchitectureStyle() : nullptr;
    return style ? style->Material() : std::wstring();
}

// A wall with the three layers, or a roof slab on layer 1 that owns the slabs of layers 2
// and 3 in a chain.
bool rebuilt(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    if (auto wall = CNOI_DynamicCast<CNOI_ArchWall>(object)) {
        const auto& layers = wall->GetWallLayers();
        if (layers.size() != 3) return false;
        for (size_t i = 0; i < layers.size(); ++i)
            if (material(layers[i]) != kMaterials[i]) return false;
        return true;
    }
    auto slab = CNOI_DynamicCast<CNOI_ArchRoofSlab>(object);
    const auto attributes = slab ? slab->GetFreeAttributesStyle() : nullptr;
    if (!attributes || attributes->GetAttributeSets().empty() || attributes->GetAttributeSets()[0]->LayerNumber() != 1)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!slab || material(slab) != kMaterials[i]) return false;
        const auto owned = slab->GetOwnedObjects();
        if (owned.size() != (i < 2 ? 1u : 0u)) return false;
        slab = i < 2 ? CNOI_DynamicCast<CNOI_ArchRoofSlab>(owned[0]) : nullptr;
    }
    return true;
}

// Seconds for one finished selection over the drawing; done is cleared when an object was
// not rebuilt.
double selectionSeconds(Allplan::IFW::Input::InteractorMessageHandler& handler, BenchInput& input,
                        const Keeper& kept, bool& done) {
    auto& s = allplanhost::State();
    const int commits = s.commits;
    input.SetInputFunction(new CObjectSelectConsumer(kept));
    MSG message;
    message.message = IFW_MSG_SELECTION_DONE;
    strAddMsgInfo info;
    const auto start = std::chrono::steady_clock::now();
    handler.PreTranslateMsg(&info, 0.0, 0.0, &message);
    const auto end = std::chrono::steady_clock::now();
    input.ExitInputFunction();
    const auto missed = std::count_if(s.objects.begin(), s.objects.end(), [](const auto& o) { return !rebuilt(o); });
    if (s.commits - commits != int(s.objects.size()) || !s.errorDialogs.empty() || missed > 0) {
        std::printf("%d commits for %zu objects, %zu dialogs, %d objects not rebuilt\n", s.commits - commits,
                    s.objects.size(), s.errorDialogs.size(), static_cast<int>(missed));
        done = false;
    }
    return std::chrono::duration<double>(end - start).count();
}

struct Times {
    double fresh = 1e300, again = 1e300;  // the fastest first application and re-application
};

}  // namespace

Keeper& GlobalKeeper() {
    static Keeper keeper;
    return keeper;
}

int main() {
    // The plug-in's log goes to a folder of the benchmark's own.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vantrel-selection-bench-" + std::to_string(platform::currentProcessId()));
    std::filesystem::create_directories(folder);
    const std::string text = platform::toSystemCodePage(folder.wstring()) + platform::folderSeparator();
    platform::setEnvironmentVariable("TMPDIR", text);
    platform::setEnvironmentVariable("TMP", text);

    bool done = true;
    auto* input = new BenchInput;
    {
        Allplan::IFW::Input::InteractorMessageHandler handler(input);
        Keeper kept;
        auto wall = std::make_shared<CommandWall>();
        wall->layers = threeLayers();
        auto roof = std::make_shared<CommandRoof>();
        roof->layers = threeLayers();
        kept.wall = wall;
        kept.roof = roof;

        Times times[2];
        const size_t counts[2] = {1000, 10000};
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 2; ++i) {
                buildDrawing(counts[i]);
                times[i].fresh = std::min(times[i].fresh, selectionSeconds(handler, *input, kept, done));
                times[i].again = std::min(times[i].again, selectionSeconds(handler, *input, kept, done));
            }
        }
        std::printf("object selection, wall and roof commands (3 layers each; fastest of 3, ms)\n");
        std::printf("  %-15s %12s %14s\n", "objects", "fresh", "re-applied");
        std::printf("  %-15s %12.3f %14.3f\n", "1,000", times[0].fresh * 1e3, times[0].again * 1e3);
        std::printf("  %-15s %12.3f %14.3f\n", "10,000", times[1].fresh * 1e3, times[1].again * 1e3);
        std::printf("  ratio 10,000 / 1,000: fresh %.2fx, re-applied %.2fx (goal: at most 12x)\n",
                    times[1].fresh / times[0].fresh, times[1].again / times[0].again);
        allplanhost::ResetState();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!done) {
        std::printf("FAILED: the work was not done\n");
        return 1;
    }
    return 0;
}

// The object selection applying a kept wall command and a kept roof command (three
// layers each) to 1,000 and to 10,000 selected objects, half walls and half roof slabs,
// in the simulated Allplan host. Prints the times and their ratio; the goal is linear
// growth: 10,000 objects within 12x the time of 1,000.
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

// Seconds for one finished selection over a drawing of that many objects.
double selectionSeconds(Allplan::IFW::Input::InteractorMessageHandler& handler, BenchInput& input,
                        const Keeper& kept, size_t objects) {
    buildDrawing(objects);
    input.SetInputFunction(new CObjectSelectConsumer(kept));
    MSG message;
    message.message = IFW_MSG_SELECTION_DONE;
    strAddMsgInfo info;
    const auto start = std::chrono::steady_clock::now();
    handler.PreTranslateMsg(&info, 0.0, 0.0, &message);
    const auto end = std::chrono::steady_clock::now();
    input.ExitInputFunction();
    const auto& s = allplanhost::State();
    if (s.commits != int(objects) || !s.errorDialogs.empty()) {
        std::fprintf(stderr, "unexpected run: %d commits, %zu dialogs\n", s.commits, s.errorDialogs.size());
        std::exit(1);
    }
    return std::chrono::duration<double>(end - start).count();
}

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

        double small = 1e300, large = 1e300;
        for (int round = 0; round < 3; ++round) {
            small = std::min(small, selectionSeconds(handler, *input, kept, 1000));
            large = std::min(large, selectionSeconds(handler, *input, kept, 10000));
        }
        std::printf("object selection, wall and roof commands (3 layers each)\n");
        std::printf("  1,000 objects:  %8.3f ms\n", small * 1e3);
        std::printf("  10,000 objects: %8.3f ms\n", large * 1e3);
        std::printf("  ratio 10,000 / 1,000: %.2fx (goal: at most 12x)\n", large / small);
        allplanhost::ResetState();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

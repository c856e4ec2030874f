// The Allplan plug-in's handlers, kept commands and object selection on the simulated host,
// in the same process. Every input starts from the same host: a drawing of walls, rooms
// with and without finish surfaces, roof slabs on layer 1 (one owning an earlier chain) and
// on layer 2, a roof slab without free attributes, an empty favourites folder, the
// installation's favourite templates and an empty process-wide Keeper; after the input the
// host state, the Keeper and the folder are emptied again, so that every input's leaks are
// checked.
//
// The input's steps (fuzz_support.h):
//   0xFE operation... the host operations that raise the host's error (or give nothing),
//                     each byte picking one of kFailingOperations (no byte: none);
//   0xFD object...    a finished object selection: the objects the bytes pick are marked
//                     active, and when the Keeper holds a command the selection consumer
//                     becomes the input function, applies the kept commands to them when
//                     the host reports the selection done, and ends when it is cancelled;
//   0xFC settings     bit 0: the favourites folder is missing; bit 1: the installation has
//                     no favourite templates; bit 2: the host gives no favourites folder;
//   otherwise         a pipe message to the plug-in's automaton.
// Checks: every reply is well-formed, every database opened is closed (unless closing was
// switched to fail), no transaction is left open, and no host object outlives the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "allplan/hoststate.h"
#include "allplan/ifw_input.h"
#include "allplan/noi_arch.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "fuzz_support.h"
#include "handlers.h"
#include "keeper.h"
#include "log.h"
#include "objectselectconsumer.h"
#include "platform/os.h"

// The process-wide Keeper (the plug-in's entry file is not part of the fuzz target).
Keeper& GlobalKeeper() {
    static Keeper keeper;
    return keeper;
}

namespace {

using fuzzsupport::check;
namespace fs = std::filesystem;

const char* const kFailingOperations[] = {
    "openActiveDatabase",      "openDatabase",
    "closeDatabase",           "startTransaction",
    "commit",                  "writeObject",
    "selectObjectsByActiveFlag", "createWallLayer",
    "createRoofSlab",          "createFreeIntAttribute",
    "createFreeDoubleAttribute", "createFreeStringAttribute",
    "createFreeEnumAttribute", "newObjectArchitectureStyle",
    "newObjectFreeAttributesStyle", "createStyle",
};
constexpr size_t kOperationCount = sizeof kFailingOperations / sizeof kFailingOperations[0];

CNOI_SmartPtr<CNOI_FreeAttributesStyle> styleOnLayer(int layerNumber) {
    auto set = CNOI_FreeAttributeSet::CreateObj();
    set->LayerNumber(layerNumber);
    auto style = CNOI_FreeAttributesStyle::CreateObj();
    style->SetAttributeSets({set});
    return style;
}

CNOI_SmartPtr<CNOI_ArchRoofSlab> slabOnLayer(int layerNumber) {
    auto slab = CNOI_ArchRoofSlab::CreateObj();
    slab->SetFreeAttributesStyle(styleOnLayer(layerNumber));
    return slab;
}

// The drawing of every input, in the order of the host's objects.
void drawTheModel(CNOI_DBObjectList& objects) {
    auto layeredWall = CNOI_ArchWall::CreateObj();
    layeredWall->SetWallLayers({new CNOI_ArchWallLayer, new CNOI_ArchWallLayer});
    auto furnishedRoom = CNOI_ArchRoom::CreateObj();
    furnishedRoom->AddOwnedObject(CNOI_ArchFloorSurface::CreateObj());
    furnishedRoom->AddOwnedObject(CNOI_ArchCeilingSurface::CreateObj());
    furnishedRoom->AddOwnedObject(CNOI_ArchVerticalSurface::CreateObj());
    auto twoCeilings = CNOI_ArchRoom::CreateObj();
    twoCeilings->AddOwnedObject(CNOI_ArchCeilingSurface::CreateObj());
    twoCeilings->AddOwnedObject(CNOI_ArchCeilingSurface::CreateObj());
    // A roof slab that owns the chain of an earlier run and another object.
    auto chained = slabOnLayer(1);
    auto second = slabOnLayer(2);
    second->AddOwnedObject(slabOnLayer(3));
    chained->AddOwnedObject(second);
    chained->AddOwnedObject(CNOI_ArchVerticalSurface::CreateObj());
    auto bare = CNOI_ArchRoofSlab::CreateObj();
    bare->SetFreeAttributesStyle(nullptr);
    auto noSets = CNOI_ArchRoofSlab::CreateObj();
    noSets->SetFreeAttributesStyle(CNOI_FreeAttributesStyle::CreateObj());
    objects = {layeredWall, CNOI_ArchWall::CreateObj(), CNOI_ArchRoom::CreateObj(), furnishedRoom, twoCeilings,
               slabOnLayer(1), chained, slabOnLayer(2), bare, noSets, CNOI_ArchFloorSurface::CreateObj()};
}

// The plug-in's input object as the host holds it; the object selection becomes its input
// function.
class FuzzInput final : public Allplan::IFW::Input::BaseInteractorInput {
public:
    void OnEvent(int, int) override {}
    void OnEventEnd() override {}
};

// One message of the host's framework to the input object.
void sendToInput(Allplan::IFW::Input::InteractorMessageHandler& handler, UINT kind) {
    MSG message;
    message.message = kind;
    strAddMsgInfo info;
    handler.PreTranslateMsg(&info, 0.0, 0.0, &message);
}

// Every object of the drawing and what they own, in the host's order.
void collect(const CNOI_DBObjectList& objects, CNOI_DBObjectList& all) {
    for (const auto& object : objects) {
        if (!object) continue;
        all.push_back(object);
        collect(object->GetOwnedObjects(), all);
    }
}

struct Fuzzer {
    AllplanLogSink log;
    AllplanHandlers handlers;
    Allplan::IFW::Input::InteractorMessageHandler messages{new FuzzInput};
    fuzzsupport::Connection connection;
    fs::path favorites;
    std::string install = VANTREL_FUZZ_INSTALL_DIR;
    long liveAtStart = allplanhost::LiveObjectCount();  // host objects alive between inputs
    bool closeFailed = false;

    Fuzzer() {
        // The log lines are formatted but dropped: their folder does not exist.
        platform::setEnvironmentVariable("TMPDIR", "/nonexistent/vantrel-fuzz/");
        BindBrowserLinkHost({&log, nullptr, nullptr, "allplan-conf", 2020});
        const fs::path shm = "/dev/shm";
        std::error_code ignored;
        favorites = (fs::is_directory(shm, ignored) ? shm : fs::temp_directory_path()) /
                    ("vantrel-fuzz-favorites-" + std::to_string(platform::currentProcessId()));
        std::atexit([] { removeFolder(); });
    }

    static void removeFolder();

    void startInput() {
        std::error_code ignored;
        fs::create_directories(favorites, ignored);
        platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", install.c_str());
        allplanhost::State().favoriteProjectPath = favorites.wstring() + L"/";
        drawTheModel(allplanhost::State().objects);
    }

    void endInput() {
        allplanhost::HostState& host = allplanhost::State();
        // A database stays open only when its closing raised the host's error.
        check((host.databasesOpened == host.databasesClosed || closeFailed) && !host.transactionOpen);
        closeFailed = false;
        GlobalKeeper() = Keeper();
        allplanhost::ResetState();
        check(allplanhost::LiveObjectCount() == liveAtStart);
        std::error_code ignored;
        fs::remove_all(favorites, ignored);
    }

    void failOperations(const fuzzsupport::Step& step) {
        std::set<std::string>& failing = allplanhost::State().failingOperations;
        failing.clear();
        for (size_t i = 0; i < step.argumentCount(); ++i)
            failing.insert(kFailingOperations[step.arguments()[i] % kOperationCount]);
        closeFailed = closeFailed || failing.count("closeDatabase") != 0;
    }

    void select(const fuzzsupport::Step& step) {
        CNOI_DBObjectList all;
        collect(allplanhost::State().objects, all);
        for (const auto& object : all) object->SetActive(false);
        for (size_t i = 0; i < step.argumentCount(); ++i) all[step.arguments()[i] % all.size()]->SetActive(true);
        // As after a browser run: the selection starts when the Keeper holds a command; the
        // user finishes it, then cancels the input function.
        if (!GlobalKeeper().hasAnyCommand()) return;
        allplanhost::State().interactorInput->SetInputFunction(new CObjectSelectConsumer(GlobalKeeper()));
        sendToInput(messages, IFW_MSG_SELECTION_DONE);
        sendToInput(messages, IFW_MSG_CANCEL_FUNCTION);
    }

    void settings(const fuzzsupport::Step& step) {
        const uint8_t bits = step.argumentCount() > 0 ? step.arguments()[0] : 0;
        allplanhost::State().favoriteProjectPath = (bits & 4) != 0   ? std::wstring()
                                                   : (bits & 1) != 0 ? favorites.wstring() + L"/missing/"
                                                                     : favorites.wstring() + L"/";
        platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", (bits & 2) != 0 ? "/nonexistent/" : install.c_str());
    }

    void run(const uint8_t* data, size_t size) {
        startInput();
        {
            CommunicationAutomaton automaton(handlers);
            fuzzsupport::forEachStep(data, size, [&](const fuzzsupport::Step& step) {
                switch (step.kind()) {
                    case 0xFE: failOperations(step); break;
                    case 0xFD: select(step); break;
                    case 0xFC: settings(step); break;
                    default: connection.serve(automaton, step.text(), step.size); break;
                }
            });
        }
        endInput();
    }
};

Fuzzer* theFuzzer = nullptr;

void Fuzzer::removeFolder() {
    std::error_code ignored;
    if (theFuzzer != nullptr) fs::remove_all(theFuzzer->favorites, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (theFuzzer == nullptr) theFuzzer = new Fuzzer;  // lives for the whole process
    theFuzzer->run(data, size);
    return 0;
}

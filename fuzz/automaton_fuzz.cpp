// Feeds arbitrary pipe messages, and sequences of them, to the automaton. The input is
// split into messages at each 0xFF byte; the first byte of each message chooses what
// the host handlers answer for it, the Allplan material handler with its scratch record
// (the choice of "p", the first byte of every real message), or that the ArchiCAD add-on's
// own material and composition handlers serve it against a fresh simulated host. An input
// that starts with 0xFE holds, up to the next 0xFE, the add-on's preference block. Checks
// that every message gets one well-formed reply, that the stack stays usable, that the
// add-on gives back the host memory it takes, and that what it stores is a JSON array.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ApplyOnSelection.h"
#include "CompositionHandler.h"
#include "MaterialHandler.h"
#include "acapi/hosttable.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "handlers.h"
#include "hostmodel.h"
#include "platform/os.h"

// The handlers reach the process-wide Keeper only through an apply, which is not run here.
Keeper& GlobalKeeper() {
    static Keeper keeper;
    return keeper;
}

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Stands for the Allplan material handler among the choices.
constexpr AutomatonState kAllplanMaterial = static_cast<AutomatonState>(100);

class ChosenHandlers final : public HostHandlers {
public:
    AutomatonState next = END;
    bool archicad = false;  // the add-on's handlers serve the message
    AutomatonState onComposition(CommunicationAutomaton& automaton, rapidjson::Document& document) override {
        if (!archicad) return chosen();
        Int16 scratch = 0;
        return ::onComposition(automaton, document, scratch);
    }
    AutomatonState onApply(CommunicationAutomaton& automaton, rapidjson::Document& document) override {
        return archicad ? ::onApply(automaton, document) : chosen();
    }
    AutomatonState parseMaterial(CommunicationAutomaton& automaton, rapidjson::Document& document,
                                 std::string& reply) override {
        if (archicad) return ::parseMaterial(automaton, document, reply);
        if (next == kAllplanMaterial) {
            const AutomatonState state = allplan.parseMaterial(automaton, document, reply);
            check(state == END || state == FAIL);
            return state;
        }
        reply = "scratch";
        return next;
    }

private:
    AutomatonState chosen() const { return next == kAllplanMaterial ? END : next; }
    AllplanHandlers allplan;
};

// Takes every line, so that the formatting of the log lines runs too.
class DiscardingSink final : public LogSink {
public:
    void logInfo(const char* text, const char*, int) override { sink(text); }
    void logMessage(const char* text) override { sink(text); }
    void logLine(const char* text) override { sink(text); }

private:
    void sink(const char* text) { total += std::strlen(text); }
    size_t total = 0;
};

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void addAttribute(achost::HostModel& model, API_AttrTypeID type, const char* name) {
    std::vector<achost::HostAttribute>& list = model.attributes[type];
    achost::HostAttribute a;
    a.record.header.typeID = type;
    a.record.header.index = static_cast<Int16>(list.size() + 1);
    a.record.header.guid = model.newGuid();
    a.name = name;
    list.push_back(a);
}

// A small project: pens, a fill, a surface, a building material and a composite whose
// names the page may send.
void fillModel(achost::HostModel& model) {
    const API_RGBColor colors[] = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0.5}};
    for (const API_RGBColor& c : colors) {
        addAttribute(model, API_PenID, "Pen");
        model.attributes[API_PenID].back().record.pen.rgb = c;
    }
    addAttribute(model, API_FilltypeID, "Plná");
    addAttribute(model, API_MaterialID, "Povrch #FF8000");
    addAttribute(model, API_BuildingMaterialID, "Beton");
    achost::HostAttribute& beton = model.attributes[API_BuildingMaterialID].back();
    beton.record.buildingMaterial.cutFill = 1;
    beton.record.buildingMaterial.cutFillPen = 1;
    beton.record.buildingMaterial.cutSurface = 1;
    addAttribute(model, API_CompWallID, "S#VTID1");
}

void checkStoredBlock(const achost::HostModel& model, const std::vector<char>& before) {
    if (!model.hasPreferences || model.preferences == before) return;
    const std::vector<char>& block = model.preferences;
    check(model.preferencesVersion == 2 && !block.empty() && block.back() == '\0');
    check(std::strlen(block.data()) + 1 == block.size());
    rapidjson::Document stored;
    check(!stored.Parse(block.data()).HasParseError() && stored.IsArray());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiscardingSink sink;
    // The Allplan log lines are formatted but dropped: their folder does not exist.
    static bool bound = (platform::setEnvironmentVariable("TMPDIR", "/nonexistent/vantrel-fuzz/"),
                         BindBrowserLinkHost({&sink, nullptr, nullptr, "ac-conf", 21}), true);
    static ChosenHandlers handlers;
    static CommunicationAutomaton automaton(handlers);
    (void)bound;
    const AutomatonState choices[] = {kAllplanMaterial, END, FAIL, ASK, static_cast<AutomatonState>(1), IDDLE,
                                      static_cast<AutomatonState>(42)};
    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;

    achost::HostModel model;
    fillModel(model);
    if (text < end && static_cast<uint8_t>(*text) == 0xFE) {
        const char* stop = static_cast<const char*>(std::memchr(text + 1, 0xFE, static_cast<size_t>(end - text - 1)));
        if (!stop) stop = end;
        model.hasPreferences = true;
        model.preferencesVersion = 2;
        model.preferences.assign(text + 1, stop);
        text = stop < end ? stop + 1 : end;
    }
    const std::vector<char> seeded = model.preferences;
    check(SetImportedFuncAddrs(&model.table()) == NoError);

    while (text < end) {
        const char* stop = static_cast<const char*>(std::memchr(text, 0xFF, static_cast<size_t>(end - text)));
        if (!stop) stop = end;
        const uint8_t first = text < stop ? static_cast<uint8_t>(*text) : 0;
        handlers.archicad = text < stop && first % 8 >= 6;
        handlers.next = text < stop ? choices[first % 7] : END;
        char* reply = nullptr;
        uint32_t length = 0;
        automaton.processMessage(text, static_cast<size_t>(stop - text), &reply, &length);
        check((reply == nullptr) == (length == 0));
        if (reply) {
            check(reply[length - 1] == '\0' && std::strlen(reply) + 1 == length);
            check(startsWith(reply, "purejson|{\"command\":\"OK\"}") ||
                  startsWith(reply, "purejson|{\"command\":\"FAILED\"}") ||
                  startsWith(reply, "purejson|{\"command\":\"EXISTASK\",\"subtype\":\""));
            rapidjson::Document parsed;
            check(!parsed.Parse(reply + 9).HasParseError() && parsed.IsObject());
            std::free(reply);
        }
        check(automaton.depth() >= 1 && automaton.topState() == IDDLE);
        text = stop + 1;
    }

    SetImportedFuncAddrs(nullptr);
    check(model.liveHandles() == 0 && model.livePointers() == 0);
    checkStoredBlock(model, seeded);
    return 0;
}

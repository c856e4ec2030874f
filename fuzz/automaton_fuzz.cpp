// Feeds arbitrary pipe messages, and sequences of them, to the automaton. The input is
// split into messages at each 0xFF byte; the first byte of each message chooses what
// the host handlers answer for it, or (the choice of "p", the first byte of every real
// message) the Allplan handlers: the material handler with its scratch record, and the
// composition and apply handlers writing favourites from the installation's templates
// into a temporary favourites folder. Checks that every message gets one well-formed
// reply and that the stack stays usable.
//
// Each message also goes to an automaton with the ArchiCAD add-on's own handlers, which
// work on a fresh simulated host per input (four pens, nothing else; an input that starts
// with 0xFE holds, up to the next 0xFE, the add-on's preference block): every reply is
// well-formed, the add-on leaves no host memory allocated, and a preference block that it
// writes is a terminated JSON array.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "acapi/hosttable.h"
#include "allplan/hoststate.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "handlers.h"
#include "hostmodel.h"
#include "platform/os.h"
#include "scenario_parts.h"

// The apply handler's Keeper (the entry file is not part of the fuzz target).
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
    AutomatonState onComposition(CommunicationAutomaton& automaton, rapidjson::Document& document) override {
        if (next != kAllplanMaterial) return next;
        return checked(allplan.onComposition(automaton, document));
    }
    AutomatonState onApply(CommunicationAutomaton& automaton, rapidjson::Document& document) override {
        if (next != kAllplanMaterial) return next;
        return checked(allplan.onApply(automaton, document));
    }
    AutomatonState parseMaterial(CommunicationAutomaton& automaton, rapidjson::Document& document,
                                 std::string& reply) override {
        if (next == kAllplanMaterial) {
            const AutomatonState state = allplan.parseMaterial(automaton, document, reply);
            check(state == END || state == FAIL);
            return state;
        }
        reply = "scratch";
        return next;
    }

private:
    static AutomatonState checked(AutomatonState state) {
        check(state == END || state == FAIL || state == ASK);
        return state;
    }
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

// A favourites folder of this process, emptied now and then so that lookups stay quick.
void prepareFavorites() {
    namespace fs = std::filesystem;
    static const fs::path folder =
        fs::temp_directory_path() / ("vantrel-fuzz-favorites-" + std::to_string(platform::currentProcessId()));
    static unsigned runs = 0;
    if (runs == 0)
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
    std::error_code ignored;
    if (runs++ % 256 == 0) {
        fs::remove_all(folder, ignored);
        fs::create_directories(folder, ignored);
        platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", VANTREL_FUZZ_INSTALL_DIR);
        allplanhost::State().favoriteProjectPath = folder.wstring() + L"/";
    }
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// One message through an automaton, with the checks of every reply.
void serve(CommunicationAutomaton& automaton, const char* text, size_t length) {
    char* reply = nullptr;
    uint32_t replyLength = 0;
    automaton.processMessage(text, length, &reply, &replyLength);
    check((reply == nullptr) == (replyLength == 0));
    if (reply) {
        check(reply[replyLength - 1] == '\0' && std::strlen(reply) + 1 == replyLength);
        check(startsWith(reply, "purejson|{\"command\":\"OK\"}") ||
              startsWith(reply, "purejson|{\"command\":\"FAILED\"}") ||
              startsWith(reply, "purejson|{\"command\":\"EXISTASK\",\"subtype\":\""));
        rapidjson::Document parsed;
        check(!parsed.Parse(reply + 9).HasParseError() && parsed.IsObject());
        std::free(reply);
    }
    check(automaton.depth() >= 1 && automaton.topState() == IDDLE);
}

// A block the add-on wrote: version 2, a JSON array and one NUL at its end.
void checkStoredBlock(const achost::HostModel& host, const std::vector<char>& before) {
    if (!host.hasPreferences || host.preferences == before) return;
    const std::vector<char>& block = host.preferences;
    check(host.preferencesVersion == 2 && !block.empty() && block.back() == '\0');
    check(std::strlen(block.data()) + 1 == block.size());
    rapidjson::Document stored;
    check(!stored.Parse(block.data()).HasParseError() && stored.IsArray());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareFavorites();  // before the log's folder is moved away
    static DiscardingSink sink;
    // The Allplan log lines are formatted but dropped: their folder does not exist.
    static bool bound = (platform::setEnvironmentVariable("TMPDIR", "/nonexistent/vantrel-fuzz/"),
                         BindBrowserLinkHost({&sink, nullptr, nullptr, "ac-conf", 21}), true);
    static ChosenHandlers handlers;
    static CommunicationAutomaton automaton(handlers);
    static rapidjson::Document scenario;
    static bool parsed = !scenario.Parse(R"({"model": {"attributes": {"pens": [
        {"color": "#000000"}, {"color": "#FF0000"}, {"color": "#00FF00"}, {"color": "#0000FF"}]}}})")
                              .HasParseError();
    (void)bound;
    check(parsed);

    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;
    achost::HostModel host;
    achost::loadModel(host, scenario);
    if (text < end && static_cast<uint8_t>(*text) == 0xFE) {
        const char* stop = static_cast<const char*>(std::memchr(text + 1, 0xFE, static_cast<size_t>(end - text - 1)));
        if (!stop) stop = end;
        host.hasPreferences = true;
        host.preferencesVersion = 2;
        host.preferences.assign(text + 1, stop);
        text = stop < end ? stop + 1 : end;
    }
    const std::vector<char> seeded = host.preferences;
    check(SetImportedFuncAddrs(&host.table()) == NoError);
    CommunicationAutomaton addOn(BoundCommunicationAutomaton().handlers());

    const AutomatonState choices[] = {kAllplanMaterial, END, FAIL, ASK, static_cast<AutomatonState>(1), IDDLE,
                                      static_cast<AutomatonState>(42)};
    while (text < end) {
        const char* stop = static_cast<const char*>(std::memchr(text, 0xFF, static_cast<size_t>(end - text)));
        if (!stop) stop = end;
        handlers.next = text < stop ? choices[static_cast<uint8_t>(*text) % 7] : END;
        serve(automaton, text, static_cast<size_t>(stop - text));
        serve(addOn, text, static_cast<size_t>(stop - text));
        text = stop + 1;
    }
    SetImportedFuncAddrs(nullptr);
    check(host.liveHandles() == 0 && host.livePointers() == 0);
    checkStoredBlock(host, seeded);
    return 0;
}

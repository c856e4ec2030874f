// Feeds arbitrary pipe messages, and sequences of them, to the automaton. The input is
// split into messages at each 0xFF byte; the first byte of each message chooses what
// the host handlers answer for it, or (the choice of "p", the first byte of every real
// message) the Allplan material handler with its scratch record. Checks that every
// message gets one well-formed reply and that the stack stays usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "handlers.h"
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
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return chosen(); }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return chosen(); }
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
    while (text < end) {
        const char* stop = static_cast<const char*>(std::memchr(text, 0xFF, static_cast<size_t>(end - text)));
        if (!stop) stop = end;
        handlers.next = text < stop ? choices[static_cast<uint8_t>(*text) % 7] : END;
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
    return 0;
}

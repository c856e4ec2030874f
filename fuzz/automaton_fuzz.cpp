// The automaton alone: a fresh automaton per input takes the input's steps as pipe messages
// (fuzz_support.h), and the first byte of each message chooses what the host handlers
// answer for it, the results that real handlers give and some that they never give. Every
// message gets one well-formed reply and the automaton stays usable.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "fuzz_support.h"

namespace {

using fuzzsupport::check;

class ChosenHandlers final : public HostHandlers {
public:
    AutomatonState next = END;
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return next; }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return next; }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string& reply) override {
        reply = "scratch";  // replaced by the reply of the state that ends the step
        return next;
    }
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

// MATERIAL is left out: a handler that answered it for ever would keep the step running.
const AutomatonState kChoices[] = {END, FAIL, ASK, static_cast<AutomatonState>(1), IDDLE,
                                   static_cast<AutomatonState>(42)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiscardingSink sink;
    static const bool bound = (BindBrowserLinkHost({&sink, nullptr, nullptr, "ac-conf", 21}), true);
    check(bound);
    ChosenHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    fuzzsupport::forEachStep(data, size, [&](const fuzzsupport::Step& step) {
        handlers.next = step.size > 0 ? kChoices[step.data[0] % (sizeof kChoices / sizeof kChoices[0])] : END;
        fuzzsupport::serve(automaton, step.text(), step.size);
    });
    return 0;
}

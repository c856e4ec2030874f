// The automaton alone: a fresh automaton per input takes the input's steps as pipe messages
// (fuzz_support.h), and the first byte of each message chooses what the host handlers
// answer for it: the results that real handlers give, some that they never give, an error
// that a handler lets through, or a reply that finds no memory. Every message gets one
// well-formed reply (or none when its memory could not be had) and the automaton stays
// usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "fuzz_support.h"

namespace {

using fuzzsupport::check;

// What the handlers do for one message.
struct Choice {
    AutomatonState result;
    bool raise;           // the handler throws
    bool noReplyMemory;   // the reply buffer cannot be had
};

class ChosenHandlers final : public HostHandlers {
public:
    Choice next{END, false, false};
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return answer(); }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return answer(); }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string& reply) override {
        reply = "scratch";  // replaced by the reply of the state that ends the step
        return answer();
    }

private:
    AutomatonState answer() const {
        if (next.raise) throw std::runtime_error("chosen handler error");
        return next.result;
    }
};

// The C runtime's memory, or none for the reply of a message that chose so.
class ChosenReplyMemory final : public ReplyMemory {
public:
    bool fail = false;
    char* allocate(size_t size) override { return fail ? nullptr : static_cast<char*>(std::malloc(size)); }
    void release(char* buffer) override { std::free(buffer); }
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
const Choice kChoices[] = {
    {END, false, false},   {FAIL, false, false}, {ASK, false, false},
    {static_cast<AutomatonState>(1), false, false}, {IDDLE, false, false},
    {static_cast<AutomatonState>(42), false, false}, {END, true, false}, {END, false, true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiscardingSink sink;
    static ChosenReplyMemory replies;
    static fuzzsupport::Connection connection;
    static const bool bound = (BindBrowserLinkHost({&sink, nullptr, &replies, "ac-conf", 21}), true);
    check(bound);
    ChosenHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    fuzzsupport::forEachStep(data, size, [&](const fuzzsupport::Step& step) {
        handlers.next = step.size > 0 ? kChoices[step.data[0] % (sizeof kChoices / sizeof kChoices[0])] : kChoices[0];
        replies.fail = handlers.next.noReplyMemory;
        connection.serve(automaton, step.text(), step.size);
    });
    return 0;
}

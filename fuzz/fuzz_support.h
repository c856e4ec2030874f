// What the fuzz targets share: the input's steps, one pipe message through an automaton
// as the pipe server hands it over, with the checks of its reply, and the check that ends
// the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <rapidjson/document.h>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/messagememory.h"

namespace fuzzsupport {

inline void check(bool condition) {
    if (!condition) std::abort();
}

// An input is a list of steps separated by 0xFF, which no JSON text holds. A step whose
// first byte is a step kind of the target (0xF0 and above) does that host work with the
// step's other bytes; any other step is one pipe message.
constexpr uint8_t kStepSeparator = 0xFF;
constexpr uint8_t kFirstStepKind = 0xF0;

struct Step {
    const uint8_t* data;
    size_t size;
    uint8_t kind() const { return size > 0 && data[0] >= kFirstStepKind ? data[0] : 0; }
    // The bytes after the kind.
    const uint8_t* arguments() const { return data + 1; }
    size_t argumentCount() const { return size - 1; }
    const char* text() const { return reinterpret_cast<const char*>(data); }
};

template <typename Visit>
void forEachStep(const uint8_t* data, size_t size, Visit visit) {
    const uint8_t* end = data + size;
    const uint8_t* at = data;
    while (at < end) {
        const void* found = std::memchr(at, kStepSeparator, static_cast<size_t>(end - at));
        const uint8_t* stop = found != nullptr ? static_cast<const uint8_t*>(found) : end;
        visit(Step{at, static_cast<size_t>(stop - at)});
        at = stop + 1;
    }
}

inline bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The memory of a connection's messages, kept as the pipe server keeps it: reused from
// message to message (and from input to input, as one long connection), and taken anew
// while a frame of the automaton still holds the last message's document.
class Connection {
public:
    // One message through the automaton: a reply is one well-formed OK, FAILED or EXISTASK
    // text with its NUL counted, and the automaton is left waiting for the next message.
    void serve(CommunicationAutomaton& automaton, const char* text, size_t length) {
        if (!memory_ || memory_.use_count() > 1) memory_ = MessageMemory::create();
        check(memory_ != nullptr);
        char* room = memory_->room(0, length);
        check(room != nullptr);
        if (length > 0) std::memcpy(room, text, length);
        memory_->endText(length);
        char* reply = nullptr;
        uint32_t replyLength = 0;
        automaton.processMessage(memory_, &reply, &replyLength);
        check((reply == nullptr) == (replyLength == 0));
        if (reply != nullptr) {
            check(reply[replyLength - 1] == '\0' && std::strlen(reply) + 1 == replyLength);
            check(startsWith(reply, "purejson|{\"command\":\"OK\"}") ||
                  startsWith(reply, "purejson|{\"command\":\"FAILED\"}") ||
                  startsWith(reply, "purejson|{\"command\":\"EXISTASK\",\"subtype\":\""));
            rapidjson::Document parsed;
            check(!parsed.Parse<rapidjson::kParseIterativeFlag>(reply + 9).HasParseError() && parsed.IsObject());
            LinkReplies().release(reply);
        }
        check(automaton.depth() >= 1 && automaton.topState() == IDDLE);
    }

private:
    std::shared_ptr<MessageMemory> memory_;
};

}  // namespace fuzzsupport

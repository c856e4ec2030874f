// The pushdown automaton that answers the library page: one reply per message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stack>
#include <string>

#include <rapidjson/document.h>

#include "browserlink/messagememory.h"

enum AutomatonState : uint32_t {
    IDDLE = 0,
    COMPOSITION = 2,
    MATERIAL = 3,
    ASK = 4,
    APPLY = 5,
    FAIL = 6,
    END = 7,
};

class CommunicationAutomaton;

// The three operations that each host supplies. Each gets the automaton only to pass
// it on, and returns END, FAIL or ASK. A handler that returns ASK has required
// "data"."nazev" to be a string.
class HostHandlers {
public:
    virtual ~HostHandlers() = default;
    // A composition insert. The host makes its scratch object (Allplan: a Keeper;
    // ArchiCAD: a composite index) for this call and drops it at its end.
    virtual AutomatonState onComposition(CommunicationAutomaton& automaton,
                                         rapidjson::Document& document) = 0;
    virtual AutomatonState onApply(CommunicationAutomaton& automaton,
                                   rapidjson::Document& document) = 0;
    // A material; reply is the step's reply text (replaced by the ending state's reply).
    // Allplan makes its scratch LayerRecord for this call.
    virtual AutomatonState parseMaterial(CommunicationAutomaton& automaton,
                                         rapidjson::Document& document, std::string& reply) = 0;
    // The name of a question as it goes to the page. ArchiCAD passes it through the
    // host's Unicode string; the default copies the bytes.
    virtual std::string questionName(const char* bytes, size_t length) {
        return std::string(bytes, length);
    }
};

// The document's values live in a memory pool (its own or the message's; RapidJSON's pool
// frees nothing value by value), so dropping a frame releases blocks without visiting the
// values: a document nested however deep is dropped without recursion, and copied without it.
struct DocumentStackFrame {
    AutomatonState state;
    // What the document's values and texts live in when the document does not own them
    // (a message parsed in place); the frame keeps it alive.
    std::shared_ptr<MessageMemory> memory;
    rapidjson::Document document;

    // Moves the document in; the source is left a null value.
    DocumentStackFrame(AutomatonState s, rapidjson::Document&& d,
                       std::shared_ptr<MessageMemory> memory = nullptr);
    DocumentStackFrame(AutomatonState s);  // empty document
    DocumentStackFrame(const DocumentStackFrame& other);  // deep copy, sharing the memory
    DocumentStackFrame& operator=(const DocumentStackFrame& other);
    DocumentStackFrame(DocumentStackFrame&&) noexcept = default;
    DocumentStackFrame& operator=(DocumentStackFrame&&) noexcept = default;
};

// The fixed reply texts (without their NUL byte).
extern const char* const kReplyOk;      // purejson|{"command":"OK"}
extern const char* const kReplyFailed;  // purejson|{"command":"FAILED"}
constexpr size_t kPrefixLength = 9;     // "purejson|"

// Builds the EXISTASK question for the subtype ("skladba" or "material") and the name.
std::string BuildExistAsk(const char* subtype, const std::string& name);

class CommunicationAutomaton {
public:
    explicit CommunicationAutomaton(HostHandlers& handlers);
    ~CommunicationAutomaton();
    CommunicationAutomaton(const CommunicationAutomaton&) = delete;
    CommunicationAutomaton& operator=(const CommunicationAutomaton&) = delete;

    // One step on the incoming text (length bytes, no NUL needed; a NUL ends it). The reply
    // buffer comes from the bound ReplyMemory and holds the text and its NUL; it is null with
    // length 0 when the text is no JSON object. False when the text is no JSON object,
    // the stack is empty or the step ended in FAIL.
    bool processMessage(const char* text, size_t length, char** reply, uint32_t* replyLength);
    // The same on the terminated text held in memory, which is parsed in place: no copy of
    // it is made, and the document's values come from the memory's pool. The frame that
    // holds the document shares the memory; the caller takes new memory for its next
    // message while that frame lives (memory.use_count() > 1).
    bool processMessage(const std::shared_ptr<MessageMemory>& memory, char** reply,
                        uint32_t* replyLength);

    size_t depth() const { return stack_.size(); }
    AutomatonState topState() const;
    HostHandlers& handlers() { return handlers_; }

private:
    friend AutomatonState onAskName(CommunicationAutomaton&, rapidjson::Document&, std::string&,
                                    AutomatonState);
    bool runStep(rapidjson::Document&& incoming, const std::shared_ptr<MessageMemory>& memory,
                 std::string& reply);

    HostHandlers& handlers_;
    std::stack<DocumentStackFrame> stack_;
};

// ASCII comparison of a JSON string (its whole length) with a word, without regard to case.
bool JsonStringEqualsIgnoringCase(const rapidjson::Value& text, const char* word);

// The IDDLE step's classification: COMPOSITION, APPLY, MATERIAL or FAIL.
AutomatonState classifyMessage(CommunicationAutomaton& automaton, rapidjson::Document& document,
                               std::string& reply);
// The ASK step on the frame that asked (askedIn is that frame's state): builds the
// question, empties the stack and gives IDDLE; FAIL when "data"."nazev" is no string.
AutomatonState onAskName(CommunicationAutomaton& automaton, rapidjson::Document& document,
                         std::string& reply, AutomatonState askedIn);

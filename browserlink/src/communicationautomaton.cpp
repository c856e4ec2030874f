#include "browserlink/communicationautomaton.h"

#include <cstring>
#include <exception>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "browserlink/host.h"
#include "browserlink/jsonnumbers.h"

const char* const kReplyOk = "purejson|{\"command\":\"OK\"}";
const char* const kReplyFailed = "purejson|{\"command\":\"FAILED\"}";

bool JsonStringEqualsIgnoringCase(const rapidjson::Value& text, const char* word) {
    size_t length = std::strlen(word);
    if (text.GetStringLength() != length) return false;
    const char* s = text.GetString();
    for (size_t i = 0; i < length; ++i) {
        char a = s[i], b = word[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

namespace {

bool equalsExactly(const rapidjson::Value& text, const char* word) {
    size_t length = std::strlen(word);
    return text.GetStringLength() == length && std::memcmp(text.GetString(), word, length) == 0;
}

#define LOG_STATE(name) LinkLogInfo(name, __FILE__, __LINE__)

// The length of a terminated text, counted up to limit.
size_t textLength(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    return n;
}

}  // namespace

// ---- DocumentStackFrame ----------------------------------------------------------------------

DocumentStackFrame::DocumentStackFrame(AutomatonState s, rapidjson::Document&& d,
                                       std::shared_ptr<MessageMemory> m)
    : state(s), memory(std::move(m)), document(std::move(d)) {}

DocumentStackFrame::DocumentStackFrame(AutomatonState s) : state(s) {}

// A copy's values and texts are its own, made without recursion; it keeps the message's
// memory as the frame it copies does.
DocumentStackFrame::DocumentStackFrame(const DocumentStackFrame& other)
    : state(other.state), memory(other.memory) {
    CopyJsonDocument(other.document, document);
}

DocumentStackFrame& DocumentStackFrame::operator=(const DocumentStackFrame& other) {
    if (this != &other) {
        state = other.state;
        rapidjson::Document copy;
        CopyJsonDocument(other.document, copy);
        document = std::move(copy);
        memory = other.memory;
    }
    return *this;
}

// ---- replies -------------------------------------------------------------------------------------

std::string BuildExistAsk(const char* subtype, const std::string& name) {
    // The question ends with the name as a JSON string (the writer adds its quotation marks).
    rapidjson::StringBuffer reply;
    for (const char* piece : {"purejson|{\"command\":\"EXISTASK\",\"subtype\":\"", subtype,
                              "\",\"data\":{\"name\": "})
        for (const char* c = piece; *c; ++c) reply.Put(*c);
    rapidjson::Writer<rapidjson::StringBuffer> writer(reply);
    writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    reply.Put('}');
    reply.Put('}');
    return std::string(reply.GetString(), reply.GetSize());
}

// ---- the steps --------------------------------------------------------------------------------

AutomatonState classifyMessage(CommunicationAutomaton&, rapidjson::Document& document,
                               std::string&) {
    const rapidjson::Value* command = JsonMember(document, "command");
    if (command && !command->IsString()) command = nullptr;
    const rapidjson::Value* data = JsonMember(document, "data");
    if (!data || !data->IsObject()) {
        LinkLogFormat("Json is invalid.");
        return FAIL;
    }
    const rapidjson::Value* type = JsonMember(document, "type");
    if (!type || !type->IsString() || !equalsExactly(*type, "skladby")) return MATERIAL;
    const rapidjson::Value* thicknesses = JsonMember(*data, "MaterialsThicknesses");
    if (thicknesses && thicknesses->IsArray() && command) {
        if (JsonStringEqualsIgnoringCase(*command, "apply")) return APPLY;
        if (JsonStringEqualsIgnoringCase(*command, "insert")) return COMPOSITION;
    }
    LinkLogFormat("Missing MaterialsThicknesses");
    return FAIL;
}

AutomatonState onAskName(CommunicationAutomaton& automaton, rapidjson::Document& document,
                         std::string& reply, AutomatonState askedIn) {
    LinkLogFormat("onAskName");
    const rapidjson::Value* data = JsonMember(document, "data");
    const rapidjson::Value* name = data ? JsonMember(*data, "nazev") : nullptr;
    if (!name || !name->IsString()) return FAIL;
    reply = BuildExistAsk(askedIn == COMPOSITION ? "skladba" : "material",
                          automaton.handlers().questionName(name->GetString(),
                                                            name->GetStringLength()));
    automaton.stack_ = {};  // the answer is classified afresh
    return IDDLE;
}

// ---- CommunicationAutomaton ---------------------------------------------------------------------

CommunicationAutomaton::CommunicationAutomaton(HostHandlers& handlers) : handlers_(handlers) {
    stack_.emplace(IDDLE);
}

CommunicationAutomaton::~CommunicationAutomaton() {
    while (!stack_.empty()) stack_.pop();
}

AutomatonState CommunicationAutomaton::topState() const {
    return stack_.empty() ? IDDLE : stack_.top().state;
}

// Runs states until one ends the step; gives the success flag.
bool CommunicationAutomaton::runStep(rapidjson::Document&& incoming,
                                     const std::shared_ptr<MessageMemory>& memory, std::string& reply) {
    for (;;) {
        DocumentStackFrame& top = stack_.top();
        AutomatonState s;
        switch (top.state) {
        case IDDLE:
            LOG_STATE("IDDLE");
            s = classifyMessage(*this, incoming, reply);
            stack_.emplace(s, std::move(incoming), memory);
            break;
        case COMPOSITION:
            LOG_STATE("COMPOSITION");
            s = handlers_.onComposition(*this, top.document);
            if (s != ASK && s != MATERIAL) stack_.pop();
            stack_.emplace(s);
            break;
        case MATERIAL:
            LOG_STATE("MATERIAL");
            s = handlers_.parseMaterial(*this, top.document, reply);
            if (s != ASK) stack_.pop();
            stack_.emplace(s);
            break;
        case APPLY:
            s = handlers_.onApply(*this, top.document);
            if (s != ASK && s != MATERIAL) stack_.pop();
            stack_.emplace(s);
            break;
        case ASK: {
            LOG_STATE("ASK");
            stack_.pop();
            if (stack_.empty()) {  // nothing asked: no question to build
                stack_.emplace(FAIL);
                break;
            }
            DocumentStackFrame& asking = stack_.top();
            s = onAskName(*this, asking.document, reply, asking.state);
            stack_.emplace(s);
            if (s == FAIL) break;  // answered FAILED in this same step
            return true;
        }
        case FAIL:
            LOG_STATE("FAIL");
            reply = kReplyFailed;
            stack_ = {};
            stack_.emplace(IDDLE);
            return false;
        case END:
            LOG_STATE("END");
            reply = kReplyOk;
            stack_.pop();
            stack_.emplace(IDDLE);
            return true;
        default:
            // An unknown state would answer the next message wrongly: fail this step.
            LOG_STATE("DEFAULT - weird!");
            stack_.emplace(FAIL);
            break;
        }
    }
}

bool CommunicationAutomaton::processMessage(const char* text, size_t length, char** reply,
                                            uint32_t* replyLength) {
    if (const void* nul = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    std::shared_ptr<MessageMemory> memory = MessageMemory::copyOf(text, length);
    if (!memory) {
        *reply = nullptr;
        *replyLength = 0;
        LinkLogFormat("Error: No memory for the message.");
        return false;
    }
    return processMessage(memory, reply, replyLength);
}

bool CommunicationAutomaton::processMessage(const std::shared_ptr<MessageMemory>& memory,
                                            char** reply, uint32_t* replyLength) {
    *reply = nullptr;
    *replyLength = 0;
    char* text = memory->text();
    LinkLogMessage("==============================\n<<< incoming <<<");
    LinkLogMessage(text);
    // The parse changes the text; the log line's head of it is taken first.
    char head[512];
    const size_t headLength = textLength(text, 511);
    std::memcpy(head, text, headLength);

    // In place: the texts of the document stay in the message. The iterative parser takes
    // the same texts as the default one without recursing, so deep nesting cannot exhaust
    // the host thread's stack.
    rapidjson::Document incoming(&memory->values());
    const bool parsed =
        textLength(text, kPrefixLength) == kPrefixLength &&
        !incoming.ParseInsitu<rapidjson::kParseIterativeFlag>(text + kPrefixLength).HasParseError();
    if (!parsed || !incoming.IsObject()) {
        LOG_STATE("Error: Invalid JSON have been recieved.");
        return false;
    }
    if (stack_.empty()) {
        LOG_STATE("Error: Stack is empty.");
        return false;
    }

    std::string answer;
    bool ok = false;
    try {
        ok = runStep(std::move(incoming), memory, answer);
    } catch (const std::exception& e) {
        // Memory ran out, or a handler let an error through: the request failed, and the
        // stack starts afresh so that the next message is answered as its own.
        LinkLogFormat("Error: %s", e.what());
        answer = kReplyFailed;
        stack_ = {};
        stack_.emplace(IDDLE);
    }

    LinkLogMessage("------------------------------\nAnswer >>");
    LinkLogMessage(answer.c_str());
    char* buffer = LinkReplies().allocate(answer.size() + 1);
    if (!buffer) {
        LinkLogFormat("Error: No memory for the reply.");
        return false;
    }
    std::memcpy(buffer, answer.c_str(), answer.size() + 1);
    *reply = buffer;
    *replyLength = static_cast<uint32_t>(answer.size() + 1);
    LinkLogFormat("Uplink: %s", answer.c_str());
    LinkLogFormat("Downlink: %.*s.", static_cast<int>(headLength), head);
    return ok;
}

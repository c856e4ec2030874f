#include "browserlink/communicationautomaton.h"

#include <cstring>
#include <exception>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "browserlink/host.h"
#include "browserlink/jsonnumbers.h"

namespace {
constexpr size_t kKeptParseCapacity = 16u << 20;
}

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

}  // namespace

// ---- DocumentStackFrame ----------------------------------------------------------------------

DocumentStackFrame::DocumentStackFrame(AutomatonState s, rapidjson::Document&& d)
    : state(s), document(std::move(d)) {}

DocumentStackFrame::DocumentStackFrame(AutomatonState s) : state(s) {}

DocumentStackFrame::DocumentStackFrame(const DocumentStackFrame& other) : state(other.state) {
    CopyJsonDocument(other.document, document);
}

DocumentStackFrame& DocumentStackFrame::operator=(const DocumentStackFrame& other) {
    if (this != &other) {
        state = other.state;
        rapidjson::Document copy;
        CopyJsonDocument(other.document, copy);
        document = std::move(copy);
    }
    return *this;
}

// ---- replies -------------------------------------------------------------------------------------

std::string BuildExistAsk(const char* subtype, const std::string& name) {
    rapidjson::StringBuffer escaped;
    rapidjson::Writer<rapidjson::StringBuffer> writer(escaped);
    writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    // The writer gives a whole JSON string; the question takes its content.
    std::string content(escaped.GetString() + 1, escaped.GetSize() - 2);
    std::string reply = "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"";
    reply += subtype;
    reply += "\",\"data\":{\"name\": \"";
    reply += content;
    reply += "\"}}";
    return reply;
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
bool CommunicationAutomaton::runStep(rapidjson::Document&& incoming, std::string& reply) {
    for (;;) {
        DocumentStackFrame& top = stack_.top();
        AutomatonState s;
        switch (top.state) {
        case IDDLE:
            LOG_STATE("IDDLE");
            s = classifyMessage(*this, incoming, reply);
            stack_.emplace(s, std::move(incoming));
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
    *reply = nullptr;
    *replyLength = 0;
    if (const void* nul = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    LinkLogMessage("==============================\n<<< incoming <<<");
    if (BoundBrowserLinkHost().log) LinkLogMessage(std::string(text, length).c_str());

    // The text holds no NUL, so a terminated copy parses alike; the terminated form is the
    // one the JSON library scans with SIMD. The spare bytes keep its aligned reads inside
    // the allocation, which is kept from message to message unless it grew very large.
    // The iterative parser takes the same texts as the default one without recursing, so
    // deep nesting cannot exhaust the host thread's stack.
    rapidjson::Document incoming;
    bool parsed = false;
    if (length >= kPrefixLength) {
        parseText_.reserve(length - kPrefixLength + 16);
        parseText_.assign(text + kPrefixLength, length - kPrefixLength);
        parsed = !incoming.Parse<rapidjson::kParseIterativeFlag>(parseText_.c_str()).HasParseError();
        if (parseText_.capacity() > kKeptParseCapacity) std::string().swap(parseText_);
    }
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
        ok = runStep(std::move(incoming), answer);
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
    LinkLogFormat("Downlink: %.*s.", static_cast<int>(length < 511 ? length : 511), text);
    return ok;
}

#include "account.h"

#include <cstdio>
#include <utility>

#include <rapidjson/document.h>

#include "browserlink/jsonnumbers.h"
#include "browserlink/utf8.h"

namespace account {

namespace {

using rapidjson::Value;

constexpr size_t kPrefix = 9;        // "purejson|", skipped unread as the automaton does
constexpr size_t kNameWidth = 48;    // characters of a name in a line
constexpr size_t kOptionsWidth = 44;  // of the options

// The JSON object after the prefix, parsed without recursion; false when there is none.
bool parsed(const std::string& message, rapidjson::Document& document) {
    if (message.size() < kPrefix) return false;
    document.Parse<rapidjson::kParseIterativeFlag>(message.c_str() + kPrefix, message.size() - kPrefix);
    return !document.HasParseError() && document.IsObject();
}

std::string quoted(const Value* text, size_t width, const char* missing) {
    if (text == nullptr) return missing;
    if (!text->IsString()) return compact(*text, width);
    return "\"" + shown(std::string(text->GetString(), text->GetStringLength()), width) + "\"";
}

// Equal values, compared without recursion: member names and values in their order.
bool same(const Value& a, const Value& b) {
    std::vector<std::pair<const Value*, const Value*>> todo{{&a, &b}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x->GetType() != y->GetType()) return false;
        if (x->IsObject()) {
            if (x->MemberCount() != y->MemberCount()) return false;
            for (auto i = x->MemberBegin(), j = y->MemberBegin(); i != x->MemberEnd(); ++i, ++j) {
                if (i->name != j->name) return false;
                todo.emplace_back(&i->value, &j->value);
            }
        } else if (x->IsArray()) {
            if (x->Size() != y->Size()) return false;
            for (rapidjson::SizeType k = 0; k < x->Size(); ++k) todo.emplace_back(&(*x)[k], &(*y)[k]);
        } else if (!(*x == *y)) {  // a scalar
            return false;
        }
    }
    return true;
}

void appendCompact(const Value& v, int depth, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    if (v.IsObject() || v.IsArray()) {
        if (depth >= 4) {
            out += v.IsObject() ? "{…}" : "[…]";
            return;
        }
        out += v.IsObject() ? "{" : "[";
        bool first = true;
        if (v.IsObject()) {
            for (const auto& m : v.GetObject()) {
                if (out.size() > limit) break;
                out += (first ? "\"" : ",\"") + std::string(m.name.GetString(), m.name.GetStringLength()) + "\":";
                appendCompact(m.value, depth + 1, out, limit);
                first = false;
            }
        } else {
            for (const Value& e : v.GetArray()) {
                if (out.size() > limit) break;
                if (!first) out += ",";
                appendCompact(e, depth + 1, out, limit);
                first = false;
            }
        }
        out += v.IsObject() ? "}" : "]";
    } else if (v.IsString()) {
        out += "\"" + std::string(v.GetString(), v.GetStringLength()) + "\"";
    } else if (v.IsBool()) {
        out += v.GetBool() ? "true" : "false";
    } else if (v.IsNull()) {
        out += "null";
    } else if (v.IsInt64()) {
        out += std::to_string(v.GetInt64());
    } else if (v.IsUint64()) {
        out += std::to_string(v.GetUint64());
    } else {
        out += number(v.GetDouble());
    }
}

std::string optionsOf(const Value& message) {
    const Value* options = JsonMember(message, "options");
    return options == nullptr ? "" : ", \"options\" " + compact(*options, kOptionsWidth);
}

}  // namespace

bool sameMembers(const Value& a, const Value& b, const std::vector<std::string>& skip) {
    auto skipped = [&](const Value& name) {
        for (const std::string& s : skip)
            if (name == s.c_str()) return true;
        return false;
    };
    auto next = [&](const Value& o, Value::ConstMemberIterator i) {
        while (i != o.MemberEnd() && skipped(i->name)) ++i;
        return i;
    };
    if (!a.IsObject() || !b.IsObject()) return false;
    auto i = next(a, a.MemberBegin()), j = next(b, b.MemberBegin());
    for (; i != a.MemberEnd() && j != b.MemberEnd(); i = next(a, i + 1), j = next(b, j + 1))
        if (i->name != j->name || !same(i->value, j->value)) return false;
    return i == a.MemberEnd() && j == b.MemberEnd();
}

const Value& listOf(const Value& object, const char* name) {
    static const Value empty(rapidjson::kArrayType);
    const Value* v = JsonMember(object, name);
    return v != nullptr && v->IsArray() ? *v : empty;
}

std::string textOf(const Value& object, const char* name) {
    const Value* v = JsonString(object, name);
    return v != nullptr ? std::string(v->GetString(), v->GetStringLength()) : "";
}

long long integerOf(const Value& object, const char* name) {
    const Value* v = JsonMember(object, name);
    return v != nullptr && v->IsInt64() ? v->GetInt64() : 0;
}

double numberOf(const Value& object, const char* name) {
    const Value* v = JsonMember(object, name);
    return v != nullptr && v->IsNumber() ? v->GetDouble() : 0;
}

bool flagOf(const Value& object, const char* name) {
    const Value* v = JsonMember(object, name);
    return v != nullptr && v->IsBool() && v->GetBool();
}

std::vector<std::string> stringsOf(const Value& array) {
    std::vector<std::string> out;
    if (array.IsArray())
        for (const Value& v : array.GetArray())
            if (v.IsString()) out.emplace_back(v.GetString(), v.GetStringLength());
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string shown(const std::string& text, size_t maxCharacters) {
    std::wstring units;
    Utf8ToUtf16(text, units);  // invalid bytes become U+FFFD
    for (wchar_t& c : units)
        if (c < 0x20 || c == 0x7F) c = L'?';
    std::string clean = Utf16ToUtf8(units);
    size_t count = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        if ((static_cast<unsigned char>(clean[i]) & 0xC0) == 0x80) continue;
        if (++count == maxCharacters) {
            size_t end = i + 1;
            while (end < clean.size() && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) ++end;
            if (end < clean.size()) return clean.substr(0, i) + "…";
        }
    }
    return clean;
}

size_t characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string compact(const Value& value, size_t maxCharacters) {
    std::string out;
    appendCompact(value, 0, out, maxCharacters * 4);
    return shown(out, maxCharacters);
}

std::string messageLine(const std::string& message, const std::string* before) {
    if (message.empty()) return "(empty message)";
    rapidjson::Document d;
    if (!parsed(message, d)) return "not JSON: \"" + shown(message, kNameWidth) + "\"";
    rapidjson::Document previous;
    if (before != nullptr && parsed(*before, previous) && sameMembers(d, previous, {"options"})) {
        const Value* options = JsonMember(d, "options");
        const Value* earlier = JsonMember(previous, "options");
        if (options == nullptr && earlier == nullptr) return "the same message again";
        if (options != nullptr && earlier != nullptr && same(*options, *earlier)) return "the same message again";
        if (options == nullptr) return "the same message without its \"options\"";
        return "the same message with \"options\" " + compact(*options, kOptionsWidth);
    }
    auto word = [](const Value* v, const char* missing) {
        if (v == nullptr) return std::string(missing);
        return v->IsString() ? shown(std::string(v->GetString(), v->GetStringLength()), 16) : compact(*v, 16);
    };
    const Value* command = JsonMember(d, "command");
    const Value* type = JsonMember(d, "type");
    const Value* data = JsonMember(d, "data");
    std::string line = command != nullptr ? word(command, "") + " " : "";
    line += word(type, "(no type)");
    line += " " + quoted(data != nullptr ? JsonMember(*data, "nazev") : nullptr, kNameWidth, "(no name)");
    if (type != nullptr && type->IsString() && std::string(type->GetString()) == "skladby") {
        const Value* layers = data != nullptr ? JsonMember(*data, "MaterialsThicknesses") : nullptr;
        line += ", " + (layers != nullptr && layers->IsArray() ? counted(layers->Size(), "layer", "layers")
                                                              : std::string("no layer list"));
        line += ", " + std::to_string(message.size()) + " bytes";
    }
    return line + optionsOf(d);
}

std::string replyLine(const std::string* reply) {
    if (reply == nullptr) return "(no reply: the dialogue ended)";
    if (reply->empty()) return "(empty message)";
    rapidjson::Document d;
    const Value* command = parsed(*reply, d) ? JsonString(d, "command") : nullptr;
    if (command == nullptr) return "\"" + shown(*reply, kNameWidth) + "\"";
    const std::string word = command->GetString();
    if (word != "EXISTASK") return shown(word, 16);
    const Value* data = JsonMember(d, "data");
    return "EXISTASK " + shown(JsonString(d, "subtype") ? d["subtype"].GetString() : "?", 16) + " " +
           quoted(data != nullptr ? JsonMember(*data, "name") : nullptr, kNameWidth, "(no name)");
}

std::vector<std::string> dialogueLines(const std::vector<std::string>& sent, const std::vector<std::string>& replies,
                                       const std::string& indent) {
    std::vector<std::string> lines;
    if (sent.empty()) lines.push_back(indent + "(the page sent nothing)");
    for (size_t i = 0; i < sent.size(); ++i)
        lines.push_back(indent + std::to_string(i + 1) + ". " + messageLine(sent[i], i > 0 ? &sent[i - 1] : nullptr) +
                        " -> " + replyLine(i < replies.size() ? &replies[i] : nullptr));
    return lines;
}

void writeTranscript(std::ostream& out, const std::string& title, const std::vector<std::string>& sent,
                     const std::vector<std::string>& replies) {
    out << "== " << title << " ==\n";
    for (size_t i = 0; i < sent.size(); ++i) {
        out << "page  " << i + 1 << " > " << sent[i] << "\n";
        out << "reply " << i + 1 << " < " << (i < replies.size() ? replies[i] : "(none: the dialogue ended)") << "\n";
    }
    if (sent.empty()) out << "(the page sent nothing)\n";
    out << "\n";
}

std::string libraryPage(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return "the library page: the browser did not start";
    std::string query;
    for (const std::string& word : arguments)
        if (word.rfind("--url=", 0) == 0 && word.find('?') != std::string::npos) query = word.substr(word.find('?') + 1);
    auto field = [&](const std::string& name) {
        for (size_t at = 0; at < query.size();) {
            size_t end = query.find('&', at);
            if (end == std::string::npos) end = query.size();
            const std::string pair = query.substr(at, end - at);
            if (pair.rfind(name + "=", 0) == 0) return shown(pair.substr(name.size() + 1), 16);
            at = end + 1;
        }
        return std::string("?");
    };
    return "the library page in the browser (" + field("pluginapp") + " " + field("pluginappversion") + ", language " +
           field("defaultlang") + ", group " + field("groups") + ")";
}

std::string shortGuid(const std::string& guid) {
    if (guid.size() != 38 || guid.front() != '{' || guid.back() != '}') return guid;
    return "{…" + guid.substr(33, 4) + "}";
}

std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void printList(std::ostream& out, const std::string& title, const std::vector<std::string>& given,
               const std::string& indent, size_t width) {
    // An item repeated at once is told once, with how many times.
    std::vector<std::string> items;
    for (size_t i = 0; i < given.size();) {
        size_t n = 1;
        while (i + n < given.size() && given[i + n] == given[i]) ++n;
        items.push_back(n == 1 ? given[i] : given[i] + " (" + std::to_string(n) + " times)");
        i += n;
    }
    std::string oneLine = indent + title + ":";
    if (items.empty()) oneLine += " none";
    for (size_t i = 0; i < items.size(); ++i) oneLine += (i == 0 ? " " : "; ") + items[i];
    if (characters(oneLine) <= width || items.empty()) {
        out << oneLine << "\n";
        return;
    }
    out << indent << title << ":\n";
    for (const std::string& item : items) out << indent << "  " << item << "\n";
}

}  // namespace account

#include "scenarioread.h"

#include <rapidjson/error/en.h>

#include "browserlink/utf8.h"

namespace hostsim {

void scenarioFail(const std::string& what) { throw ScenarioError(what); }

namespace {
void checkMembers(const rapidjson::Value& object, const std::string& where, const std::string_view* known,
                  size_t count) {
    if (!object.IsObject()) scenarioFail(where + " must be an object");
    for (const auto& m : object.GetObject()) {
        const std::string_view name(m.name.GetString(), m.name.GetStringLength());
        bool listed = false;
        for (size_t i = 0; i < count && !listed; ++i) listed = known[i] == name;
        if (!listed) scenarioFail("unknown member \"" + std::string(name) + "\" in " + where);
    }
}
}  // namespace

void knownMembers(const rapidjson::Value& object, const std::string& where,
                  std::initializer_list<std::string_view> known) {
    checkMembers(object, where, known.begin(), known.size());
}

void knownMembers(const rapidjson::Value& object, const std::string& where,
                  const std::vector<std::string_view>& known) {
    checkMembers(object, where, known.data(), known.size());
}

size_t firstKeyHeld(const rapidjson::Value& object, const std::vector<const char*>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (object.IsObject() && object.HasMember(keys[i])) return i;
    return keys.size();
}

void parseObject(const std::string& text, rapidjson::Document& document, const std::string& what) {
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError())
        scenarioFail(what + " is no JSON at byte " + std::to_string(document.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(document.GetParseError()));
    if (!document.IsObject()) scenarioFail(what + " must be a JSON object");
}

namespace json {

namespace {
[[noreturn]] void wrongKind(const std::string& name, const std::string& kind) {
    scenarioFail("\"" + name + "\" must be " + kind);
}

bool isUtf8(const std::string& bytes) {
    std::wstring ignored;
    return Utf8ToUtf16(bytes, ignored);
}
}  // namespace

const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string text(const Value& object, const char* name, const std::string& fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    return textOf(*v, std::string("\"") + name + "\"");
}

std::string textOf(const Value& value, const std::string& what, bool utf8) {
    if (!value.IsString()) scenarioFail(what + " must be a string");
    std::string bytes(value.GetString(), value.GetStringLength());
    if (utf8 && !isUtf8(bytes)) scenarioFail(what + " is not valid UTF-8");
    return bytes;
}

std::vector<std::string> texts(const Value& object, const char* name, bool utf8) {
    std::vector<std::string> out;
    if (const Value* list = array(object, name))
        for (const Value& entry : list->GetArray())
            out.push_back(textOf(entry, std::string("an entry of \"") + name + "\"", utf8));
    return out;
}

double number(const Value& object, const char* name, double fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsNumber()) wrongKind(name, "a number");
    return v->GetDouble();
}

long long integerFrom(const Value& object, const char* name, long long fallback, long long low,
                      long long high) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsInt64() || v->GetInt64() < low || v->GetInt64() > high)
        wrongKind(name, "an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return v->GetInt64();
}

int integer(const Value& object, const char* name, int fallback) { return integerOf<int>(object, name, fallback); }

unsigned unsignedInteger(const Value& object, const char* name, unsigned fallback) {
    return integerOf<unsigned>(object, name, fallback);
}

bool flag(const Value& object, const char* name, bool fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsBool()) wrongKind(name, "true or false");
    return v->GetBool();
}

const Value* array(const Value& object, const char* name) {
    const Value* v = member(object, name);
    if (v != nullptr && !v->IsArray()) wrongKind(name, "an array");
    return v;
}

const Value* object(const Value& object, const char* name) {
    const Value* v = member(object, name);
    if (v != nullptr && !v->IsObject()) wrongKind(name, "an object");
    return v;
}

}  // namespace json
}  // namespace hostsim

#include "scenarioread.h"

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

namespace json {

namespace {
[[noreturn]] void wrongKind(const char* name, const char* kind) {
    scenarioFail(std::string("\"") + name + "\" must be " + kind);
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
    if (!v->IsString()) wrongKind(name, "a string");
    return std::string(v->GetString(), v->GetStringLength());
}

double number(const Value& object, const char* name, double fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsNumber()) wrongKind(name, "a number");
    return v->GetDouble();
}

int integer(const Value& object, const char* name, int fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsInt()) wrongKind(name, "an integer");
    return v->GetInt();
}

unsigned unsignedInteger(const Value& object, const char* name, unsigned fallback) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsUint()) wrongKind(name, "an integer of 0 or more");
    return v->GetUint();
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

// Reading scenario values: the member helpers that every part of the host's scenario reader
// uses. A value of the wrong kind is a ScenarioError naming the member.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "acapi/APIdefs.h"
#include "scenario.h"

namespace achost {
namespace scenariojson {

using rapidjson::Value;

[[noreturn]] inline void fail(const std::string& what) { throw ScenarioError(what); }

inline const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline std::string text(const Value& object, const char* name, const std::string& fallback = "") {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsString()) fail(std::string("\"") + name + "\" must be a string");
    return std::string(v->GetString(), v->GetStringLength());
}

inline double number(const Value& object, const char* name, double fallback = 0) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsNumber()) fail(std::string("\"") + name + "\" must be a number");
    return v->GetDouble();
}

inline int integer(const Value& object, const char* name, int fallback = 0) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsInt()) fail(std::string("\"") + name + "\" must be an integer");
    return v->GetInt();
}

inline bool flag(const Value& object, const char* name, bool fallback = false) {
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    if (!v->IsBool()) fail(std::string("\"") + name + "\" must be true or false");
    return v->GetBool();
}

inline const Value* array(const Value& object, const char* name) {
    const Value* v = member(object, name);
    if (v != nullptr && !v->IsArray()) fail(std::string("\"") + name + "\" must be an array");
    return v;
}

inline API_Guid guidOf(const std::string& textGuid) {
    API_Guid guid{};
    if (!APIGuidFromString(textGuid.c_str(), &guid)) fail("bad guid \"" + textGuid + "\"");
    return guid;
}

}  // namespace scenariojson
}  // namespace achost

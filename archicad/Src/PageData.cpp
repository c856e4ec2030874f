#include "PageData.h"

#include "BuildVersion.h"

const rapidjson::Value* JsonMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* JsonObject(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = JsonMember(object, name);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

const rapidjson::Value* JsonString(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = JsonMember(object, name);
    return v != nullptr && v->IsString() ? v : nullptr;
}

bool JsonNumber(const rapidjson::Value& object, const char* name, double& out) {
    const rapidjson::Value* v = JsonMember(object, name);
    if (v == nullptr || !v->IsNumber()) return false;
    out = v->GetDouble();
    return true;
}

GS::UniString HostText(const char* bytes) { return ToUniString(GS::UniString(bytes, CC_Default)); }

std::string HostBytes(const GS::UniString& text) { return text.ToCStr(CC_Default).Get(); }

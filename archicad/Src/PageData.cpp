#include "PageData.h"

#include "BuildVersion.h"

bool JsonNumber(const rapidjson::Value& object, const char* name, double& out) {
    const rapidjson::Value* v = JsonMember(object, name);
    if (v == nullptr || !v->IsNumber()) return false;
    out = v->GetDouble();
    return true;
}

GS::UniString HostText(const char* bytes) { return ToUniString(GS::UniString(bytes, CC_Default)); }

std::string HostBytes(const GS::UniString& text) { return text.ToCStr(CC_Default).Get(); }

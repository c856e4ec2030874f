#include "browserlink/jsonnumbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "browserlink/host.h"

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The "%d"/"%u" scan without its undefined behaviour on overflow: blanks, an optional
// sign, at least one digit; the rest is ignored. False when the magnitude exceeds limit.
bool scanInteger(const char* text, uint64_t limit, bool& negative, uint64_t& magnitude) {
    while (isBlank(*text)) ++text;
    negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*text - '0');
        if (magnitude > limit) return false;
    }
    return true;
}

// The "%x" scan into a value whose bits are all set in mask (32 or 64 bits), saturating.
bool scanHex(const char* text, uint64_t mask, uint64_t& out) {
    while (isBlank(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0) text += 2;
    if (hexDigit(*text) < 0) return false;
    uint64_t magnitude = 0;
    for (int digit; (digit = hexDigit(*text)) >= 0; ++text) {
        const uint64_t d = static_cast<uint64_t>(digit);
        magnitude = magnitude > (mask - d) / 16 ? mask : magnitude * 16 + d;
    }
    out = negative ? (0 - magnitude) & mask : magnitude;
    return true;
}

}  // namespace

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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

bool CheckNameHoldsNoNul(const rapidjson::Value& text, const char* field) {
    if (!text.IsString() || std::memchr(text.GetString(), 0, text.GetStringLength()) == nullptr) return true;
    LinkLogFormat("Error: The name %s holds a NUL character.", field);
    return false;
}

void CopyJsonDocument(const rapidjson::Value& source, rapidjson::Document& target) {
    // The document builds each array and object at its end, at its exact size, as a parse does.
    auto generate = [&source](rapidjson::Document& builder) {
        return AcceptWithoutRecursion(source, builder, [] { return true; });
    };
    target.Populate(generate);
}

bool scanHex64(const char* text, uint64_t& out) { return scanHex(text, UINT64_MAX, out); }

bool getJsonHexColor(const rapidjson::Value& value, uint32_t& out) {
    if (!value.IsString() || value.GetString()[0] != '#') return false;
    uint64_t color = 0;
    if (!scanHex(value.GetString() + 1, UINT32_MAX, color)) return false;
    out = static_cast<uint32_t>(color);
    return true;
}

bool getJsonDouble(const rapidjson::Value& value, double& out) {
    if (value.IsNumber()) {
        out = value.GetDouble();
        return true;
    }
    if (!value.IsString()) return false;
    double scanned = 0.0;
    // Infinities, NaN and overflowing values are not numbers of the page.
    if (std::sscanf(value.GetString(), "%lf", &scanned) != 1 || !std::isfinite(scanned)) return false;
    out = scanned;
    return true;
}

bool getJsonInt(const rapidjson::Value& value, int32_t& out) {
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (!value.IsString()) return false;
    bool negative = false;
    uint64_t magnitude = 0;
    if (!scanInteger(value.GetString(), uint64_t(INT32_MAX) + 1, negative, magnitude)) return false;
    if (!negative && magnitude > uint64_t(INT32_MAX)) return false;
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool getJsonUint(const rapidjson::Value& value, uint32_t& out) {
    if (value.IsUint()) {
        out = value.GetUint();
        return true;
    }
    if (!value.IsString()) return false;
    bool negative = false;
    uint64_t magnitude = 0;
    if (!scanInteger(value.GetString(), UINT32_MAX, negative, magnitude)) return false;
    // As the C library's unsigned conversion: a negative text wraps ("-1" gives 4294967295).
    uint32_t number = static_cast<uint32_t>(magnitude);
    out = negative ? static_cast<uint32_t>(0u - number) : number;
    return true;
}

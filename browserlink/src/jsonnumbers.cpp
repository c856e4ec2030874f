#include "browserlink/jsonnumbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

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

}  // namespace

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

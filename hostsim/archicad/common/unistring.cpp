#include <cstring>

#include "acapi/GSRoot.hpp"
#include "charset/charset.h"
#include "common/charcode.h"

namespace GS {

UniString::UniString(const char* text, GSCharCode code) {
    if (text != nullptr) units_ = charset::decode(text, std::strlen(text), GSResolveCharCode(code));
}

UniString::UniString(const char* text, size_t length, GSCharCode code) {
    if (text != nullptr) units_ = charset::decode(text, length, GSResolveCharCode(code));
}

UniString::UniString(const UniChar* text) {
    if (text != nullptr) units_ = text;
}

UniString UniString::FromUStr(const UniChar* text, size_t length) {
    UniString result;
    result.units_.assign(text, length);
    return result;
}

UniString::CStr UniString::ToCStr(GSCharCode code) const {
    return CStr(charset::encode(units_, GSResolveCharCode(code)));
}

UInt32 UniString::ReplaceAll(const UniString& what, const UniString& with) {
    if (what.units_.empty()) return 0;
    UInt32 count = 0;
    std::u16string result;
    size_t from = 0;
    for (size_t at = units_.find(what.units_); at != std::u16string::npos;
         at = units_.find(what.units_, from)) {
        result.append(units_, from, at - from);
        result.append(with.units_);
        from = at + what.units_.size();
        ++count;
    }
    result.append(units_, from, std::u16string::npos);
    units_.swap(result);
    return count;
}

UniString& UniString::Append(const UniString& other) {
    units_ += other.units_;
    return *this;
}

UniString UniString::operator+(const UniString& other) const {
    UniString result(*this);
    result.Append(other);
    return result;
}

}  // namespace GS

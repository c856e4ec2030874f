// Conversions between 8-bit text with a host character code and UTF-16, through the
// code page of the character code.
#pragma once

#include <string>

#include "acapi/GSRoot.hpp"

namespace charset {

// The Windows code page of a character code (CC_Default is not one); 0 when unknown.
unsigned codePage(GSCharCode code);
// The character code of a name such as "windows-1250" or "utf-8"; CC_Default when unknown.
GSCharCode codeFromName(const std::string& name);
const char* codeName(GSCharCode code);

// Bytes that the code cannot read become U+FFFD.
std::u16string decode(const char* bytes, size_t length, GSCharCode code);
// Characters that the code cannot hold become "?".
std::string encode(const std::u16string& text, GSCharCode code);

// UTF-8 and UTF-16 (shared by both sides for the host's own texts).
inline std::u16string fromUtf8(const std::string& text) {
    return decode(text.data(), text.size(), CC_UTF8);
}
inline std::string toUtf8(const std::u16string& text) { return encode(text, CC_UTF8); }

}  // namespace charset

// UTF-8 and UTF-16 in wide text (16-bit units on every platform, also where wchar_t is
// wider).
#pragma once

#include <string>

// Appends the decoded text to out; each invalid byte becomes U+FFFD and makes the
// result false. Characters above U+FFFF become surrogate pairs.
bool Utf8ToUtf16(const std::string& text, std::wstring& out);
// Unpaired surrogates and units outside Unicode become U+FFFD.
std::string Utf16ToUtf8(const std::wstring& text);

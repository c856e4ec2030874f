// Windows conversions of code-page text through MultiByteToWideChar and WideCharToMultiByte.
#include <windows.h>

#include <string>

#include "platform/os.h"

namespace platform {

std::u16string decodeCodePage(const char* bytes, size_t length, unsigned page) {
    if (length == 0) return std::u16string();
    if (page == 0) return std::u16string(length, u'\uFFFD');
    const int n = ::MultiByteToWideChar(page, 0, bytes, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return std::u16string(length, u'\uFFFD');
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(page, 0, bytes, static_cast<int>(length), &wide[0], n);
    return std::u16string(wide.begin(), wide.end());
}

std::string encodeCodePage(const std::u16string& text, unsigned page) {
    if (text.empty()) return std::string();
    if (page == 0) return std::string(text.size(), '?');
    const std::wstring wide(text.begin(), text.end());
    const bool utf8 = page == CP_UTF8;
    // No best fit: what the code page cannot hold becomes "?", as on POSIX.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = ::WideCharToMultiByte(page, flags, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, utf8 ? nullptr : "?", nullptr);
    if (n <= 0) return std::string(text.size(), '?');
    std::string result(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(page, flags, wide.data(), static_cast<int>(wide.size()), &result[0], n,
                          utf8 ? nullptr : "?", nullptr);
    return result;
}

}  // namespace platform

#include "text.h"

#include "browserlink/utf8.h"

namespace allplanhost {

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    Utf8ToUtf16(text, out);
    return out;
}

std::string toUtf8(const std::wstring& text) { return Utf16ToUtf8(text); }

}  // namespace allplanhost

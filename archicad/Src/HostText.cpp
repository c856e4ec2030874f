#include "HostText.h"

#include <algorithm>
#include <cstring>

void CopyToCBuffer(char* buffer, size_t size, const GS::UniString& text) {
    if (buffer == nullptr || size == 0) return;
    const GS::UniString::CStr bytes = text.ToCStr(CC_Default);
    const size_t length = std::min(std::strlen(bytes.Get()), size - 1);
    std::memcpy(buffer, bytes.Get(), length);
    buffer[length] = '\0';
}

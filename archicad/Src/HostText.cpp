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

void CopyToUniBuffer(UniChar* buffer, size_t count, const GS::UniString& text) {
    if (buffer == nullptr || count == 0) return;
    std::fill(buffer, buffer + count, UniChar(0));
    const size_t length = std::min(static_cast<size_t>(text.GetLength()), count - 1);
    std::memcpy(buffer, text.ToUStr(), length * sizeof(UniChar));
}

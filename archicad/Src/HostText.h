// Host strings in fixed buffers of host records.
#pragma once

#include <cstddef>

#include "acapi/GSRoot.hpp"

// The text as 8-bit text with the default character code, cut to size - 1 bytes and always
// terminated; nothing is written when size is 0.
void CopyToCBuffer(char* buffer, size_t size, const GS::UniString& text);
// The text's units in a buffer of count units: the rest set to 0, cut to count - 1 units.
void CopyToUniBuffer(UniChar* buffer, size_t count, const GS::UniString& text);

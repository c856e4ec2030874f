// UTF-8 and wide text of the simulated host (wide text holds UTF-16 code units).
#pragma once

#include <string>

namespace allplanhost {

// Invalid bytes become U+FFFD.
std::wstring fromUtf8(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(const std::wstring& text);

}  // namespace allplanhost

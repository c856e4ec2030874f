// What both hosts' file names must avoid.
#pragma once

#include <string>

// True when Windows would open a device for a file of this name (UTF-8): CON, PRN, AUX, NUL,
// COM1 to COM9 and LPT1 to LPT9, also with a superscript 1, 2 or 3 in place of the digit,
// without regard to the case of the letters, taken before the first dot with the blanks at
// its end dropped ("nul .txt" and "Com1.wafanfx" are devices too).
bool IsReservedDeviceName(const std::string& name);

#include "browserlink/filenames.h"

bool IsReservedDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (stem == device) return true;
    if (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0) return false;
    const std::string port = stem.substr(3);
    if (port.size() == 1) return port[0] >= '1' && port[0] <= '9';
    return port == "\xC2\xB9" || port == "\xC2\xB2" || port == "\xC2\xB3";  // the superscripts in UTF-8
}

#include "buildtexts.h"

#include <algorithm>
#include <cstring>

#include "charset/charset.h"

namespace actest {
namespace {

std::string Pass(int version, const std::u16string& text, GSCharCode code) {
    if (version != 20) return charset::toUtf8(text);
    // As many bytes of the 8-bit form as the text has units, read as UTF-8 (code 99),
    // written in Windows-1250 (code 12), and read in the host's code again.
    const std::string bytes = charset::encode(text, code);
    const size_t count = std::min(text.size(), std::strlen(bytes.c_str()));
    const std::string written = charset::encode(charset::decode(bytes.data(), count, CC_UTF8), CC_EastEurope);
    return charset::toUtf8(charset::decode(written.data(), written.size(), code));
}

}  // namespace

std::string PassedText(int version, const std::string& characters, GSCharCode code) {
    return Pass(version, charset::fromUtf8(characters), code);
}

std::string HostText(int version, const std::string& bytes, GSCharCode code) {
    return Pass(version, charset::decode(bytes.data(), bytes.size(), code), code);
}

}  // namespace actest

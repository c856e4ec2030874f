#include "charset.h"

#include "platform/os.h"

namespace charset {
namespace {

struct CodeEntry {
    GSCharCode code;
    unsigned page;
    const char* name;
};

constexpr CodeEntry kCodes[] = {
    {CC_WestEurope, 1252, "windows-1252"}, {CC_Greek, 1253, "windows-1253"},
    {CC_Turkish, 1254, "windows-1254"},    {CC_Hebrew, 1255, "windows-1255"},
    {CC_Arabic, 1256, "windows-1256"},     {CC_Baltic, 1257, "windows-1257"},
    {CC_Vietnamese, 1258, "windows-1258"}, {CC_Thai, 874, "windows-874"},
    {CC_Japanese, 932, "shift_jis"},       {CC_Korean, 949, "cp949"},
    {CC_Russian, 1251, "windows-1251"},    {CC_EastEurope, 1250, "windows-1250"},
    {CC_SimpChinese, 936, "gbk"},          {CC_TradChinese, 950, "big5"},
    {CC_UTF8, 65001, "utf-8"},
};

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

unsigned codePage(GSCharCode code) {
    for (const CodeEntry& entry : kCodes)
        if (entry.code == code) return entry.page;
    return 0;
}

GSCharCode codeFromName(const std::string& name) {
    const std::string wanted = lower(name);
    for (const CodeEntry& entry : kCodes) {
        if (wanted == entry.name || wanted == "cp" + std::to_string(entry.page)) return entry.code;
    }
    return CC_Default;
}

const char* codeName(GSCharCode code) {
    for (const CodeEntry& entry : kCodes)
        if (entry.code == code) return entry.name;
    return "";
}

std::u16string decode(const char* bytes, size_t length, GSCharCode code) {
    return platform::decodeCodePage(bytes, length, codePage(code));
}

std::string encode(const std::u16string& text, GSCharCode code) {
    return platform::encodeCodePage(text, codePage(code));
}

}  // namespace charset

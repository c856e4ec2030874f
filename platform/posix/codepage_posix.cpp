// POSIX conversions of code-page text through iconv.
#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/os.h"

namespace platform {
namespace {

std::string iconvName(unsigned page) {
    if (page == 65001) return "UTF-8";
    if (page == 0) return "";
    return "CP" + std::to_string(page);
}

bool singleByte(unsigned page) {
    return page != 65001 && page != 932 && page != 936 && page != 949 && page != 950;
}

iconv_t noConversion() { return reinterpret_cast<iconv_t>(-1); }

// Opening a conversion searches the system's conversion modules, which costs far more than
// converting a name: each pair of codes is opened once per process, kept, and reset before
// every use. One conversion runs at a time.
class Converters {
public:
    ~Converters() {
        for (auto& entry : opened_)
            if (entry.second != noConversion()) iconv_close(entry.second);
    }
    std::mutex& mutex() { return mutex_; }
    // The reset descriptor from one code to another (noConversion() when the system has
    // none); called with the mutex held.
    iconv_t descriptor(const std::string& to, const std::string& from) {
        if (to.empty() || from.empty()) return noConversion();
        auto it = opened_.find({to, from});
        if (it == opened_.end())
            it = opened_.emplace(std::make_pair(to, from), iconv_open(to.c_str(), from.c_str())).first;
        if (it->second != noConversion()) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, iconv_t> opened_;
};

Converters& converters() {
    static Converters all;
    return all;
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : lock_(converters().mutex()), cd_(converters().descriptor(to, from)) {}
    bool ok() const { return cd_ != noConversion(); }
    // Converts as much as it can; false at an invalid or incomplete input sequence.
    bool run(const char*& in, size_t& inLeft, std::string& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            char* src = const_cast<char*>(in);
            const size_t r = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            in = src;
            if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    std::lock_guard<std::mutex> lock_;
    iconv_t cd_;
};

}  // namespace

std::u16string decodeCodePage(const char* bytes, size_t length, unsigned codePage) {
    std::u16string result;
    Converter converter("UTF-16LE", iconvName(codePage));
    if (!converter.ok()) {
        result.assign(length, u'\uFFFD');
        return result;
    }
    std::string out;
    const char* in = bytes;
    size_t left = length;
    while (!converter.run(in, left, out)) {
        // As Windows does, a byte from 0x80 to 0x9F that a single-byte code page leaves
        // unassigned reads as the C1 control of the same value, so every byte comes back.
        const unsigned char b = static_cast<unsigned char>(*in);
        if (singleByte(codePage) && b >= 0x80 && b <= 0x9F)
            out.append({static_cast<char>(b), '\0'});
        else
            out.append("\xFD\xFF", 2);  // U+FFFD, little endian
        ++in;
        --left;
    }
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                               (static_cast<unsigned char>(out[i + 1]) << 8)));
    }
    return result;
}

std::string encodeCodePage(const std::u16string& text, unsigned codePage) {
    std::string result;
    Converter converter(iconvName(codePage), "UTF-16LE");
    if (!converter.ok()) return std::string(text.size(), '?');
    std::string units;
    units.reserve(text.size() * 2);
    for (char16_t unit : text) {
        units.push_back(static_cast<char>(unit & 0xFF));
        units.push_back(static_cast<char>(unit >> 8));
    }
    const char* in = units.data();
    size_t left = units.size();
    while (!converter.run(in, left, result)) {
        const unsigned unit = static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8;
        result.push_back(singleByte(codePage) && unit >= 0x80 && unit <= 0x9F ? static_cast<char>(unit) : '?');
        // Skip one character: a surrogate pair counts as one.
        // A surrogate pair counts as one character; a lone surrogate as one unit.
        const bool pair = left >= 4 && (static_cast<unsigned char>(in[1]) & 0xFC) == 0xD8 &&
                          (static_cast<unsigned char>(in[3]) & 0xFC) == 0xDC;
        const size_t skip = pair ? 4 : 2;
        in += skip < left ? skip : left;
        left -= skip < left ? skip : left;
    }
    return result;
}

}  // namespace platform

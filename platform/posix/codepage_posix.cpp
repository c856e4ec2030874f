// POSIX conversions of code-page text through iconv.
#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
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

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : cd_(to.empty() || from.empty() ? reinterpret_cast<iconv_t>(-1)
                                         : iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Back to the initial state, for a new text.
    void reset() {
        if (ok()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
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
    iconv_t cd_;
};

// Set when the kept converters are gone (at unload); conversions after that, in the
// destructors that log, open a converter of their own.
bool convertersGone = false;

// The converters between a code page and UTF-16, each opened on its first use and kept:
// opening one costs far more than most conversions. One text at a time uses them.
struct Converters {
    ~Converters() { convertersGone = true; }
    std::mutex mutex;
    std::map<std::pair<unsigned, bool>, std::unique_ptr<Converter>> byPage;  // to UTF-16 or from it
};

Converters& converters() {
    static Converters all;
    return all;
}

std::string fromName(unsigned codePage, bool toUtf16) { return toUtf16 ? iconvName(codePage) : "UTF-16LE"; }
std::string toName(unsigned codePage, bool toUtf16) { return toUtf16 ? "UTF-16LE" : iconvName(codePage); }

// Runs convert with the kept converter of the code page and direction, reset for a new text.
template <typename Convert>
auto withConverter(unsigned codePage, bool toUtf16, Convert convert) {
    if (convertersGone) {
        Converter own(toName(codePage, toUtf16), fromName(codePage, toUtf16));
        return convert(own);
    }
    Converters& all = converters();
    std::lock_guard<std::mutex> lock(all.mutex);
    std::unique_ptr<Converter>& kept = all.byPage[{codePage, toUtf16}];
    if (!kept) kept = std::make_unique<Converter>(toName(codePage, toUtf16), fromName(codePage, toUtf16));
    kept->reset();
    return convert(*kept);
}

}  // namespace

std::u16string decodeCodePage(const char* bytes, size_t length, unsigned codePage) {
    return withConverter(codePage, true, [&](Converter& converter) {
        std::u16string result;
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
    });
}

std::string encodeCodePage(const std::u16string& text, unsigned codePage) {
    return withConverter(codePage, false, [&](Converter& converter) {
        std::string result;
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
            const bool c1 = singleByte(codePage) && unit >= 0x80 && unit <= 0x9F;
            result.push_back(c1 ? static_cast<char>(unit) : '?');
            // Skip one character: a surrogate pair counts as one.
            // A surrogate pair counts as one character; a lone surrogate as one unit.
            const bool pair = left >= 4 && (static_cast<unsigned char>(in[1]) & 0xFC) == 0xD8 &&
                              (static_cast<unsigned char>(in[3]) & 0xFC) == 0xDC;
            const size_t skip = pair ? 4 : 2;
            in += skip < left ? skip : left;
            left -= skip < left ? skip : left;
        }
        return result;
    });
}

}  // namespace platform

#include "favorites.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "browserlink/jsonnumbers.h"
#include "shared/scenarioread.h"
#include "text.h"

namespace allplanhost {

namespace {

using rapidjson::Value;

constexpr size_t kHexLimit = 4096;  // files up to this size also show their bytes

std::string hexText(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

bool hexBytes(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<char>(hi << 4 | lo));
    }
    return true;
}

// 64-bit FNV-1a of the bytes, as 16 hexadecimal digits.
std::string fnv1a64(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    char out[17];
    for (int i = 15; i >= 0; --i, h >>= 4) out[i] = "0123456789abcdef"[h & 15];
    out[16] = '\0';
    return out;
}

// The text of a UTF-16 little-endian file (as favourites are written), as UTF-8; false
// for any other file.
bool utf16Text(const std::string& bytes, std::string& text) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes[1] != 0) return false;
    std::wstring units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    text = toUtf8(units);
    return true;
}

void string(JsonWriter& out, const std::string& s) { out.Text(s); }

// The bytes of a template replacement: {"text", "encoding", "bom"} or {"hex"}, or a text.
bool replacementBytes(const Value& v, std::string& bytes, std::string& error) {
    if (v.IsString()) {
        bytes = utf16Bytes(hostsim::json::textOf(v, "a template's text"), true, true);
        return true;
    }
    if (!v.IsObject()) {
        error = "a template is null, a text or an object";
        return false;
    }
    hostsim::knownMembers(v, "a template", {"text", "hex", "encoding", "bom"});
    if (v.HasMember("hex")) {
        if (!v["hex"].IsString() || !hexBytes(v["hex"].GetString(), bytes)) {
            error = "a template's \"hex\" is a text of hexadecimal digit pairs";
            return false;
        }
        return true;
    }
    if (!v.HasMember("text") || !v["text"].IsString()) {
        error = "a template object has a \"text\" or a \"hex\"";
        return false;
    }
    const std::string encoding = hostsim::json::text(v, "encoding", "utf-16le");
    const bool bom = hostsim::json::flag(v, "bom", true);
    const std::string text = hostsim::json::text(v, "text");
    if (encoding == "utf-16le" || encoding == "utf-16be") {
        bytes = utf16Bytes(text, encoding == "utf-16le", bom);
    } else if (encoding == "utf-8") {
        bytes = (bom ? "\xEF\xBB\xBF" : "") + text;
    } else {
        error = "a template's \"encoding\" is \"utf-16le\", \"utf-16be\" or \"utf-8\"";
        return false;
    }
    return true;
}

}  // namespace

std::string utf16Bytes(const std::string& utf8, bool littleEndian, bool byteOrderMark) {
    std::wstring units = fromUtf8(utf8);
    if (byteOrderMark) units.insert(units.begin(), wchar_t(0xFEFF));
    std::string bytes;
    for (wchar_t c : units) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        bytes.push_back(littleEndian ? lo : hi);
        bytes.push_back(littleEndian ? hi : lo);
    }
    return bytes;
}

bool installTemplates(const Value& scenario, const fs::path& templateFolder, const fs::path& install,
                      std::string& error) {
    const fs::path target = install / "allplan-helper";
    std::error_code ec;
    fs::create_directories(target, ec);
    for (fs::directory_iterator it(templateFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::error_code copyError;
        fs::copy_file(it->path(), target / it->path().filename(), fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            error = "cannot install the template " + it->path().string() + ": " + copyError.message();
            return false;
        }
    }
    if (!scenario.HasMember("templates")) return true;
    const Value& templates = scenario["templates"];
    if (!templates.IsObject()) {
        error = "\"templates\" is an object of template file names";
        return false;
    }
    for (const auto& m : templates.GetObject()) {
        const std::string name = hostsim::json::textOf(m.name, "a template name");
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            error = "a template name is a file name";
            return false;
        }
        const fs::path path = target / fs::u8path(name);
        fs::remove(path, ec);
        if (m.value.IsNull()) continue;
        std::string bytes;
        if (!replacementBytes(m.value, bytes, error) || !writeFile(path, bytes)) {
            if (error.empty()) error = "cannot write the template " + name;
            return false;
        }
    }
    return true;
}

bool seedFavorites(const Value& scenario, const fs::path& folder, std::string& error) {
    if (!scenario.HasMember("favorites")) return true;
    const Value& favorites = scenario["favorites"];
    if (!favorites.IsArray()) {
        error = "\"favorites\" is an array";
        return false;
    }
    if (folder.empty()) {
        error = "\"favorites\" need a favourites folder";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const Value& f : favorites.GetArray()) {
        if (!f.IsObject() || !f.HasMember("name") || !f["name"].IsString()) {
            error = "a seeded favourite is an object with a \"name\"";
            return false;
        }
        hostsim::knownMembers(f, "a seeded favourite", {"name", "folder", "hex", "text"});
        const std::string name = hostsim::json::text(f, "name");
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            error = "a seeded favourite's name is a file name";
            return false;
        }
        const fs::path path = folder / fs::u8path(name);
        if (hostsim::json::flag(f, "folder")) {
            fs::create_directories(path, ec);
            continue;
        }
        std::string bytes;
        if (f.HasMember("hex")) {
            if (!f["hex"].IsString() || !hexBytes(f["hex"].GetString(), bytes)) {
                error = "a seeded favourite's \"hex\" is a text of hexadecimal digit pairs";
                return false;
            }
        } else {
            bytes = utf16Bytes(hostsim::json::text(f, "text"), true, false);
        }
        if (!writeFile(path, bytes)) {
            error = "cannot seed the favourite " + name;
            return false;
        }
    }
    return true;
}

void writeFavorites(JsonWriter& out, const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!folder.empty())
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    out.Key("favorites");
    out.StartArray();
    for (const auto& file : files) {
        const std::string bytes = readFile(file);
        out.StartObject();
        out.Key("name");
        string(out, file.filename().u8string());
        out.Key("size");
        out.Uint64(bytes.size());
        out.Key("fnv1a64");
        string(out, fnv1a64(bytes));
        if (bytes.size() <= kHexLimit) {
            out.Key("hex");
            string(out, hexText(bytes));
        }
        std::string text;
        if (utf16Text(bytes, text)) {
            out.Key("text");
            string(out, text);
        }
        out.EndObject();
    }
    out.EndArray();
}

}  // namespace allplanhost

#include "favoritefile.h"

#include <atomic>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <boost/property_tree/xml_parser.hpp>

#include "constants.h"
#include "favoritenames.h"
#include "log.h"
#include "platform/os.h"

namespace pt = boost::property_tree;

namespace {

const std::wstring kAttributes = L"NEM_ATTRIBUTES";
const std::wstring kAttribSet = L"NEM_ATTRIB_SET";

// A decimal 32-bit integer, blanks around it allowed; false for anything else.
bool readDecimal(const std::wstring& text, int32_t& value) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
    size_t i = 0, end = text.size();
    while (i < end && blank(text[i])) ++i;
    while (end > i && blank(text[end - 1])) --end;
    const bool negative = i < end && text[i] == L'-';
    if (i < end && (text[i] == L'-' || text[i] == L'+')) ++i;
    if (i == end) return false;
    int64_t v = 0;
    for (; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        v = v * 10 + (text[i] - L'0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The folder part of a path, with its closing separator; empty without one.
std::wstring folderOf(const std::wstring& path) {
    const size_t end = path.find_last_of(platform::folderSeparator() == '\\' ? L"\\/" : L"/");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// Writes the bytes into a new file of a name of its own in the folder; an extension that
// no favourite lookup matches.
bool writeTemporaryFile(const std::wstring& folder, const std::string& bytes, std::wstring& path) {
    static std::atomic<uint32_t> counter{0};
    const std::string base = ProcessingFileName;
    const std::wstring stem = Utf8ToWide(base.substr(0, base.rfind('.')));
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + stem + L" " + std::to_wstring(platform::currentProcessId()) + L"-" +
               std::to_wstring(counter++) + L".dat";
        if (platform::writeNewFile(path, bytes.data(), bytes.size())) return true;
        if (platform::lastErrorCode() != platform::kErrorFileExists) break;
    }
    path.clear();
    return false;
}

// The first child named so, without regard to case as the tree's keys compare (a scan: an
// attribute has only a few children, and it spares the tree's locale-bound comparisons).
FavoriteTree* firstChild(FavoriteTree& tree, const std::wstring& name) {
    for (auto& child : tree) {
        const std::wstring& key = child.first;
        if (key.size() != name.size()) continue;
        size_t i = 0;
        while (i < key.size() && asciiUpper(key[i]) == asciiUpper(name[i])) ++i;
        if (i == key.size()) return &child.second;
    }
    return nullptr;
}

}  // namespace

bool decodeFavoriteTemplate(const std::string& bytes, std::wstring& text) {
    if (bytes.size() % 2 != 0) return false;
    size_t start = 0;
    bool little = false;
    if (bytes.size() >= 2) {
        const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
        const unsigned char b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            little = true;
            start = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            start = 2;
        }
    }
    std::wstring out;
    out.reserve((bytes.size() - start) / 2);
    for (size_t i = start; i < bytes.size(); i += 2) {
        const unsigned lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const unsigned hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        out.push_back(static_cast<wchar_t>(lo | hi << 8));
    }
    text = std::move(out);
    return true;
}

std::string encodeFavoriteText(const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2 + 64);
    auto unit = [&bytes](uint32_t u) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    wchar_t previous = 0;
    for (wchar_t c : text) {
        const uint32_t v = static_cast<uint32_t>(c);
        if (c == L'\n' && previous != L'\r') unit(0x0D);
        if (v > 0x10FFFF) {
            unit(0xFFFD);
        } else if (v > 0xFFFF) {  // a whole character in a 32-bit wchar_t
            unit(0xD800 + ((v - 0x10000) >> 10));
            unit(0xDC00 + ((v - 0x10000) & 0x3FF));
        } else {
            unit(v);
        }
        previous = c;
    }
    return bytes;
}

std::wstring favoriteXml(const FavoriteTree& tree) {
    std::wostringstream out;
    pt::write_xml(out, tree, pt::xml_writer_make_settings<std::wstring>(L'\t', 1, L"UTF-16"));
    return out.str();
}

std::wstring xmlSafeText(const std::wstring& value) {
    std::wstring out;
    out.reserve(value.size());
    for (wchar_t c : value) {
        const uint32_t v = static_cast<uint32_t>(c);
        if ((v < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || v == 0xFFFE || v == 0xFFFF) continue;
        out.push_back(c);
    }
    return out;
}

bool readFavoriteTemplate(const std::string& templatePath, FavoriteTree& tree) {
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) {
        LogMessage("Problem to open the file.");
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    std::wstring text;
    if (!decodeFavoriteTemplate(bytes, text)) return false;
    try {
        std::wistringstream stream(text);
        pt::read_xml(stream, tree, 0);
    } catch (...) {
        return false;
    }
    return true;
}

bool FillProperties(FavoriteTree& tree, const std::vector<AttributeMap>& maps) {
    auto attributes = tree.get_child_optional(kAttributes);
    if (!attributes) return false;
    size_t counter = 0;
    for (auto& child : *attributes) {
        if (child.first != kAttribSet) continue;
        if (counter < maps.size()) {
            LogFormat("Layer no %d.", static_cast<int>(counter));
            fillAttribSet(child.second, maps[counter]);
        }
        ++counter;
    }
    return true;
}

bool fillFirstAttribSet(FavoriteTree& tree, const AttributeMap& map) {
    auto attributes = tree.get_child_optional(kAttributes);
    if (!attributes || attributes->empty()) return false;
    fillAttribSet(attributes->front().second, map);
    return true;
}

void fillAttribSet(FavoriteTree& set, const AttributeMap& map) {
    static const std::wstring ifnrKey = L"IFNR", valueKey = L"VALUE";
    for (auto& child : set) {
        if (child.first == L"<xmlattr>") continue;
        bool ok = false;
        const FavoriteTree* ifnr = firstChild(child.second, ifnrKey);
        int32_t number = 0;
        if (ifnr && readDecimal(ifnr->data(), number)) {
            ok = true;
            const auto value = map.find(number);
            if (value != map.end()) {
                try {
                    if (FavoriteTree* v = firstChild(child.second, valueKey))
                        v->data() = xmlSafeText(value->second);
                    else
                        child.second.push_back({valueKey, FavoriteTree(xmlSafeText(value->second))});
                } catch (...) {
                    ok = false;
                }
            }
        }
        if (!ok) {
            LogMessage("Tady to hazi.");
            dumpPropertyTree(child.second, 0);
        }
    }
}

void dumpPropertyTree(const FavoriteTree& tree, int32_t depth) {
    for (const auto& child : tree) {
        LogMessage(std::string(depth > 0 ? static_cast<size_t>(depth) : 0, '.') + WideToUtf8(child.first));
        dumpPropertyTree(child.second, depth + 1);
    }
}

std::string commonAppDataFolder() {
    std::string folder = platform::commonDataFolder();
    if (folder.empty()) return "C:\\Program Data\\";
    if (folder.back() != platform::folderSeparator()) folder += platform::folderSeparator();
    return folder;
}

bool storeFavorite(const FavoriteTree& tree, const std::wstring& favoritePath) {
    LogMessage("storeFavorite function.");
    LogMessage("Try.");
    std::wstring temporary;
    try {
        const std::string bytes = encodeFavoriteText(favoriteXml(tree));
        const std::wstring folder = folderOf(favoritePath);
        if (!writeTemporaryFile(folder, bytes, temporary))
            throw std::runtime_error(WideToUtf8(folder) + ": the temporary file cannot be written, error " +
                                     std::to_string(platform::lastErrorCode()));
        LogMessage("[info] xml_parser::write_xml ok.");
        LogFormat("Move %s ==> %s", WideToUtf8(temporary).c_str(), WideToUtf8(favoritePath).c_str());
        if (platform::pathExists(favoritePath)) LogMessage("It exixts, so we have to remove.");
        const int error = platform::replaceFile(temporary, favoritePath);
        if (error != 0) {
            LogFormat("Rename could'nt be done errno %d.", error);
            platform::removeFile(temporary);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        LogMessage("[error] Writing XML failed!");
        LogMessage(e.what());
    } catch (...) {
        LogMessage("[error] this is not std::exception.");
    }
    if (!temporary.empty()) platform::removeFile(temporary);
    return false;
}

#include "favoritenames.h"

#include <stdexcept>
#include <system_error>

#include "allplan/noi_service.h"
#include "browserlink/filenames.h"
#include "log.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

bool isHighSurrogate(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The first length units of text, one fewer when that would split a surrogate pair.
size_t pairSafeLength(const std::wstring& text, size_t length) {
    if (length == 0 || length >= text.size()) return std::min(length, text.size());
    return isHighSurrogate(text[length - 1]) && isLowSurrogate(text[length]) ? length - 1 : length;
}

bool isSeparator(wchar_t c) {
    return c == L'/' || c == static_cast<wchar_t>(platform::folderSeparator());
}

}  // namespace

wchar_t asciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

std::filesystem::path toFileSystemPath(const std::wstring& text) { return fs::u8path(WideToUtf8(text)); }

std::wstring fromFileSystemPath(const std::filesystem::path& path) { return Utf8ToWide(path.u8string()); }

std::wstring joinFavoritePath(const std::wstring& directory, const std::wstring& fileName) {
    if (directory.empty()) throw std::runtime_error("the host gives no favourites folder");
    if (isSeparator(directory.back())) return directory + fileName;
    return directory + static_cast<wchar_t>(platform::folderSeparator()) + fileName;
}

std::wstring GetFavoriteDirectory() {
    const std::wstring directory = CNOI_Service_AllplanDirectoryInfo::GetFavoriteProjectPath();
    std::error_code error;
    const fs::path path = toFileSystemPath(directory);
    if (!fs::exists(path, error)) {
        fs::create_directory(path, error);
        if (error)
            LogFormat("Error: the favourites folder %s cannot be created: %s", WideToUtf8(directory).c_str(),
                      error.message().c_str());
    }
    return directory;
}

std::wstring CutToSize(const std::wstring& name) {
    LogFormat("Let cut to %u size %u-sized string.\n", static_cast<unsigned>(kFavoriteNameLimit),
              static_cast<unsigned>(name.size()));
    return name.substr(0, pairSafeLength(name, kFavoriteNameLimit));
}

std::wstring sanitizeFileName(const std::wstring& name) {
    std::wstring out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        switch (c) {
        case L'\\': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': break;
        case L'|': case L'/': out.push_back(L'-'); break;
        default:
            if (static_cast<uint32_t>(c) >= 0x20) out.push_back(c);
        }
    }
    if (IsReservedDeviceName(WideToUtf8(out))) out.insert(out.begin(), L'_');
    return out;
}

std::wstring numberedFavoriteName(const std::wstring& name, int32_t n) {
    const std::wstring suffix = n > 0 ? L" [" + std::to_wstring(n) + L"] " : std::wstring();
    const std::wstring cleaned = sanitizeFileName(name);
    const size_t marker = cleaned.find(L"#VTID");
    std::wstring head = cleaned.substr(0, marker);
    const std::wstring tail = marker == std::wstring::npos ? std::wstring() : cleaned.substr(marker);
    const size_t total = head.size() + suffix.size() + tail.size();
    if (total > kFavoriteNameLimit) {
        const size_t excess = total - kFavoriteNameLimit;
        head.resize(pairSafeLength(head, excess >= head.size() ? 0 : head.size() - excess));
    }
    return head + suffix + tail;
}

std::vector<std::wstring> favoriteExtensions(FavoriteKind kind) {
    if (kind <= Slab) return {kFavoriteExtensions[kind]};
    return {kFavoriteExtensions[Wall], kFavoriteExtensions[Roof], kFavoriteExtensions[Floor],
            kFavoriteExtensions[Ceiling], kFavoriteExtensions[VerticalCover]};
}

bool searchForSt(FavoriteKind kind, const std::wstring& name, std::wstring& foundPath) {
    const std::wstring cutName = CutToSize(name);
    const std::vector<std::wstring> extensions = favoriteExtensions(kind);
    const std::wstring directory = GetFavoriteDirectory();
    std::error_code error;
    const fs::path folder = toFileSystemPath(directory);
    if (!fs::exists(folder, error)) {
        LogFormat("Project's fav directory does not exists.");
        return false;
    }
    LogFormat("favDir in searchForSt %s", WideToUtf8(directory).c_str());
    fs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        LogFormat("searchForSt FOR");
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::wstring fileName = fromFileSystemPath(it->path().filename());
        const size_t dot = fileName.rfind(L'.');
        if (dot == std::wstring::npos) continue;
        const std::wstring extension = fileName.substr(dot);
        for (const auto& listed : extensions)
            if (extension == listed && fileName == cutName + listed) {
                foundPath = joinFavoritePath(directory, fileName);
                return true;
            }
    }
    if (error) LogFormat("Error: the favourites folder cannot be listed: %s", error.message().c_str());
    // A file that the file system opens under the name is one that writing would replace; on
    // Windows it may differ from the name in letter case.
    for (const auto& listed : extensions) {
        const std::wstring path = joinFavoritePath(directory, cutName + listed);
        if (platform::fileOpensAt(path)) {
            foundPath = path;
            return true;
        }
    }
    LogFormat("searchForSt end");
    return false;
}

bool favoriteExists(const std::wstring& name, const std::wstring& compositionType, const LayerList& slab,
                    const LayerList& wall, const LayerList& roof, const LayerList& IC1, const LayerList& ceiling,
                    const LayerList& floor, const LayerList& EC1) {
    struct Lookup {
        const LayerList* group;
        FavoriteKind kind;
        std::wstring name;
    };
    std::vector<Lookup> lookups;
    if (compositionType == L"Wall") {
        lookups = {{&wall, Wall, name}, {&IC1, VerticalCover, L"IC " + name}, {&EC1, VerticalCover, L"EC " + name}};
    } else if (compositionType == L"Slab" || compositionType == L"Ceiling") {
        lookups = {{&floor, Floor, name}, {&ceiling, Ceiling, name}, {&slab, Slab, name}};
    } else if (compositionType == L"Roof") {
        lookups = {{&ceiling, Ceiling, name}, {&slab, Slab, name}, {&roof, Roof, name}};
    }
    bool found = false;
    for (const auto& lookup : lookups) {
        if (lookup.group->empty()) continue;
        std::wstring path;
        found = searchForSt(lookup.kind, lookup.name, path) || found;
    }
    return found;
}

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/os.h"

namespace {

TEST(CodePage, EveryByteOfASingleByteCodePageComesBack) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    for (unsigned page : {1250u, 1252u}) {
        std::u16string text = platform::decodeCodePage(all.data(), all.size(), page);
        ASSERT_EQ(text.size(), all.size()) << page;
        EXPECT_EQ(platform::encodeCodePage(text, page), all) << page;
    }
    // UTF-8 of "Řeň" read as Windows-1250 (0x88 and 0x98 are unassigned there) and back.
    const std::string utf8 = "\xC5\x98" "e\xC5\x88";
    EXPECT_EQ(platform::encodeCodePage(platform::decodeCodePage(utf8.data(), utf8.size(), 1250), 1250), utf8);
}

TEST(CodePage, LettersAndWhatACodePageCannotHold) {
    const std::string cp1250 = "\x8A\xEC\xE8";  // Šěč
    EXPECT_EQ(platform::decodeCodePage(cp1250.data(), cp1250.size(), 1250), u"\u0160\u011B\u010D");
    EXPECT_EQ(platform::encodeCodePage(u"\u0160\u4E2D", 1250), "\x8A?");
    const std::string utf8 = "\xC5\xA0\xE4\xB8\xAD";
    EXPECT_EQ(platform::decodeCodePage(utf8.data(), utf8.size(), 65001), u"\u0160\u4E2D");
    EXPECT_EQ(platform::decodeCodePage("\xFF", 1, 65001), u"\uFFFD");
    EXPECT_EQ(platform::decodeCodePage("ab", 2, 0), u"\uFFFD\uFFFD");
    EXPECT_EQ(platform::encodeCodePage(u"ab", 0), "??");
}

// Files by wide path: a new file never replaces one that is there; a replace does, in
// one step; a name outside the Basic Multilingual Plane (a surrogate pair) works.
TEST(WideFiles, NewReplaceRemove) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vantrel-widefiles-" + std::to_string(platform::currentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::wstring base = folder.wstring();
    base += static_cast<wchar_t>(platform::folderSeparator());
    const std::wstring a = base + L"a \u0159.dat", b = base + std::wstring{L'b', wchar_t(0xD83D), wchar_t(0xDE00)};
    EXPECT_FALSE(platform::pathExists(a));
    ASSERT_TRUE(platform::writeNewFile(a, "one", 3));
    EXPECT_TRUE(platform::pathExists(a));
    EXPECT_FALSE(platform::writeNewFile(a, "two", 3));
    EXPECT_EQ(platform::lastErrorCode(), platform::kErrorFileExists);
    ASSERT_TRUE(platform::writeNewFile(b, "three", 5));
    EXPECT_EQ(platform::replaceFile(a, b), 0);
    EXPECT_FALSE(platform::pathExists(a));
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "one");
#ifdef _WIN32
        EXPECT_EQ(entry.path().filename().wstring(), b.substr(base.size()));
#else
        EXPECT_EQ(entry.path().filename().string(), "b\xF0\x9F\x98\x80");
#endif
    }
    EXPECT_EQ(files, 1u);
    EXPECT_NE(platform::replaceFile(a, b), 0);
    EXPECT_TRUE(platform::removeFile(b));
    EXPECT_FALSE(platform::removeFile(b));
    fs::remove_all(folder);
}

// A file that opening the path would open: on Windows the file system's lookup ignores
// letter case, on Linux the name is exact; a folder is no file.
TEST(WideFiles, FileOpensAtThePathTheFileSystemFinds) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vantrel-opensat-" + std::to_string(platform::currentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Sub.wafanfx");
    std::wstring base = folder.wstring();
    base += static_cast<wchar_t>(platform::folderSeparator());
    ASSERT_TRUE(platform::writeNewFile(base + L"Kapit\u00e1l#VTID31.WAFANFX", "x", 1));
#ifdef _WIN32
    const bool caseBlind = true;
#else
    const bool caseBlind = false;
#endif
    const struct {
        std::wstring name;
        bool opens;
    } kCases[] = {
        {L"Kapit\u00e1l#VTID31.WAFANFX", true},
        {L"Kapit\u00e1l#VTID31.wafanfx", caseBlind},
        {L"KAPIT\u00e1L#vtid31.WaFaNfX", caseBlind},
        {L"Kapital#VTID31.WAFANFX", false},
        {L"Sub.wafanfx", false},
        {L"missing.wafanfx", false},
    };
    for (const auto& c : kCases) EXPECT_EQ(platform::fileOpensAt(base + c.name), c.opens) << fs::path(c.name).u8string();
    fs::remove_all(folder);
}

}  // namespace

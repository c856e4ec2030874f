#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "allplan/hoststate.h"
#include "favoritenames.h"
#include "log.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kSep = static_cast<wchar_t>(platform::folderSeparator());
// U+1D11E, outside the Basic Multilingual Plane: two UTF-16 units.
const std::wstring kClef{wchar_t(0xD834), wchar_t(0xDD1E)};
const char* kClefUtf8 = "\xF0\x9D\x84\x9E";

// A favourites folder in the test's temporary folder, given to the host.
class FavoriteFolder {
public:
    explicit FavoriteFolder(const std::string& name, bool trailingSeparator = true) : temp_(name) {
        folder_ = temp_.folder() / "favorites";
        fs::create_directories(folder_);
        hostPath_ = fromFileSystemPath(folder_);
        if (trailingSeparator) hostPath_ += kSep;
        allplanhost::State().favoriteProjectPath = hostPath_;
    }
    ~FavoriteFolder() { allplanhost::State().favoriteProjectPath.clear(); }
    void file(const std::wstring& name) { std::ofstream(folder_ / toFileSystemPath(name)) << "x"; }
    const fs::path& folder() const { return folder_; }
    const std::wstring& hostPath() const { return hostPath_; }
    TempLogFolder& temp() { return temp_; }

private:
    TempLogFolder temp_;
    fs::path folder_;
    std::wstring hostPath_;
};

std::wstring repeat(wchar_t c, size_t n) { return std::wstring(n, c); }

}  // namespace

TEST(FavoriteNames, CutToSizeKeepsSurrogatePairsWhole) {
    TempLogFolder temp("fav-cut");
    EXPECT_EQ(CutToSize(repeat(L'a', 66)), repeat(L'a', 66));
    EXPECT_EQ(CutToSize(repeat(L'a', 67)), repeat(L'a', 66));
    EXPECT_EQ(CutToSize(L"short"), L"short");
    EXPECT_EQ(CutToSize(repeat(L'a', 64) + kClef), repeat(L'a', 64) + kClef);      // 66 units
    EXPECT_EQ(CutToSize(repeat(L'a', 65) + kClef), repeat(L'a', 65));               // 67 units
    EXPECT_EQ(CutToSize(repeat(L'a', 65) + kClef + L"b"), repeat(L'a', 65));        // no half pair
    EXPECT_EQ(CutToSize(repeat(L'a', 64) + kClef + L"b"), repeat(L'a', 64) + kClef);
    const auto lines = temp.logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[message] Let cut to 66 size 66-sized string.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "[message] Let cut to 66 size 67-sized string.");
}

TEST(FavoriteNames, Sanitize) {
    const struct {
        std::wstring in, out;
    } cases[] = {
        {L"a/b|c:d#VTID7", L"a-b-cd#VTID7"},
        {L"x\\y*z?\"<>", L"xyz"},
        {L"a\x01\tb\x1f\r\nc", L"abc"},
        {L" a. b .", L" a. b ."},
        {L"..\\..\\evil", L"....evil"},
        {L"Stěna" + kClef, L"Stěna" + kClef},
        {L"CON", L"_CON"},
        {L"con.txt", L"_con.txt"},
        {L"Nul  ", L"_Nul  "},
        {L"aux .x", L"_aux .x"},
        {L"PRN", L"_PRN"},
        {L"COM1", L"_COM1"},
        {L"lpt9.x", L"_lpt9.x"},
        {L"\\CON", L"_CON"},
        {L"C\x01ON", L"_CON"},
        {L"COM\u00B9", L"_COM\u00B9"},  // the superscript ports of the ArchiCAD rule too
        {L"lpt\u00B3.x", L"_lpt\u00B3.x"},
        {L"Com\u00B2 .wafanfx", L"_Com\u00B2 .wafanfx"},
        {L"COM\u00B4", L"COM\u00B4"},
        {L"COM0", L"COM0"},
        {L"COM10", L"COM10"},
        {L"CONSOLE", L"CONSOLE"},
        {L"CON#VTID7", L"CON#VTID7"},
        {L"IC CON", L"IC CON"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizeFileName(c.in), c.out) << WideToUtf8(c.in);
}

TEST(FavoriteNames, Numbered) {
    const std::wstring seventy = repeat(L'w', 60) + L"#VTID12345";
    const std::wstring longTail = L"#VTID" + repeat(L'9', 59);  // 64 units
    const struct {
        std::wstring name;
        int n;
        std::wstring out;
    } cases[] = {
        {L"Wall A#VTID123", 2, L"Wall A [2] #VTID123"},
        {L"Wall A#VTID123", 0, L"Wall A#VTID123"},
        {L"Wall A#VTID123", -1, L"Wall A#VTID123"},
        {L"a/b|c:d#VTID7", 0, L"a-b-cd#VTID7"},
        {seventy, 10, repeat(L'w', 50) + L" [10] #VTID12345"},
        {L"head" + longTail, 1, L" [1] " + longTail},  // longer than the limit
        {L"Plain name", 3, L"Plain name [3] "},
        {repeat(L'p', 80), 1, repeat(L'p', 61) + L" [1] "},
        {repeat(L'p', 80), 0, repeat(L'p', 66)},
        {L"a#VTID1#VTID2", 4, L"a [4] #VTID1#VTID2"},
        // The head is cut before a pair rather than through it.
        {repeat(L'a', 54) + kClef + repeat(L'b', 10) + L"#VTID1", 1, repeat(L'a', 54) + L" [1] #VTID1"},
        {repeat(L'a', 53) + kClef + repeat(L'b', 10) + L"#VTID1", 1, repeat(L'a', 53) + kClef + L" [1] #VTID1"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberedFavoriteName(c.name, c.n), c.out) << WideToUtf8(c.name);
    EXPECT_EQ(numberedFavoriteName(seventy, 10).size(), 66u);
    EXPECT_EQ(numberedFavoriteName(L"con", 0), L"_con");
}

TEST(FavoriteNames, PathsAreDecodedFromTheUnits) {
    EXPECT_EQ(toFileSystemPath(L"Wall " + kClef).u8string(), std::string("Wall ") + kClefUtf8);
    EXPECT_EQ(fromFileSystemPath(fs::u8path(std::string("Wall ") + kClefUtf8)), L"Wall " + kClef);
    EXPECT_EQ(joinFavoritePath(L"dir" + std::wstring(1, kSep), L"a.wafanfx"), L"dir" + std::wstring(1, kSep) + L"a.wafanfx");
    EXPECT_EQ(joinFavoritePath(L"dir", L"a.wafanfx"), L"dir" + std::wstring(1, kSep) + L"a.wafanfx");
    EXPECT_EQ(joinFavoritePath(L"dir/", L"a"), L"dir/a");
    EXPECT_THROW(joinFavoritePath(L"", L"a"), std::runtime_error);
}

TEST(FavoriteNames, SearchForStFindsExactNamesOfRegularFiles) {
    FavoriteFolder favorites("fav-search");
    favorites.file(L"Wall A#VTID1.WAFANFX");
    favorites.file(L"X.dffanfx");
    favorites.file(L"X.defanfx");
    favorites.file(L"Z.defanfx");
    favorites.file(kClef + L" Stěna#VTID4.wafanfx");
    fs::create_directory(favorites.folder() / "Y.wafanfx");

    // A capital extension: exact on Linux; on Windows the file system opens that file under
    // the name, so writing would replace it.
    std::wstring found = L"unchanged";
#ifdef _WIN32
    EXPECT_TRUE(searchForSt(Wall, L"Wall A#VTID1", found));
    EXPECT_EQ(found, favorites.hostPath() + L"Wall A#VTID1.wafanfx");
    const size_t ends = 4;
#else
    EXPECT_FALSE(searchForSt(Wall, L"Wall A#VTID1", found));
    EXPECT_EQ(found, L"unchanged");
    const size_t ends = 5;
#endif
    EXPECT_FALSE(searchForSt(Wall, L"Y", found));  // a folder is no hit
    EXPECT_FALSE(searchForSt(AnyButSlab, L"Z", found));
    EXPECT_FALSE(searchForSt(static_cast<FavoriteKind>(77), L"Z", found));
    EXPECT_TRUE(searchForSt(Slab, L"Z", found));
    EXPECT_EQ(found, favorites.hostPath() + L"Z.defanfx");
    EXPECT_TRUE(searchForSt(AnyButSlab, L"X", found));
    EXPECT_EQ(found, favorites.hostPath() + L"X.dffanfx");
    EXPECT_FALSE(searchForSt(Roof, L"X", found));

    found.clear();
    EXPECT_TRUE(searchForSt(Wall, kClef + L" Stěna#VTID4", found));
    EXPECT_EQ(found, favorites.hostPath() + kClef + L" Stěna#VTID4.wafanfx");
    EXPECT_TRUE(fs::is_regular_file(toFileSystemPath(found)));
    // A name longer than the limit is looked up cut.
    favorites.file(repeat(L'n', 66) + L".bffanfx");
    EXPECT_TRUE(searchForSt(Floor, repeat(L'n', 70), found));

    const std::string dir = WideToUtf8(favorites.hostPath());
    EXPECT_EQ(favorites.temp().count("[message] favDir in searchForSt " + dir), 9u);
    EXPECT_EQ(favorites.temp().count("[message] searchForSt end"), ends);
}

TEST(FavoriteNames, SearchLogsEachEntry) {
    FavoriteFolder favorites("fav-search-log");
    favorites.file(L"a.txt");
    favorites.file(L"b.txt");
    std::wstring found;
    EXPECT_FALSE(searchForSt(Ceiling, L"a", found));
    EXPECT_EQ(favorites.temp().logLines(),
              (std::vector<std::string>{"[message] Let cut to 66 size 1-sized string.", "",
                                        "[message] favDir in searchForSt " + WideToUtf8(favorites.hostPath()),
                                        "[message] searchForSt FOR", "[message] searchForSt FOR",
                                        "[message] searchForSt end"}));
}

TEST(FavoriteNames, DirectoryIsCreatedAndJoinedWithOneSeparator) {
    FavoriteFolder favorites("fav-directory", false);
    const fs::path missing = favorites.folder() / "project";
    allplanhost::State().favoriteProjectPath = fromFileSystemPath(missing);  // no closing separator
    EXPECT_EQ(GetFavoriteDirectory(), fromFileSystemPath(missing));
    EXPECT_TRUE(fs::is_directory(missing));
    std::ofstream(missing / "W.wafanfx") << "x";
    std::wstring found;
    EXPECT_TRUE(searchForSt(Wall, L"W", found));
    EXPECT_EQ(found, fromFileSystemPath(missing) + kSep + L"W.wafanfx");

    // Only one level is created: a missing parent leaves no folder and no hit.
    const fs::path deep = favorites.folder() / "a" / "b";
    allplanhost::State().favoriteProjectPath = fromFileSystemPath(deep) + kSep;
    EXPECT_FALSE(searchForSt(Wall, L"W", found));
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_EQ(favorites.temp().count("[message] Project's fav directory does not exists."), 1u);
}

TEST(FavoriteNames, FavoriteExists) {
    FavoriteFolder favorites("fav-exists");
    for (const wchar_t* f : {L"IC N.sffanfx", L"N.dhfanfx", L"N.defanfx", L"IC1 M.sffanfx", L"M.wafanfx"})
        favorites.file(f);
    const LayerList none, one(1);
    const struct {
        std::wstring name, type;
        bool slab, wall, roof, IC1, ceiling, floor, EC1;
        bool expected;
    } cases[] = {
        {L"N", L"Wall", 0, 1, 0, 1, 0, 0, 1, true},     // "IC N"
        {L"N", L"Wall", 0, 1, 0, 0, 0, 0, 1, false},    // the IC group is empty
        {L"N", L"wall", 0, 1, 0, 1, 0, 0, 1, false},    // case matters
        {L"N", L"Roof", 0, 0, 1, 0, 0, 0, 0, true},     // roof layers only
        {L"N", L"Roof", 0, 0, 0, 0, 1, 0, 0, false},
        {L"N", L"Slab", 1, 0, 0, 0, 0, 0, 0, true},
        {L"N", L"Ceiling", 1, 0, 0, 0, 0, 0, 0, true},
        {L"N", L"Slab", 0, 0, 1, 0, 1, 1, 0, false},
        {L"N", L"Other", 1, 1, 1, 1, 1, 1, 1, false},
        {L"M", L"Wall", 0, 1, 0, 1, 0, 0, 0, true},     // the wall favourite itself
        {L"M", L"Wall", 0, 0, 0, 1, 0, 0, 0, false},    // "IC1 M" is not looked up
    };
    auto g = [&](bool filled) -> const LayerList& { return filled ? one : none; };
    for (const auto& c : cases)
        EXPECT_EQ(favoriteExists(c.name, c.type, g(c.slab), g(c.wall), g(c.roof), g(c.IC1), g(c.ceiling),
                                 g(c.floor), g(c.EC1)),
                  c.expected)
            << WideToUtf8(c.name) << " " << WideToUtf8(c.type);
}

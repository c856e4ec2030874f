// Favourite files in process: template reading, filling the sets and storing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "favoritefile.h"
#include "log.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

std::string utf16(const std::wstring& text, bool little, bool bom) {
    std::string bytes;
    if (bom) bytes += little ? "\xFF\xFE" : "\xFE\xFF";
    for (wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        bytes.push_back(little ? lo : hi);
        bytes.push_back(little ? hi : lo);
    }
    return bytes;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::wstring attribute(int number, const std::wstring& value) {
    return L"<A><IFNR>" + std::to_wstring(number) + L"</IFNR><VALUE>" + value + L"</VALUE></A>";
}

// A template of the given sets, each holding attributes 119, 211 and 508 with value "t".
std::wstring templateText(int sets) {
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<NEM_ATTRIBUTES>";
    for (int i = 0; i < sets; ++i)
        text += L"<NEM_ATTRIB_SET>" + attribute(119, L"t") + attribute(211, L"t") + attribute(508, L"t") +
                L"</NEM_ATTRIB_SET>";
    return text + L"</NEM_ATTRIBUTES>";
}

class FavoriteFile : public ::testing::Test {
protected:
    FavoriteFile() : log_("favoritefile") {}

    FavoriteTree read(const std::wstring& text) {
        const fs::path path = log_.folder() / "template.xml";
        writeBytes(path, utf16(text, true, true));
        FavoriteTree tree;
        EXPECT_TRUE(readFavoriteTemplate(path.string(), tree));
        return tree;
    }
    // The values of the attributes of set i, in document order.
    static std::vector<std::wstring> values(const FavoriteTree& tree, size_t set) {
        std::vector<std::wstring> out;
        for (const auto& s : tree.get_child(L"NEM_ATTRIBUTES")) {
            if (set-- != 0) continue;
            for (const auto& a : s.second) out.push_back(a.second.get<std::wstring>(L"VALUE", L"-"));
            break;
        }
        return out;
    }
    std::wstring favoritePath(const char* name) const { return (log_.folder() / name).wstring(); }

    TempLogFolder log_;
};

}  // namespace

TEST_F(FavoriteFile, TheByteOrderMarkDecidesTheByteOrder) {
    struct Case {
        std::string bytes;
        bool read;
        std::wstring text;
    } cases[] = {
        {utf16(L"<a/>", true, true), true, L"<a/>"},
        {utf16(L"<a/>", false, true), true, L"<a/>"},
        {utf16(L"<a/>", false, false), true, L"<a/>"},
        {utf16(L"<a/>", true, false), true, std::wstring{wchar_t(0x3C00), wchar_t(0x6100), wchar_t(0x2F00), wchar_t(0x3E00)}},
        {"\xFF\xFE<", false, L""},
        {"", true, L""},
    };
    for (const auto& c : cases) {
        std::wstring text = L"unchanged";
        EXPECT_EQ(decodeFavoriteTemplate(c.bytes, text), c.read);
        if (c.read) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST_F(FavoriteFile, ReadingTemplates) {
    const fs::path path = log_.folder() / "t.xml";
    FavoriteTree tree;
    // Big endian with and without the mark.
    for (bool bom : {true, false}) {
        writeBytes(path, utf16(templateText(1), false, bom));
        EXPECT_TRUE(readFavoriteTemplate(path.string(), tree)) << bom;
        EXPECT_EQ(values(tree, 0), (std::vector<std::wstring>{L"t", L"t", L"t"}));
    }
    // Little endian without the mark reads as big endian and does not parse.
    writeBytes(path, utf16(templateText(1), true, false));
    EXPECT_FALSE(readFavoriteTemplate(path.string(), tree));
    writeBytes(path, utf16(L"<NEM_ATTRIBUTES><x></NEM_ATTRIBUTES>", true, true));
    EXPECT_FALSE(readFavoriteTemplate(path.string(), tree));
    EXPECT_EQ(log_.count("[message] Problem to open the file."), 0u);

    EXPECT_FALSE(readFavoriteTemplate((log_.folder() / "missing.xml").string(), tree));
    EXPECT_EQ(log_.count("[message] Problem to open the file."), 1u);

    // Comments stay, texts are not trimmed, the declaration is not kept.
    tree = read(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><NEM_ATTRIBUTES><!--c--><V> x </V></NEM_ATTRIBUTES>");
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.get<std::wstring>(L"NEM_ATTRIBUTES.V"), L" x ");
    EXPECT_EQ(tree.get_child(L"NEM_ATTRIBUTES").front().first, L"<xmlcomment>");
}

TEST_F(FavoriteFile, SetsAreFilledInOrderAndSurplusSetsOrMapsAreLeft) {
    struct Case {
        int sets;
        size_t maps;
    } cases[] = {{3, 2}, {4, 5}, {2, 2}, {1, 0}};
    for (const auto& c : cases) {
        FavoriteTree tree = read(templateText(c.sets));
        std::vector<AttributeMap> maps;
        for (size_t i = 0; i < c.maps; ++i) {
            AttributeMap m{{211, std::to_wstring(i)}, {508, L"m" + std::to_wstring(i)}};
            if (i == 0) m[119] = std::to_wstring(c.maps);
            maps.push_back(m);
        }
        ASSERT_TRUE(FillProperties(tree, maps));
        for (int s = 0; s < c.sets; ++s) {
            const std::wstring n = std::to_wstring(s);
            std::vector<std::wstring> expected{L"t", L"t", L"t"};
            if (static_cast<size_t>(s) < c.maps)
                expected = {s == 0 ? std::to_wstring(c.maps) : L"t", n, L"m" + n};
            EXPECT_EQ(values(tree, s), expected) << c.sets << " sets, " << c.maps << " maps, set " << s;
        }
    }
    EXPECT_EQ(log_.count("[message] Layer no 0."), 3u);
    EXPECT_EQ(log_.count("[message] Layer no 3."), 1u);
    EXPECT_EQ(log_.count("[message] Layer no 4."), 0u);
}

TEST_F(FavoriteFile, ElementNamesAndOtherChildren) {
    // NEM_ATTRIBUTES, IFNR and VALUE in any case; NEM_ATTRIB_SET only exactly so; other
    // children of NEM_ATTRIBUTES are skipped and do not count.
    FavoriteTree tree = read(L"<nem_attributes><HEAD>h</HEAD><nem_attrib_set><a><IFNR>1</IFNR><VALUE>t</VALUE></a>"
                             L"</nem_attrib_set><NEM_ATTRIB_SET><a x=\"1\"><ifnr>1</ifnr><value>t</value></a>"
                             L"</NEM_ATTRIB_SET></nem_attributes>");
    ASSERT_TRUE(FillProperties(tree, {{{1, L"first"}}, {{1, L"second"}}}));
    const auto& attributes = tree.get_child(L"NEM_ATTRIBUTES");
    auto it = attributes.begin();
    EXPECT_EQ(it->second.data(), L"h");
    EXPECT_EQ((++it)->second.get<std::wstring>(L"a.VALUE"), L"t");
    EXPECT_EQ((++it)->second.get<std::wstring>(L"a.VALUE"), L"first");
    EXPECT_EQ(it->second.get<std::wstring>(L"a.<xmlattr>.x"), L"1");

    FavoriteTree none = read(L"<OTHER/>");
    EXPECT_FALSE(FillProperties(none, {{{1, L"x"}}}));
    EXPECT_FALSE(fillFirstAttribSet(none, {{1, L"x"}}));
    FavoriteTree empty = read(L"<NEM_ATTRIBUTES/>");
    EXPECT_FALSE(fillFirstAttribSet(empty, {{1, L"x"}}));
}

TEST_F(FavoriteFile, FillingOneSet) {
    FavoriteTree tree = read(L"<NEM_ATTRIBUTES><NEM_ATTRIB_SET x=\"y\">" + attribute(508, L"t") +
                             L"<B><IFNR>211</IFNR></B><C><IFNR>abc</IFNR><VALUE>t</VALUE></C>" +
                             L"<D><VALUE>t</VALUE></D><E><IFNR>115</IFNR><VALUE>keep</VALUE></E>" +
                             L"<F><IFNR>1311</IFNR><VALUE>1</VALUE><VALUE>2</VALUE></F>" +
                             L"</NEM_ATTRIB_SET></NEM_ATTRIBUTES>");
    auto& set = tree.get_child(L"NEM_ATTRIBUTES.NEM_ATTRIB_SET");
    fillAttribSet(set, {{508, L"A&B"}, {211, L"250"}, {999, L"never"}, {1311, L"first"}});
    EXPECT_EQ(set.get<std::wstring>(L"A.VALUE"), L"A&B");
    // VALUE added as the last child.
    EXPECT_EQ(set.get_child(L"B").back().first, L"VALUE");
    EXPECT_EQ(set.get<std::wstring>(L"B.VALUE"), L"250");
    EXPECT_EQ(set.get<std::wstring>(L"E.VALUE"), L"keep");
    EXPECT_EQ(set.get_child(L"F").size(), 3u);
    EXPECT_EQ(set.get<std::wstring>(L"F.VALUE"), L"first");
    EXPECT_EQ(set.get_child(L"F").back().second.data(), L"2");
    // No number of the map is added, the XML attributes stay.
    EXPECT_EQ(set.count(L"<xmlattr>"), 1u);
    EXPECT_EQ(set.size(), 7u);
    // "abc" and the missing IFNR: the line and each one's keys.
    EXPECT_EQ(log_.count("[message] Tady to hazi."), 2u);
    const auto lines = log_.logLines();
    const std::vector<std::string> expected{"[message] Tady to hazi.", "[message] IFNR", "[message] VALUE",
                                            "[message] Tady to hazi.", "[message] VALUE"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), expected);
}

TEST_F(FavoriteFile, DumpShowsKeysBehindDepthDots) {
    FavoriteTree tree = read(L"<R><A><B><C/></B></A><D/></R>");
    dumpPropertyTree(tree, 1);
    EXPECT_EQ(log_.logLines(), (std::vector<std::string>{"[message] .R", "[message] ..A", "[message] ...B",
                                                         "[message] ....C", "[message] ..D"}));
}

TEST_F(FavoriteFile, StoredBytes) {
    FavoriteTree tree = read(L"<NEM_ATTRIBUTES><NEM_ATTRIB_SET>" + attribute(1, L"t") + attribute(2, L"") +
                             L"</NEM_ATTRIB_SET></NEM_ATTRIBUTES>");
    const std::wstring value{L'A', L'&', L'B', L'<', L'\'', L'"', wchar_t(0x0A0D), wchar_t(0xD83D), wchar_t(0xDE00),
                             L'\x01', L'\x1F', L'\t', wchar_t(0xFFFF), L'Z'};
    fillAttribSet(tree.get_child(L"NEM_ATTRIBUTES.NEM_ATTRIB_SET"), {{1, value}});
    const std::wstring path = favoritePath("X.wafanfx");
    ASSERT_TRUE(storeFavorite(tree, path));

    const std::wstring expectedText =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<NEM_ATTRIBUTES>\r\n\t<NEM_ATTRIB_SET>\r\n"
        L"\t\t<A>\r\n\t\t\t<IFNR>1</IFNR>\r\n\t\t\t<VALUE>A&amp;B&lt;&apos;&quot;" +
        std::wstring{wchar_t(0x0A0D), wchar_t(0xD83D), wchar_t(0xDE00)} +
        L"\tZ</VALUE>\r\n\t\t</A>\r\n\t\t<A>\r\n\t\t\t<IFNR>2</IFNR>\r\n\t\t\t<VALUE/>\r\n\t\t</A>\r\n"
        L"\t</NEM_ATTRIB_SET>\r\n</NEM_ATTRIBUTES>\r\n";
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes, utf16(expectedText, true, false));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x3C\x00\x3F\x00", 4));
    // Only the favourite is left in the folder (and the template and the log).
    EXPECT_EQ(std::distance(fs::directory_iterator(log_.folder()), fs::directory_iterator()), 3);
    EXPECT_EQ(log_.count("[message] storeFavorite function."), 1u);
    EXPECT_EQ(log_.count("[message] Try."), 1u);
    EXPECT_EQ(log_.count("[message] [info] xml_parser::write_xml ok."), 1u);
    EXPECT_EQ(log_.count("[message] It exixts, so we have to remove."), 0u);
}

TEST_F(FavoriteFile, StoringOverAnExistingFavoriteReplacesIt) {
    const std::wstring path = favoritePath("X.dhfanfx");
    writeBytes(path, "old");
    FavoriteTree tree = read(L"<NEM_ATTRIBUTES/>");
    ASSERT_TRUE(storeFavorite(tree, path));
    EXPECT_EQ(fileBytes(path), utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<NEM_ATTRIBUTES/>\r\n", true, false));
    EXPECT_EQ(log_.count("[message] It exixts, so we have to remove."), 1u);
    bool moveLogged = false;
    for (const auto& line : log_.logLines())
        moveLogged |= line.rfind("[message] Move ", 0) == 0 && line.find(" ==> " + WideToUtf8(path)) != std::string::npos;
    EXPECT_TRUE(moveLogged);
}

TEST_F(FavoriteFile, AFailedStoreKeepsTheOldAndLeavesNoTemporaryFile) {
    FavoriteTree tree = read(L"<NEM_ATTRIBUTES/>");
    // The target is a folder holding a file: the rename fails, the folder stays.
    const fs::path blocked = log_.folder() / "Y.wafanfx";
    fs::create_directories(blocked);
    writeBytes(blocked / "inside", "kept");
    EXPECT_FALSE(storeFavorite(tree, blocked.wstring()));
    EXPECT_EQ(fileBytes(blocked / "inside"), "kept");
    EXPECT_EQ(log_.count("[message] It exixts, so we have to remove."), 1u);
    bool renameLogged = false;
    for (const auto& line : log_.logLines()) renameLogged |= line.rfind("[message] Rename could'nt be done errno ", 0) == 0;
    EXPECT_TRUE(renameLogged);
    for (const auto& entry : fs::directory_iterator(log_.folder()))
        EXPECT_EQ(entry.path().filename().string().find("processing"), std::string::npos) << entry.path();

    // A folder that does not exist: nothing is written, the writer's failure in two lines.
    EXPECT_FALSE(storeFavorite(tree, (log_.folder() / "none" / "Z.wafanfx").wstring()));
    EXPECT_FALSE(fs::exists(log_.folder() / "none"));
    const auto lines = log_.logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[message] [error] Writing XML failed!");
    EXPECT_NE(lines.back().find("the temporary file cannot be written"), std::string::npos) << lines.back();
    EXPECT_EQ(log_.count("[message] [info] xml_parser::write_xml ok."), 1u);  // the first store only
}

#ifndef _WIN32
// The temporary file is the store's own, in the favourites folder: a file of the shared
// name in the common application data folder is never touched.
TEST_F(FavoriteFile, TheSharedFolderIsNotUsedForTheTemporaryFile) {
    const fs::path common = log_.folder() / "common";
    fs::create_directories(common);
    writeBytes(common / "Vantrel - processing file.dat", "another user's");
    const std::string previous = platform::environmentVariable("VANTREL_COMMON_DATA_DIR");
    platform::setEnvironmentVariable("VANTREL_COMMON_DATA_DIR", common.string());
    FavoriteTree tree = read(L"<NEM_ATTRIBUTES/>");
    const bool stored = storeFavorite(tree, favoritePath("X.bffanfx"));
    platform::setEnvironmentVariable("VANTREL_COMMON_DATA_DIR", previous);
    EXPECT_TRUE(stored);
    EXPECT_EQ(fileBytes(common / "Vantrel - processing file.dat"), "another user's");
    EXPECT_EQ(std::distance(fs::directory_iterator(common), fs::directory_iterator()), 1);
    bool temporaryInFolder = false;
    for (const auto& line : log_.logLines())
        temporaryInFolder |= line.rfind("[message] Move " + log_.folder().string() + "/Vantrel - processing file ", 0) == 0;
    EXPECT_TRUE(temporaryInFolder);
}
#endif

TEST_F(FavoriteFile, CommonApplicationDataFolderEndsWithASeparator) {
    const std::string folder = commonAppDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), platform::folderSeparator());
#ifndef _WIN32
    const std::string previous = platform::environmentVariable("VANTREL_COMMON_DATA_DIR");
    platform::setEnvironmentVariable("VANTREL_COMMON_DATA_DIR", "/srv/data");
    EXPECT_EQ(commonAppDataFolder(), "/srv/data/");
    platform::setEnvironmentVariable("VANTREL_COMMON_DATA_DIR", "/srv/data/");
    EXPECT_EQ(commonAppDataFolder(), "/srv/data/");
    platform::setEnvironmentVariable("VANTREL_COMMON_DATA_DIR", previous);
#endif
}

// The installation's templates: each reads, has its sets, and a round trip gives one
// element a line without blank lines.
TEST_F(FavoriteFile, InstalledTemplates) {
    struct Case {
        const char* file;
        size_t sets;
        size_t firstSetAttributes;
    } cases[] = {
        {"newone.wafanfx", 10, 22},     {"myRoof.dhfanfx", 5, 19},
        {"myFloor.bffanfx", 10, 32},    {"myCeiling.dffanfx", 10, 32},
        {"myVerticalCovering.sffanfx", 10, 32}, {"mySlab.defanfx", 10, 32},
    };
    for (const auto& c : cases) {
        FavoriteTree tree;
        ASSERT_TRUE(readFavoriteTemplate(std::string(ALLPLAN_TEMPLATE_DIR) + "/" + c.file, tree)) << c.file;
        const auto& attributes = tree.get_child(L"NEM_ATTRIBUTES");
        EXPECT_EQ(attributes.size(), c.sets) << c.file;
        EXPECT_EQ(attributes.count(L"NEM_ATTRIB_SET"), c.sets) << c.file;
        EXPECT_EQ(attributes.front().second.size(), c.firstSetAttributes) << c.file;
        const std::wstring xml = favoriteXml(tree);
        EXPECT_EQ(xml.find(L"\n\n"), std::wstring::npos) << c.file;
        EXPECT_EQ(xml.find(L"\n\t\n"), std::wstring::npos) << c.file;
    }
}

// IFNR is a decimal 32-bit number, blanks around it allowed.
TEST_F(FavoriteFile, AttributeNumbers) {
    struct Case {
        const wchar_t* ifnr;
        bool filled;
    } cases[] = {{L"12", true},  {L" 12\t", true},    {L"+12", true},        {L"012", true},
                 {L"12a", false}, {L"", false},        {L"1 2", false},       {L"-", false},
                 {L"0x0C", false}, {L"2147483659", false}, {L"-2147483636", false}};
    for (const auto& c : cases) {
        FavoriteTree tree = read(L"<S><A><IFNR>" + std::wstring(c.ifnr) + L"</IFNR><VALUE>t</VALUE></A></S>");
        auto& set = tree.get_child(L"S");
        fillAttribSet(set, {{12, L"x"}, {-12, L"x"}});
        EXPECT_EQ(set.get<std::wstring>(L"A.VALUE"), c.filled ? L"x" : L"t") << WideToUtf8(c.ifnr);
    }
    FavoriteTree tree = read(L"<S><A><IFNR>-2147483648</IFNR><VALUE>t</VALUE></A><B><IFNR>2147483647</IFNR></B></S>");
    fillAttribSet(tree.get_child(L"S"), {{INT32_MIN, L"min"}, {INT32_MAX, L"max"}});
    EXPECT_EQ(tree.get<std::wstring>(L"S.A.VALUE"), L"min");
    EXPECT_EQ(tree.get<std::wstring>(L"S.B.VALUE"), L"max");
}

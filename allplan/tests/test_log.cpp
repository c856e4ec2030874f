#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "log.h"
#include "platform/os.h"
#include "testsupport.h"

TEST(AllplanLog, LineFormatsAndAppending) {
    TempLogFolder temp("log-formats");
    const std::string folder = GetTempDirectoryPath();
    EXPECT_EQ(folder, platform::toSystemCodePage(temp.folder().wstring()) + platform::folderSeparator());
    EXPECT_EQ(LogFilePath(), folder + platform::folderSeparator() + "vantrel-allplan-log.txt");
    LogMessage("first");
    LogMessage(std::string("second\n"));
    LogInfo("IDDLE", "communicationautomaton.cpp", 20);
    LogInfo(std::wstring(L"wide"), "a.cpp", 7);
    LogFormat("%s %d", "number", 42);
    const std::vector<std::string> expected = {
        "[message] first",
        "[message] second",
        "",
        "[info] Message: IDDLE, communicationautomaton.cpp:20",
        "[info] Message: wide, a.cpp:7",
        "[message] number 42",
    };
    EXPECT_EQ(temp.logLines(), expected);
#ifdef _WIN32
    EXPECT_EQ(temp.logBytes().substr(0, 17), "[message] first\r\n");  // text mode
#endif
}

TEST(AllplanLog, LongFormatIsCutTo511Characters) {
    TempLogFolder temp("log-cut");
    const std::string text(600, 'x');
    LogFormat("%s", text.c_str());
    ASSERT_EQ(temp.logLines().size(), 1u);
    EXPECT_EQ(temp.logLines()[0], "[message] " + std::string(511, 'x'));
}

TEST(AllplanLog, WideTextIsWrittenAsUtf8) {
    TempLogFolder temp("log-wide");
    LogMessage(std::wstring(L"P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd"));
    EXPECT_EQ(temp.logLines().at(0), "[message] P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD");
}

// The watchdog thread and the host's thread log at the same time: every line stays whole.
TEST(AllplanLog, TwoThreadsWritingAtOnceKeepEveryLine) {
    TempLogFolder temp("log-threads");
    constexpr int kLines = 300;
    auto writer = [](const char* name) {
        for (int i = 0; i < kLines; ++i) LogFormat("%s line %d with some text to make it longer", name, i);
    };
    std::thread a(writer, "alpha");
    std::thread b(writer, "beta");
    a.join();
    b.join();
    const auto lines = temp.logLines();
    ASSERT_EQ(lines.size(), 2u * kLines);
    const std::regex pattern("\\[message\\] (alpha|beta) line [0-9]+ with some text to make it longer");
    int alpha = 0;
    for (const auto& line : lines) {
        ASSERT_TRUE(std::regex_match(line, pattern)) << line;
        alpha += line.find("alpha") != std::string::npos;
    }
    EXPECT_EQ(alpha, kLines);
}

TEST(AllplanLog, MissingFolderDropsTheLine) {
    std::string tmpdir = platform::environmentVariable("TMPDIR");
    std::string tmp = platform::environmentVariable("TMP");
    platform::setEnvironmentVariable("TMPDIR", "/nonexistent-vantrel-folder/");
    platform::setEnvironmentVariable("TMP", "/nonexistent-vantrel-folder/");
    LogMessage("dropped");  // must not stop or crash
    platform::setEnvironmentVariable("TMPDIR", tmpdir);
    platform::setEnvironmentVariable("TMP", tmp);
}

TEST(AllplanText, CzechRoundTrip) {
    const std::string utf8 = "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";  // žluťoučký kůň
    const std::wstring wide = Utf8ToWide(utf8);
    EXPECT_EQ(wide, std::wstring(L"\u017elu\u0165ou\u010dk\u00fd k\u016f\u0148"));
    EXPECT_EQ(wide.size(), 13u);
    EXPECT_EQ(WideToUtf8(wide), utf8);
}

TEST(AllplanText, CharactersBeyond16BitsUseSurrogatePairs) {
    const std::string utf8 = "a\xF0\x9F\x98\x80z";  // U+1F600
    const std::wstring wide = Utf8ToWide(utf8);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(static_cast<uint32_t>(wide[1]), 0xD83Du);
    EXPECT_EQ(static_cast<uint32_t>(wide[2]), 0xDE00u);
    EXPECT_EQ(WideToUtf8(wide), utf8);
}

TEST(AllplanText, InvalidUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"lone continuation", "a\x80" "b"},
        {"cut sequence", "ab\xC5"},
        {"overlong", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond Unicode", "\xF4\x90\x80\x80"},
        {"Latin-2 byte", "ko\xF2"},
    };
    for (const Case& c : cases) {
        std::wstring out = L"unchanged";
        EXPECT_FALSE(DecodeUtf8(c.bytes, out)) << c.name;
        EXPECT_EQ(out, L"unchanged") << c.name;
        EXPECT_THROW(utf8ToWString(c.bytes), InvalidUtf8Text) << c.name;
        EXPECT_NE(Utf8ToWide(c.bytes).find(L'\uFFFD'), std::wstring::npos) << c.name;
    }
    EXPECT_EQ(Utf8ToWide("a\x80" "b"), std::wstring(L"a\uFFFDb"));
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

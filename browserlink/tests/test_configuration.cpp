#include <sstream>

#include <gtest/gtest.h>

#include "browserlink/configuration.h"
#include "platform/os.h"
#include "testsupport.h"

namespace {

Configuration parse(const std::string& text, CaptureSink* sink = nullptr) {
    Configuration configuration;
    std::istringstream in(text);
    ParseConfiguration(in, configuration);
    return configuration;
}

const char* const kBroken = "Error: Broken syntax while parsing config file. Line ";

struct LanguageCase {
    const char* file;
    const char* language;
};

class Language : public testing::TestWithParam<LanguageCase> {};

TEST_P(Language, FromFile) {
    BoundSink bound;
    EXPECT_EQ(GetLanguage(parse(GetParam().file)), GetParam().language) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(Cases, Language, testing::Values(
    LanguageCase{"", "cs"},
    LanguageCase{"Language = en\n", "en"},
    LanguageCase{"Language = en,cs\n", "cs"},
    LanguageCase{"Language = en\nLanguage = cs\n", "cs"},
    LanguageCase{"Language = EN\n", "cs"},
    LanguageCase{"Language = en and more words\n", "en"},
    LanguageCase{"Language = en\r\n\r\n", "en"},
    LanguageCase{"Language\t=\ten\n", "en"},
    LanguageCase{"Language=en\n", "cs"},
    LanguageCase{"Language = en\nLanguage=cs\nLanguage = cs\n", "en"},
    LanguageCase{"\xEF\xBB\xBFLanguage = en\n", "cs"},
    LanguageCase{"# Language = en\n", "cs"}));

TEST(Configuration, BrokenLineIsLoggedWithItsTextAndEndsReading) {
    BoundSink bound;
    Configuration c = parse("Language = en\nResourceNo=32500\nResourceNo = 32501\n");
    EXPECT_TRUE(ConfigHas(c, "Language", "en"));
    EXPECT_FALSE(ConfigHas(c, "ResourceNo", "32501"));
    EXPECT_EQ(bound.sink.texts(), std::vector<std::string>{std::string(kBroken) + "ResourceNo=32500."});
}

TEST(Configuration, BlankThenHashIsABrokenKeyLine) {
    BoundSink bound;
    Configuration c = parse(" # comment\nLanguage = en\n");
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(bound.sink.texts(), std::vector<std::string>{std::string(kBroken) + " # comment."});
}

TEST(Configuration, ValueListsSplitAtEveryCommaAndMerge) {
    BoundSink bound;
    Configuration c = parse("ResourceNo = 32500,,32522,\nResourceNo = 32501\n\r\n#x\n");
    EXPECT_EQ(c.at("ResourceNo"), (std::set<std::string>{"", "32500", "32501", "32522"}));
    EXPECT_TRUE(ConfigHas(c, "ResourceNo", ""));
    EXPECT_FALSE(ConfigHas(c, "resourceno", "32500"));
    EXPECT_FALSE(ConfigHas(c, "Missing", "x"));
    EXPECT_TRUE(bound.sink.texts().empty());
}

TEST(Configuration, MissingFileIsEmptyWithoutMessage) {
    BoundSink bound;
    EXPECT_TRUE(LoadConfiguration("/no/such/folder/configuration-21.dat").empty());
    EXPECT_TRUE(bound.sink.lines().empty());
}

TEST(Configuration, FileNameFollowsTheDeliverable) {
    TempInstall install;
    {
        BoundSink bound("allplan-conf", 2020);
        EXPECT_EQ(ConfigurationFilePath(), install.path(std::string("allplan-conf") +
                                                        platform::folderSeparator() +
                                                        "configuration-2020.dat"));
    }
    BoundSink bound("ac-conf", 20);
    install.write("ac-conf/configuration-20.dat", "Language = en\n");
    EXPECT_TRUE(ConfigHas(LoadConfiguration(ConfigurationFilePath()), "Language", "en"));
}

}  // namespace

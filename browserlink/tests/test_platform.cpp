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

}  // namespace

// What only the ArchiCAD 20 build has: the 8-bit environment record and the text pass that
// re-decodes through the host's conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "BuildVersion.h"
#include "HostText.h"
#include "addontest.h"

namespace {

using actest::AddOnTest;

class EnvironmentRecord : public AddOnTest {
protected:
    // The record as a host may hand it: every byte of the texts already set.
    static API_EnvirParams handed(Int32 recordVersion) {
        API_EnvirParams envir;
        std::memset(&envir, 'Z', sizeof envir);
        envir.recordVersion = recordVersion;
        envir.mainVersion = 20;
        return envir;
    }
    // Text index of resource 31000 as 8-bit text with the default character code.
    static std::string resourceText(short index) {
        GS::UniString text;
        EXPECT_TRUE(RSGetIndString(&text, 31000, index, ACAPI_GetOwnResModule()));
        return text.ToCStr(CC_Default).Get();
    }
};

TEST_F(EnvironmentRecord, WritesTheNameAndDescriptionAs8BitText) {
    API_EnvirParams envir = handed(1);
    EXPECT_EQ(CheckEnvironment(&envir), APIAddon_Normal);
    // No configuration file here: the Czech resource 31000, in the host's Windows-1250.
    EXPECT_STREQ(envir.addOnName, "VANTREL BIM Plug-in");
    EXPECT_EQ(std::string(envir.addOnDescription), resourceText(2));
    EXPECT_EQ(achost::hostBytesToUtf8(envir.addOnDescription).rfind("Doplněk umožňuje projektantům", 0), 0u);
    EXPECT_EQ(envir.mainVersion, 20);
}

TEST_F(EnvironmentRecord, AnotherRecordVersionWritesNothing) {
    for (const Int32 version : {0, 2, -1}) {
        API_EnvirParams envir = handed(version);
        const API_EnvirParams before = envir;
        EXPECT_EQ(CheckEnvironment(&envir), APIAddon_DontRegister) << version;
        EXPECT_EQ(std::memcmp(&envir, &before, sizeof envir), 0) << version;
    }
}

TEST(CopyToCBuffer, CutsToTheBufferAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'Z', sizeof buffer);
    CopyToCBuffer(buffer, 5, GS::UniString("VANTREL", CC_UTF8));
    EXPECT_STREQ(buffer, "VANT");
    EXPECT_EQ(buffer[5], 'Z');  // nothing past the size
    CopyToCBuffer(buffer, 1, GS::UniString("VANTREL", CC_UTF8));
    EXPECT_STREQ(buffer, "");
    CopyToCBuffer(buffer, 0, GS::UniString("VANTREL", CC_UTF8));
    EXPECT_STREQ(buffer, "");
    CopyToCBuffer(buffer, sizeof buffer, GS::UniString("Zeď", CC_UTF8));
    EXPECT_STREQ(buffer, "Ze\xEF");  // Windows-1250, the host's default
}

TEST_F(AddOnTest, RedecodingAsksTheHostsTwoConversions) {
    // The page's "Omítka" read as Windows-1250: seven characters, seven bytes.
    const GS::UniString text("Om\xC3\xADtka", CC_Default);
    ASSERT_EQ(text.GetLength(), 7u);
    EXPECT_EQ(achost::toUtf8(ToUniString(text)), "Omítka");
    ASSERT_EQ(model.conversions.size(), 2u);
    const achost::CharConversion& decode = model.conversions[0];
    EXPECT_TRUE(decode.toUnicode);
    EXPECT_EQ(decode.code, static_cast<GSCharCode>(99));
    EXPECT_EQ(decode.sourceLength, 7);
    EXPECT_EQ(decode.destinationSize, 7 + 7);
    EXPECT_EQ(decode.written, 6);
    const achost::CharConversion& encode = model.conversions[1];
    EXPECT_FALSE(encode.toUnicode);
    EXPECT_EQ(encode.code, static_cast<GSCharCode>(12));
    EXPECT_EQ(encode.sourceLength, 6);
    EXPECT_EQ(encode.destinationSize, 7 + 7);
    EXPECT_EQ(encode.written, 6);
}

TEST_F(AddOnTest, RedecodingOfAnEmptyTextGetsSevenUnits) {
    EXPECT_TRUE(ToUniString(GS::UniString()).IsEmpty());
    ASSERT_EQ(model.conversions.size(), 2u);
    EXPECT_EQ(model.conversions[0].sourceLength, 0);
    EXPECT_EQ(model.conversions[0].destinationSize, 7);
    EXPECT_EQ(model.conversions[1].sourceLength, 0);
    EXPECT_EQ(model.conversions[1].destinationSize, 7);
}

TEST_F(AddOnTest, RedecodingNeverReadsPastThe8BitText) {
    // Characters outside the basic plane: two units each, one "?" byte in Windows-1250.
    const GS::UniString text("a\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "b", CC_UTF8);
    const size_t bytes = std::strlen(text.ToCStr(CC_Default).Get());
    ASSERT_EQ(text.GetLength(), 6u);
    EXPECT_EQ(achost::toUtf8(ToUniString(text)), std::string(text.ToCStr(CC_Default).Get()));
    ASSERT_EQ(model.conversions.size(), 2u);
    EXPECT_EQ(model.conversions[0].sourceLength, static_cast<Int32>(std::min<size_t>(bytes, 6)));
    EXPECT_EQ(model.conversions[0].destinationSize, 6 + 7);
}

}  // namespace

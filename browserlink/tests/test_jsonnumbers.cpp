#include <limits>

#include <gtest/gtest.h>

#include "browserlink/jsonnumbers.h"

namespace {

rapidjson::Document json(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

constexpr double kUnchanged = -777.0;

struct NumberCase {
    const char* json;
    bool asDouble;
    double doubleValue;
    bool asInt;
    int32_t intValue;
    bool asUint;
    uint32_t uintValue;
};

class Readers : public testing::TestWithParam<NumberCase> {};

TEST_P(Readers, AcceptOrLeaveUnchanged) {
    const NumberCase& c = GetParam();
    rapidjson::Document d = json(c.json);
    double dv = kUnchanged;
    int32_t iv = -777;
    uint32_t uv = 777;
    EXPECT_EQ(getJsonDouble(d, dv), c.asDouble) << c.json;
    EXPECT_EQ(dv, c.asDouble ? c.doubleValue : kUnchanged) << c.json;
    EXPECT_EQ(getJsonInt(d, iv), c.asInt) << c.json;
    EXPECT_EQ(iv, c.asInt ? c.intValue : -777) << c.json;
    EXPECT_EQ(getJsonUint(d, uv), c.asUint) << c.json;
    EXPECT_EQ(uv, c.asUint ? c.uintValue : 777u) << c.json;
}

INSTANTIATE_TEST_SUITE_P(Cases, Readers, testing::Values(
    NumberCase{"3", true, 3, true, 3, true, 3},
    NumberCase{"3.5", true, 3.5, false, 0, false, 0},
    NumberCase{"3.0", true, 3.0, false, 0, false, 0},
    NumberCase{"-2", true, -2, true, -2, false, 0},
    NumberCase{"-1", true, -1, true, -1, false, 0},
    NumberCase{"1e3", true, 1000, false, 0, false, 0},
    NumberCase{"2147483648", true, 2147483648.0, false, 0, true, 2147483648u},
    NumberCase{"4294967296", true, 4294967296.0, false, 0, false, 0},
    NumberCase{"\"2.5\"", true, 2.5, true, 2, true, 2},
    NumberCase{"\"7\"", true, 7, true, 7, true, 7},
    NumberCase{"\"3.0\"", true, 3, true, 3, true, 3},
    NumberCase{"\"12abc\"", true, 12, true, 12, true, 12},
    NumberCase{"\"  42\"", true, 42, true, 42, true, 42},
    NumberCase{"\"-1\"", true, -1, true, -1, true, 4294967295u},
    NumberCase{"\"+5\"", true, 5, true, 5, true, 5},
    NumberCase{"\"-2147483648\"", true, -2147483648.0, true, std::numeric_limits<int32_t>::min(), true, 2147483648u},
    NumberCase{"\"2147483648\"", true, 2147483648.0, false, 0, true, 2147483648u},
    NumberCase{"\"99999999999999999999\"", true, 1e20, false, 0, false, 0},
    NumberCase{"\"4294967295\"", true, 4294967295.0, false, 0, true, 4294967295u},
    NumberCase{"\"4294967296\"", true, 4294967296.0, false, 0, false, 0},
    NumberCase{"\"-4294967295\"", true, -4294967295.0, false, 0, true, 1u},
    NumberCase{"\"-4294967296\"", true, -4294967296.0, false, 0, false, 0},
    NumberCase{"\"nan\"", false, 0, false, 0, false, 0},
    NumberCase{"\"inf\"", false, 0, false, 0, false, 0},
    NumberCase{"\"1e999\"", false, 0, true, 1, true, 1},
    NumberCase{"\"\"", false, 0, false, 0, false, 0},
    NumberCase{"\"abc\"", false, 0, false, 0, false, 0},
    NumberCase{"\"-\"", false, 0, false, 0, false, 0},
    NumberCase{"true", false, 0, false, 0, false, 0},
    NumberCase{"null", false, 0, false, 0, false, 0},
    NumberCase{"[1]", false, 0, false, 0, false, 0},
    NumberCase{"{\"a\":1}", false, 0, false, 0, false, 0}));

struct HexCase {
    const char* json;
    bool read;
    uint32_t color;
};

class HexColor : public testing::TestWithParam<HexCase> {};

TEST_P(HexColor, ReadsOrLeavesUnchanged) {
    const HexCase& c = GetParam();
    rapidjson::Document d = json(c.json);
    uint32_t color = 777;
    EXPECT_EQ(getJsonHexColor(d, color), c.read) << c.json;
    EXPECT_EQ(color, c.read ? c.color : 777u) << c.json;
}

INSTANTIATE_TEST_SUITE_P(Cases, HexColor, testing::Values(
    HexCase{"\"#FF8000\"", true, 0xFF8000},
    HexCase{"\"#ff4000\"", true, 0xFF4000},
    HexCase{"\"#fff\"", true, 0xFFF},
    HexCase{"\"#1FF8000\"", true, 0x1FF8000},
    HexCase{"\"#0x80\"", true, 0x80},
    HexCase{"\"#0x\"", true, 0},
    HexCase{"\"# 80zz\"", true, 0x80},
    HexCase{"\"#-1\"", true, 0xFFFFFFFF},
    HexCase{"\"#123456789ABCDEF0123\"", true, 0xFFFFFFFF},
    HexCase{"\"FF8000\"", false, 0},
    HexCase{"\"#\"", false, 0},
    HexCase{"\"#zz\"", false, 0},
    HexCase{"\"\"", false, 0},
    HexCase{"16744448", false, 0},
    HexCase{"null", false, 0}));

TEST(Hex64, SaturatesAndWraps) {
    uint64_t v = 5;
    EXPECT_TRUE(scanHex64("AA55AA55AA55AA55", v));
    EXPECT_EQ(v, 0xAA55AA55AA55AA55u);
    EXPECT_TRUE(scanHex64("1AA55AA55AA55AA55", v));
    EXPECT_EQ(v, UINT64_MAX);
    EXPECT_TRUE(scanHex64("-2", v));
    EXPECT_EQ(v, UINT64_MAX - 1);
    v = 5;
    EXPECT_FALSE(scanHex64("xyz", v));
    EXPECT_EQ(v, 5u);
}

}  // namespace

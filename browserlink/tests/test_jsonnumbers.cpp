#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "browserlink/filenames.h"
#include "browserlink/jsonnumbers.h"
#include "testsupport.h"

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

// A name holding a NUL anywhere is refused with one line naming the field; every other
// string passes, and so does a value that is no string (the handlers test kinds themselves).
TEST(NameText, ANulAnywhereIsRefusedWithTheField) {
    const struct {
        std::string bytes;
        bool passes;
    } kCases[] = {
        {std::string("Cihla\0X", 7), false}, {std::string("\0", 1), false}, {std::string("X\0", 2), false},
        {"Cihla", true},                     {"", true},
    };
    for (const auto& c : kCases) {
        BoundSink bound;
        const rapidjson::Value text(rapidjson::StringRef(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(CheckNameHoldsNoNul(text, "\"data\".\"nazev\""), c.passes) << c.bytes.size();
        EXPECT_EQ(bound.sink.texts(), c.passes ? std::vector<std::string>{}
                                               : std::vector<std::string>{
                                                     "Error: The name \"data\".\"nazev\" holds a NUL character."});
    }
    BoundSink bound;
    EXPECT_TRUE(CheckNameHoldsNoNul(rapidjson::Value(5), "x"));
    EXPECT_TRUE(bound.sink.texts().empty());
}

// The copy is deep and equal to its source (one nested a million levels deep: the
// automaton's frame test).
TEST(CopyJson, DeepCopyOfEveryKind) {
    rapidjson::Document source = json(R"({"a":[1,-2,3.5,"t",true,false,null,{"b":{}},[],-9000000000,18000000000000000000],)"
                                      R"("c":"x\u0000y","d":{"e":[[]]}})");
    rapidjson::Document copy;
    copy.SetInt(7);  // replaced
    CopyJsonDocument(source, copy);
    EXPECT_TRUE(copy == source);
    source["a"].PushBack(4, source.GetAllocator());
    source["c"].SetString("changed", source.GetAllocator());
    EXPECT_EQ(copy["a"].Size(), 11u);
    EXPECT_EQ(copy["c"].GetStringLength(), 3u);
    EXPECT_TRUE(copy["a"][9].IsInt64() && copy["a"][10].IsUint64() && copy["a"][2].IsDouble());
}

// The one rule of both hosts' file names: Windows devices before the first dot, any case,
// blanks at the end of the stem dropped, the superscript ports included.
TEST(DeviceNames, OneRuleForBothHosts) {
    const struct {
        const char* name;
        bool reserved;
    } kCases[] = {
        {"CON", true},          {"con.txt", true},          {"Nul .wafanfx", true},   {"aux.a.b", true},
        {"PRN", true},          {"COM1", true},             {"lpt9.gsm", true},       {"COM\xC2\xB9", true},
        {"lpt\xC2\xB2.x", true}, {"Com\xC2\xB3", true},       {"COM0", false},          {"COM10", false},
        {"LPT\xC2\xB4", false},  {"CONSOLE", false},         {" CON", false},          {"CON_", false},
        {"", false},            {"Stěna#VTID1", false},     {"x.CON", false},         {"COM\xC2", false},
    };
    for (const auto& c : kCases) EXPECT_EQ(IsReservedDeviceName(c.name), c.reserved) << c.name;
}

}  // namespace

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

}  // namespace

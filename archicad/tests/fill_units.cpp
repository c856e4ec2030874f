// Fills from their JSON definition and the fill dump, against the simulated host's function
// table in this process: member kinds, vector and symbol blocks as the host holds them,
// definitions that do not fit their counts, and the dump read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "FillDefinition.h"
#include "acapi/hosttable.h"
#include "browserlink/settings.h"
#include "hostmodel.h"
#include "modeltest.h"
#include "platform/os.h"

namespace {

using achost::HostAttribute;
using rapidjson::Document;

class FillTest : public actest::ModelTest {
protected:
    bool create(const std::string& definition) {
        Document d;
        d.Parse(definition.c_str());
        EXPECT_FALSE(d.HasParseError()) << definition;
        return CreateFill(d);
    }
    bool create(const Document& d) { return CreateFill(d); }

    std::vector<HostAttribute>& fills() { return list(API_FilltypeID); }
};

const char* const kVector = R"({
  "subtype": 0, "name": "Šrafa", "flags": 5, "bitPattern": "8142241818244281",
  "hXSpac": 0.5, "hYSpac": 0.25, "hAngle": 90, "linNumb": 2, "percent": 0.3,
  "textureStatus": 1, "textureXSize": 1.5, "textureYSize": 2.5, "textureRotAng": 0.1,
  "noLineParts": 4,
  "lines": [
    {"lFreq": 1, "lDir": 0.7, "lOffsetLine": 0.1, "lOffsetX": 0.2, "lOffsetY": 0.3,
     "lPartNumb": 2, "lPartOffs": 0, "parts": [[0, 0.5], [1, 0.25]]},
    {"lFreq": 2, "lDir": 1.2, "lOffsetLine": 0, "lOffsetX": 0, "lOffsetY": 0,
     "lPartNumb": 2, "lPartOffs": 2, "parts": [[2, 1.5], [3, 0.125]]}
  ]})";

const char* const kSymbol = R"({
  "subtype": 1, "name": "Symbol", "flags": 0, "bitPattern": "ff", "hXSpac": 1, "hYSpac": 2,
  "hAngle": 45, "linNumb": 1, "hotNumb": 2, "arcNumb": 1, "filNumb": 2, "percent": 0,
  "textureStatus": 0, "textureXSize": 0, "textureYSize": 0, "textureRotAng": 0,
  "hotspots": [{"x": 1, "y": 2}, {"x": 3, "y": 4}],
  "lineItems": [{"begCX": 0, "begCY": 0, "endCX": 1, "endCY": 1}],
  "arcs": [{"begCX": 1, "begCY": 0, "origCX": 0, "origCY": 0, "angle": 1.5}],
  "noCoords": 8, "noSubPolys": 4, "noPolyArcs": 1,
  "fills": [
    {"nCoords": 4, "nSubPolys": 1, "nArcs": 1,
     "coords": [{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}, {"x": 0, "y": 0}],
     "subPolys": [{"SubPolys": 0}, {"SubPolys": 5}],
     "subArcs": [{"begIndex": 0, "endIndex": 1, "arcAngle": 0.5}]},
    {"nCoords": 2, "nSubPolys": 1, "nArcs": 0,
     "coords": [{"x": 5, "y": 5}, {"x": 6, "y": 5}, {"x": 5, "y": 6}],
     "subPolys": [{"SubPolys": 0}, {"SubPolys": 3}],
     "subArcs": []}
  ],
  "C1X": 0.5, "C1Y": 0.5, "C2X": 1.5, "C2Y": 2.5})";

// Sets the member at pointer to the JSON value, copied into the document.
void setJson(Document& d, const char* pointer, const char* json) {
    Document value;
    value.Parse(json);
    rapidjson::Value copy(value, d.GetAllocator());
    rapidjson::Pointer(pointer).Set(d, copy, d.GetAllocator());
}

// ---- member kinds -----------------------------------------------------------------------------

struct KindCase {
    const char* kind;
    const char* value;
    bool passes;
};

class MemberKinds : public FillTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MemberKinds, AreTheDocumentsTests) {
    const KindCase& c = GetParam();
    Document d;
    d.Parse((std::string("{\"m\": ") + c.value + "}").c_str());
    ASSERT_TRUE(d.IsObject()) << c.value;
    const RequiredMember members[] = {{"m", c.kind}};
    EXPECT_EQ(CheckRequiredMembers(d, members), c.passes) << c.kind << " " << c.value;
    EXPECT_EQ(debug(), c.passes ? std::string()
                                : std::string("Error: Property m does not meet the need of being ") + c.kind + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Fill, MemberKinds,
    ::testing::Values(KindCase{"string", "\"x\"", true}, KindCase{"string", "1", false},
                      KindCase{"bool", "false", true}, KindCase{"bool", "0", false},
                      KindCase{"int", "-2147483648", true}, KindCase{"int", "2147483648", false},
                      KindCase{"int", "1.5", false}, KindCase{"int", "1.0", false},
                      KindCase{"uint", "4294967295", true}, KindCase{"uint", "-1", false},
                      KindCase{"double", "0.0", true}, KindCase{"double", "1e3", true},
                      KindCase{"double", "0", false}, KindCase{"float", "3.0e38", true},
                      KindCase{"float", "3.5e38", false}, KindCase{"float", "2", false},
                      KindCase{"number", "2", true}, KindCase{"number", "2.5", true},
                      KindCase{"number", "\"2\"", false}, KindCase{"object", "{}", true},
                      KindCase{"object", "[]", false}, KindCase{"array", "[]", true},
                      KindCase{"array", "null", false}, KindCase{"anything", "null", true}));

TEST_F(FillTest, CheckerLogsTheFirstMissingMember) {
    Document d;
    d.Parse(R"({"a": 1})");
    const RequiredMember members[] = {{"a", "int"}, {"b", "string"}, {"c", "string"}};
    EXPECT_FALSE(CheckRequiredMembers(d, members));
    EXPECT_EQ(debug(), "Missing required attrib: b\n");
    EXPECT_TRUE(CheckRequiredMembers(d, members, 0));
    Document list;
    list.Parse("[1]");
    EXPECT_FALSE(CheckRequiredMembers(list, members, 0));
    EXPECT_EQ(debug(), "Missing required attrib: b\n");
}

// ---- vector fills -----------------------------------------------------------------------------

TEST_F(FillTest, VectorFillReachesTheHostWithItsLinesAndParts) {
    model.defaultCode = actest::kIntactCode;
    ASSERT_TRUE(create(kVector));
    ASSERT_EQ(fills().size(), 1u);
    const HostAttribute& a = fills()[0];
    EXPECT_EQ(a.name, "Šrafa");
    EXPECT_EQ(a.record.header.flags, 5);
    const API_FilltypeType& f = a.record.filltype;
    EXPECT_EQ(f.subType, APIFill_Vector);
    EXPECT_EQ(f.bitPattern, 0x8142241818244281ull);
    EXPECT_EQ(f.hAngle, 1.5707963267948966);
    EXPECT_EQ(f.hXSpac, 0.5);
    EXPECT_EQ(f.linNumb, 2);
    EXPECT_EQ(f.percent, 0.3);
    EXPECT_EQ(f.textureStatus, 1);
    EXPECT_EQ(f.textureRotAng, 0.1);
    const auto lines = block<API_FillLine>(a, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].lFreq, 2);
    EXPECT_EQ(lines[1].lDir, 1.2);  // not converted
    EXPECT_EQ(lines[0].lOffset.y, 0.3);
    EXPECT_EQ(lines[1].lPartNumb, 2);
    EXPECT_EQ(lines[1].lPartOffs, 2);
    EXPECT_EQ(block<double>(a, 1), (std::vector<double>{0.5, 0.25, 1.5, 0.125}));
    EXPECT_EQ(achost::hostBytesToUtf8(debug()), "CreateFill \"Šrafa\".\nFill_Vector\n\nOK\n");
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(FillTest, BitPatternTextsHaveADefinedValue) {
    const struct {
        const char* text;
        UInt64 value;
    } cases[] = {{"zz", 0}, {"", 0}, {"0x1F", 0x1f}, {" 12", 0x12}, {"Ab9q", 0xab9},
                 {"fedcba98765432100", 0xffffffffffffffffull}, {"ffffffffffffffff", 0xffffffffffffffffull}};
    for (const auto& c : cases) {
        fills().clear();
        Document d;
        d.Parse(kVector);
        d["bitPattern"].SetString(c.text, d.GetAllocator());
        ASSERT_TRUE(create(d)) << c.text;
        EXPECT_EQ(fills()[0].record.filltype.bitPattern, c.value) << c.text;
    }
}

TEST_F(FillTest, PartsOfALineWithoutPartsAreNotRead) {
    Document d;
    d.Parse(kVector);
    rapidjson::Pointer("/lines/0/lPartNumb").Set(d, 0);
    rapidjson::Pointer("/lines/0/parts/0/0").Set(d, "2");  // malformed, but not read
    setJson(d, "/lines/1/parts/0", "[2, 1.5, \"more\"]");
    ASSERT_TRUE(create(d));
    EXPECT_EQ(block<double>(fills()[0], 1), (std::vector<double>{0, 0, 1.5, 0.125}));
}

TEST_F(FillTest, AMalformedPartFailsWithoutALine) {
    for (const char* part : {"[\"2\", 1.5]", "[2]", "2", "[2, \"1.5\"]", "[2.0, 1.5]"}) {
        model.appendDebug("");
        Document d;
        d.Parse(kVector);
        setJson(d, "/lines/1/parts/0", part);
        const std::string before = debug();
        EXPECT_FALSE(create(d)) << part;
        EXPECT_EQ(debug().substr(before.size()),
                  "CreateFill \"" + actest::HostBytesOf(model, "Šrafa") + "\".\nFill_Vector\n") << part;
    }
    EXPECT_TRUE(fills().empty());
    EXPECT_EQ(model.liveHandles(), 0u);
}

// ---- symbol fills -------------------------------------------------------------------------------

TEST_F(FillTest, SymbolFillReachesTheHostWithEveryBlock) {
    ASSERT_TRUE(create(kSymbol));
    const HostAttribute& a = fills()[0];
    const API_FilltypeType& f = a.record.filltype;
    EXPECT_EQ(f.subType, APIFill_Symbol);
    EXPECT_EQ(f.bitPattern, 0xffu);
    EXPECT_DOUBLE_EQ(f.hAngle, 0.7853981633974483);
    EXPECT_EQ((std::vector<Int32>{f.linNumb, f.hotNumb, f.arcNumb, f.filNumb}), (std::vector<Int32>{1, 2, 1, 2}));
    EXPECT_EQ((std::vector<double>{f.c1.x, f.c1.y, f.c2.x, f.c2.y}), (std::vector<double>{0.5, 0.5, 1.5, 2.5}));
    const auto hotspots = block<API_Coord>(a, 2);
    ASSERT_EQ(hotspots.size(), 2u);
    EXPECT_EQ(hotspots[1].y, 4);
    const auto lines = block<API_SFill_Line>(a, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].c2.x, 1);
    const auto arcs = block<API_SFill_Arc>(a, 4);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].begC.x, 1);
    EXPECT_EQ(arcs[0].angle, 1.5);
    const auto solids = block<API_SFill_SolidFill>(a, 5);
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0].nCoords, 4);
    EXPECT_EQ(solids[1].nCoords, 2);
    // The items' entries follow one another in the shared blocks: 0 to 4, then 5 to 7.
    const auto coords = block<API_Coord>(a, 6);
    ASSERT_EQ(coords.size(), 8u);
    EXPECT_EQ(coords[4].x, 0);
    EXPECT_EQ(coords[5].x, 5);
    EXPECT_EQ(coords[7].y, 6);
    EXPECT_EQ(block<Int32>(a, 7), (std::vector<Int32>{0, 5, 0, 3}));
    const auto polyArcs = block<API_PolyArc>(a, 8);
    ASSERT_EQ(polyArcs.size(), 1u);
    EXPECT_EQ(polyArcs[0].endIndex, 1);
    EXPECT_EQ(polyArcs[0].arcAngle, 0.5);
    EXPECT_EQ(debug(), "CreateFill \"Symbol\".\nFillSymbol\n\nOK\n");
    EXPECT_EQ(model.liveHandles(), 0u);
}

// ---- definitions that are refused -------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const char* base;     // kVector or kSymbol
    const char* pointer;  // the member changed ("" for none)
    const char* value;    // its new value as JSON; nullptr removes it
    const char* line;     // the last line logged, "" for none of its own
};

class Refusals : public FillTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, CreateNothingAndFreeEveryBlock) {
    const RefusalCase& c = GetParam();
    model.defaultCode = actest::kIntactCode;
    Document d;
    d.Parse(c.base);
    if (c.value == nullptr) {
        rapidjson::Pointer(c.pointer).Erase(d);
    } else if (*c.pointer != '\0') {
        setJson(d, c.pointer, c.value);
    }
    EXPECT_FALSE(create(d));
    EXPECT_TRUE(fills().empty());
    EXPECT_EQ(model.liveHandles(), 0u);
    const std::string text = debug();
    const size_t last = text.rfind('\n', text.size() - 2);
    const std::string lastLine = text.substr(last == std::string::npos ? 0 : last + 1);
    if (*c.line != '\0') {
        EXPECT_EQ(achost::hostBytesToUtf8(lastLine), std::string(c.line) + "\n") << text;
    }
}

const std::string kLongName = "\"" + std::string(256, 'x') + "\"";
const char* const kLong = kLongName.c_str();

INSTANTIATE_TEST_SUITE_P(
    Fill, Refusals,
    ::testing::Values(
        RefusalCase{"NoName", kVector, "/name", nullptr, "Missing required attrib: name"},
        RefusalCase{"NegativeSubtype", kVector, "/subtype", "-1",
                    "Error: Property subtype does not meet the need of being uint"},
        RefusalCase{"FractionalFlags", kVector, "/flags", "1.5", "Error: Property flags does not meet the need of being int"},
        RefusalCase{"Solid", kVector, "/subtype", "2", "FillSolid"},
        RefusalCase{"Empty", kVector, "/subtype", "3", "FillEmpty"},
        RefusalCase{"LinearGradient", kVector, "/subtype", "4", "FillLinearGradient"},
        RefusalCase{"RadialGradient", kVector, "/subtype", "5", "FillRadialGradient"},
        RefusalCase{"Image", kVector, "/subtype", "6", "FillImage"},
        RefusalCase{"UnknownSubtype", kVector, "/subtype", "9", "CreateFill \"Šrafa\"."},
        RefusalCase{"LineNoObject", kVector, "/lines/1", "[]", "Fill_Vector"},
        RefusalCase{"LineWithoutParts", kVector, "/lines/1/parts", nullptr, "Missing required attrib: parts"},
        RefusalCase{"OverLongName", kVector, "/name", kLong, "The name is too long for the host: 256 bytes (at most 255)."},
        RefusalCase{"MoreLinesThanLinNumb", kVector, "/linNumb", "1",
                    "The fill definition does not fit: more \"lines\" than \"linNumb\"."},
        RefusalCase{"NegativeLinNumb", kVector, "/linNumb", "-1",
                    "The fill definition does not fit: more \"lines\" than \"linNumb\"."},
        RefusalCase{"NegativePartCount", kVector, "/noLineParts", "-4",
                    "The fill definition does not fit: \"noLineParts\"."},
        RefusalCase{"HugePartCount", kVector, "/noLineParts", "2000000000",
                    "The fill definition does not fit: \"noLineParts\"."},
        RefusalCase{"PartOffsetOutside", kVector, "/lines/1/lPartOffs", "3",
                    "The fill definition does not fit: a line's parts lie outside the part table."},
        RefusalCase{"NegativePartOffset", kVector, "/lines/1/lPartOffs", "-2",
                    "The fill definition does not fit: a line's parts lie outside the part table."},
        RefusalCase{"NegativePartNumb", kVector, "/lines/1/lPartNumb", "-1",
                    "The fill definition does not fit: a line's parts lie outside the part table."},
        RefusalCase{"PartIndexOutside", kVector, "/lines/1/parts/1/0", "4",
                    "The fill definition does not fit: a part index lies outside the part table."},
        RefusalCase{"NegativePartIndex", kVector, "/lines/1/parts/1/0", "-1",
                    "The fill definition does not fit: a part index lies outside the part table."},
        RefusalCase{"NoC2Y", kSymbol, "/C2Y", nullptr, "Missing required attrib: C2Y"},
        RefusalCase{"NegativeNoCoords", kSymbol, "/noCoords", "-1",
                    "Error: Property noCoords does not meet the need of being uint"},
        RefusalCase{"SubArcAngleWhole", kSymbol, "/fills/0/subArcs/0/arcAngle", "0",
                    "Error: Property arcAngle does not meet the need of being double"},
        RefusalCase{"HotspotNoObject", kSymbol, "/hotspots/1", "[3, 4]", "FillSymbol"},
        RefusalCase{"MoreHotspotsThanHotNumb", kSymbol, "/hotNumb", "1",
                    "The fill definition does not fit: \"hotNumb\"."},
        RefusalCase{"NegativeArcNumb", kSymbol, "/arcNumb", "-3", "The fill definition does not fit: \"arcNumb\"."},
        RefusalCase{"MoreFillsThanFilNumb", kSymbol, "/filNumb", "1", "The fill definition does not fit: \"filNumb\"."},
        RefusalCase{"CoordsBeyondTheirTotal", kSymbol, "/fills/1/coords/3", R"({"x": 7, "y": 7})",
                    "The fill definition does not fit: \"noCoords\"."},
        RefusalCase{"SubPolysBeyondTheirTotal", kSymbol, "/fills/1/subPolys/2", R"({"SubPolys": 1})",
                    "The fill definition does not fit: \"noSubPolys\"."},
        RefusalCase{"ArcsBeyondTheirTotal", kSymbol, "/fills/1/subArcs/0",
                    R"({"begIndex": 0, "endIndex": 1, "arcAngle": 0.25})",
                    "The fill definition does not fit: \"noPolyArcs\"."},
        RefusalCase{"CoordCountBeyondTheTotal", kSymbol, "/noCoords", "7",
                    "The fill definition does not fit: a solid fill's counts go beyond the totals."},
        RefusalCase{"SubPolyCountBeyondTheTotal", kSymbol, "/noSubPolys", "3",
                    "The fill definition does not fit: a solid fill's counts go beyond the totals."},
        RefusalCase{"ArcCountBeyondTheTotal", kSymbol, "/noPolyArcs", "0",
                    "The fill definition does not fit: a solid fill's counts go beyond the totals."},
        RefusalCase{"CountsBeyondTheirTotal", kSymbol, "/fills/1/nCoords", "3",
                    "The fill definition does not fit: a solid fill's counts go beyond the totals."},
        // A solid fill without its item stays cleared: the host reads one coordinate and one end of it.
        RefusalCase{"ClearedSolidFillBeyondTheTotals", kSymbol, "/filNumb", "3",
                    "The fill definition does not fit: a solid fill's counts go beyond the totals."},
        RefusalCase{"NegativeSolidCount", kSymbol, "/fills/1/nSubPolys", "-1",
                    "The fill definition does not fit: a negative count."},
        RefusalCase{"HugeTotal", kSymbol, "/noCoords", "4294967295",
                    "The fill definition does not fit: \"noCoords\"."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(FillTest, SolidFillsBeyondTheItemsAreClearedWithinTheTotals) {
    Document d;
    d.Parse(kSymbol);
    d["filNumb"].SetInt(3);
    d["noCoords"].SetUint(9);
    d["noSubPolys"].SetUint(5);
    ASSERT_TRUE(create(d)) << debug();
    const auto solids = block<API_SFill_SolidFill>(fills()[0], 5);
    ASSERT_EQ(solids.size(), 3u);
    EXPECT_EQ((std::vector<Int32>{solids[2].nCoords, solids[2].nSubPolys, solids[2].nArcs}),
              (std::vector<Int32>{0, 0, 0}));
    EXPECT_EQ(block<API_Coord>(fills()[0], 6).size(), 9u);
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(FillTest, ABlockTheHostCannotGiveRefusesTheDefinition) {
    failing(R"(["BMAllocateHandle"])");
    EXPECT_FALSE(create(kSymbol));
    failing("[]");
    EXPECT_TRUE(fills().empty());
    EXPECT_EQ(model.liveHandles(), 0u);
    EXPECT_NE(debug().find("The fill definition does not fit: no memory for its blocks.\n"), std::string::npos);
}

TEST_F(FillTest, AnExistingNameIsSuccessAndAHostErrorIsNot) {
    load(R"({"fills": [{"name": "Symbol", "subtype": 2}]})");
    EXPECT_TRUE(create(kSymbol));
    EXPECT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0].record.filltype.subType, APIFill_Solid);  // unchanged
    failing(R"(["ACAPI_Attribute_Create fill"])");
    EXPECT_FALSE(create(kVector));
    EXPECT_EQ(debug(), "CreateFill \"Symbol\".\nFillSymbol\n\nOK\nCreateFill \"" + actest::HostBytesOf(model, "Šrafa") +
                           "\".\nFill_Vector\n\nError: " + actest::Pick<std::string>("APIERR_GENERAL", "-2130313215") +
                           "\n");
    EXPECT_EQ(model.liveHandles(), 0u);
}

// ---- the member writers -----------------------------------------------------------------------

TEST(FillWriters, WriteOneMemberPerLine) {
    std::ostringstream out;
    WriteJsonShort(out, "id", -3, false);
    WriteJsonInt(out, "n", 70000, false);
    WriteJsonUInt(out, "u", 4294967295u, false);
    WriteJsonDouble(out, "a", 90.00000000000001, false);
    WriteJsonDouble(out, "b", 1234567.0, false);
    WriteJsonDouble(out, "c", 0.1, false);
    WriteJsonDouble(out, "d", 0, false, true);
    WriteJsonDouble(out, "e", -2, false, true);
    WriteJsonDouble(out, "f", 2.5, false, true);
    WriteJsonDouble(out, "g", std::numeric_limits<double>::quiet_NaN(), false);
    WriteJsonDouble(out, "h", -std::numeric_limits<double>::infinity(), false);
    WriteJsonString(out, "s", GS::UniString("a\"b\\c\n\x01"), true);
    EXPECT_EQ(out.str(),
              "\"id\": -3,\n\"n\": 70000,\n\"u\": 4294967295,\n\"a\": 90,\n\"b\": 1.23457e+06,\n\"c\": 0.1,\n"
              "\"d\": 0.0,\n\"e\": -2.0,\n\"f\": 2.5,\n\"g\": 0,\n\"h\": -1.79769e+308,\n"
              "\"s\": \"a\\\"b\\\\c\\n\\u0001\"\n");
    Document d;
    d.Parse(("{" + out.str() + "}").c_str());
    ASSERT_TRUE(d.IsObject());
    EXPECT_TRUE(d["d"].IsDouble());
    EXPECT_STREQ(d["s"].GetString(), "a\"b\\c\n\x01");
}

// A name holding a NUL would reach the host as the text before it, here an existing fill's
// name that would count as created: refused with one line, before the host is asked.
TEST_F(FillTest, ANameHoldingANulIsRefused) {
    model.defaultCode = actest::kIntactCode;
    load(R"({"fills": [{"name": "Šrafa"}]})");
    Document d;
    d.Parse(kVector);
    setJson(d, "/name", "\"Šrafa\\u0000X\"");
    EXPECT_FALSE(create(d));
    EXPECT_EQ(debug(), "Error: The name \"name\" holds a NUL character.\n");
    EXPECT_EQ(fills().size(), 1u);
}

// ---- the dump and loading it back ------------------------------------------------------------

class FillFileTest : public FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        path = std::filesystem::temp_directory_path() /
               ("vantrel-fills-" + std::to_string(platform::currentProcessId()) + ".json");
        platform::setEnvironmentVariable("VANTREL_FILL_DUMP", path.string());
    }
    void TearDown() override {
        platform::setEnvironmentVariable("VANTREL_FILL_DUMP", "");
        std::filesystem::remove(path);
        FillTest::TearDown();
    }
    std::string file() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    std::filesystem::path path;
};

TEST_F(FillFileTest, DumpIsJsonThatLoadsBackIntoTheSameFills) {
    model.defaultCode = actest::kIntactCode;
    ASSERT_TRUE(create(kVector));
    ASSERT_TRUE(create(kSymbol));
    load(R"({"fills": [{"name": "Plná", "subtype": 2}, {"name": "Obraz", "subtype": 6, "textureName": "cihla.png"},
                      {"name": "Pryč", "subtype": 0, "deleted": true}]})");
    DumpFills();
    const std::string text = file();
    Document dump;
    dump.Parse(text.c_str());
    ASSERT_TRUE(dump.IsArray()) << text;
    ASSERT_EQ(dump.Size(), 4u);
    EXPECT_NE(debug().find("Fill with id 5 failed.\n"), std::string::npos);
    EXPECT_EQ(dump[0]["id"].GetInt(), 1);
    EXPECT_EQ(achost::hostBytesToUtf8(dump[0]["name"].GetString()), "Šrafa");  // in the host's code
    EXPECT_EQ(dump[0]["hAngle"].GetDouble(), 90);
    EXPECT_STREQ(dump[0]["bitPattern"].GetString(), "8142241818244281");
    EXPECT_EQ(dump[0]["noLineParts"].GetInt(), 4);
    EXPECT_EQ(dump[0]["lines"][1]["parts"][1][0].GetInt(), 3);
    EXPECT_EQ(dump[1]["noCoords"].GetUint(), 8u);
    EXPECT_EQ(dump[1]["fills"][1]["coords"][0]["x"].GetDouble(), 5);
    EXPECT_TRUE(dump[1]["fills"][0]["subArcs"][0]["arcAngle"].IsDouble());
    EXPECT_STREQ(dump[2]["_comment"].GetString(), "Solid fill type is not supported yet.");
    EXPECT_STREQ(dump[3]["textureName"].GetString(), "cihla.png");
    EXPECT_EQ(text.substr(0, 6), "[\n{\n\"i");
    EXPECT_EQ(text.substr(text.size() - 3), "}]\n");

    // The project without its fills loads the file: the vector and symbol fills come back.
    const std::vector<HostAttribute> original = fills();
    fills().clear();
    LoadFills();
    std::vector<HostAttribute>& loaded = fills();
    ASSERT_EQ(loaded.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The dumped 8-bit name passes the text pass again.
        EXPECT_EQ(loaded[i].name, actest::HostTextOf(model, achost::utf8ToHostBytes(original[i].name)));
        EXPECT_EQ(loaded[i].blocks, original[i].blocks) << i;
        const API_FilltypeType& a = loaded[i].record.filltype;
        const API_FilltypeType& b = original[i].record.filltype;
        EXPECT_EQ(a.bitPattern, b.bitPattern);
        EXPECT_DOUBLE_EQ(a.hAngle, b.hAngle);
        EXPECT_EQ(a.filNumb, b.filNumb);
        EXPECT_EQ(a.c2.y, b.c2.y);
    }
    EXPECT_NE(debug().find("FillSolid\n"), std::string::npos);
    EXPECT_NE(debug().find("FillImage\n"), std::string::npos);
    EXPECT_EQ(model.liveHandles(), 0u);
}

// Angles that print in exponent form load back: 1e-05 has an exponent, so it passes as
// "double" as it stands (with ".0" added the file would be no JSON).
TEST_F(FillFileTest, AnglesInExponentFormLoadBack) {
    Document d;
    d.Parse(kSymbol);
    setJson(d, "/arcs/0/angle", "1e-05");
    setJson(d, "/fills/0/subArcs/0/arcAngle", "1e-05");
    ASSERT_TRUE(create(d));
    DumpFills();
    const std::string text = file();
    EXPECT_NE(text.find("\"angle\": 1e-05\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"arcAngle\": 1e-05\n"), std::string::npos) << text;
    const HostAttribute original = fills()[0];
    fills().clear();
    LoadFills();
    ASSERT_EQ(fills().size(), 1u) << debug();
    EXPECT_EQ(fills()[0].blocks, original.blocks);
    EXPECT_EQ(block<API_PolyArc>(fills()[0], 8)[0].arcAngle, 1e-05);
}

TEST(FillFile, IsASettingWithItsDefault) {
    const std::string saved = platform::environmentVariable("VANTREL_FILL_DUMP");
    platform::setEnvironmentVariable("VANTREL_FILL_DUMP", "");
#ifdef _WIN32
    EXPECT_EQ(FillDumpPath(), "C:\\DumpFills.json");
#else
    EXPECT_EQ(FillDumpPath(), "/tmp/DumpFills.json");
#endif
    platform::setEnvironmentVariable("VANTREL_FILL_DUMP", "D:\\fills.json");
    EXPECT_EQ(FillDumpPath(), "D:\\fills.json");
    platform::setEnvironmentVariable("VANTREL_FILL_DUMP", saved);
}

TEST_F(FillFileTest, PartLengthsJsonCannotHoldAreWrittenAsNumbers) {
    ASSERT_TRUE(create(kVector));
    std::vector<char>& parts = fills()[0].blocks[1];
    const double lengths[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 0.125};
    ASSERT_EQ(parts.size(), sizeof lengths);
    std::memcpy(parts.data(), lengths, sizeof lengths);
    std::ostringstream out;
    WriteFillsJson(out);
    Document dump;
    dump.Parse(out.str().c_str());
    ASSERT_TRUE(dump.IsArray()) << out.str();
    const rapidjson::Value& line = dump[0]["lines"][0]["parts"];
    EXPECT_EQ(line[0][1].GetDouble(), 0);
    EXPECT_EQ(line[1][1].GetDouble(), 1.79769e+308);
    EXPECT_EQ(dump[0]["lines"][1]["parts"][0][1].GetDouble(), -1.79769e+308);
    EXPECT_EQ(dump[0]["lines"][1]["parts"][1][1].GetDouble(), 0.125);
}

TEST_F(FillFileTest, AnUnreadableFirstFillLeavesNoSeparator) {
    load(R"({"fills": [{"name": "A", "deleted": true}, {"name": "B", "subtype": 3}, {"name": "C", "subtype": 3}]})");
    std::ostringstream out;
    WriteFillsJson(out);
    EXPECT_EQ(out.str(),
              "[\n{\n\"id\": 2,\n\"subtype\": 3,\n\"name\": \"B\",\n\"flags\": 0,\n"
              "\"_comment\": \"Empty fill type is not supported yet.\"\n},"
              "{\n\"id\": 3,\n\"subtype\": 3,\n\"name\": \"C\",\n\"flags\": 0,\n"
              "\"_comment\": \"Empty fill type is not supported yet.\"\n}]\n");
    EXPECT_EQ(debug(), "Fill with id 1 failed.\nACAPI_Attribute_GetDef\n\nOK\nACAPI_Attribute_GetDef\n\nOK\n");
}

TEST_F(FillFileTest, DefinitionsThatCannotBeReadAreSkipped) {
    load(R"({"fills": [{"name": "A", "subtype": 3}]})");
    failing(R"(["ACAPI_Attribute_GetDef fill"])");
    std::ostringstream out;
    WriteFillsJson(out);
    EXPECT_EQ(out.str(), "[\n]\n");
    EXPECT_EQ(debug(), "ACAPI_Attribute_GetDef\n\nError: " + actest::Pick<std::string>("APIERR_GENERAL", "-2130313215") +
                           "\nFill with id 1 failed.\n");
    failing(R"(["ACAPI_Attribute_GetNum"])");
    std::ostringstream none;
    WriteFillsJson(none);
    EXPECT_EQ(none.str(), "[\n]\n");
}

TEST_F(FillFileTest, LoadingAnythingButAnArrayCreatesNothing) {
    for (const char* text : {"{\"subtype\": 0}", "not json", ""}) {
        write(text);
        LoadFills();
    }
    std::filesystem::remove(path);
    LoadFills();
    std::string expected;
    for (int i = 0; i < 4; ++i) expected += "DumpFills.json is not an array.\n";
    EXPECT_EQ(debug(), expected);
    EXPECT_TRUE(fills().empty());
}

}  // namespace

// The IFC property record, its stored JSON and the record store, against the simulated
// host's function table in this process.
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "IfcRecord.h"
#include "IfcRecordStore.h"
#include "Report.h"
#include "acapi/hosttable.h"
#include "hostmodel.h"
#include "modeltest.h"

namespace {

class IfcTest : public actest::ModelTest {
protected:
    // The host code that keeps the page's texts as sent, in each build.
    IfcTest() { model.defaultCode = actest::kIntactCode; }

    size_t count(const std::string& line) const {
        const std::string text = debug();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }

    void setPreferences(Int32 version, const std::string& bytes) {
        model.hasPreferences = true;
        model.preferencesVersion = version;
        model.preferences.assign(bytes.begin(), bytes.end());
    }
    std::string preferencesText() const {
        return std::string(model.preferences.begin(), model.preferences.end());
    }
};

rapidjson::Document parse(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

std::string utf8(const GS::UniString& text) { return text.ToCStr(CC_UTF8).Get(); }

IfcPropertyRecord named(const char* name, const char* description = "") {
    IfcPropertyRecord r;
    r.Name = GS::UniString(name, CC_UTF8);
    r.NameFlag = true;
    r.Description = GS::UniString(description, CC_UTF8);
    r.DescriptionFlag = *description != '\0';
    return r;
}

const char* const kNewRecordJson =
    "{\"Name\": \"\",\"Description\":\"\",\"ArticleNumber\":\"\",\"Manufacturer\":\"\","
    "\"ModelLabel\":\"\",\"ModelReference\":\"\",\"AcousticRating\":\"\",\"Combustible\": false,"
    "\"FireRating\":\"\",\"SurfaceSpreadOfFlame\":\"\",\"ThermalTransmittance\": 0,"
    "\"ShortDescription\":\"\",\"NameFlag\": false,\"DescriptionFlag\": false,"
    "\"ArticleNumberFlag\": false,\"ManufacturerFlag\": false,\"ModelLabelFlag\": false,"
    "\"ModelReferenceFlag\": false,\"AcousticRatingFlag\": false,\"CombustibleFlag\": false,"
    "\"FireRatingFlag\": false,\"SurfaceSpreadOfFlameFlag\": false,"
    "\"ThermalTransmittanceFlag\": false,\"ShortDescriptionFlag\": false}";

const char* const kFullMessage = R"({"type":"skladby","command":"insert","data":{
  "nazev":"Stěna SDK #VTID 41","popis":"Příčka",
  "data_bim":{
    "CommonVANTREL":{"ShortDescription":"SDK 100","UseWith":["Walls"]},
    "Pset_ManufacturerTypeInformation":{"ArticleNumber":"A-1","Manufacturer":"Vantrel",
      "ModelLabel":"ML","ModelReference":"MR"},
    "Common":{"SurfaceSpreadOfFlame":"B","ThermalTransmittance":0.35,"FireRating":"EI 60",
      "Combustible":1}},
  "data_akustika":{"commercialData":{"1":{"value":52.5}}}}})";

// ---- the record and its JSON --------------------------------------------------------------------

TEST_F(IfcTest, NewRecordIsStoredAsAFixedText) {
    EXPECT_EQ(WriteIFCRecordJson(IfcPropertyRecord()), kNewRecordJson);
    EXPECT_EQ(WriteIFCRecordsJson({}), "[]");
    EXPECT_EQ(WriteIFCRecordsJson({IfcPropertyRecord(), IfcPropertyRecord()}),
              std::string("[") + kNewRecordJson + "," + kNewRecordJson + "]");
}

TEST_F(IfcTest, MessageFillsEveryValueInTheOrderOfItsKeys) {
    const rapidjson::Document d = parse(kFullMessage);
    const IfcPropertyRecord r = ParseIFCParameters(d);
    // Texts in the host's code.
    EXPECT_EQ(achost::hostBytesToUtf8(WriteIFCRecordJson(r)),
              "{\"Name\": \"Stěna SDK #VTID 41\",\"Description\":\"Příčka\",\"ArticleNumber\":\"A-1\","
              "\"Manufacturer\":\"Vantrel\",\"ModelLabel\":\"ML\",\"ModelReference\":\"MR\","
              "\"AcousticRating\":\"52.5\",\"Combustible\": true,\"FireRating\":\"EI 60\","
              "\"SurfaceSpreadOfFlame\":\"B\",\"ThermalTransmittance\": 0.35,"
              "\"ShortDescription\":\"SDK 100\",\"NameFlag\": true,\"DescriptionFlag\": true,"
              "\"ArticleNumberFlag\": true,\"ManufacturerFlag\": true,\"ModelLabelFlag\": true,"
              "\"ModelReferenceFlag\": true,\"AcousticRatingFlag\": true,\"CombustibleFlag\": true,"
              "\"FireRatingFlag\": true,\"SurfaceSpreadOfFlameFlag\": true,"
              "\"ThermalTransmittanceFlag\": true,\"ShortDescriptionFlag\": true}");
    EXPECT_EQ(achost::hostBytesToUtf8(debug()),
              "ParseIFCParameters - Nazev\nParseIFCParameters - Description\n"
              "ParseIFCParameters - ShortDescription\nParseIFCParameters - ArticleNumber\n"
              "ParseIFCParameters - Manufacturer\nParseIFCParameters - ModelLabel\n"
              "ParseIFCParameters - ModelReference\nParseIFCParameters - AcousticRating\n"
              "ParseIFCParameters - SurfaceSpreadOfFlame\nParseIFCParameters - ThermalTransmittance\n"
              "ParseIFCParameters - FireRating\nParseIFCParameters - Combustible\n"
              " Nazev Stěna SDK #VTID 41\n Short Description SDK 100\n Desciption Příčka\n"
              " Article Number A-1\n Vyrobce Vantrel\n Model Label ML\n Model Reference MR\n"
              " Acoustic Rating 52.5\n Combustible 1\n Fire Rating EI 60\n"
              " Surface spread of flame  B\n Thermal Transmittance 0.350000\n\n");
}

TEST_F(IfcTest, MessageWithoutDataGivesANewRecordSilently) {
    for (const char* text : {R"({"type":"skladby"})", R"({"data":[1]})", R"([])"}) {
        const IfcPropertyRecord r = ParseIFCParameters(parse(text));
        EXPECT_EQ(WriteIFCRecordJson(r), kNewRecordJson) << text;
    }
    EXPECT_EQ(debug(), "");
}

TEST_F(IfcTest, MessageWithNameAndDescriptionOnlySetsThose) {
    const IfcPropertyRecord r =
        ParseIFCParameters(parse(R"({"data":{"nazev":"N","popis":"P","data_bim":[],"data_akustika":{"commercialData":[]}}})"));
    EXPECT_TRUE(r.NameFlag);
    EXPECT_TRUE(r.DescriptionFlag);
    for (bool flag : {r.ArticleNumberFlag, r.ManufacturerFlag, r.ModelLabelFlag, r.ModelReferenceFlag,
                      r.AcousticRatingFlag, r.CombustibleFlag, r.FireRatingFlag, r.SurfaceSpreadOfFlameFlag,
                      r.ThermalTransmittanceFlag, r.ShortDescriptionFlag})
        EXPECT_FALSE(flag);
}

struct KindCase {
    const char* common;    // members of "data_bim"."Common"
    const char* acoustic;  // the acoustic "value"
    bool thermalTaken;
    double thermal;
    bool combustibleTaken;
    bool combustible;
    const char* rating;  // "" when not taken
};

class ValueKinds : public IfcTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ValueKinds, AreTakenOnlyInTheirKind) {
    const KindCase& c = GetParam();
    const std::string text = std::string(R"({"data":{"data_bim":{"Common":{)") + c.common +
                             R"(}},"data_akustika":{"commercialData":{"1":{"value":)" + c.acoustic + "}}}}}";
    const IfcPropertyRecord r = ParseIFCParameters(parse(text.c_str()));
    EXPECT_EQ(r.ThermalTransmittanceFlag, c.thermalTaken);
    EXPECT_DOUBLE_EQ(r.ThermalTransmittance, c.thermal);
    EXPECT_EQ(r.CombustibleFlag, c.combustibleTaken);
    EXPECT_EQ(r.Combustible, c.combustible);
    EXPECT_EQ(r.AcousticRatingFlag, *c.rating != '\0');
    EXPECT_EQ(utf8(r.AcousticRating), c.rating);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueKinds,
    ::testing::Values(KindCase{R"("ThermalTransmittance":0.3,"Combustible":1)", "52", true, 0.3, true, true, "52"},
                      KindCase{R"("ThermalTransmittance":1,"Combustible":0)", "52.5", false, 0, true, false, "52.5"},
                      KindCase{R"("ThermalTransmittance":1.0,"Combustible":2)", "0.000012", true, 1, true, false,
                               "1.2e-05"},
                      KindCase{R"("ThermalTransmittance":2e-1,"Combustible":true)", "\"52\"", true, 0.2, false,
                               false, ""},
                      KindCase{R"("ThermalTransmittance":"0.3","Combustible":4294967297)", "1e3", false, 0, false,
                               false, "1000"}));

TEST_F(IfcTest, DoubleToStringUsesTheStreamNotationWithADecimalPoint) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(DoubleToString(52), "52");
    EXPECT_EQ(DoubleToString(52.5), "52.5");
    EXPECT_EQ(DoubleToString(0.000012), "1.2e-05");
    EXPECT_EQ(DoubleToString(1234567), "1.23457e+06");
    EXPECT_EQ(DoubleToString(-0.25), "-0.25");
    IfcPropertyRecord r;
    r.ThermalTransmittance = 0.35;
    EXPECT_NE(WriteIFCRecordJson(r).find("\"ThermalTransmittance\": 0.35,"), std::string::npos);
    std::locale::global(previous);
}

TEST_F(IfcTest, StoredTextsStayValidJsonAndReadBack) {
    const struct {
        const char* text;
        const char* stored;
        const char* readBack;
    } cases[] = {
        {"Deska \"Extra\"", "Deska 'Extra'", "Deska 'Extra'"},
        {"line\nbreak", "line break", "line break"},
        {"C:\\dir\\", "C:\\\\dir\\\\", "C:\\dir\\"},
        {"tab\there\r", "tab\\there\\r", "tab\there\r"},
        {"bell\x01", "bell\\u0001", "bell\x01"},
        {"Příčka 5%", "Příčka 5%", "Příčka 5%"},
    };
    for (const auto& c : cases) {
        IfcPropertyRecord r;
        r.Description = GS::UniString(c.text, CC_UTF8);
        EXPECT_EQ(achost::hostBytesToUtf8(UniStringToJsonText(r.Description)), c.stored) << c.text;
        const std::string json = WriteIFCRecordJson(r);
        rapidjson::Document d;
        d.Parse(json.c_str());
        ASSERT_FALSE(d.HasParseError()) << json;
        IfcPropertyRecord back;
        loadFromJson(back, d);
        EXPECT_EQ(utf8(back.Description), c.readBack) << c.text;
    }
    EXPECT_EQ(count("This loadFromJson failed."), 0u);
}

TEST_F(IfcTest, LoadTakesEveryMemberOrNone) {
    IfcPropertyRecord full = named("Full #VTID7", "popis");
    full.Combustible = true;
    full.CombustibleFlag = true;
    full.ThermalTransmittance = 1;
    full.ThermalTransmittanceFlag = true;
    const std::string json = WriteIFCRecordJson(full);
    EXPECT_NE(json.find("\"ThermalTransmittance\": 1,"), std::string::npos);  // no decimal point

    IfcPropertyRecord back;
    loadFromJson(back, parse(json.c_str()));
    EXPECT_EQ(WriteIFCRecordJson(back), json);
    EXPECT_EQ(back.ThermalTransmittance, 1.0);

    const std::string withoutFlag = json.substr(0, json.find(",\"ShortDescriptionFlag\"")) + "}";
    const std::string textAsNumber = [&] {
        std::string t = json;
        t.replace(t.find("\"popis\""), 7, "12");
        return t;
    }();
    const std::string truthAsNumber = [&] {
        std::string t = json;
        t.replace(t.find("\"NameFlag\": true"), 16, "\"NameFlag\": 1");
        return t;
    }();
    for (const std::string& bad : {withoutFlag, textAsNumber, truthAsNumber, std::string("[1]"),
                                   std::string("\"text\"")}) {
        IfcPropertyRecord kept = named("Kept");
        const std::string before = WriteIFCRecordJson(kept);
        const size_t failures = count("This loadFromJson failed.");
        loadFromJson(kept, parse(bad.c_str()));
        EXPECT_EQ(WriteIFCRecordJson(kept), before) << bad;
        EXPECT_EQ(count("This loadFromJson failed."), failures + 1) << bad;
    }
}

// ---- the record id ----------------------------------------------------------------------------

TEST(RecordId, FollowsTheFirstVtidMark) {
    const struct {
        const char* name;
        Int32 id;
    } cases[] = {
        {"Stena", -1},
        {"", -1},
        {"Stena #VTID12", 12},
        {"Stena #VTID 25 a dalsi text", 25},
        {"#VTID\t7x", 7},
        {"#VTID+8", 8},
        {"Stena #VTID0", -2},
        {"Stena #VTIDa", -2},
        {"Stena #VTID", -2},
        {"Stena #VTID-3", -2},
        {"#VTIDx #VTID5", -2},
        {"#VTID5 #VTID6", 5},
        {"#VTID2147483647", 2147483647},
        {"#VTID2147483648", -2},
        {"#VTID99999999999999999999", -2},
        {"#vtid5", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(VTIDOfName(c.name), c.id) << c.name;
}

// ---- the store ---------------------------------------------------------------------------------

std::vector<std::string> names(const std::vector<IfcPropertyRecord>& records) {
    std::vector<std::string> out;
    for (const IfcPropertyRecord& r : records) out.push_back(utf8(r.Name));
    return out;
}

TEST_F(IfcTest, FirstStoreWritesAOneElementArrayWithItsNul) {
    const IfcPropertyRecord r = named("Stena #VTID12", "prvni");
    StoreIFCRecordByVTID(r);
    ASSERT_TRUE(model.hasPreferences);
    EXPECT_EQ(model.preferencesVersion, 2);
    EXPECT_EQ(preferencesText(), "[" + WriteIFCRecordJson(r) + "]" + std::string(1, '\0'));
}

TEST_F(IfcTest, RecordsOfOneIdReplaceEachOtherInPlace) {
    StoreIFCRecordByVTID(named("Stena #VTID12", "stara"));
    StoreIFCRecordByVTID(named("Strop #VTID13"));
    StoreIFCRecordByVTID(named("Stena nova #VTID12", "nova"));
    StoreIFCRecordByVTID(named("Bez cisla"));
    StoreIFCRecordByVTID(named("Jina bez cisla"));
    StoreIFCRecordByVTID(named("Nula #VTID0"));
    StoreIFCRecordByVTID(named("Pismeno #VTIDx"));
    const std::vector<IfcPropertyRecord> stored = ReadCachedPreferences();
    EXPECT_EQ(names(stored), (std::vector<std::string>{"Stena nova #VTID12", "Strop #VTID13",
                                                        "Jina bez cisla", "Pismeno #VTIDx"}));
    EXPECT_EQ(utf8(stored[0].Description), "nova");
}

TEST_F(IfcTest, EveryStoredRecordOfTheIdIsReplaced) {
    setPreferences(2, "[" + WriteIFCRecordJson(named("A #VTID3")) + "," + WriteIFCRecordJson(named("B")) + "," +
                          WriteIFCRecordJson(named("C #VTID3")) + "]");
    StoreIFCRecordByVTID(named("D #VTID3"));
    EXPECT_EQ(names(ReadCachedPreferences()), (std::vector<std::string>{"D #VTID3", "B", "D #VTID3"}));
}

TEST_F(IfcTest, BlockIsReadByItsSize) {
    const std::string list = "[" + WriteIFCRecordJson(named("A #VTID1")) + "]";
    for (const std::string& block : {list + std::string(1, '\0'), list, list + std::string(1, '\0') + "garbage"}) {
        setPreferences(2, block);
        EXPECT_EQ(names(ReadCachedPreferences()), (std::vector<std::string>{"A #VTID1"}));
    }
    EXPECT_EQ(count("Cached preferences is not an array."), 0u);
}

TEST_F(IfcTest, UnusableBlocksAreReplacedByTheNewRecord) {
    const struct {
        Int32 version;
        std::string bytes;
        bool logged;
    } cases[] = {
        {1, "[]", false},
        {3, "[" + WriteIFCRecordJson(named("Old #VTID1")) + "]", false},
        {2, "", true},
        {2, "{\"Name\": \"x\"}", true},
        {2, "[{\"Name\": 5%d", true},
    };
    for (const auto& c : cases) {
        setPreferences(c.version, c.bytes);
        const size_t before = count("Cached preferences is not an array.");
        StoreIFCRecordByVTID(named("New #VTID1"));
        EXPECT_EQ(names(ReadCachedPreferences()), (std::vector<std::string>{"New #VTID1"})) << c.bytes;
        EXPECT_EQ(count("Cached preferences is not an array."), before + (c.logged ? 1 : 0)) << c.bytes;
    }
    // The unreadable text reaches the debug output as it stands, "%d" included.
    EXPECT_NE(debug().find("[{\"Name\": 5%d\nnull"), std::string::npos) << debug();
}

// A block nested 10^4 to 10^6 deep is read without recursion: nested arrays are one
// element that is no record; nested objects are no array, and the text and its dump reach
// the debug output cut after 64 KiB. Either way the next store replaces the block.
TEST_F(IfcTest, DeepBlocksAreReadAndReplaced) {
    const std::string cut = "The text above is cut after its first 65536 bytes.\n";
    for (const size_t depth : {size_t(10000), size_t(100000), size_t(1000000)}) {
        for (const bool objects : {false, true}) {
            std::string block;
            for (size_t i = 0; i < depth; ++i) block += objects ? "{\"a\":" : "[";
            block += objects ? "{}" : "[]";
            block.append(depth, objects ? '}' : ']');
            setPreferences(2, block + std::string(1, '\0'));
            const size_t start = debug().size();
            StoreIFCRecordByVTID(named("New #VTID1"));
            const std::string log = debug().substr(start);
            const std::string where = std::to_string(depth) + (objects ? " objects" : " arrays");
            const std::vector<std::string> stored =
                objects ? std::vector<std::string>{"New #VTID1"} : std::vector<std::string>{"", "New #VTID1"};
            EXPECT_EQ(names(ReadCachedPreferences()), stored) << where;
            if (!objects) {
                EXPECT_EQ(log, "This loadFromJson failed.\n") << where;
                continue;
            }
            // The text (cut when longer than the limit), its dump (always cut here), the line.
            const bool textCut = block.size() > kDebugTextLimit;
            const std::string text = textCut ? block.substr(0, kDebugTextLimit) + "\n" + cut : block + "\n";
            EXPECT_EQ(log.substr(0, text.size()), text) << where;
            EXPECT_EQ(log.substr(text.size(), 24), "{\n    \"a\": {\n        \"a\"") << where;
            const std::string end = "\n" + cut + "Cached preferences is not an array.\n";
            EXPECT_EQ(log.substr(log.size() - end.size()), end) << where;
            EXPECT_LT(log.size(), 2 * kDebugTextLimit + 200) << where;
        }
    }
}

TEST_F(IfcTest, BlockThatCannotBeReadIsLeftAsItIs) {
    const std::string block = "[" + WriteIFCRecordJson(named("Stored #VTID1")) + "]" + std::string(1, '\0');
    for (const char* calls : {R"(["ACAPI_GetPreferences"])", R"(["BMAllocatePtr"])"}) {
        setPreferences(2, block);
        failing(calls);
        std::vector<IfcPropertyRecord> records{IfcPropertyRecord()};
        EXPECT_FALSE(ReadCachedPreferences(records)) << calls;
        EXPECT_TRUE(records.empty()) << calls;
        StoreIFCRecordByVTID(named("New #VTID2"));
        EXPECT_EQ(preferencesText(), block) << calls;
        model.failingCalls.clear();
        EXPECT_EQ(names(ReadCachedPreferences()), (std::vector<std::string>{"Stored #VTID1"})) << calls;
    }
    EXPECT_EQ(count("The IFC record is not stored: the stored records could not be read."), 2u);
    EXPECT_EQ(count("The preferences could not be read, err=APIERR_GENERAL."), 2u);
    EXPECT_EQ(count("No memory for the preferences of "), 2u);
    EXPECT_EQ(model.livePointers(), 0u);
}

TEST_F(IfcTest, NoBlockGivesAnEmptyList) {
    std::vector<IfcPropertyRecord> records{IfcPropertyRecord()};
    EXPECT_TRUE(ReadCachedPreferences(records));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(debug(), "");
}

TEST_F(IfcTest, ElementThatIsNoObjectIsAnEmptyRecord) {
    setPreferences(2, "[" + WriteIFCRecordJson(named("A #VTID1")) + ",7,{\"Name\": \"x\"}]");
    const std::vector<IfcPropertyRecord> records = ReadCachedPreferences();
    EXPECT_EQ(names(records), (std::vector<std::string>{"A #VTID1", "", ""}));
    EXPECT_EQ(WriteIFCRecordJson(records[1]), kNewRecordJson);
    EXPECT_EQ(count("This loadFromJson failed."), 2u);
}

}  // namespace

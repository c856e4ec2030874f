#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "handlers.h"
#include "material.h"
#include "testsupport.h"

namespace {

struct Parsed {
    AutomatonState state;
    LayerRecord record;
    std::string reply = "before";
};

Parsed parse(const std::string& json) {
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    Parsed p{FAIL, {}};
    p.state = parseMaterial(automaton, document, p.reply, p.record);
    return p;
}

// A material with an (empty) Allplan object and the given colour member.
std::string withColor(const std::string& color) {
    return R"({"data":{"nazev":"M",)" + color + R"("plugin_data":{"Allplan":{}}}})";
}

}  // namespace

TEST(Material, NameOnly) {
    TempLogFolder temp("material-name");
    Parsed p = parse(R"({"data":{"nazev":"Cihla plná"}})");
    EXPECT_EQ(p.state, END);
    EXPECT_EQ(p.record.architectureStyle->Material(), L"Cihla plná");
    EXPECT_EQ(p.record.colorIndex, 1);
    EXPECT_EQ(p.record.architectureStyle->Priority(), 100);
    EXPECT_TRUE(p.record.codeText.empty());
    EXPECT_EQ(p.reply, "before");  // left as it was
    EXPECT_TRUE(temp.logLines().empty());
}

TEST(Material, EmptyAllplanObject) {
    TempLogFolder temp("material-empty");
    Parsed p = parse(withColor(""));
    EXPECT_EQ(p.state, END);
    EXPECT_EQ(p.reply, "");
    EXPECT_EQ(temp.logLines(), (std::vector<std::string>{"[message] data.color is not set", "[message] Layer parsed"}));
    // Only "Allplan" with a capital A is read.
    TempLogFolder other("material-lower");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","plugin_data":{"allplan":{}}}})").state, END);
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","plugin_data":{"Allplan":[]}}})").state, END);
    EXPECT_TRUE(other.logLines().empty());
}

TEST(Material, FailsWithoutATextName) {
    TempLogFolder temp("material-fail");
    for (const char* json : {R"({"data":{"nazev":7}})", R"({"data":{}})", R"({"data":[1]})", R"({"nazev":"x"})",
                             R"([1,2])", R"("text")"}) {
        Parsed p = parse(json);
        EXPECT_EQ(p.state, FAIL) << json;
        EXPECT_TRUE(p.record.architectureStyle->Material().empty());
        EXPECT_EQ(p.reply, "before");
    }
    EXPECT_TRUE(temp.logLines().empty());
}

TEST(Material, IdAndCodeText) {
    TempLogFolder temp("material-id");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","id":42}})").record.codeText, L"42");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","id":-7}})").record.codeText, L"-7");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","id":"42"}})").record.codeText, L"");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","id":4.5}})").record.codeText, L"");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","id":5000000000}})").record.codeText, L"");
    EXPECT_EQ(parse(R"({"data":{"nazev":"M","id":42,"plugin_data":{"Allplan":{"metadata":{"codeText":"K-1"}}}}})")
                  .record.codeText,
              L"K-1");
}

TEST(Material, EveryGroupAndKey) {
    TempLogFolder temp("material-groups");
    Parsed p = parse(R"({"data":{"nazev":"From name","color":"#FF8000","plugin_data":{"Allplan":{
        "paintStyle":{"AreaPaintStyleFlag":"4","Id":-1,"BackgroundColorId":5},
        "architectureStyle":{"BillingCategory":2,"Craft":" 3","Priority":"12","Material":"Beton"},
        "commonStyle":{"Layer":3601},
        "metadata":{"codeText":"C","text1":"t1","text2":"t2","text3":"t3","text4":"t4","text5":"t5",
                    "structuralAnalysisMaterial":"C25/30","buildingType":"6"},
        "forVerticalCover":{"heightForVerticalType":1,"heightForVerticalHeight1":"2.5","heightForVerticalHeight2":3},
        "forRoof":{"eavesEndingType":2,"ridgeEndingType":-3}}}}})");
    ASSERT_EQ(p.state, END);
    const LayerRecord& r = p.record;
    EXPECT_EQ(r.areaPaintStyle->AreaPaintStyleFlag().GetValue(), 4);
    EXPECT_EQ(r.areaPaintStyle->Id(), 4294967295u);
    EXPECT_EQ(r.areaPaintStyle->BackgroundColorId(), 5u);
    EXPECT_EQ(r.architectureStyle->BillingCategory(), 2);
    EXPECT_EQ(r.architectureStyle->Craft(), 3);
    EXPECT_EQ(r.architectureStyle->Priority(), 12);
    EXPECT_EQ(r.architectureStyle->Material(), L"Beton");
    EXPECT_EQ(r.commonStyle->Layer(), 3601);
    EXPECT_EQ(r.codeText, L"C");
    EXPECT_EQ(r.text1 + r.text2 + r.text3 + r.text4 + r.text5, L"t1t2t3t4t5");
    EXPECT_EQ(r.structuralAnalysisMaterial, L"C25/30");
    EXPECT_EQ(r.buildingType, 6);
    EXPECT_EQ(r.heightForVerticalType, 1);
    EXPECT_EQ(r.heightForVerticalHeight1, 2.5);
    EXPECT_EQ(r.heightForVerticalHeight2, 3.0);
    EXPECT_EQ(r.eavesEndingType, 2);
    EXPECT_EQ(r.ridgeEndingType, -3);
    EXPECT_EQ(r.colorIndex, 8);
    EXPECT_EQ(temp.logLines(),
              (std::vector<std::string>{"[message] Color is set directly as byte 5.", "[message] Given color ff8000",
                                        "[message] Colort RGB(255, 128, 0)", "[message] Winner RGB(255, 128, 0)",
                                        "[message] Layer parsed"}));
}

TEST(Material, MistypedValuesAreSkipped) {
    TempLogFolder temp("material-mistyped");
    Parsed p = parse(R"({"data":{"nazev":"M","plugin_data":{"Allplan":{
        "paintStyle":[1],
        "architectureStyle":{"Priority":3.5,"Craft":"abc","BillingCategory":true,"Material":5},
        "commonStyle":{"Layer":"x"},
        "metadata":{"text1":1,"buildingType":null},
        "forVerticalCover":{"heightForVerticalHeight1":"high","heightForVerticalHeight2":[]},
        "forRoof":"no"}}}})");
    ASSERT_EQ(p.state, END);
    LayerRecord defaults;
    EXPECT_EQ(p.record.architectureStyle->Priority(), 100);
    EXPECT_EQ(p.record.architectureStyle->Craft(), 0);
    EXPECT_EQ(p.record.architectureStyle->Material(), L"M");
    EXPECT_EQ(p.record.commonStyle->Layer(), defaults.commonStyle->Layer());
    EXPECT_EQ(p.record.areaPaintStyle->Id(), 1u);
    EXPECT_TRUE(p.record.text1.empty());
    EXPECT_EQ(p.record.heightForVerticalHeight1, 0.0);
    EXPECT_EQ(p.record.eavesEndingType, 0);
}

TEST(Material, ColourTexts) {
    const struct {
        const char* color;
        int32_t index;
        const char* given;  // the "Given color" line, or null when nothing is read
    } cases[] = {
        {R"("#FF8000")", 8, "ff8000"},
        {R"("#ff4000")", 6, "ff4000"},  // as far from 6 as from 8: the earlier wins
        {R"("#808080")", 14, "808080"},
        {R"("#FFFFFF")", 0, "ffffff"},
        {R"("#000000")", 1, "0"},
        {R"("#fff")", 7, "fff"},  // not expanded
        {R"("#1FF8000")", 8, "1ff8000"},  // bits above 23 ignored
        {R"("#FFFFFFFFFFFFFFFFFFFFFFFF")", 0, "ffffffff"},  // saturates
        {R"("#0x0000FF")", 7, "ff"},
        {R"("FF8000")", 1, nullptr},
        {R"("#")", 1, nullptr},
        {R"("#zz")", 1, nullptr},
        {R"("")", 1, nullptr},
    };
    for (const auto& c : cases) {
        TempLogFolder temp("material-colour");
        Parsed p = parse(withColor(std::string(R"("color":)") + c.color + ","));
        EXPECT_EQ(p.state, END);
        EXPECT_EQ(p.record.colorIndex, c.index) << c.color;
        EXPECT_EQ(temp.count(std::string("[message] Given color ") + (c.given ? c.given : "")), c.given ? 1u : 0u)
            << c.color;
        EXPECT_EQ(temp.count("[message] data.color is not set"), 0u);
        EXPECT_EQ(temp.logLines().size(), c.given ? 4u : 1u) << c.color;
    }
    TempLogFolder temp("material-colour-number");
    EXPECT_EQ(parse(withColor(R"("color":16744448,)")).record.colorIndex, 1);
    EXPECT_EQ(temp.count("[message] data.color is not set"), 1u);
}

TEST(Material, NearestPaletteColor) {
    TempLogFolder temp("material-palette");
    EXPECT_EQ(nearestPaletteColor(0xFF8000u), 8);
    EXPECT_EQ(nearestPaletteColor(0xFF000000u), 1);
    EXPECT_EQ(nearestPaletteColor(0xFFFFFFFFu), 0);
    EXPECT_EQ(nearestPaletteColor(0x821EB4u), 15);
    EXPECT_EQ(nearestPaletteColor(0xF0F0B4u), 9);
    EXPECT_EQ(temp.logLines()[0], "[message] Colort RGB(255, 128, 0)");
    EXPECT_EQ(temp.logLines()[3], "[message] Winner RGB(0, 0, 0)");
}

TEST(Material, MinimumLayerThickness) {
    EXPECT_EQ(minimumLayerThickness(0.5, "wall"), 1.0);
    EXPECT_EQ(minimumLayerThickness(0.5, "roof-covering"), 1.0);
    EXPECT_EQ(minimumLayerThickness(0.5, "slab"), 0.5);
    EXPECT_EQ(minimumLayerThickness(0.5, "Wall"), 0.5);
    EXPECT_EQ(minimumLayerThickness(1.0, "wall"), 1.0);
    EXPECT_EQ(minimumLayerThickness(250.0, "wall"), 250.0);
}

TEST(Material, TextThatIsNotUtf8FailsTheStep) {
    TempLogFolder temp("material-utf8");
    AllplanHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    rapidjson::Document document;
    document.Parse("{\"data\":{\"nazev\":\"ok\",\"plugin_data\":{\"Allplan\":{\"metadata\":{\"text1\":\"\xC5\"}}}}}");
    std::string reply;
    EXPECT_EQ(handlers.parseMaterial(automaton, document, reply), FAIL);
    EXPECT_EQ(temp.logLines(), std::vector<std::string>{"[message] Error: a text of the page is not valid UTF-8."});
}

// The composition handler in process, against the host API layer and the repository's
// templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/xml_parser.hpp>

#include "allplan/hoststate.h"
#include "commandroof.h"
#include "commandverticalcover.h"
#include "commandwall.h"
#include "compositiontext.h"
#include "favoritefile.h"
#include "handlers.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

const std::vector<TestLayer> kWall = {{"finish-vertical-surface-covering", 15, "Omitka"},
                                      {"wall", 250, "Cihla"},
                                      {"wall", 0.5, "Izolace"},
                                      {"vertical-covering-outside", 10, "Fasada"}};

class Composition : public ::testing::Test {
protected:
    Composition() : temp_("composition"), automaton_(handlers_) {
        allplanhost::ResetState();
        favorites_ = temp_.folder() / "favs";
        allplanhost::State().favoriteProjectPath = favorites_.wstring() + static_cast<wchar_t>(platform::folderSeparator());
        previousInstall_ = platform::environmentVariable("VANTREL_INSTALL_DIR");
        setInstall(fs::path(ALLPLAN_TEMPLATE_DIR).parent_path());
    }
    ~Composition() override {
        platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", previousInstall_);
        allplanhost::ResetState();
    }
    void setInstall(const fs::path& folder) {
        platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", folder.string() + platform::folderSeparator());
    }

    AutomatonState insert(const std::string& json, Keeper& keeper) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_TRUE(document.IsObject()) << json;
        return onComposition(automaton_, document, keeper);
    }
    AutomatonState insert(const std::string& json) {
        Keeper scratch;
        return insert(json, scratch);
    }
    AutomatonState apply(const std::string& json) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        return onApply(automaton_, document);
    }

    std::vector<std::string> favorites() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(favorites_, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A written favourite (UTF-16 little endian without mark) read back.
    FavoriteTree favorite(const std::string& name) const {
        std::ifstream in(favorites_ / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::wstring text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8));
        std::wistringstream stream(text);
        FavoriteTree tree;
        boost::property_tree::read_xml(stream, tree);
        return tree;
    }
    // The value of attribute number in set (counted from 0); "-" when the set lacks it.
    static std::wstring value(const FavoriteTree& tree, size_t set, int number) {
        for (const auto& s : tree.get_child(L"NEM_ATTRIBUTES")) {
            if (set-- != 0) continue;
            for (const auto& a : s.second)
                if (a.second.get<int>(L"IFNR", -1) == number) return a.second.get<std::wstring>(L"VALUE", L"");
            break;
        }
        return L"-";
    }
    void seed(const std::string& name) {
        fs::create_directories(favorites_);
        std::ofstream(favorites_ / name) << "x";
    }
    bool logged(const std::string& line) const { return temp_.count("[message] " + line) > 0; }

    TempLogFolder temp_;
    AllplanHandlers handlers_;
    CommunicationAutomaton automaton_;
    fs::path favorites_;
    std::string previousInstall_;
};

}  // namespace

TEST_F(Composition, WallWritesTheCoreAndOneCoveringPerFace) {
    Keeper keeper;
    ASSERT_EQ(insert(compositionJson("apply", "Wall", "Stena#VTID7", kWall), keeper), END);
    EXPECT_EQ(favorites(), (std::vector<std::string>{"EC Stena#VTID7.sffanfx", "IC Stena#VTID7.sffanfx",
                                                     "Stena#VTID7.wafanfx"}));
    auto wall = std::dynamic_pointer_cast<CommandWall>(keeper.wall);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->layers.size(), 2u);
    EXPECT_EQ(wall->wallRecord.manufacturer, L"Vantrel");
    auto cover = std::dynamic_pointer_cast<CommandVerticalCover>(keeper.verticalCover);
    ASSERT_TRUE(cover);
    ASSERT_EQ(cover->layers.size(), 1u);
    EXPECT_EQ(cover->layers[0].architectureStyle->Material(), L"Fasada");
    EXPECT_FALSE(keeper.roof || keeper.slab || keeper.floor || keeper.ceiling);

    // The wall favourite: 119 and the wall's own attributes in set 1, the minimum thickness.
    const FavoriteTree tree = favorite("Stena#VTID7.wafanfx");
    EXPECT_EQ(value(tree, 0, 119), L"2");
    EXPECT_EQ(value(tree, 1, 119), L"");  // the template's value
    EXPECT_EQ(value(tree, 0, 507), L"Stena#VTID7");
    EXPECT_EQ(value(tree, 0, 1136), L"Vantrel");
    EXPECT_EQ(value(tree, 0, 1448), L"Popis");
    EXPECT_EQ(value(tree, 0, 508), L"Cihla");
    EXPECT_EQ(value(tree, 0, 211), L"250");
    EXPECT_EQ(value(tree, 1, 211), L"1");
    EXPECT_EQ(value(tree, 0, 1311), L"Stena#VTID7");
    EXPECT_EQ(value(tree, 1, 1311), L"");
    EXPECT_EQ(value(tree, 0, 110), L"201");
    EXPECT_EQ(value(tree, 0, 347), L"8");
    const FavoriteTree ic = favorite("IC Stena#VTID7.sffanfx");
    EXPECT_EQ(value(ic, 0, 498), L"Vertical surface");
    EXPECT_EQ(value(ic, 0, 211), L"15");

    for (const char* line : {"Composition", "ShortDescription recieved",
                             "layersAboveCore 1", "Manufacturer recieved", "Thickness 0.500000 ", "Layer 3 / 4", "0, color 8",
                             "3. Material type vertical-covering-outside", "vec size 2", "Its wall"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(temp_.count("layersBelowCore 2"), 1u);  // the second line of the same entry
    EXPECT_FALSE(logged("No core"));
}

TEST_F(Composition, CoveringsOnBothFacesAreNumbered) {
    struct Case {
        std::vector<TestLayer> layers;
        std::vector<std::string> favorites;
    } cases[] = {
        {{{"finish-vertical-surface-covering", 10}, {"wall", 200}, {"finish-vertical-surface-covering", 10}},
         {"IC1 W.sffanfx", "IC2 W.sffanfx", "W.wafanfx"}},
        {{{"vertical-covering-outside", 10}, {"wall", 200}, {"vertical-covering-outside", 10}},
         {"EC W.sffanfx", "EC1 W.sffanfx", "W.wafanfx"}},
        {{{"wall", 200}, {"none", 5}, {"slab", 100}, {"wall", 200}}, {"W.wafanfx"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(favorites_);
        EXPECT_EQ(insert(compositionJson("insert", "Wall", "W", c.layers)), END);
        EXPECT_EQ(favorites(), c.favorites);
    }
}

TEST_F(Composition, RoofIsCutToFiveLayersAndSlabsWriteTheirGroups) {
    seed("R.wafanfx");  // not a roof composition's favourite: no question, only the roof's line
    Keeper keeper;
    std::vector<TestLayer> roof(7, {"roof-covering", 0.2});
    roof.push_back({"finish-ceiling-covering", 12});
    roof.push_back({"wall", 200});  // a group the type does not list
    ASSERT_EQ(insert(compositionJson("insert", "Roof", "R", roof), keeper), END);
    EXPECT_EQ(favorites(), (std::vector<std::string>{"R.dffanfx", "R.dhfanfx", "R.wafanfx"}));
    EXPECT_TRUE(logged("Hey dude, this file is already exists."));
    auto command = std::dynamic_pointer_cast<CommandRoof>(keeper.roof);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->layers.size(), 5u);
    EXPECT_EQ(value(favorite("R.dhfanfx"), 0, 119), L"5");
    EXPECT_EQ(value(favorite("R.dhfanfx"), 0, 211), L"1");
    EXPECT_FALSE(keeper.wall);
    for (const char* line : {"Its slab or ceiling", "No slab", "Its roof", "FillProperties done", "CutToSize done",
                             "Path is computed."})
        EXPECT_TRUE(logged(line)) << line;

    fs::remove_all(favorites_);
    ASSERT_EQ(insert(compositionJson("insert", "Slab", "S", {{"finish-floor-covering", 20}, {"finish-floor-covering", 30}})), END);
    EXPECT_EQ(favorites(), std::vector<std::string>{"S.bffanfx"});
    EXPECT_TRUE(logged("No ceiling-covering"));
    EXPECT_EQ(value(favorite("S.bffanfx"), 0, 119), L"2");
    EXPECT_EQ(value(favorite("S.bffanfx"), 1, 210), L"2");

    fs::remove_all(favorites_);
    ASSERT_EQ(insert(compositionJson("insert", "Ceiling", "C", {{"slab", 180}, {"finish-ceiling-covering", 10}})), END);
    EXPECT_EQ(favorites(), (std::vector<std::string>{"C.defanfx", "C.dffanfx"}));
    EXPECT_EQ(value(favorite("C.defanfx"), 0, 114), L"22");
    EXPECT_EQ(value(favorite("C.defanfx"), 0, 113), L"180");
}

// Nothing is written and nothing is kept.
TEST_F(Composition, BadCompositionsFailBeforeAnythingIsWritten) {
    const std::string layer = compositionJson("insert", "Wall", "N", {{"wall", 100}});
    const std::string cases[] = {
        compositionJson("insert", "wall", "N", {{"wall", 100}}),
        compositionJson("insert", "Other", "N", {{"wall", 100}}),
        compositionJson("insert", "Wall", "N", {}),
        compositionJson("insert", "Wall", "N", {{"wall", 100}, {"wall", 100}}, "", "123"),
        compositionJson("insert", "Wall", "N", {{"wall", 100}}, "", "\"123\""),
        compositionJson("insert", "Wall", "N", {{"wall", 100}}, "", "123,null"),
        compositionJson("insert", "Wall", "N", {{"vertical-covering-outside", 1}, {"wall", 100}, {"vertical-covering-outside", 1}, {"wall", 1}}),
        R"({"type":"skladby","data":{"nazev":"N","bim_materials":[{"data":{"nazev":"x"},"vazba":{"plugin_data":{"Allplan":{"MaterialType":"wall"}}}}],"MaterialsThicknesses":[1],"data_bim":{"type":"Wall"}}})",
        R"({"type":"skladby","data":{"nazev":"N","bim_materials":[{"data":{"nazev":1},"vazba":{"plugin_data":{"allplan":{"MaterialType":"wall"}}}}],"MaterialsThicknesses":[1],"data_bim":{"type":"Wall"}}})",
        R"({"type":"skladby","data":{"nazev":"N","bim_materials":[],"MaterialsThicknesses":[],"data_bim":{}}})",
        R"({"type":"skladby","data":{"nazev":"N","bim_materials":{},"MaterialsThicknesses":[],"data_bim":{"type":"Wall"}}})",
        R"({"type":"skladby","data":{"bim_materials":[],"MaterialsThicknesses":[],"data_bim":{"type":"Wall"}}})",
        R"({"type":"skladby","data":{"nazev":"N","bim_materials":[],"MaterialsThicknesses":[],"data_bim":[]}})",
        R"({"type":"skladby","data":{"nazev":"N","bim_materials":[],"MaterialsThicknesses":{},"data_bim":{"type":"Wall"}}})",
    };
    for (const auto& json : cases) {
        Keeper keeper;
        EXPECT_EQ(insert(json, keeper), FAIL) << json;
        EXPECT_FALSE(keeper.hasAnyCommand()) << json;
        EXPECT_TRUE(favorites().empty()) << json;
    }
    EXPECT_TRUE(logged("The layer in not completely defined."));
    EXPECT_TRUE(logged("Error: MaterialsThicknesses does not give a number for every layer."));
    // "wall" and "Other" pass the layer loop; the empty layer list logs every group.
    EXPECT_EQ(temp_.count("[message] vec size 0"), 8u + 8u + 9u);
    EXPECT_FALSE(logged("Thickness 123.000000 "));
    EXPECT_EQ(insert(layer), END);
}

TEST_F(Composition, ExistingFavoritesAskOverwriteOrGetANumberedName) {
    seed("A#VTID1.wafanfx");
    const auto wall = [](const std::string& action) { return compositionJson("insert", "Wall", "A#VTID1", {{"wall", 100}}, action); };
    EXPECT_EQ(insert(wall("")), ASK);
    EXPECT_EQ(insert(wall("keep")), ASK);
    EXPECT_EQ(favorites(), std::vector<std::string>{"A#VTID1.wafanfx"});

    EXPECT_EQ(insert(wall("overwrite")), END);
    EXPECT_EQ(favorites(), std::vector<std::string>{"A#VTID1.wafanfx"});
    EXPECT_EQ(value(favorite("A#VTID1.wafanfx"), 0, 211), L"100");
    EXPECT_TRUE(logged("It exixts, so we have to remove."));

    seed("A [1] #VTID1.wafanfx");
    EXPECT_EQ(insert(wall("createUniqueName")), END);
    EXPECT_EQ(favorites(), (std::vector<std::string>{"A [1] #VTID1.wafanfx", "A [2] #VTID1.wafanfx", "A#VTID1.wafanfx"}));
    EXPECT_EQ(value(favorite("A [2] #VTID1.wafanfx"), 0, 507), L"A#VTID1");

    // The name and its numbers 1 to 9 taken: the tenth number is the last one tried.
    for (int n = 3; n <= 9; ++n) seed("A [" + std::to_string(n) + "] #VTID1.wafanfx");
    EXPECT_EQ(insert(wall("createUniqueName")), END);
    EXPECT_EQ(value(favorite("A [10] #VTID1.wafanfx"), 0, 507), L"A#VTID1");

    // All ten numbered names taken: nothing is written over.
    const auto before = favorites();
    Keeper keeper;
    EXPECT_EQ(insert(wall("createUniqueName"), keeper), FAIL);
    EXPECT_FALSE(keeper.hasAnyCommand());
    EXPECT_EQ(favorites(), before);
    EXPECT_TRUE(logged("Error: every numbered name of the composition is taken."));
}

// Every file the insert would write is looked up, the numbered covering names included:
// an existing one asks, and no file is written over without "overwrite".
TEST_F(Composition, ExistingFavoritesOfEveryFileTheInsertWritesAsk) {
    const std::vector<TestLayer> inside = {{"finish-vertical-surface-covering", 10}, {"wall", 200}};
    const std::vector<TestLayer> both = {{"finish-vertical-surface-covering", 10}, {"wall", 200},
                                         {"finish-vertical-surface-covering", 10}};
    const std::vector<TestLayer> outside = {{"vertical-covering-outside", 10}, {"wall", 200},
                                            {"vertical-covering-outside", 10}};
    const std::vector<TestLayer> slab = {{"finish-floor-covering", 20}, {"slab", 180}, {"finish-ceiling-covering", 10}};
    const std::vector<TestLayer> roof = {{"roof-covering", 40}, {"slab", 180}, {"finish-ceiling-covering", 10}};
    const std::string longName(70, 'L');
    struct Case {
        const char* type;
        std::vector<TestLayer> layers;
        std::string name, seeded;
        AutomatonState result;
    } cases[] = {
        {"Wall", inside, "B", "B.wafanfx", ASK},
        {"Wall", inside, "B", "IC B.sffanfx", ASK},
        {"Wall", {{"wall", 200}, {"vertical-covering-outside", 10}}, "B", "EC B.sffanfx", ASK},
        {"Wall", both, "B", "IC1 B.sffanfx", ASK},
        {"Wall", both, "B", "IC2 B.sffanfx", ASK},
        {"Wall", outside, "B", "EC1 B.sffanfx", ASK},
        {"Wall", outside, "B", "EC B.sffanfx", ASK},
        // The prefixed name cut to the limit, as the writer cuts it.
        {"Wall", inside, longName, "IC " + std::string(63, 'L') + ".sffanfx", ASK},
        {"Slab", slab, "B", "B.bffanfx", ASK},
        {"Slab", slab, "B", "B.defanfx", ASK},
        {"Ceiling", slab, "B", "B.dffanfx", ASK},
        {"Roof", roof, "B", "B.dhfanfx", ASK},
        {"Roof", roof, "B", "B.defanfx", ASK},
        {"Roof", roof, "B", "B.dffanfx", ASK},
        // Files the insert does not write.
        {"Wall", {{"wall", 200}}, "B", "EC1 B.sffanfx", END},
        {"Wall", inside, "B", "IC1 B.sffanfx", END},
        {"Roof", {{"roof-covering", 40}}, "B", "B.dffanfx", END},
        {"Slab", slab, "B", "B.sffanfx", END},
    };
    for (const auto& c : cases) {
        fs::remove_all(favorites_);
        seed(c.seeded);
        EXPECT_EQ(insert(compositionJson("insert", c.type, c.name, c.layers)), c.result) << c.type << " " << c.seeded;
        {
            std::ifstream in(favorites_ / c.seeded);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "x") << c.seeded;
        }
        if (c.result == ASK) {
            EXPECT_EQ(favorites(), std::vector<std::string>{c.seeded});
            EXPECT_EQ(insert(compositionJson("insert", c.type, c.name, c.layers, "overwrite")), END) << c.seeded;
            EXPECT_TRUE(fs::file_size(favorites_ / c.seeded) > 1u) << c.seeded;  // written over
        }
    }
}

// OK only when every favourite is in place; a failed apply keeps nothing.
TEST_F(Composition, AFailedFavoriteFailsTheInsertAndTheApplyKeepsNothing) {
    fs::create_directories(favorites_ / "S.dffanfx" / "inside");  // the ceiling cannot be stored
    const std::string slab = compositionJson("apply", "Slab", "S", {{"finish-floor-covering", 20}, {"finish-ceiling-covering", 10}});
    EXPECT_EQ(apply(slab), FAIL);
    EXPECT_EQ(favorites(), (std::vector<std::string>{"S.bffanfx", "S.dffanfx"}));
    EXPECT_FALSE(GlobalKeeper().hasAnyCommand());

    // The ceiling written, the floor not: the result is not the last writer's.
    fs::remove_all(favorites_);
    fs::create_directories(favorites_ / "T.bffanfx" / "inside");
    EXPECT_EQ(insert(compositionJson("insert", "Slab", "T", {{"finish-floor-covering", 20}, {"finish-ceiling-covering", 10}})), FAIL);

    seed("S2.wafanfx");
    const size_t insertLines = temp_.logLines().size();
    EXPECT_EQ(apply(compositionJson("apply", "Wall", "S2", {{"wall", 100}})), ASK);
    EXPECT_FALSE(GlobalKeeper().hasAnyCommand());

    ASSERT_EQ(apply(compositionJson("apply", "Wall", "S3", kWall)), END);
    EXPECT_TRUE(GlobalKeeper().wall && GlobalKeeper().verticalCover);
    EXPECT_TRUE(logged("Applying"));
    // A later apply replaces only the slots it fills.
    const auto wall = GlobalKeeper().wall;
    const auto cover = GlobalKeeper().verticalCover;
    ASSERT_EQ(apply(compositionJson("apply", "Roof", "S4", {{"roof-covering", 1}})), END);
    EXPECT_EQ(GlobalKeeper().wall, wall);
    EXPECT_TRUE(GlobalKeeper().roof);
    // A failed apply puts back the commands it had replaced.
    const auto roof = GlobalKeeper().roof;
    fs::create_directories(favorites_ / "EC S5.sffanfx" / "inside");
    EXPECT_EQ(apply(compositionJson("apply", "Wall", "S5", kWall)), FAIL);
    EXPECT_EQ(GlobalKeeper().wall, wall);
    EXPECT_EQ(GlobalKeeper().verticalCover, cover);
    EXPECT_EQ(GlobalKeeper().roof, roof);
    // An apply makes no Keeper of its own: no Keeper lines in its log.
    const auto lines = temp_.logLines();
    for (size_t i = insertLines; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("keeper "), std::string::npos) << lines[i];
    GlobalKeeper().roof.reset();
    GlobalKeeper().wall.reset();
    GlobalKeeper().verticalCover.reset();
}

TEST_F(Composition, TemplatesMissingOrInTheWrongByteOrder) {
    const fs::path install = temp_.folder() / "install";
    fs::create_directories(install / "allplan-helper");
    setInstall(install);
    EXPECT_EQ(insert(compositionJson("insert", "Wall", "M", {{"wall", 100}})), FAIL);
    EXPECT_TRUE(logged("Problem to open the file."));
    EXPECT_TRUE(favorites().empty());

    // A little-endian template without its mark reads as big endian and does not parse.
    std::ifstream in(fs::path(ALLPLAN_TEMPLATE_DIR) / "newone.wafanfx", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(install / "allplan-helper" / "newone.wafanfx", std::ios::binary) << bytes.substr(2);
    EXPECT_EQ(insert(compositionJson("insert", "Wall", "M", {{"wall", 100}})), FAIL);
    EXPECT_TRUE(favorites().empty());
}

// Control characters of the page never reach a favourite; each one stays well-formed.
TEST_F(Composition, ControlCharactersAreDropped) {
    ASSERT_EQ(insert(compositionJson("insert", "Slab", "K", {{"finish-floor-covering", 20, "a\\u0001b\\u001fc\\td"}})), END);
    EXPECT_EQ(value(favorite("K.bffanfx"), 0, 508), L"abc\td");
}

// What both builds do alike: menus, selection, web tools, report functions and names,
// against the simulated host's function table in this process (compiled once per build;
// what the builds do differently is in build_differences.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "BuildVersion.h"
#include "Report.h"
#include "ZunPlugin.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/settings.h"
#include "platform/os.h"
#include "addontest.h"

namespace {

using actest::AddOnTest;

Configuration configurationOf(const std::string& text) {
    Configuration configuration;
    std::istringstream in(text);
    ParseConfiguration(in, configuration);
    return configuration;
}

// ---- menus -------------------------------------------------------------------------------------

struct Registration {
    short id;
    Int32 position;
    APIMenuCommandProc handler;
};

struct MenuCase {
    const char* name;
    const char* configuration;
    short offset;
    std::vector<Registration> expected;
};

class MenuTable : public AddOnTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTable, RegistersAndInstallsInOrder) {
    const MenuCase& c = GetParam();
    const std::vector<MenuStep> plan = PlanMenus(configurationOf(c.configuration));
    EXPECT_EQ(RegisterMenus(plan, c.offset), NoError);
    InstallMenuHandlers(plan, c.offset);
    ASSERT_EQ(model.menus.size(), c.expected.size());
    ASSERT_EQ(model.handlers.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(model.menus[i].id, c.expected[i].id) << i;
        EXPECT_EQ(model.menus[i].position, c.expected[i].position) << i;
        EXPECT_EQ(model.menus[i].result, NoError) << i;
        EXPECT_EQ(model.handlers[i].id, c.expected[i].id) << i;
        EXPECT_EQ(model.handlers[i].handler, c.expected[i].handler) << i;
    }
    EXPECT_EQ(debug(), "");
}

const APIMenuCommandProc kCommand = &MenuCommandHandler;
const APIMenuCommandProc kAdditional = &AdditionalFunctionsMenuHandler;
const APIMenuCommandProc kPartner = &PartnerSwMenuHandler;

INSTANTIATE_TEST_SUITE_P(
    Configurations, MenuTable,
    ::testing::Values(
        MenuCase{"NoConfiguration", "", 0, {}},
        MenuCase{"BuildingLibraryInEnglish", "ResourceNo = 32500\n", 100,
                 {{32600, 0, kCommand}, {32400, 0, kAdditional}}},
        MenuCase{"PartnerBeforeItsSoftware", "ResourceNo = 32522,32501\n", 0,
                 {{32501, 0, kCommand}, {32522, 0, kCommand}, {32398, 0, kPartner}}},
        MenuCase{"PartnerSoftwareInEnglish", "ResourceNo = 32522\n", 100,
                 {{32622, 0, kCommand}, {32498, 0, kPartner}}},
        MenuCase{"IdsOutsideTheBlock", "ResourceNo = 499,32600,32499,23500\n", 0, {}},
        MenuCase{"PropagateWithoutTheLibrary", "ResourceNo = 32517\nPropagateIFC = on\n", 0,
                 {{32517, 0, kCommand}, {32300, 2, kAdditional}}},
        MenuCase{"PropagateBesideTheLibraryOnce", "ResourceNo = 32500\nPropagateIFC = on\n", 0,
                 {{32500, 0, kCommand}, {32300, 0, kAdditional}}},
        MenuCase{"PropagateOffIsNotOn", "PropagateIFC = On\n", 0, {}},
        MenuCase{"BrandStrategiesLast", "BrandStrategies = true\nResourceNo = 32527\nPropagateIFC = on\n",
                 100, {{32627, 0, kCommand}, {32400, 2, kAdditional}, {32499, 0, kCommand}}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

TEST_F(AddOnTest, IdWithoutResourceEndsTheRegistrationWithTheHostsError) {
    const std::vector<MenuStep> plan = PlanMenus(configurationOf("ResourceNo = 32503,32502\n"));
    EXPECT_EQ(RegisterMenus(plan, 0), APIERR_BADID);
    ASSERT_EQ(model.menus.size(), 1u);  // 32502 failed; 32503 after it stays unregistered
    EXPECT_EQ(model.menus[0].id, 32502);
    EXPECT_FALSE(model.menus[0].hasResource);

    InstallMenuHandlers(plan, 0);  // every installation is tried and logged
    ASSERT_EQ(model.handlers.size(), 2u);
    EXPECT_EQ(model.handlers[0].result, APIERR_BADID);
    EXPECT_EQ(model.handlers[1].result, APIERR_BADID);
    EXPECT_EQ(debug(),
              "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n"
              "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n");
}

TEST_F(AddOnTest, MenuResourcesKeepIdsIconsAndFlags) {
    const std::vector<MenuStep> plan =
        PlanMenus(configurationOf("ResourceNo = 32500,32503\nBrandStrategies = true\n"));
    ASSERT_EQ(RegisterMenus(plan, 0), NoError);
    ASSERT_EQ(model.menus.size(), 4u);
    EXPECT_EQ(model.menus[1].texts,
              (std::vector<std::string>{"VANTREL", "Doplnit negrafické informace^ES^EE^EW^EI^ED^EL^E3"}));
    ASSERT_EQ(model.menus[2].texts.size(), 2u);  // 32503: partner name and its library
    EXPECT_NE(model.menus[2].texts[1].find("^32503^ES^EE^EW^EI^ED^EL^E3"), std::string::npos);
    ASSERT_EQ(model.menus[3].texts.size(), 9u);  // 32399: title, submenu, seven entries
    EXPECT_EQ(model.menus[3].texts[1], "SW Vantrel");
    for (int i = 0; i < 7; ++i) {
        const std::string icon = "^" + std::to_string(32302 + i) + "^ES^EE^EW^EI^ED^EL^E3";
        const std::string& entry = model.menus[3].texts[2 + i];
        EXPECT_EQ(entry.substr(entry.size() - icon.size()), icon) << entry;
    }
}

// ---- numbers ------------------------------------------------------------------------------

TEST(IntToString, PlainDigits) {
    EXPECT_EQ(IntToString(32517), "32517");
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-17), "-17");
}

// ---- recorded selection --------------------------------------------------------------------

TEST_F(AddOnTest, SnapshotLeavesOutAnUnreadableElement) {
    const API_Guid a = addWall();
    const API_Guid broken = addWall(true);
    const API_Guid c = addWall();
    model.selection = {a, broken, c};
    SnapshotSelection();
    const std::vector<API_Elem_Head> recorded = CopySelectionCollector();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].guid, a);
    EXPECT_EQ(recorded[1].guid, c);
    EXPECT_EQ(recorded[0].typeID, API_WallID);
    EXPECT_EQ(debug(), "Selected 3 items (selectionInfo.sel_nElem)\n");
    EXPECT_EQ(model.liveHandles(), 0u);  // the marquee and the items' handle are freed
}

TEST_F(AddOnTest, EachSnapshotReplacesTheEarlierOne) {
    const API_Guid a = addWall();
    const API_Guid b = addWall();
    model.selection = {a, b};
    SnapshotSelection();
    model.selection = {b};
    SnapshotSelection();
    const std::vector<API_Elem_Head> recorded = CopySelectionCollector();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].guid, b);
    model.selection.clear();
    SnapshotSelection();
    EXPECT_TRUE(CopySelectionCollector().empty());
    EXPECT_EQ(model.liveHandles(), 0u);
}

// ---- web tools -----------------------------------------------------------------------------

class WebToolTest : public AddOnTest {
protected:
    void SetUp() override {
        AddOnTest::SetUp();
        log = std::filesystem::temp_directory_path() /
              ("archicad-shell-" + std::to_string(platform::currentProcessId()) + ".log");
        std::filesystem::remove(log);
        platform::setEnvironmentVariable("VANTREL_SHELL_OPEN_LOG", log.string());
    }
    void TearDown() override {
        std::filesystem::remove(log);
        AddOnTest::TearDown();
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static API_MenuParams params(short menu, Int32 item) {
        API_MenuParams p{};
        p.menuItemRef.menuResID = menu;
        p.menuItemRef.itemIndex = item;
        return p;
    }
    std::filesystem::path log;
};

TEST_F(WebToolTest, EntriesOpenTheirPages) {
    API_MenuParams p = params(32399, 1);
    EXPECT_EQ(MenuCommandHandler(&p), NoError);
    p = params(32499, 7);
    EXPECT_EQ(MenuCommandHandler(&p), NoError);
    p = params(32398, 3);
    EXPECT_EQ(PartnerSwMenuHandler(&p), NoError);
    p = params(32498, 1);
    EXPECT_EQ(PartnerSwMenuHandler(&p), NoError);
    EXPECT_EQ(opened(), (std::vector<std::string>{WebToolAddress(1), WebToolAddress(7),
                                                  WebToolAddress(6), WebToolAddress(2)}));
    EXPECT_EQ(debug(),
              "Menu 32399 -> 1\nMenu 32499 -> 7\nPELDRIN |Menu 32398 -> 3\nPELDRIN |Menu 32498 -> 1\n");
}

TEST_F(WebToolTest, OtherItemsDoNothing) {
    API_MenuParams p = params(32399, 8);
    EXPECT_EQ(MenuCommandHandler(&p), NoError);
    p = params(32398, 4);
    EXPECT_EQ(PartnerSwMenuHandler(&p), NoError);
    p = params(32622, 1);  // a partner library menu is no web-tool menu
    EXPECT_EQ(PartnerSwMenuHandler(&p), NoError);
    p = params(32400, 1);
    EXPECT_EQ(AdditionalFunctionsMenuHandler(&p), NoError);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(debug(),
              "Menu 32399 -> 8\nPELDRIN |Menu 32398 -> 4\nPELDRIN |Menu 32622 -> 1\n"
              "Additional functions |Menu 32400 -> 1\n");
}

// ---- report functions ------------------------------------------------------------------------

TEST_F(AddOnTest, WriteReportPrintsTheFormattedLine) {
    WriteReport("Menu %d -> %d", 32500, 1);
    WriteReport("Fill %s", "Cihla 50%");
    WriteReport("%s", "100%d %s %n");
    WriteReport("ends with a line end\n");
    EXPECT_EQ(debug(), "Menu 32500 -> 1\nFill Cihla 50%\n100%d %s %n\nends with a line end\n\n");
}

TEST_F(AddOnTest, WriteReportCutsTo511Characters) {
    const std::string text(600, 'x');
    WriteReport("%s", text.c_str());
    EXPECT_EQ(debug(), std::string(511, 'x') + "\n");
    model.appendDebug("");  // unchanged
    const std::string percents(600, '%');
    WriteReport("%s", percents.c_str());
    EXPECT_EQ(debug(), std::string(511, 'x') + "\n" + std::string(511, '%') + "\n");
}

TEST_F(AddOnTest, WriteReportKeepsTextOfTheDefaultCode) {
    const std::string czech = GS::UniString("Aplikovat na výběr 5%", CC_UTF8).ToCStr(CC_Default).Get();
    WriteReport("%s", czech.c_str());
    EXPECT_EQ(debug(), czech + "\n");
    EXPECT_EQ(achost::hostBytesToUtf8(debug()), "Aplikovat na výběr 5%\n");
}

TEST_F(AddOnTest, TheLinkLogGoesToWriteReportExceptTraces) {
    LogSink* sink = BoundBrowserLinkHost().log;
    ASSERT_NE(sink, nullptr);
    sink->logInfo("IDDLE 100%", "automaton.cpp", 12);
    sink->logMessage("trace %s");
    sink->logLine("Downlink: {\"nazev\":\"50%d\"}.");
    EXPECT_EQ(debug(), "IDDLE 100%\nDownlink: {\"nazev\":\"50%d\"}.\n");
}

TEST_F(AddOnTest, DumpJsonDocumentPrintsTextsUnchanged) {
    rapidjson::Document document;
    document.Parse("{\"name\":\"100% %d %s\",\"list\":[1]}");
    DumpJsonDocument(document);
    EXPECT_EQ(debug(), "{\n    \"name\": \"100% %d %s\",\n    \"list\": [\n        1\n    ]\n}");
}

// Value nested depth times: [[...]] or {"a":{"a":...}} around an empty innermost one.
std::string Nested(size_t depth, bool objects) {
    std::string text;
    text.reserve(depth * 6);
    for (size_t i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
    text += objects ? "{}" : "[]";
    text.append(depth, objects ? '}' : ']');
    return text;
}

// The dump is what the library's indented writer makes of the document, cut after its first
// 64 KiB with a line that says so: every kind of value, and nestings whose full dump would
// grow with the square of the depth (1,000 levels: some 4 MB; 100,000 levels: 40 GB).
TEST_F(AddOnTest, DumpJsonDocumentIsTheIndentedTextCutAfter64KiB) {
    const struct {
        std::string json;
        bool cut;
    } kCases[] = {
        {R"({"s":"a\"\\\u0001%","t":true,"f":false,"n":null,"i":-3,"u":4000000000,"l":-9000000000,)"
         R"("v":18000000000000000000,"d":0.5,"e":1e-05,"o":{},"a":[],"x":[[1,{"k":[2]}]]})",
         false},
        {"[" + std::string(70000, ' ') + "\"" + std::string(70000, 'w') + "\"]", true},
        {Nested(1000, false), true},
        {Nested(1000, true), true},
        {Nested(100000, true), true},
    };
    for (const auto& c : kCases) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(c.json.c_str());
        ASSERT_FALSE(document.HasParseError());
        std::string expected;
        if (c.json.size() < 200000) {  // the library's own writer, where it can take the document
            rapidjson::StringBuffer full;
            rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(full);
            writer.SetIndent(' ', 4);
            document.Accept(writer);
            expected.assign(full.GetString(), full.GetSize());
        }
        const size_t start = debug().size();
        DumpJsonDocument(document);
        const std::string dump = debug().substr(start);
        const std::string cutLine = "\nThe text above is cut after its first 65536 bytes.\n";
        if (!c.cut) {
            EXPECT_EQ(dump, expected);
            continue;
        }
        ASSERT_EQ(dump.size(), kDebugTextLimit + cutLine.size());
        EXPECT_EQ(dump.substr(kDebugTextLimit), cutLine);
        if (!expected.empty()) EXPECT_EQ(dump.substr(0, kDebugTextLimit), expected.substr(0, kDebugTextLimit));
        else EXPECT_EQ(dump.substr(0, 12), "{\n    \"a\": {");
    }
}

struct NameCase {
    GSErrCode code;
    const char* name;
};

// The names both hosts have; the codes of one host only are in build_differences.cpp.
TEST(ErrIDToName, TableAndGaps) {
    const NameCase cases[] = {
        {0, "???"},
        {APIERR_GENERAL, "APIERR_GENERAL"},
        {APIERR_CANCEL, "APIERR_CANCEL"},
        {static_cast<GSErrCode>(0x81060004), "???"},
        {static_cast<GSErrCode>(0x81060065), "APIERR_BADID"},
        {static_cast<GSErrCode>(0x81060072), "APIERR_IRREGULARPOLY"},
        {static_cast<GSErrCode>(0x81060073), "???"},
        {static_cast<GSErrCode>(0x810600D3), "APIERR_NOTEAMWORKPROJECT"},
        {static_cast<GSErrCode>(0x810600E4), "APIERR_NAMEALREADYUSED"},
        {static_cast<GSErrCode>(0x8106012D), "APIERR_ATTREXIST"},
        {static_cast<GSErrCode>(0x81060136), "???"},
        {static_cast<GSErrCode>(0x81060195), "APIERR_NOMODULEDATA"},
        {static_cast<GSErrCode>(0x81060202), "APIERR_RUNPROTECTED"},
        {static_cast<GSErrCode>(0x81060208), "APIERR_EOLOVERLAP"},
        {static_cast<GSErrCode>(0x81060212), "APIERR_TABOVERLAP"},
        {static_cast<GSErrCode>(0x81060385), "APIERR_NOTINIT"},
        {static_cast<GSErrCode>(0x810603EA), "APIERR_MISSINGDEF"},
        {static_cast<GSErrCode>(0x810603EB), "???"},
        {-1, "???"},
    };
    for (const NameCase& c : cases) EXPECT_STREQ(ErrIDToName(c.code), c.name) << std::hex << c.code;
}

// ---- the automaton's handlers -------------------------------------------------------------

TEST_F(AddOnTest, AFailedRequestIsAnsweredFromHostMemory) {
    // No pen in the project: the building material cannot be created.
    CommunicationAutomaton& automaton = BoundCommunicationAutomaton();
    const std::string message = "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"X\"}}";
    char* reply = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(automaton.processMessage(message.data(), message.size(), &reply, &length));
    ASSERT_NE(reply, nullptr);
    EXPECT_STREQ(reply, kReplyFailed);
    EXPECT_EQ(model.livePointers(), 1u);  // the reply comes from the host memory manager
    LinkReplies().release(reply);
    EXPECT_EQ(model.livePointers(), 0u);
}

}  // namespace

// What the ArchiCAD 21 and 20 builds do differently, as tables of cases that state each
// build's expectation; compiled once per build and linked with that build's objects.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BuildVersion.h"
#include "DeveloperTools.h"
#include "Report.h"
#include "ZunPlugin.h"
#include "addontest.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/configuration.h"
#include "browserlink/host.h"
#include "browserlink/settings.h"
#include "charset/charset.h"
#include "platform/os.h"

namespace {

using actest::AddOnTest;
using actest::kBuildVersion;
using actest::Pick;

// ---- binding, configuration file, browser command line ---------------------------------------

TEST(BuildBinding, AnnouncesItsHostsApiVersion) {
    API_ExportedFuncs exported{};
    ASSERT_EQ(GetExportedFuncAddrs(&exported), NoError);
    EXPECT_EQ(exported.apiVersion, Pick(0x150001, 0x140001));
    EXPECT_EQ(exported.hostVersion, Pick(21000, 20000));
    EXPECT_EQ(kBuildHostVersion, kBuildVersion);
    EXPECT_STREQ(kBuildTag, "rev1.77");
}

TEST(BuildBinding, ReadsTheConfigurationFileOfItsHostVersion) {
    EXPECT_EQ(BoundBrowserLinkHost().hostVersion, kBuildVersion);
    const std::string tail = std::string("ac-conf") + platform::folderSeparator() +
                             Pick<std::string>("configuration-21.dat", "configuration-20.dat");
    const std::string path = ConfigurationFilePath();
    ASSERT_GE(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}

TEST(LibraryCommandLine, CarriesVersionBuildLanguageAndGroup) {
    const std::string prefix = "\"" + BrowserProgramPath() + "\"  --url=" + StartAddress() +
                               "/www/bimplugin/?pluginapp=archicad&pluginappversion=" +
                               Pick<std::string>("21", "20") + "&os=windows&build=rev1.77";
    EXPECT_EQ(LibraryCommandLine(32617, "en"),
              prefix + "&defaultlang=en&groups=17 --pipe=BrowserPipeName --pluginapp=archicad --lang=en");
    EXPECT_EQ(LibraryCommandLine(32500, "cs"),
              prefix + "&defaultlang=cs&groups=0 --pipe=BrowserPipeName --pluginapp=archicad --lang=cs");
    EXPECT_EQ(LibraryCommandLine(32600, "en").find("groups=0 "),
              LibraryCommandLine(32600, "en").find("groups="));
}

// ---- result reporters ------------------------------------------------------------------------

struct ReportCase {
    const char* name;
    std::function<void()> call;
    std::string for21, for20;
    int beeps;
};

class ResultReports : public AddOnTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ResultReports, PrintTheBuildsForm) {
    const ReportCase& c = GetParam();
    c.call();
    EXPECT_EQ(debug(), Pick(c.for21, c.for20));
    EXPECT_EQ(model.beeps, c.beeps);
}

const std::string kLongCaption(600, 'x');

INSTANTIATE_TEST_SUITE_P(
    Builds, ResultReports,
    ::testing::Values(
        ReportCase{"EndOfSuccess", [] { WriteReport_End(NoError); }, "\nOK\n", "\nOK\n", 0},
        ReportCase{"EndNamesOrNumbersTheCode", [] { WriteReport_End(APIERR_ATTREXIST); },
                   "\nError: APIERR_ATTREXIST\n", "\nError: -2130312915\n", 0},
        ReportCase{"EndOfACodeOnlyTheNewerHostNames", [] { WriteReport_End(APIERR_NEEDSUNDOSCOPE); },
                   "\nError: APIERR_NEEDSUNDOSCOPE\n", "\nError: -2130312307\n", 0},
        ReportCase{"ErrOfSuccessWhateverTheCaption", [] { WriteReport_Err("Error while creating the empty fill", NoError); },
                   "OK\n", "OK\n", 0},
        ReportCase{"ErrTestsTheLowBitsOnly", [] { WriteReport_Err("only the low bits", static_cast<Int64>(1) << 32); },
                   "OK\n", "OK\n", 0},
        ReportCase{"ErrEndsItsLineInTheOlderBuild",
                   [] { WriteReport_Err("ACAPI_Attribute_CreateExt", APIERR_NAMEALREADYUSED); },
                   "ACAPI_Attribute_CreateExt: APIERR_NAMEALREADYUSED",
                   "ACAPI_Attribute_CreateExt: APIERR_NAMEALREADYUSED\n", 0},
        ReportCase{"ErrOfTheLowBitsOfAWideCode",
                   [] { WriteReport_Err("c", (static_cast<Int64>(7) << 32) | 0x8106012DLL); },
                   "c: APIERR_ATTREXIST", "c: APIERR_ATTREXIST\n", 0},
        ReportCase{"ErrPrintsAPercentOfTheCaptionOnce", [] { WriteReport_Err("Fill 50% %d", APIERR_GENERAL); },
                   "Fill 50% %d: APIERR_GENERAL", "Fill 50% %d: APIERR_GENERAL\n", 0},
        ReportCase{"ErrCutsALongLineInTheOlderBuild", [] { WriteReport_Err(kLongCaption.c_str(), APIERR_GENERAL); },
                   kLongCaption + ": APIERR_GENERAL", std::string(511, 'x') + "\n", 0},
        ReportCase{"BeepOfSuccess", [] { ErrorBeep("caption %s", NoError); }, "caption %s: ???",
                   "caption %s: 0", 1},
        ReportCase{"BeepNamesOrNumbersTheCode", [] { ErrorBeep("ACAPI_Element_Create (drawing)", APIERR_BADPARS); },
                   "ACAPI_Element_Create (drawing): APIERR_BADPARS",
                   "ACAPI_Element_Create (drawing): -2130313112", 1},
        ReportCase{"OneAfterAnother",
                   [] {
                       WriteReport_End(NoError);
                       WriteReport_End(APIERR_ATTREXIST);
                       WriteReport_Err("Error while creating the empty fill", NoError);
                       WriteReport_Err("ACAPI_Attribute_CreateExt", APIERR_NAMEALREADYUSED);
                       WriteReport_Err("only the low bits", static_cast<Int64>(1) << 32);
                       ErrorBeep("caption %s", NoError);
                   },
                   "\nOK\n\nError: APIERR_ATTREXIST\nOK\nACAPI_Attribute_CreateExt: APIERR_NAMEALREADYUSED"
                   "OK\ncaption %s: ???",
                   "\nOK\n\nError: -2130312915\nOK\nACAPI_Attribute_CreateExt: APIERR_NAMEALREADYUSED\n"
                   "OK\ncaption %s: 0",
                   1}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// ---- error and attribute type names -------------------------------------------------------------

struct BuildNameCase {
    UInt32 code;
    const char* for21;
    const char* for20;
};

TEST(ErrIDToName, CodesOfOneHostOnly) {
    const BuildNameCase cases[] = {
        {0x81060134, "APIERR_BADPROPERTYFORELEM", "APIERR_BADPROPERTYFORELEM"},
        {0x81060135, "APIERR_BADCLASSIFICATIONFORELEM", "???"},
        {0x81060258, "???", "???"},
        {0x81060259, "???", "APIERR_SQLPARSE"},
        {0x8106025A, "???", "APIERR_SQLEXECUTE"},
        {0x8106025B, "???", "APIERR_SQLANY"},
        {0x8106025C, "???", "???"},
        {0x8106038C, "APIERR_COMMANDFAILED", "APIERR_COMMANDFAILED"},
        {0x8106038D, "APIERR_NEEDSUNDOSCOPE", "???"},
    };
    for (const BuildNameCase& c : cases)
        EXPECT_STREQ(ErrIDToName(static_cast<GSErrCode>(c.code)), Pick(c.for21, c.for20)) << std::hex << c.code;
}

TEST(ErrIDToName, DistinctNamesOfTheHost) {
    std::set<std::string> names;
    for (uint32_t code = 0x81060000; code < 0x81060400; ++code) {
        const std::string name = ErrIDToName(static_cast<GSErrCode>(code));
        if (name != "???") {
            EXPECT_TRUE(names.insert(name).second) << name;
        }
    }
    EXPECT_EQ(names.size(), Pick(73u, 74u));
}

TEST(AttrTypeName, TheHostsTable) {
    const char* const for21[] = {
        "Zombie", "Pen", "Layer", "Linetype", "Fill type", "Composite Wall", "Surface", "City",
        "Layer Combination", "Zone Category", "Font", "Profile", "Pen table", "Dimension style",
        "Model View options", "MEP System", "Operation Profile", "Building Material",
        "Mark-Up Style", "???", "???",
    };
    const char* const for20[] = {
        "Zombie", "Pen", "Layer", "Linetype", "Filltype", "CompWall", "Material", "City",
        "LayerComb", "ZoneCat", "Font", "Profile", "Pen table", "Dimension style",
        "Model View options", "MEP System", "Operation Profile", "Graphic Override",
        "???", "???", "???",
    };
    for (UInt32 type = 0; type < sizeof for21 / sizeof for21[0]; ++type)
        EXPECT_STREQ(AttrTypeName(type), Pick(for21[type], for20[type])) << type;
    EXPECT_STREQ(AttrTypeName(0xFFFFFFFFu), "???");
}

// The Developer menu's attribute list walks the types 1 to the last that the table names.
TEST(AttrTypeName, TheTableEndsAtTheHostsLastType) {
    EXPECT_EQ(kAttrTypeNameCount, Pick<size_t>(19, 18));
    EXPECT_STRNE(AttrTypeName(static_cast<UInt32>(kAttrTypeNameCount - 1)), "???");
    EXPECT_STREQ(AttrTypeName(static_cast<UInt32>(kAttrTypeNameCount)), "???");
}

// In the host of the build's version: the list ends at that host's last type, and a count
// that cannot be read, the last one among them, is reported in the build's forms.
TEST_F(AddOnTest, AttributeListReportsInTheBuildsForms) {
    model.hostVersion = kBuildVersion;
    const int lastType = Pick(18, 17);
    model.failingCalls = {{"ACAPI_Attribute_GetNum", 3}, {"ACAPI_Attribute_GetNum", lastType}};
    ListAttributes();
    const std::string log = debug();
    EXPECT_NE(log.find("Error in ACAPI_Attribute_GetNum: APIERR_GENERAL" + Pick<std::string>("", "\n") +
                       Pick<std::string>("Fill type: ", "Filltype: ")),
              std::string::npos)
        << log;
    const std::string beforeLast = Pick<std::string>("Building Material: ", "Operation Profile: ");
    const size_t at = log.rfind(beforeLast);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string tail = log.substr(log.find('\n', at) + 1);
    EXPECT_EQ(tail, "Error in ACAPI_Attribute_GetNum: APIERR_GENERAL" +
                        Pick<std::string>("\nError: APIERR_GENERAL\n", "\n\nError: -2130313215\n"))
        << log;
    EXPECT_EQ(log.find(Pick("Graphic Override", "Mark-Up Style")), std::string::npos);
}

// ---- the text pass ----------------------------------------------------------------------------

// A text that the add-on makes into a host string with the host's default character code
// (UTF-8 bytes, as the page sends them and as the add-on's literals are), and the text that
// comes out of ToUniString, in UTF-8.
struct TextCase {
    const char* name;
    const char* charCode;
    std::string bytes;
    std::string for21, for20;
};

class TextPass : public AddOnTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextPass, GivesTheBuildsText) {
    const TextCase& c = GetParam();
    model.defaultCode = charset::codeFromName(c.charCode);
    const GS::UniString text(c.bytes.data(), c.bytes.size(), CC_Default);
    EXPECT_EQ(achost::toUtf8(ToUniString(text)), Pick(c.for21, c.for20));
    EXPECT_EQ(hostText(c.bytes), Pick(c.for21, c.for20));  // the tests' model of the pass
    EXPECT_EQ(model.livePointers(), 0u);
    EXPECT_EQ(model.liveHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, TextPass,
    ::testing::Values(
        TextCase{"Empty", "windows-1250", "", "", ""},
        TextCase{"Ascii", "windows-1250", "Cihla 50% \"A\"", "Cihla 50% \"A\"", "Cihla 50% \"A\""},
        // The page's UTF-8 read as Windows-1250 is repaired by the older build.
        TextCase{"PageTextInWindows1250", "windows-1250", "Omítka 5%", "OmĂ\u00adtka 5%", "Omítka 5%"},
        TextCase{"UndoNameInWindows1250", "windows-1250", "Aplikovat na výběr",
                 "Aplikovat na vĂ˝bÄ›r", "Aplikovat na výběr"},
        // Characters that Windows-1250 cannot hold come out as the host writes them.
        TextCase{"NoWindows1250Characters", "windows-1250", "日本", "ć—Ąćś¬", "??"},
        TextCase{"AsciiInUtf8", "utf-8", "Wall A", "Wall A", "Wall A"},
        // In a UTF-8 host the older build decodes as many bytes as the text has
        // characters and writes Windows-1250 bytes, which that host cannot read.
        TextCase{"NonAsciiInUtf8", "utf-8", "Omítka", "Omítka", "Om\xEF\xBF\xBDtk"},
        TextCase{"UndoNameInUtf8", "utf-8", "Aplikovat na výběr", "Aplikovat na výběr",
                 "Aplikovat na v\xEF\xBF\xBD" "b?"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The tests' model of the pass for host strings made of characters, as in-process tests
// make them.
TEST_F(AddOnTest, PassedTextIsWhatTheTextPassGives) {
    for (const char* code : {"windows-1250", "utf-8", "windows-1252"}) {
        model.defaultCode = charset::codeFromName(code);
        for (const char* characters : {"", "Wall A 50%", "Příčka SDK", "Stěna \xF0\x9F\x98\x80 kůň", "日本"}) {
            const GS::UniString text(characters, CC_UTF8);
            EXPECT_EQ(passedText(characters), achost::toUtf8(ToUniString(text))) << code << " " << characters;
        }
    }
}

TEST_F(AddOnTest, QuestionNamePassesThroughTheTextPass) {
    HostHandlers& handlers = BoundCommunicationAutomaton().handlers();
    const std::string utf8 = "Zeď \"A\" 50%";
    EXPECT_EQ(handlers.questionName(utf8.data(), utf8.size()),
              Pick<std::string>(utf8, "Ze\xEF \"A\" 50%"));  // the older build: Windows-1250
    EXPECT_EQ(handlers.questionName("", 0), "");
}

}  // namespace

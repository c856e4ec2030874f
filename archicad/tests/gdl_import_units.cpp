// The GDL object import and the Developer tools' paths against the simulated host's table
// in this process, in each build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <rapidjson/document.h>

#include "DeveloperTools.h"
#include "GdlImport.h"
#include "acapi/hosttable.h"
#include "addontest.h"
#include "charset/charset.h"
#include "hostmodel.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

class GdlTest : public actest::AddOnTest {
protected:
    void SetUp() override {
        static int counter = 0;
        work = fs::path(platform::tempFolder()) /
               ("gdl-units-" + std::to_string(platform::currentProcessId()) + "-" + std::to_string(++counter));
        fs::remove_all(work);
        fs::create_directories(work);
        model.workFolder = work.u8string();
        AddOnTest::SetUp();
    }
    void TearDown() override {
        AddOnTest::TearDown();
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

    fs::path writeFile(const fs::path& relative, const std::string& text) {
        const fs::path path = work / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A part with a length A, a string matName and an array widths, registered.
    API_LibPart registeredPart() {
        const fs::path path = writeFile(
            "parts/chair.gsm",
            R"({"parameters": [{"name": "A", "type": "length", "value": 0.5},
                {"name": "matName", "type": "string", "value": "oak"},
                {"name": "widths", "type": "length", "values": [1, 2]}]})");
        IO::Location location = LocationOf(path.u8string(), CC_UTF8);
        API_LibPart part{};
        part.typeID = APILib_ObjectID;
        part.location = &location;
        EXPECT_EQ(ACAPI_LibPart_Register(&part), NoError);
        part.location = nullptr;
        return part;
    }

    const achost::HostLibParam& param(Int32 part, const std::string& name) {
        for (const achost::HostLibParam& p : model.library.parts.at(part - 1).params)
            if (p.name == name) return p;
        throw std::runtime_error("no parameter " + name);
    }

    bool logged(const std::string& line) const {
        return ("\n" + model.debugText()).find("\n" + line + "\n") != std::string::npos;
    }

    void failCall(const std::string& call, int type = achost::HostModel::kAnyType) {
        model.failingCalls.insert({call, type});
    }

    fs::path work;
};

rapidjson::Document parse(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    return d;
}

// ---- names -----------------------------------------------------------------------------------

TEST(GdlNames, SanitizeLeavesOutReservedCharactersAndDashesBarsAndSlashes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"plain", "plain"},
                 {"a|b/c", "a-b-c"},
                 {"c:h*a?i\"r<>.gsm", "chair.gsm"},
                 {"back\\slash", "backslash"},
                 {"Stůl", "Stůl"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(SanitizeLibPartName(c.in), c.out) << c.in;
}

TEST(GdlNames, FileNameTakesThePathsExtensionWhenTheNameLacksIt) {
    const struct {
        const char* path;
        const char* name;  // nullptr: no "name"
        const char* out;
    } cases[] = {{"chair.gsm", nullptr, "chair.gsm"},
                 {"chair.gsm", "big|chair/2", "big-chair-2.gsm"},
                 {"chair.gsm", "ch:a*i?r.gsm", "chair.gsm"},
                 {"chair.gsm", "chair.txt", "chair.txt.gsm"},
                 {"chair.gsm", "chair.GSM", "chair.GSM.gsm"},
                 {"chair", "table", "table"}};
    for (const auto& c : cases) {
        rapidjson::Value name;
        if (c.name != nullptr) name.SetString(rapidjson::StringRef(c.name));
        EXPECT_EQ(ImportFileName(c.path, c.name != nullptr ? &name : nullptr), c.out) << c.path << " " << (c.name ? c.name : "-");
    }
}

TEST(GdlNames, OnlyNamesThatStayOneEntryOfTheFolderAreUsable) {
    const struct {
        const char* name;
        bool usable;
    } cases[] = {{"chair.gsm", true}, {"CONSOLE.gsm", true}, {"COM0", true}, {"a b.gsm", true},
                 {"", false},         {".", false},           {"..", false},  {"chair.", false},
                 {"chair ", false},   {"a\x01" "b", false},   {"a\x7f", false}, {"CON", false},
                 {"con.gsm", false},  {"Nul .txt", false},    {"LPT1", false}, {"com9.gsm", false},
                 {"a:b", false},      {"a/b", false},         {"a\\b", false}, {"a|b", false},
                 {"COM\xC2\xB9", false}, {"lpt\xC2\xB3.gsm", false}, {"Com\xC2\xB2 .txt", false},
                 {"COM\xC2\xB0", true}, {"LPT\xC2\xB9x", true}};
    for (const auto& c : cases) EXPECT_EQ(IsUsableLibPartName(c.name), c.usable) << '"' << c.name << '"';
}

TEST(GdlNames, NumberedNamesKeepTheExtension) {
    EXPECT_EQ(NumberedFileName("chair.gsm", 2), "chair (2).gsm");
    EXPECT_EQ(NumberedFileName("my.chair.gsm", 19), "my.chair (19).gsm");
    EXPECT_EQ(NumberedFileName("chair", 3), "chair (3)");
}

// ---- validation --------------------------------------------------------------------------------

TEST(GdlValidation, FirstFailingTestGivesItsReason) {
    const struct {
        const char* json;
        const char* reason;  // nullptr: valid
    } cases[] = {
        {"[1]", "GDL: Has to be object with string 'path'."},
        {R"({"directory": "d"})", "GDL: Has to be object with string 'path'."},
        {R"({"path": 1, "directory": "d"})", "GDL: Has to be object with string 'path'."},
        {R"({"path": "p", "changes": {}, "name": 1})", "GDL: 'changes' is not an array."},
        {R"({"path": "p", "changes": [{"name": "A", "type": "numeric", "value": 1},
                                      {"name": "B", "type": "Numeric", "value": 1}]})",
         "GDL: changes no. 1 is invalid"},
        {R"({"path": "p", "changes": [{"name": "A", "type": "string", "value": 1}]})",
         "GDL: changes no. 0 is invalid"},
        {R"({"path": "p", "changes": [{"name": "A", "type": "numeric"}]})", "GDL: changes no. 0 is invalid"},
        {R"({"path": "p", "changes": [{"type": "numeric", "value": 1}]})", "GDL: changes no. 0 is invalid"},
        {R"({"path": "p", "changes": [7]})", "GDL: changes no. 0 is invalid"},
        {R"({"path": "p", "name": ["x"], "directory": "d"})", "GDL: name is not string."},
        {R"({"path": "p"})", "GDL: missing string member 'directory'"},
        {R"({"path": "p", "directory": 5})", "GDL: missing string member 'directory'"},
        {R"({"path": "p", "directory": "d", "changes": [{"name": "A", "type": "numeric", "value": true},
            {"name": "S", "type": "string", "value": "x"}]})", nullptr},
    };
    for (const auto& c : cases) {
        const rapidjson::Document d = parse(c.json);
        std::string reason;
        EXPECT_EQ(ValidateImportObject(d, reason), c.reason == nullptr) << c.json;
        if (c.reason != nullptr) {
            EXPECT_EQ(reason, c.reason) << c.json;
        }
    }
}

TEST_F(GdlTest, ControlCharactersInThePathsLastPartAreRefusedNotCut) {
    writeFile("parts/chair", R"({"parameters": []})");
    const std::string json = R"({"path": ")" + (work / "parts").generic_string() + R"(/chair\u0000.gsm", "directory": "d"})";
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    ASSERT_TRUE(d.IsObject()) << json;
    EXPECT_EQ(ImportObjectFromJson(d), 0);
    EXPECT_TRUE(logged("Invalid JSON for import object!\nGDL: 'path' ends in no usable file name.")) << model.debugText();
    EXPECT_FALSE(fs::exists(work / "special" / "13" / "d" / "chair"));
    EXPECT_TRUE(model.library.parts.empty());
}

// ---- changes -----------------------------------------------------------------------------------

TEST(GdlChanges, StringIsCutTo255BytesAndNumbersTakeTruthValues) {
    const LibParamChangeString longText("S", std::string(300, 'x'));
    EXPECT_EQ(longText.Value().size(), 255u);
    API_AddParType parameter{};
    parameter.typeID = APIParT_CString;
    for (UniChar& c : parameter.value.uStr) c = u'#';
    longText.Apply(parameter);
    EXPECT_EQ(std::u16string(parameter.value.uStr), std::u16string(255, u'x'));

    const rapidjson::Document d = parse(R"({"changes": [{"name": "A", "type": "numeric", "value": true},
        {"name": "B", "type": "numeric", "value": false}, {"name": "C", "type": "numeric", "value": 2.5}]})");
    const LibParamChanges changes = BuildParameterChanges(d);
    ASSERT_EQ(changes.size(), 3u);
    const double expected[] = {1.0, 0.0, 2.5};
    for (size_t i = 0; i < 3; ++i) {
        API_AddParType p{};
        changes[i]->Apply(p);
        EXPECT_EQ(p.value.real, expected[i]) << i;
    }
}

TEST_F(GdlTest, LastChangeOfANameWinsAndArraysAreSkipped) {
    const API_LibPart part = registeredPart();
    const rapidjson::Document d = parse(R"({"changes": [
        {"name": "A", "type": "numeric", "value": 1}, {"name": "matName", "type": "string", "value": "beech"},
        {"name": "widths", "type": "numeric", "value": 9}, {"name": "A", "type": "numeric", "value": 3},
        {"name": "a", "type": "numeric", "value": 4}]})");
    EXPECT_TRUE(UpdateParameters(part, BuildParameterChanges(d)));
    EXPECT_EQ(param(part.index, "A").real, 3.0);
    EXPECT_EQ(param(part.index, "matName").text, u"beech");
    EXPECT_EQ(param(part.index, "widths").values, (std::vector<double>{1, 2}));
    EXPECT_TRUE(logged("Parameter widths is an array; its change is skipped.")) << model.debugText();
    EXPECT_EQ(model.library.parts[0].sections, std::vector<std::string>{"PARD"});
    EXPECT_EQ(model.liveHandles(), 0u);
}

TEST_F(GdlTest, ASectionThatCannotBeMadeLeavesTheParametersAndFreesEverything) {
    const API_LibPart part = registeredPart();
    const rapidjson::Document d = parse(R"({"changes": [{"name": "A", "type": "numeric", "value": 7}]})");
    failCall("ACAPI_LibPart_GetSect_ParamDef");
    EXPECT_FALSE(UpdateParameters(part, BuildParameterChanges(d)));
    EXPECT_TRUE(logged("ACAPI_LibPart_GetSect_ParamDef: APIERR_GENERAL")) << model.debugText();
    EXPECT_EQ(param(part.index, "A").real, 0.5);
    EXPECT_EQ(model.library.parts[0].params.size(), 3u);
    EXPECT_TRUE(model.library.parts[0].sections.empty());
    EXPECT_EQ(model.liveHandles(), 0u);

    for (const char* call : {"ACAPI_LibPart_UpdateSection", "ACAPI_LibPart_GetParams"}) {
        model.failingCalls.clear();
        failCall(call);
        EXPECT_FALSE(UpdateParameters(part, BuildParameterChanges(d))) << call;
        EXPECT_EQ(param(part.index, "A").real, 0.5) << call;
        EXPECT_EQ(model.liveHandles(), 0u) << call;
    }
}

// ---- registration ------------------------------------------------------------------------------

TEST_F(GdlTest, ATakenNameGetsTheFirstFreeNumberUpTo19) {
    const fs::path source = writeFile("chair.gsm", "{}");
    const fs::path folder = work / "special" / "13" / "Chairs";
    writeFile(folder / "chair.gsm", "{}");
    writeFile(folder / "chair (2).gsm", "{}");
    API_LibPart part{};
    ASSERT_TRUE(RegisterLibraryPart(LocationOf(source.u8string(), CC_UTF8), "Chairs", "chair.gsm", part));
    EXPECT_TRUE(fs::exists(folder / "chair (3).gsm"));
    EXPECT_TRUE(logged("Already contains that files."));
    EXPECT_TRUE(logged("Now it is Default object."));
    EXPECT_EQ(part.index, 1);
    EXPECT_EQ(model.library.defaults.at(API_ObjectID).record.object.libInd, 1);

    for (int n = 4; n <= 19; ++n) writeFile(folder / ("chair (" + std::to_string(n) + ").gsm"), "{}");
    API_LibPart none{};
    EXPECT_FALSE(RegisterLibraryPart(LocationOf(source.u8string(), CC_UTF8), "Chairs", "chair.gsm", none));
    EXPECT_EQ(model.library.parts.size(), 1u);
}

TEST_F(GdlTest, FailedCopyAndRegistrationAreReportedOnTheirLine) {
    const fs::path source = writeFile("chair.gsm", "{}");
    API_LibPart part{};
    failCall("IO::FileSystem::Copy");
    EXPECT_FALSE(RegisterLibraryPart(LocationOf(source.u8string(), CC_UTF8), "C", "chair.gsm", part));
    EXPECT_TRUE(logged("Error in filesystem copy GDL.: APIERR_GENERAL")) << model.debugText();
    model.failingCalls.clear();
    failCall("ACAPI_LibPart_Register");
    EXPECT_FALSE(RegisterLibraryPart(LocationOf(source.u8string(), CC_UTF8), "C", "chair.gsm", part));
    EXPECT_TRUE(logged("Error in ACAPI_LibPart_Register: APIERR_GENERAL")) << model.debugText();
    // Without the special folder nothing is said.
    model.failingCalls.clear();
    failCall("APIEnv_GetSpecFolderID");
    const std::string before = model.debugText();
    EXPECT_FALSE(RegisterLibraryPart(LocationOf(source.u8string(), CC_UTF8), "C", "chair.gsm", part));
    EXPECT_EQ(model.debugText(), before);
}

// ---- Developer tools ------------------------------------------------------------------------------

TEST_F(GdlTest, DrawingPartFreesItsParameterListOnEveryPath) {
    writeFile("files/detail.dwg", "DWG");
    platform::setEnvironmentVariable("VANTREL_DETAIL_DRAWING", (work / "files" / "detail.dwg").string());
    for (const char* call : {"APIAny_InitMDCLParameterListID", "APIAny_AddMDCLParameterID", "ACAPI_Command_Call",
                             "ACAPI_LibPart_Save", ""}) {
        model.failingCalls.clear();
        if (*call != '\0') failCall(call);
        API_LibPart part{};
        const GSErrCode err = CreateDwgLibPart(&part);
        EXPECT_EQ(err == NoError, *call == '\0') << call;
        EXPECT_TRUE(model.library.parameterLists.empty()) << call;
        EXPECT_EQ(model.liveHandles(), 0u) << call;
    }
    EXPECT_TRUE(logged("Error in APIAny_InitMDCLParameterListID: APIERR_GENERAL"));
    EXPECT_TRUE(logged("Error in APIAny_AddMDCLParameterID: APIERR_GENERAL"));
    EXPECT_TRUE(logged("Error in ACAPI_Command_Call: APIERR_GENERAL"));
    EXPECT_TRUE(logged("Error in ACAPI_LibPart_Save: APIERR_GENERAL"));
    ASSERT_EQ(model.library.parts.size(), 1u);
    EXPECT_EQ(model.library.parts[0].name, "detail");
    platform::setEnvironmentVariable("VANTREL_DETAIL_DRAWING", "");
}

TEST_F(GdlTest, APartThatWasNotMadeGivesNoObject) {
    RunReadCommand(API_LibPart{});
    EXPECT_TRUE(model.elements.empty());
    EXPECT_TRUE(logged("Error in ACAPI_Element_Create: APIERR_BADINDEX")) << model.debugText();
    ASSERT_EQ(model.undoSteps.size(), 1u);
    EXPECT_EQ(model.undoSteps[0].result, NoError);
}

TEST_F(GdlTest, ObjectOfTheDrawingPartLogsEachFailingStepByItsOwnName) {
    const API_LibPart part = registeredPart();
    const struct {
        const char* call;
        const char* line;
        size_t objects;  // made by the command
    } cases[] = {{"ACAPI_Element_ChangeDefaults", "Error in SetLibPartAsDefaultObject2: APIERR_GENERAL", 1},
                 {"ACAPI_Element_GetDefaults", "Error in ACAPI_Element_GetDefaults: APIERR_GENERAL", 0},
                 {"ACAPI_Element_Create", "Error in ACAPI_Element_Create: APIERR_GENERAL", 0}};
    for (const auto& c : cases) {
        model.failingCalls.clear();
        failCall(c.call, API_ObjectID);
        const size_t before = model.elements.size();
        RunReadCommand(part);
        EXPECT_TRUE(logged(c.line)) << c.call << "\n" << model.debugText();
        EXPECT_EQ(model.elements.size() - before, c.objects) << c.call;
        EXPECT_EQ(model.undoSteps.back().result, NoError) << c.call;
        EXPECT_EQ(model.liveHandles(), 0u) << c.call;
    }
    // The Developer tools' default object has its own line only.
    EXPECT_FALSE(logged("ACAPI_Element_ChangeDefaults failed"));
    EXPECT_EQ(model.elements.back().record.object.libInd, part.index);
}

TEST_F(GdlTest, AMissingDescriptionFileIsAnEmptyTextThatIsRefused) {
    platform::setEnvironmentVariable("VANTREL_GDL_IMPORT_FILE", (work / "missing.txt").string());
    InsertGdlObjectTest();
    EXPECT_TRUE(logged("Invalid JSON for import object!\nGDL: Has to be object with string 'path'."))
        << model.debugText();
    platform::setEnvironmentVariable("VANTREL_GDL_IMPORT_FILE", "");
    EXPECT_TRUE(model.library.parts.empty());
}

TEST_F(GdlTest, DrawingDataIsFreedWhenTheDrawingCannotBeMade) {
    for (const char* call : {"ACAPI_Element_GetDefaults", "ACAPI_Element_Create"}) {
        model.failingCalls.clear();
        failCall(call, API_DrawingID);
        GSHandle data = BMAllocateHandle(16, ALLOCATE_CLEAR, 0);
        RunCreateDrawingCommand(data, API_Box{0, 0, 2, 1});
        EXPECT_EQ(model.liveHandles(), 0u) << call;
        EXPECT_EQ(model.undoSteps.back().result, 1) << call;
        EXPECT_EQ(model.beeps, model.undoSteps.size() == 1 ? 1 : 2) << call;
    }
    // ErrorBeep names the code, or gives its number in the ArchiCAD 20 build.
    const std::string general = actest::Pick<std::string>("APIERR_GENERAL", "-2130313215");
    EXPECT_NE(model.debugText().find("ACAPI_Element_GetDefaults (drawing): " + general), std::string::npos);
    EXPECT_NE(model.debugText().find("ACAPI_Element_Create (drawing): " + general), std::string::npos);
    EXPECT_TRUE(model.elements.empty());
}

TEST_F(GdlTest, SelectionListFreesTheSelectedItems) {
    Do_ViewSelection();
    EXPECT_TRUE(logged("number of elements is 0"));
    achost::HostElement wall;
    wall.record.header.typeID = API_WallID;
    wall.record.header.guid = model.newGuid();
    model.elements.push_back(wall);
    model.selection = {wall.record.header.guid};
    Do_ViewSelection();
    EXPECT_TRUE(logged("number of elements is 1"));
    EXPECT_TRUE(logged("Selected Wall | Wall | " + APIGuidToString(wall.record.header.guid).substr(1, 36)))
        << model.debugText();
    EXPECT_EQ(model.liveHandles(), 0u);
}

}  // namespace

// Both simulated host programs as their users start them: the command line, a start from
// another folder through PATH, two runs at once, a scenario with a typo.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "shared/hostrun.h"

namespace {

namespace fs = std::filesystem;

struct Host {
    const char* label;  // of the test
    const char* name;
    const char* libraryOption;
    // A library command whose page sends one message after a pause, and what the state
    // holds of the command: the member of the list and the member of the replies.
    const char* libraryScenario;
    const char* commands;
    // The same command without a browser in the install folder, and what stderr says.
    const char* withoutBrowser;
    const char* withoutBrowserSays;
    // How the main job's account tells the library command of libraryScenario.
    const char* sessionStep;
};

const Host kHosts[] = {
    {"ArchiCAD", "archicad-host", "--addon",
     R"({"install": {"configuration": ["Language = en", "ResourceNo = 32500"]},
         "steps": [{"menu": 32600, "item": 1, "page": ["@sleep 400", "purejson|{\"data\":{}}"]}]})",
     "commands",
     R"({"install": {"configuration": ["ResourceNo = 32500"], "browser": false},
         "steps": [{"menu": 32500, "item": 1, "page": ["purejson|{\"data\":{}}"]}]})",
     "step 1 (menu 32500): the browser was not started (the state tells more)",
     "  1. menu 32600, item 1 (VANTREL building library): handled, result 0\n"},
    {"Allplan", "allplan-host", "--plugin",
     R"({"language": "en", "steps": [{"event": 34000, "browser": ["@sleep 400", "purejson|{\"data\":{}}"]}]})",
     "events",
     R"({"browserInstalled": false, "steps": [{"event": 34000, "browser": ["purejson|{\"data\":{}}"]}]})",
     "step 1 (event 34000): the browser was not started (the state tells more)",
     "  1. menu event 34000 (the library of group 0)\n"},
};

struct Result {
    int status = -1;
    std::string out, err;
};

std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts "cd folder && NAME args" with the host programs' folder first on PATH.
FILE* start(const fs::path& folder, const std::string& program, const std::string& args,
            const fs::path& errors, const std::string& environment = "") {
    const std::string command = "cd " + quoted(folder.string()) + " && " + environment + " PATH=" +
                                quoted(HOST_BIN_DIR) + ":\"$PATH\" " + program + " " + args + " 2>" +
                                quoted(errors.string());
    return ::popen(command.c_str(), "r");
}

Result finish(FILE* pipe, const fs::path& errors) {
    Result r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readAll(errors);
    return r;
}

class Programs : public testing::TestWithParam<Host> {
protected:
    hostsim::WorkFolder work{"programs-test-", false};

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path path = work.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    Result run(const std::string& args, const std::string& environment = "", const char* program = nullptr) {
        const fs::path errors = work.path() / "errors.txt";
        return finish(start(work.path(), program ? program : GetParam().name, args, errors, environment), errors);
    }
};

TEST_P(Programs, HelpAndWrongCommandLines) {
    const std::string name = GetParam().name;
    const std::string usage = "usage: " + name + " SCENARIO [OUT] [" + GetParam().libraryOption + "=PATH]";
    Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    for (const char* wrong : {"", "--bogus s.json", "s.json --keep=1", "s.json --browser", "a b c"}) {
        SCOPED_TRACE(wrong);
        Result r = run(wrong);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;
    }
}

TEST_P(Programs, KeepIsASwitchThatPrintsItsFolder) {
    const fs::path scenario = write("s.json", "{}");
    for (const std::string args : {"s.json --keep", "--keep s.json"}) {
        SCOPED_TRACE(args);
        Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(fs::exists(work.path() / "--keep"));
        rapidjson::Document state;
        state.Parse(r.out.c_str());
        EXPECT_TRUE(state.IsObject());
        const std::string said = GetParam().name + std::string(": kept the work folder ");
        ASSERT_EQ(r.err.rfind(said, 0), 0u) << r.err;
        const fs::path kept = r.err.substr(said.size(), r.err.size() - said.size() - 1);
        EXPECT_TRUE(fs::is_directory(kept)) << kept;
        fs::remove_all(kept);
    }
    // Both forms of an option with a value: the run takes the path given.
    write("library.json", GetParam().libraryScenario);
    for (const std::string args : {"--browser=/nowhere/lumiview library.json",
                                   "--browser /nowhere/lumiview library.json"}) {
        SCOPED_TRACE(args);
        Result r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("/nowhere/lumiview"), std::string::npos) << r.err;
    }
}

TEST_P(Programs, AScenarioMemberTheHostDoesNotKnowIsRefused) {
    write("typo.json", R"({"stpes": [{"menu": 1}]})");
    Result r = run("typo.json");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("unknown member \"stpes\" in the scenario"), std::string::npos) << r.err;
    // The state file of an earlier run is left as it was.
    write("state.json", "earlier");
    EXPECT_EQ(run("typo.json state.json").status, 1);
    EXPECT_EQ(readAll(work.path() / "state.json"), "earlier");
}

// The state goes to its file as it is made; a file that cannot be written is exit 1 and
// names the file, and no part of a state is left behind.
TEST_P(Programs, AStateFileThatCannotBeWrittenIsRefused) {
    write("empty.json", "{}");
    Result r = run("empty.json no-folder/state.json");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the state no-folder/state.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work.path() / "no-folder"));
    r = run("empty.json state.json");
    EXPECT_EQ(r.status, 0) << r.err;
    rapidjson::Document state;
    state.Parse(readAll(work.path() / "state.json").c_str());
    EXPECT_TRUE(state.IsObject());
}

// Started by its bare name from a folder of its own, the host finds the library and the
// stand-in browser beside its own file, and the page is served.
TEST_P(Programs, StartedThroughPathFromAnotherFolder) {
    write("library.json", GetParam().libraryScenario);
    Result r = run("library.json state.json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    rapidjson::Document state;
    state.Parse(readAll(work.path() / "state.json").c_str());
    ASSERT_TRUE(state.IsObject());
    const rapidjson::Value& commands = state[GetParam().commands];
    ASSERT_EQ(commands.Size(), 1u);
    ASSERT_EQ(commands[0]["replies"].Size(), 1u);
    EXPECT_EQ(std::string(commands[0]["replies"][0].GetString()).rfind("purejson|{\"command\":", 0), 0u);
}

// Two runs at once, neither naming a pipe folder: each serves its own page.
TEST_P(Programs, TwoRunsAtOnceAreBothServed) {
    write("library.json", GetParam().libraryScenario);
    const fs::path errors[2] = {work.path() / "errors-1.txt", work.path() / "errors-2.txt"};
    FILE* runs[2];
    for (int i = 0; i < 2; ++i)
        runs[i] = start(work.path(), GetParam().name, "library.json", errors[i], "env -u VANTREL_PIPE_DIR");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Result r = finish(runs[i], errors[i]);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        rapidjson::Document state;
        state.Parse(r.out.c_str());
        ASSERT_TRUE(state.IsObject());
        const rapidjson::Value& commands = state[GetParam().commands];
        ASSERT_EQ(commands.Size(), 1u);
        EXPECT_EQ(commands[0]["replies"].Size(), 1u);
    }
}

// A library command whose browser cannot be started says so on stderr, in one line; the
// run itself is sound.
TEST_P(Programs, ABrowserThatDidNotRunIsToldOnStderr) {
    write("library.json", GetParam().withoutBrowser);
    Result r = run("library.json");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, GetParam().name + std::string(": ") + GetParam().withoutBrowserSays + "\n");
    rapidjson::Document state;
    state.Parse(r.out.c_str());
    EXPECT_TRUE(state.IsObject());
}

// The main job's account of a run: the command by its menu text, each page message with its
// reply, then the summary.
TEST_P(Programs, TheSessionPairsEachMessageWithItsReply) {
    write("library.json", std::string(GetParam().libraryScenario).replace(
                              std::string(GetParam().libraryScenario).find("\"@sleep 400\""), 12,
                              "\"@@at\", \"\", \"@sleep 10\""));
    Result host = run("library.json state.json");
    ASSERT_EQ(host.status, 0) << host.err;
    Result session = run("library.json state.json", "", "session");
    EXPECT_EQ(session.status, 0) << session.err;
    const std::string dialogue = "       1. not JSON: \"@at\" -> (empty message)\n"
                                 "       2. (empty message) -> (empty message)\n"
                                 "       3. (no type) (no name) -> FAILED\n";
    EXPECT_NE(session.out.find(GetParam().sessionStep), std::string::npos) << session.out;
    EXPECT_NE(session.out.find(dialogue), std::string::npos) << session.out;
    EXPECT_NE(session.out.find("  Afterwards the host holds:\n"), std::string::npos) << session.out;
}

// ---- bad input ----------------------------------------------------------------------------

// A bad input: the scenario written as bad.json (none when empty), the arguments after the
// program's name, the exit code and the start of the one line on stderr after "NAME: ".
struct BadInput {
    std::string label, scenario, args;
    int status;
    std::string says;
};

const std::string kDeep = std::string(200000, '[') + std::string(200000, ']');

// Refused alike by both host programs.
std::vector<BadInput> commonBadInputs() {
    return {
        {"a folder as the scenario", "", "folder", 1, "cannot read the scenario folder: it is a folder"},
        {"a missing scenario", "", "missing.json", 1,
         "cannot read the scenario missing.json: No such file or directory"},
        {"a folder as the state", "{}", "bad.json folder", 1, "cannot write the state folder: it is a folder"},
        {"a syntax error", R"({"steps": [})", "bad.json", 1,
         "bad.json: the scenario is no JSON at byte 11: Invalid value."},
        {"no object", "[1]", "bad.json", 1, "bad.json: the scenario must be a JSON object"},
        {"steps nested 200,000 deep", "{\"steps\": " + kDeep + "}", "bad.json", 1,
         "bad.json: step 1 must be an object"},
        {"a wrong option", "{}", "bad.json --brwoser=x", 2, "unknown option --brwoser"},
    };
}

std::vector<BadInput> archicadBadInputs() {
    return {
        {"a step typo when the add-on does not load", R"({"steps": [{"menuu": 32500}]})",
         "bad.json --addon=/nowhere/ZunPlugin21_Release.apx", 1, "bad.json: step 1 holds none of \"menu\""},
        {"a step typo when CheckEnvironment refuses",
         R"({"host": {"version": 20, "environmentRecordVersion": 7}, "steps": [{"menu": 32500, "itme": 1}]})",
         "bad.json", 1, "bad.json: unknown member \"itme\" in step 1"},
        {"steps that do not run when CheckEnvironment refuses",
         R"({"host": {"version": 20, "environmentRecordVersion": 7}, "steps": [{"menu": 32500}]})", "bad.json", 0,
         "the add-on's CheckEnvironment asked not to be registered: no step ran"},
        {"a menu id beyond 16 bits", R"({"steps": [{"menu": 98036}]})", "bad.json", 1,
         "bad.json: \"menu\" must be an integer from -32768 to 32767"},
        {"a composite index beyond 16 bits", R"({"model": {"elements": [{"type": "wall", "composite": 40000}]}})",
         "bad.json", 1, "bad.json: \"composite\" must be an integer from -32768 to 32767"},
        {"a name that is no UTF-8", "{\"model\": {\"attributes\": {\"pens\": [{\"name\": \"Pero \xE8\"}]}}}",
         "bad.json", 1, "bad.json: \"name\" is not valid UTF-8"},
        {"a configuration line that is no UTF-8", "{\"install\": {\"configuration\": [\"Language = \xE8\"]}}",
         "bad.json", 1, "bad.json: an entry of \"configuration\" is not valid UTF-8"},
        {"a browser for a run that installs none", "{}", "bad.json --browser /nowhere/lumiview", 2,
         "--browser /nowhere/lumiview: the scenario installs no browser (it has no \"install\")"},
        {"a browser the install leaves out", R"({"install": {"browser": false}})", "bad.json --browser=/nowhere/lumiview",
         2, "--browser /nowhere/lumiview: the scenario installs no browser (\"install\" says \"browser\": false)"},
        {"a browser that is not there", R"({"install": {}})", "bad.json --browser=/nowhere/lumiview", 1,
         "bad.json: the stand-in browser \"/nowhere/lumiview\" is missing"},
        {"a host line of a page that is no step", R"({"steps": [{"menu": 32500, "page": ["@host {\"selct\": []}"]}]})",
         "bad.json", 1, "bad.json: the host line \"{\"selct\": []}\" holds none of"},
        // The run itself is sound: the state tells it, and stderr says it in one line.
        {"an add-on that does not load", R"({"steps": [{"menu": 32500}]})", "bad.json --addon=/nowhere/x.apx", 0,
         "cannot load the add-on: /nowhere/x.apx"},
    };
}

std::vector<BadInput> allplanBadInputs() {
    return {
        {"a step typo when the plug-in does not load", R"({"steps": [{"evnt": 34000}]})",
         "bad.json --plugin=/nowhere/Vantrel.so", 1, "bad.json: step 1 holds none of \"event\""},
        {"an event id beyond 32 bits", R"({"steps": [{"event": 4294967296}]})", "bad.json", 1,
         "bad.json: \"event\" must be an integer from -2147483648 to 2147483647"},
        {"a negative macro type", R"({"model": {"objects": [{"class": "CNOI_ArchRoom", "freeAttributes": [{"macroType": -1}]}]}})",
         "bad.json", 1, "bad.json: \"macroType\" must be an integer from 0 to 4294967295"},
        {"a language that is no UTF-8", "{\"language\": \"\xE8\"}", "bad.json", 1,
         "bad.json: \"language\" is not valid UTF-8"},
        {"objects owned 200 deep", [] {
             std::string o = R"({"class": "CNOI_ArchRoom"})";
             for (int i = 0; i < 200; ++i) o = R"({"class": "CNOI_ArchRoom", "owned": [)" + o + "]}";
             return R"({"model": {"objects": [)" + o + "]}}";
         }(),
         "bad.json", 1, "bad.json: model objects own objects at most 32 deep"},
        {"a browser for a run that installs none", R"({"browserInstalled": false})", "bad.json --browser /nowhere/lumiview",
         2, "--browser /nowhere/lumiview: the scenario installs no browser (\"browserInstalled\": false)"},
        {"a browser that is not there", "{}", "bad.json --browser=/nowhere/lumiview", 1,
         "bad.json: cannot copy the browser /nowhere/lumiview"},
        {"a plug-in that does not load", "{}", "bad.json --plugin=/nowhere/Vantrel.so", 1,
         "bad.json: cannot load /nowhere/Vantrel.so"},
    };
}

// Every bad input is refused with its exit code and one line on stderr naming the file,
// member or option; never a signal, an abort or a silent success.
TEST_P(Programs, BadInputIsRefusedInOneLine) {
    fs::create_directories(work.path() / "folder");
    std::vector<BadInput> cases = commonBadInputs();
    for (const BadInput& own : std::string(GetParam().name) == "archicad-host" ? archicadBadInputs() : allplanBadInputs())
        cases.push_back(own);
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(work.path() / "bad.json");
        if (!c.scenario.empty()) write("bad.json", c.scenario);
        Result r = run(c.args + (c.status == 0 ? " >/dev/null" : ""));
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string start = GetParam().name + std::string(": ") + c.says;
        EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
        const size_t end = r.err.find('\n');
        // One line, or the usage after the line of a wrong command line.
        if (c.status != 2 || c.says.rfind("unknown", 0) != 0)
            EXPECT_EQ(end + 1, r.err.size()) << r.err;
        if (c.status != 0) EXPECT_EQ(r.out, "");
    }
}

// The tools of the main job and the stand-in browser refuse theirs alike ("says" after the
// tool's name and ": "; nothing on stderr when empty).
TEST(Tools, BadInputIsRefusedInOneLine) {
    hostsim::WorkFolder work{"programs-test-", false};
    fs::create_directories(work.path() / "folder");
    std::ofstream(work.path() / "s.json", std::ios::binary) << R"({"steps": []})";
    std::ofstream(work.path() / "broken.json", std::ios::binary) << R"({"commands": [)";
    std::ofstream(work.path() / "deep.json", std::ios::binary) << "{\"commands\": " + kDeep + "}";
    struct Case {
        const char* label;
        const char* command;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"a folder as the state", "session s.json folder", 1, "session: cannot read the state folder: it is a folder"},
        {"a missing scenario", "session missing.json s.json", 1,
         "session: cannot read the scenario missing.json: No such file or directory"},
        {"a state that is no JSON", "session s.json broken.json", 1, "session: the state broken.json is no JSON at byte 14"},
        {"a state nested 200,000 deep", "session s.json deep.json >/dev/null", 0, ""},
        {"a wrong command line", "session s.json", 2, "usage: session SCENARIO STATE [TRANSCRIPT]"},
        {"a transcript that cannot be written", "session s.json s.json folder >/dev/null", 1,
         "session: cannot write the transcript folder"},
        {"a missing script", "linkdemo missing.txt", 1, "linkdemo: cannot read the script missing.txt: No such file"},
        {"a folder as the script", "linkdemo folder", 1, "linkdemo: cannot read the script folder: it is a folder"},
        {"a log that cannot be written", "linkdemo s.json nowhere/log.txt", 1, "linkdemo: cannot write the log nowhere/log.txt"},
        {"a missing script of the browser", "LUMIVIEW_SCRIPT=missing.txt lumiview --pipe=BrowserPipeName", 1,
         "lumiview: cannot read the script missing.txt: No such file"},
        {"a folder as the browser's script", "lumiview --pipe=BrowserPipeName --script=folder", 1,
         "lumiview: cannot read the script folder: it is a folder"},
        {"no pipe server", "env -u LUMIVIEW_SCRIPT lumiview --pipe=NobodyServes", 1,
         "lumiview: no pipe server answered on NobodyServes within 5000 ms"},
        {"no pipe on the command line", "lumiview", 2, "lumiview: no --pipe= on the command line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path errors = work.path() / "errors.txt";
        Result r = finish(start(work.path(), "", c.command, errors), errors);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.says == 0) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n') + 1, r.err.size()) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, Programs, testing::ValuesIn(kHosts),
                         [](const testing::TestParamInfo<Host>& info) { return std::string(info.param.label); });

}  // namespace

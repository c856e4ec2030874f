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
    EXPECT_NE(r.err.find("cannot write no-folder/state.json"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work.path() / "no-folder"));
    // A folder in the state file's place stays.
    fs::create_directory(work.path() / "folder");
    r = run("empty.json folder");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write folder"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(work.path() / "folder"));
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
    const std::string dialogue = "      page  > @at\n      reply < (empty message)\n"
                                 "      page  > \n      reply < (empty message)\n"
                                 "      page  > purejson|{\"data\":{}}\n      reply < purejson|{\"command\":";
    EXPECT_NE(session.out.find(GetParam().sessionStep), std::string::npos) << session.out;
    EXPECT_NE(session.out.find(dialogue), std::string::npos) << session.out;
    EXPECT_NE(session.out.find("  Afterwards the host holds:\n"), std::string::npos) << session.out;
}

INSTANTIATE_TEST_SUITE_P(Hosts, Programs, testing::ValuesIn(kHosts),
                         [](const testing::TestParamInfo<Host>& info) { return std::string(info.param.label); });

}  // namespace

// The command line, the strict scenario reader, the run's files and the JSON output that
// both simulated hosts share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "lumiview/script.h"
#include "platform/os.h"
#include "shared/hostmain.h"
#include "shared/hostrun.h"
#include "shared/jsonout.h"
#include "shared/scenarioread.h"

namespace {

namespace fs = std::filesystem;

struct LineCase {
    std::vector<std::string> words;
    bool ok;
    std::string scenario, out, library, browser;
    bool keep, help;
    std::string error;  // a part of the error text when refused
};

class CommandLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTable, ReadsOrRefuses) {
    const LineCase& c = GetParam();
    hostsim::CommandLine line;
    std::string error;
    EXPECT_EQ(hostsim::parseCommandLine(c.words, line, error), c.ok) << error;
    if (!c.ok) {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(line.scenario, c.scenario);
    EXPECT_EQ(line.out, c.out);
    EXPECT_EQ(line.request.libraryPath, c.library);
    EXPECT_EQ(line.request.browserPath, c.browser);
    EXPECT_EQ(line.request.keep, c.keep);
    EXPECT_EQ(line.help, c.help);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTable, testing::Values(
    LineCase{{"s.json"}, true, "s.json", "", "", "", false, false, ""},
    LineCase{{"s.json", "o.json"}, true, "s.json", "o.json", "", "", false, false, ""},
    // Both forms of every option with a value, under both names of the library option.
    LineCase{{"--addon=a.apx", "s.json", "--browser=b"}, true, "s.json", "", "a.apx", "b", false, false, ""},
    LineCase{{"--addon", "a.apx", "s.json", "--browser", "b"}, true, "s.json", "", "a.apx", "b", false, false, ""},
    LineCase{{"s.json", "--plugin=p.so"}, true, "s.json", "", "p.so", "", false, false, ""},
    LineCase{{"s.json", "--plugin", "p.so", "o.json"}, true, "s.json", "o.json", "p.so", "", false, false, ""},
    // --keep is a switch, never a file name.
    LineCase{{"s.json", "--keep"}, true, "s.json", "", "", "", true, false, ""},
    LineCase{{"--keep", "s.json", "o.json"}, true, "s.json", "o.json", "", "", true, false, ""},
    LineCase{{"--help"}, true, "", "", "", "", false, true, ""},
    LineCase{{"-h"}, true, "", "", "", "", false, true, ""},
    LineCase{{"s.json", "--", "--odd.json"}, true, "s.json", "--odd.json", "", "", false, false, ""},
    LineCase{{"-"}, true, "-", "", "", "", false, false, ""},
    LineCase{{}, false, "", "", "", "", false, false, "no scenario"},
    LineCase{{"--keep"}, false, "", "", "", "", false, false, "no scenario"},
    LineCase{{"s.json", "--kep"}, false, "", "", "", "", false, false, "unknown option --kep"},
    LineCase{{"s.json", "--browser"}, false, "", "", "", "", false, false, "--browser needs a path"},
    LineCase{{"s.json", "--addon="}, false, "", "", "", "", false, false, "--addon needs a path"},
    LineCase{{"s.json", "--keep=yes"}, false, "", "", "", "", false, false, "--keep takes no value"},
    LineCase{{"a", "b", "c"}, false, "", "", "", "", false, false, "\"c\""}));

// A program's own option: both forms, only its values, unknown to a program without it.
TEST(CommandLine, ProgramOptionsTakeTheirValuesOnly) {
    const std::vector<hostsim::ProgramOption> own = {{"--host-version", {"21", "20"}, ""}};
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"s.json", "--host-version=20"},
          std::vector<std::string>{"--host-version", "20", "s.json"}}) {
        hostsim::CommandLine line;
        std::string error;
        ASSERT_TRUE(hostsim::parseCommandLine(words, line, error, own)) << error;
        EXPECT_EQ(line.scenario, "s.json");
        EXPECT_EQ(line.request.programOptions.at("--host-version"), "20");
    }
    hostsim::CommandLine line;
    std::string error;
    EXPECT_FALSE(hostsim::parseCommandLine({"s.json", "--host-version=19"}, line, error, own));
    EXPECT_NE(error.find("--host-version takes 21 or 20"), std::string::npos) << error;
    EXPECT_FALSE(hostsim::parseCommandLine({"s.json", "--host-version"}, line, error, own));
    EXPECT_FALSE(hostsim::parseCommandLine({"s.json", "--host-version=20"}, line, error));
    EXPECT_NE(error.find("unknown option --host-version"), std::string::npos) << error;
}

TEST(CommandLine, UsageNamesTheHostsOwnLibraryOption) {
    hostsim::HostProgram program{"allplan-host", "--plugin", "Vantrel.so", nullptr};
    const std::string usage = hostsim::usageText(program);
    EXPECT_EQ(usage.rfind("usage: allplan-host SCENARIO [OUT] [--plugin=PATH] [--browser=PATH] [--keep]\n", 0), 0u)
        << usage;
    EXPECT_NE(usage.find("Vantrel.so"), std::string::npos);
}

// ---- the scenario reader ----------------------------------------------------------------

rapidjson::Document parse(const char* text) {
    rapidjson::Document d;
    d.Parse(text);
    EXPECT_FALSE(d.HasParseError()) << text;
    return d;
}

std::string errorOf(void (*f)(const rapidjson::Value&), const char* text) {
    rapidjson::Document d = parse(text);
    try {
        f(d);
    } catch (const hostsim::ScenarioError& e) {
        return e.what();
    }
    return "";
}

TEST(ScenarioReader, UnknownMembersAndWrongKindsAreErrorsNamingThem) {
    struct Case {
        const char* text;
        const char* error;  // "" when the object is read
    };
    const Case cases[] = {
        {R"({"steps": [], "host": {}})", ""},
        {R"({"stpes": []})", "unknown member \"stpes\" in the scenario"},
        {R"([])", "the scenario must be an object"},
        {R"({"steps": {}})", "\"steps\" must be an array"},
        {R"({"host": []})", "\"host\" must be an object"},
        {R"({"name": 5})", "\"name\" must be a string"},
        {R"({"count": 1.5})", "\"count\" must be an integer from -2147483648 to 2147483647"},
        {R"({"count": 2147483648})", "\"count\" must be an integer from -2147483648 to 2147483647"},
        {R"({"size": "7"})", "\"size\" must be a number"},
        {R"({"keep": 1})", "\"keep\" must be true or false"},
        // Integers are read whole into their host type, never cut to it.
        {R"({"menu": 32767, "index": 4294967295})", ""},
        {R"({"menu": 98036})", "\"menu\" must be an integer from -32768 to 32767"},
        {R"({"menu": -32769})", "\"menu\" must be an integer from -32768 to 32767"},
        {R"({"index": -1})", "\"index\" must be an integer from 0 to 4294967295"},
        // Texts are UTF-8, an entry of a list of texts too.
        {"{\"name\": \"Om\xC3\xADtka\", \"lines\": [\"\xC5\x99\"]}", ""},
        {"{\"name\": \"Om\xEDtka\"}", "\"name\" is not valid UTF-8"},
        {"{\"name\": \"\xED\xA0\x80\"}", "\"name\" is not valid UTF-8"},  // a surrogate
        {"{\"lines\": [\"a\", \"\xC0\xAF\"]}", "an entry of \"lines\" is not valid UTF-8"},  // overlong
        {R"({"lines": ["a", 2]})", "an entry of \"lines\" must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf([](const rapidjson::Value& v) {
                      hostsim::knownMembers(v, "the scenario",
                                            {"steps", "host", "name", "count", "size", "keep", "menu", "index", "lines"});
                      hostsim::json::array(v, "steps");
                      hostsim::json::object(v, "host");
                      hostsim::json::text(v, "name");
                      hostsim::json::integer(v, "count");
                      hostsim::json::number(v, "size");
                      hostsim::json::flag(v, "keep");
                      hostsim::json::integerOf<short>(v, "menu");
                      hostsim::json::unsignedInteger(v, "index");
                      hostsim::json::texts(v, "lines");
                  },
                          c.text),
                  c.error);
    }
}

// A page's messages are sent as they are: their bytes need not be UTF-8.
TEST(ScenarioReader, PageLinesKeepTheirBytes) {
    rapidjson::Document d = parse("{\"page\": [\"purejson|{\\\"nazev\\\":\\\"\xE9\\\"}\"]}");
    EXPECT_EQ(hostsim::json::texts(d, "page", false), std::vector<std::string>{"purejson|{\"nazev\":\"\xE9\"}"});
}

// Any JSON a host reads is parsed without recursion: a syntax error names its reason and
// offset, and no depth of nesting harms the host.
TEST(ScenarioReader, ParsedWithoutRecursion) {
    struct Case {
        std::string text;
        const char* error;  // "" when read
    };
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const Case cases[] = {
        {R"({"steps": []})", ""},
        {"{\"steps\": " + deep + "}", ""},
        {deep, "the scenario must be a JSON object"},
        {R"({"steps": [],})", "the scenario is no JSON at byte 13: Missing a name for object member."},
        {"", "the scenario is no JSON at byte 0: The document is empty."},
        {R"({"a": 1} {"b": 2})", "the scenario is no JSON at byte 9: The document root must not be followed by other values."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        rapidjson::Document d;
        std::string error;
        try {
            hostsim::parseObject(c.text, d, "the scenario");
        } catch (const hostsim::ScenarioError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}

struct Performed {
    std::vector<std::string> done;
};

const std::vector<hostsim::StepKind<Performed>> kKinds = {
    {"menu", {"menu", "item"}, [](const rapidjson::Value& s) -> hostsim::StepAction<Performed> {
         const int menu = hostsim::json::integerOf<short>(s, "menu");
         return [menu](Performed& p) { p.done.push_back("menu " + std::to_string(menu)); };
     }},
    {"select", {"select"}, [](const rapidjson::Value&) -> hostsim::StepAction<Performed> {
         return [](Performed& p) { p.done.push_back("select"); };
     }},
};

TEST(ScenarioReader, StepsComeFromTheTable) {
    struct Case {
        const char* step;
        const char* error;  // "" when performed
    };
    const Case cases[] = {
        {R"({"menu": 3, "item": 1})", ""},
        {R"({"select": []})", ""},
        {R"({"menu": 3, "itme": 1})", "unknown member \"itme\" in step 1"},
        {R"({"menu": 3, "select": []})", "unknown member \"select\" in step 1"},
        {R"({"dance": 1})", "step 1 holds none of \"menu\", \"select\""},
        {R"({})", "step 1 holds none of"},
        {R"(7)", "step 1 must be an object"},
        {R"({"menu": 98036})", "\"menu\" must be an integer from -32768 to 32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Performed performed;
        rapidjson::Document step = parse(c.step);
        std::string error;
        try {
            hostsim::readStep(step, "step 1", kKinds)(performed);
        } catch (const hostsim::ScenarioError& e) {
            error = e.what();
        }
        if (*c.error == 0) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(performed.done.size(), 1u);
        } else {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_TRUE(performed.done.empty());
        }
    }
}

// ---- the run's files ----------------------------------------------------------------------

TEST(Run, ShellOpenLogAppendsToTheCallersFileAndListsThisRunsLines) {
    hostsim::WorkFolder caller("shared-test-", false);
    const fs::path callers = caller.path() / "opens.txt";
    std::ofstream(callers, std::ios::binary) << "earlier run\n";
    {
        hostsim::SavedEnvironment saved;
        saved.set("VANTREL_SHELL_OPEN_LOG", callers.string());
        hostsim::WorkFolder work("shared-test-", false);
        hostsim::SavedEnvironment run;
        hostsim::ShellOpenLog log(run, work.path());
        EXPECT_EQ(platform::environmentVariable("VANTREL_SHELL_OPEN_LOG"), callers.string());
        platform::shellOpen("https://example.com/a");
        EXPECT_EQ(log.lines(), std::vector<std::string>{"https://example.com/a"});
    }
    EXPECT_EQ(hostsim::readLines(callers), (std::vector<std::string>{"earlier run", "https://example.com/a"}));

    // Without a caller's file the run keeps its own, and the variable comes back unset.
    const std::string before = platform::environmentVariable("VANTREL_SHELL_OPEN_LOG");
    {
        hostsim::WorkFolder work("shared-test-", false);
        hostsim::SavedEnvironment run;
        hostsim::ShellOpenLog log(run, work.path());
        EXPECT_NE(platform::environmentVariable("VANTREL_SHELL_OPEN_LOG"), before);
        platform::shellOpen("https://example.com/b");
        EXPECT_EQ(log.lines(), std::vector<std::string>{"https://example.com/b"});
    }
    EXPECT_EQ(platform::environmentVariable("VANTREL_SHELL_OPEN_LOG"), before);
}

TEST(Run, WorkFolderIsPrivateAndGoneUnlessKept) {
    fs::path removed, kept;
    {
        hostsim::WorkFolder a("shared-test-", false), b("shared-test-", true);
        removed = a.path();
        kept = b.path();
        EXPECT_NE(removed, kept);
        EXPECT_TRUE(fs::is_directory(removed));
#ifndef _WIN32
        EXPECT_EQ(fs::status(removed).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    }
    EXPECT_FALSE(fs::exists(removed));
    EXPECT_TRUE(fs::is_directory(kept));
    fs::remove_all(kept);
}

TEST(Run, BrowserProblems) {
    EXPECT_EQ(hostsim::browserProblem({"a", "b"}, true, 2), "");
    EXPECT_EQ(hostsim::browserProblem({"a", "@sleep 10", "@@b"}, true, 2), "");
    EXPECT_EQ(hostsim::browserProblem({"@noconnect", "a"}, true, 0), "");
    EXPECT_EQ(hostsim::browserProblem({"a", "b"}, true, 1), "the browser got 1 of 2 replies");
    EXPECT_EQ(hostsim::browserProblem({"a"}, false, 0), "the browser was not started");
}

// What the stand-in browser sends of its script, so that replies pair with their lines.
TEST(Run, ScriptMessagesAsTheBrowserSendsThem) {
    EXPECT_EQ(lumiview::scriptMessages({"a", "@sleep 5", "@@b", "", "@host {\"select\": []}", "@@", "@other"}),
              (std::vector<std::string>{"a", "@b", "", "@", "@other"}));
    EXPECT_TRUE(lumiview::scriptMessages({"@noconnect", "a"}).empty());
    EXPECT_EQ(lumiview::scriptLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
}

// What a writer of the hosts writes (its text, written by the given steps).
template <typename Steps>
std::string written(Steps steps) {
    std::ostringstream out;
    {
        hostsim::JsonOutput stream(out);
        hostsim::JsonWriter w(stream);
        steps(w);
    }
    return out.str();
}

struct TextCase {
    const char* name;
    std::string bytes, json;  // json: the value as written
};

// Texts are written as valid UTF-8 whatever bytes they hold: each byte of no valid
// sequence becomes U+FFFD, as the hosts' conversion from UTF-8 reads it; the rest is
// written (and escaped) as the JSON writer writes any string.
TEST(JsonOutput, TextsAreValidUtf8) {
    const TextCase cases[] = {
        {"ascii and escapes", "a\"b\\c\n\x01", "\"a\\\"b\\\\c\\n\\u0001\""},
        {"letters outside ASCII", "\xC5\xBDlu\xC5\xA5 \xF0\x9F\x98\x80", "\"\xC5\xBDlu\xC5\xA5 \xF0\x9F\x98\x80\""},
        {"a lone byte", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
        {"a cut sequence", "\xE2\x82" "A", "\"\xEF\xBF\xBD\xEF\xBF\xBD" "A\""},
        {"a surrogate", "\xED\xB0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"an overlong form", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"beyond Unicode", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"a sequence cut at the end", "x\xF0\x9F\x98", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"empty", "", "\"\""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(written([&](hostsim::JsonWriter& w) { w.Text(c.bytes); }), c.json) << c.name;
        EXPECT_EQ(written([&](hostsim::JsonWriter& w) {
                      w.StartText();
                      w.TextPiece(c.bytes);
                      w.EndText();
                  }),
                  c.json)
            << c.name;
    }
}

// A text in pieces is the text whole, in its place among the members; the output passes
// through blocks of its own size and is all there when the writer is done.
TEST(JsonOutput, PiecesMakeOneTextAndLongOutputComesWhole) {
    const std::string longLine(200000, 'x');
    const std::vector<std::string> pieces = {"line 1 \"\xC5\xBD\"\n", "", longLine, "\n\xFF end"};
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    const auto document = [&](bool inPieces) {
        return written([&](hostsim::JsonWriter& w) {
            w.StartObject();
            w.Key("before");
            w.Int(1);
            w.Key("text");
            if (inPieces) {
                w.StartText();
                for (const std::string& piece : pieces) w.TextPiece(piece);
                w.EndText();
            } else {
                w.Text(whole);
            }
            w.Key("after");
            w.StartArray();
            w.Text(longLine);
            w.EndArray();
            w.EndObject();
        });
    };
    const std::string text = document(true);
    EXPECT_EQ(text, document(false));
    rapidjson::Document read;
    read.Parse(text.c_str(), text.size());
    ASSERT_TRUE(read.IsObject()) << text.substr(0, 200);
    EXPECT_EQ(std::string(read["text"].GetString(), read["text"].GetStringLength()),
              "line 1 \"\xC5\xBD\"\n" + longLine + "\n\xEF\xBF\xBD end");
    EXPECT_EQ(read["after"][0].GetStringLength(), longLine.size());
}

}  // namespace

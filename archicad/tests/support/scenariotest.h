// Scenario tests of the real ArchiCAD add-ons in the simulated host, run against every
// build. A test is TEST_P(HostScenario, Name): run(scenario) runs the scenario (JSON, as the
// README describes it) with the build's add-on in the host of the build's version, through
// the real launcher, the stand-in browser and the pipe, and gives back the host's state.
// Where the builds differ, the expectation comes from the Build (build().pick(a21, a20) for
// anything else). Each scenario loads the add-on anew, so a test may run several.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "acapi/GSRoot.hpp"

namespace actest {

// One ArchiCAD build and what its scenarios see differently.
struct Build {
    int version;         // 21 or 20: the host it runs in and its configuration file's version
    const char* addOn;   // ZunPlugin<version>_Release.apx
    Int32 apiVersion;    // as GetExportedFuncAddrs gives them
    Int32 hostVersion;

    template <typename T>
    T pick(T for21, T for20) const {
        return version == 20 ? for20 : for21;
    }

    // The page address's query of the browser's command line.
    std::string browserQuery(const std::string& language, const std::string& groups) const;
    // What WriteReport_End prints after a failing host call: "\nError: NAME\n" (21),
    // "\nError: -2130312915\n" with the signed number (20).
    std::string endReport(const std::string& name, GSErrCode code) const;
    // What WriteReport_Err prints for a failing call: "caption: NAME" without a line end
    // (21), with one (20).
    std::string errReport(const std::string& caption, const std::string& name) const;
    // What ErrorBeep prints: "caption: NAME" (21), "caption: -2130312915" (20).
    std::string beepReport(const std::string& caption, const std::string& name,
                           GSErrCode code) const;
    // A text of the page, or an 8-bit literal of the add-on (UTF-8), as the host keeps it
    // after the add-on's text pass, in a host with the character code charCode ("utf-8",
    // "windows-1250", ...): the 21 build reads the bytes in that code; the 20 build
    // re-decodes them, which repairs UTF-8 read in Windows-1250.
    std::string hostText(const std::string& utf8, const std::string& charCode) const;
    // The host's default code in which this build keeps the page's texts as they were sent:
    // "utf-8" for the ArchiCAD 21 build, "windows-1250" for the ArchiCAD 20 build.
    const char* intactCharCode() const { return pick("utf-8", "windows-1250"); }
    // The undo name of the add-on's undoable commands in such a host.
    std::string undoName(const std::string& charCode) const;
};

// "AC21" or "AC20" in the test output.
void PrintTo(const Build& build, std::ostream* out);

// Both builds, 21 first.
const std::vector<Build>& Builds();
// "AC21", "AC20": the builds' part of the test names.
std::string BuildName(const ::testing::TestParamInfo<Build>& info);

// The host's state at the end of a scenario (JSON), with the readers most tests need.
class State {
public:
    explicit State(const std::string& json);

    const std::string& text() const { return text_; }
    const rapidjson::Document& json() const { return document_; }
    // A member of the state; a missing one fails the test and gives null.
    const rapidjson::Value& operator[](const char* member) const;

    // The add-on's "error" (why it could not be run); empty when it ran.
    std::string addOnError() const;
    // The debug output, whole and in lines.
    std::string debug() const;
    std::vector<std::string> lines() const;
    bool logged(const std::string& line) const;
    // The position of the first line that is exactly line; -1 when none is.
    std::ptrdiff_t lineIndex(const std::string& line) const;
    // Of the command of that index: the browser's replies and its command-line words.
    std::vector<std::string> replies(size_t command) const;
    std::vector<std::string> arguments(size_t command) const;

    static std::vector<std::string> strings(const rapidjson::Value& list);

private:
    std::string text_;
    rapidjson::Document document_;
};

// Runs the scenario with the build's add-on and the stand-in browser in the host of the
// build's version, or of hostVersion when it is not 0 (whatever the scenario's "host" says).
State RunScenario(const Build& build, const std::string& scenario, int hostVersion = 0);

// RunScenario of the build's own host version, once per build and scenario text.
const State& RunScenarioOnce(const Build& build, const std::string& scenario);

// The whole content of a file (for the example scenarios).
std::string ReadFile(const std::string& path);

class HostScenario : public ::testing::TestWithParam<Build> {
protected:
    const Build& build() const { return GetParam(); }
    State run(const std::string& scenario, int hostVersion = 0) const {
        return RunScenario(build(), scenario, hostVersion);
    }
    // The state of a scenario that several tests read: run once per build and kept until
    // the program ends.
    const State& runOnce(const std::string& scenario) const { return RunScenarioOnce(build(), scenario); }
};

}  // namespace actest

// Runs every TEST_P of the fixture against each build (HostScenario is instantiated in
// scenariotest.cpp; a fixture derived from it needs this line in its own file).
#define INSTANTIATE_FOR_EVERY_BUILD(fixture)                                              \
    INSTANTIATE_TEST_SUITE_P(ArchiCAD, fixture, ::testing::ValuesIn(::actest::Builds()), \
                             ::actest::BuildName)

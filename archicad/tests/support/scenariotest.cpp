#include "scenariotest.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "buildtexts.h"
#include "charset/charset.h"
#include "scenario.h"

namespace actest {
namespace {

const char* const kUndoName = "Aplikovat na výběr";

GSCharCode codeOf(const std::string& charCode) {
    const GSCharCode code = charset::codeFromName(charCode);
    EXPECT_NE(code, CC_Default) << "unknown character code " << charCode;
    return code == CC_Default ? CC_EastEurope : code;
}

}  // namespace

std::string Build::browserQuery(const std::string& language, const std::string& groups) const {
    return "pluginapp=archicad&pluginappversion=" + std::to_string(version) +
           "&os=windows&build=rev1.77&defaultlang=" + language + "&groups=" + groups;
}

std::string Build::endReport(const std::string& name, GSErrCode code) const {
    return "\nError: " + pick(name, std::to_string(code)) + "\n";
}

std::string Build::errReport(const std::string& caption, const std::string& name) const {
    return caption + ": " + name + pick<std::string>("", "\n");
}

std::string Build::beepReport(const std::string& caption, const std::string& name,
                              GSErrCode code) const {
    return caption + ": " + pick(name, std::to_string(code));
}

std::string Build::hostText(const std::string& utf8, const std::string& charCode) const {
    return HostText(version, utf8, codeOf(charCode));
}

std::string Build::undoName(const std::string& charCode) const { return hostText(kUndoName, charCode); }

const std::vector<Build>& Builds() {
    static const std::vector<Build> builds = {
        {21, ZUNPLUGIN21_PATH, 0x150001, 21000},
        {20, ZUNPLUGIN20_PATH, 0x140001, 20000},
    };
    return builds;
}

void PrintTo(const Build& build, std::ostream* out) { *out << "AC" << build.version; }

std::string BuildName(const ::testing::TestParamInfo<Build>& info) {
    return "AC" + std::to_string(info.param.version);
}

State::State(const std::string& json) : text_(json) {
    document_.Parse(text_.c_str(), text_.size());
    EXPECT_TRUE(document_.IsObject()) << "the state is no JSON object:\n" << text_;
}

const rapidjson::Value& State::operator[](const char* member) const {
    static const rapidjson::Value null;
    if (!document_.IsObject() || !document_.HasMember(member)) {
        ADD_FAILURE() << "the state has no \"" << member << "\"";
        return null;
    }
    return document_[member];
}

std::string State::addOnError() const {
    const rapidjson::Value& addOn = (*this)["addOn"];
    if (!addOn.IsObject() || !addOn.HasMember("error")) return "";
    return addOn["error"].GetString();
}

std::string State::debug() const {
    const rapidjson::Value& debug = (*this)["debugOutput"];
    return debug.IsString() ? std::string(debug.GetString(), debug.GetStringLength()) : "";
}

std::vector<std::string> State::lines() const { return strings((*this)["debugLines"]); }

bool State::logged(const std::string& line) const { return lineIndex(line) >= 0; }

std::ptrdiff_t State::lineIndex(const std::string& line) const {
    const std::vector<std::string> all = lines();
    const auto at = std::find(all.begin(), all.end(), line);
    return at == all.end() ? -1 : at - all.begin();
}

std::vector<std::string> State::replies(size_t command) const {
    const rapidjson::Value& commands = (*this)["commands"];
    if (!commands.IsArray() || command >= commands.Size() || !commands[command].HasMember("replies")) {
        ADD_FAILURE() << "no replies of command " << command;
        return {};
    }
    return strings(commands[command]["replies"]);
}

std::vector<std::string> State::arguments(size_t command) const {
    const rapidjson::Value& commands = (*this)["commands"];
    if (!commands.IsArray() || command >= commands.Size() || !commands[command].HasMember("arguments")) {
        ADD_FAILURE() << "no browser arguments of command " << command;
        return {};
    }
    return strings(commands[command]["arguments"]);
}

std::vector<std::string> State::strings(const rapidjson::Value& list) {
    std::vector<std::string> out;
    if (!list.IsArray()) return out;
    for (const auto& v : list.GetArray())
        if (v.IsString()) out.emplace_back(v.GetString(), v.GetStringLength());
    return out;
}

State RunScenario(const Build& build, const std::string& scenario, int hostVersion) {
    achost::RunOptions options;
    options.addOnPath = build.addOn;
    options.browserPath = LUMIVIEW_PATH;
    options.hostVersion = hostVersion != 0 ? hostVersion : build.version;
    return State(achost::runScenario(scenario, options));
}

const State& RunScenarioOnce(const Build& build, const std::string& scenario) {
    static std::map<std::pair<int, std::string>, std::unique_ptr<State>> runs;
    std::unique_ptr<State>& state = runs[{build.version, scenario}];
    if (!state) state = std::make_unique<State>(RunScenario(build, scenario));
    return *state;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

INSTANTIATE_FOR_EVERY_BUILD(HostScenario);
// A test program may hold only tests of fixtures derived from HostScenario.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HostScenario);

}  // namespace actest

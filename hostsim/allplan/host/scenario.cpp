#include "scenario.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include <rapidjson/document.h>

#include "allplan/hoststate.h"
#include "allplan/noi_arch.h"
#include "browserlink/settings.h"
#include "favorites.h"
#include "hostenv.h"
#include "modeljson.h"
#include "platform/os.h"
#include "plugin.h"
#include "text.h"

namespace allplanhost {

namespace {

using rapidjson::Value;

constexpr UINT kPlainWindowMessage = 0x0100;

struct EventRecord {
    int id = 0;
    BOOL filter = FALSE;
    bool browserRan = false;
    std::vector<std::string> replies;
    std::vector<std::string> arguments;
};

// The files and environment of one run; restores the environment at its end.
class RunEnvironment {
public:
    explicit RunEnvironment(const fs::path& work)
        : install(work / "install"),
          script(work / "browser-script.txt"),
          transcript(work / "browser-transcript.txt"),
          arguments(work / "browser-arguments.txt"),
          shellOpens(work / "shell-opens.txt"),
          temp(work / "tmp"),
          commonData(work / "common-data") {
        std::error_code ignored;
        fs::create_directories(install / "allplan-conf", ignored);
        fs::create_directories(temp, ignored);
        fs::create_directories(commonData, ignored);
        // The plug-in's log file and temporary files stay in the run's work folder.
        const std::string tempText = nativeText(temp) + platform::folderSeparator();
        set("TMPDIR", tempText);
        set("TMP", tempText);
        set("TEMP", tempText);
        set("VANTREL_COMMON_DATA_DIR", nativeText(commonData));
        set("VANTREL_INSTALL_DIR", nativeText(install) + platform::folderSeparator());
        set("LUMIVIEW_SCRIPT", nativeText(script));
        set("LUMIVIEW_TRANSCRIPT", nativeText(transcript));
        set("LUMIVIEW_ARGS_FILE", nativeText(arguments));
        set("VANTREL_SHELL_OPEN_LOG", nativeText(shellOpens));
    }
    ~RunEnvironment() {
        for (const auto& [name, value] : saved_) platform::setEnvironmentVariable(name.c_str(), value);
    }
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

    const fs::path install, script, transcript, arguments, shellOpens, temp, commonData;

private:
    void set(const char* name, const std::string& value) {
        saved_.emplace(name, platform::environmentVariable(name));
        platform::setEnvironmentVariable(name, value);
    }
    std::map<std::string, std::string> saved_;
};

struct Run {
    Plugin plugin;
    std::vector<EventRecord> events;
    std::vector<BOOL> filterResults;
    int escapedExceptions = 0;
};

// Passes one framework message; an exception that leaves the plug-in is counted.
template <class F>
void guarded(Run& run, F&& f) {
    try {
        f();
    } catch (CNOI_AppException* e) {
        delete e;
        ++run.escapedExceptions;
    } catch (CException* e) {
        e->Delete();
        ++run.escapedExceptions;
    } catch (...) {
        ++run.escapedExceptions;
    }
}

void markSelection(const CNOI_DBObjectList& objects, const std::set<uint32_t>& ids) {
    for (const auto& o : objects) {
        if (!o) continue;
        o->SetActive(ids.count(o->GetNOI_UUID().ElementId()) > 0);
        markSelection(o->GetOwnedObjects(), ids);
    }
}

bool runEvent(Run& run, const RunEnvironment& env, const Value& step, std::string& error) {
    if (!step["event"].IsInt()) {
        error = "\"event\" is an integer";
        return false;
    }
    std::string script;
    if (const auto m = step.FindMember("browser"); m != step.MemberEnd()) {
        if (!m->value.IsArray()) {
            error = "\"browser\" is an array of script lines";
            return false;
        }
        for (const Value& line : m->value.GetArray()) {
            if (!line.IsString()) {
                error = "a browser script line is a string";
                return false;
            }
            script.append(line.GetString(), line.GetStringLength()).push_back('\n');
        }
    }
    writeFile(env.script, script);
    std::error_code ignored;
    fs::remove(env.transcript, ignored);
    fs::remove(env.arguments, ignored);

    EventRecord record;
    record.id = step["event"].GetInt();
    guarded(run, [&] { record.filter = run.plugin.deliver(IFW_MSG_MENU_EVENT, record.id); });
    record.browserRan = fs::exists(env.arguments) || fs::exists(env.transcript);
    record.replies = readLines(env.transcript);
    record.arguments = readLines(env.arguments);
    run.events.push_back(std::move(record));
    return true;
}

bool runStep(Run& run, const RunEnvironment& env, const Value& step, std::string& error) {
    if (!step.IsObject()) {
        error = "a step is an object";
        return false;
    }
    HostState& s = State();
    if (step.HasMember("event")) return runEvent(run, env, step, error);
    if (step.HasMember("select")) {
        std::set<uint32_t> ids;
        if (!step["select"].IsArray()) {
            error = "\"select\" is an array of element ids";
            return false;
        }
        for (const Value& id : step["select"].GetArray())
            if (id.IsUint()) ids.insert(id.GetUint());
        markSelection(s.objects, ids);
        guarded(run, [&] { run.plugin.deliver(IFW_MSG_SELECTION_DONE, 0); });
        return true;
    }
    if (step.HasMember("cancel")) {
        guarded(run, [&] { run.plugin.deliver(IFW_MSG_CANCEL_FUNCTION, 0); });
        return true;
    }
    if (step.HasMember("filter")) {
        const Value& f = step["filter"];
        s.preTranslateResult = f.IsObject() && f.HasMember("result") && f["result"].IsInt()
                                   ? f["result"].GetInt() : FALSE;
        bool raise = f.IsObject() && f.HasMember("throw") && f["throw"].IsBool() && f["throw"].GetBool();
        if (raise) s.failingOperations.insert("preTranslateMessage");
        MSG message;
        message.message = kPlainWindowMessage;
        BOOL result = FALSE;
        guarded(run, [&] { result = run.plugin.filter(&message); });
        run.filterResults.push_back(result);
        s.failingOperations.erase("preTranslateMessage");
        return true;
    }
    if (step.HasMember("fail")) {
        if (!step["fail"].IsArray()) {
            error = "\"fail\" is an array of host operation names";
            return false;
        }
        s.failingOperations.clear();
        for (const Value& name : step["fail"].GetArray())
            if (name.IsString()) s.failingOperations.insert(name.GetString());
        return true;
    }
    error = "unknown step";
    return false;
}

void writeStrings(JsonWriter& out, const char* name, const std::vector<std::string>& values) {
    out.Key(name);
    out.StartArray();
    for (const auto& v : values) {
        const std::string text = toUtf8(fromUtf8(v));  // the state stays valid UTF-8
        out.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
    out.EndArray();
}

std::string stateJson(const Run& run, const RunEnvironment& env, const fs::path& favorites) {
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.StartObject();
    out.Key("model");
    writeModel(out);
    writeFavorites(out, favorites);
    writeRecords(out);
    writeStrings(out, "shellOpens", readLines(env.shellOpens));
    writeStrings(out, "log", readLines(env.temp / "vantrel-allplan-log.txt"));
    out.Key("events");
    out.StartArray();
    for (const auto& e : run.events) {
        out.StartObject();
        out.Key("id");
        out.Int(e.id);
        out.Key("filter");
        out.Int(e.filter);
        out.Key("browserRan");
        out.Bool(e.browserRan);
        writeStrings(out, "arguments", e.arguments);
        writeStrings(out, "replies", e.replies);
        out.EndObject();
    }
    out.EndArray();
    out.Key("filterResults");
    out.StartArray();
    for (BOOL r : run.filterResults) out.Int(r);
    out.EndArray();
    out.Key("escapedExceptions");
    out.Int(run.escapedExceptions);
    out.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string configurationText(const Value& scenario) {
    if (scenario.HasMember("configuration") && scenario["configuration"].IsString())
        return scenario["configuration"].GetString();
    std::string language = scenario.HasMember("language") && scenario["language"].IsString()
                               ? scenario["language"].GetString() : "cs";
    return "Language = " + language + "\n";
}

}  // namespace

bool runScenario(const std::string& scenarioJson, const ScenarioOptions& options,
                 std::string& stateJsonOut, std::string& error) {
    rapidjson::Document scenario;
    scenario.Parse(scenarioJson.c_str(), scenarioJson.size());
    if (scenario.HasParseError() || !scenario.IsObject()) {
        error = "the scenario is no JSON object";
        return false;
    }
    ResetState();
    WorkFolder work;
    RunEnvironment env(work.path());
    bool browserInstalled = !(scenario.HasMember("browserInstalled") &&
                              scenario["browserInstalled"].IsBool() &&
                              !scenario["browserInstalled"].GetBool());
    std::error_code ec;
    if (browserInstalled) {
        // Under the name the plug-in starts, whatever the given program is called.
        fs::copy_file(options.browserPath, env.install / BrowserProgramName(), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy the browser " + options.browserPath + ": " + ec.message();
            return false;
        }
    }
    writeFile(env.install / "allplan-conf" / "configuration-2020.dat", configurationText(scenario));
    const fs::path templates = options.templateFolder.empty()
                                   ? fs::path(options.pluginPath).parent_path() / "allplan-helper"
                                   : fs::path(options.templateFolder);
    if (!installTemplates(scenario, templates, env.install, error)) return false;

    fs::path favorites = work.path() / "favorites";
    const Value empty(rapidjson::kObjectType);
    const Value& model = scenario.HasMember("model") ? scenario["model"] : empty;
    std::wstring favoritePath;
    if (model.IsObject() && model.HasMember("favoriteFolder") && model["favoriteFolder"].IsString()) {
        const std::string folder = model["favoriteFolder"].GetString();
        favorites = fs::u8path(folder);
        favoritePath = fromUtf8(folder);
    } else {
        favoritePath = fromUtf8(favorites.u8string());
    }
    // The host's wide texts hold UTF-16 units on every platform; the path ends with a
    // separator, an empty one stays empty.
    if (!favoritePath.empty() && favoritePath.back() != L'/' && favoritePath.back() != L'\\')
        favoritePath += static_cast<wchar_t>(platform::folderSeparator());
    State().favoriteProjectPath = favoritePath;
    if (!seedFavorites(scenario, favorites, error)) return false;
    if (!readModel(model, error)) return false;

    Run run;
    if (!run.plugin.load(options.pluginPath)) {
        error = run.plugin.error();
        return false;
    }
    if (scenario.HasMember("steps")) {
        if (!scenario["steps"].IsArray()) {
            error = "\"steps\" is an array";
            return false;
        }
        int index = 0;
        for (const Value& step : scenario["steps"].GetArray()) {
            if (!runStep(run, env, step, error)) {
                error = "step " + std::to_string(index) + ": " + error;
                return false;
            }
            ++index;
        }
    }
    run.plugin.unload();
    stateJsonOut = stateJson(run, env, favorites);
    return true;
}

}  // namespace allplanhost

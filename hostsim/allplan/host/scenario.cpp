#include "scenario.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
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
#include "shared/hostrun.h"
#include "shared/scenarioread.h"
#include "text.h"

namespace allplanhost {

namespace {

using rapidjson::Value;
namespace json = hostsim::json;

constexpr UINT kPlainWindowMessage = 0x0100;

struct EventRecord {
    int id = 0;
    BOOL filter = FALSE;
    bool browserRan = false;
    std::vector<std::string> replies;
    std::vector<std::string> arguments;
};

// The files and environment of one run; the caller's environment comes back at its end.
class RunEnvironment {
public:
    explicit RunEnvironment(const fs::path& work)
        : install(work / "install"),
          script(work / "browser-script.txt"),
          transcript(work / "browser-transcript.txt"),
          arguments(work / "browser-arguments.txt"),
          shellOpens(saved_, work),
          temp(work / "tmp"),
          commonData(work / "common-data") {
        std::error_code ignored;
        fs::create_directories(install / "allplan-conf", ignored);
        fs::create_directories(temp, ignored);
        fs::create_directories(commonData, ignored);
        // The plug-in's log file and temporary files stay in the run's work folder.
        const std::string tempText = nativeText(temp) + platform::folderSeparator();
        saved_.set("TMPDIR", tempText);
        saved_.set("TMP", tempText);
        saved_.set("TEMP", tempText);
        saved_.set("VANTREL_COMMON_DATA_DIR", nativeText(commonData));
        saved_.set("VANTREL_INSTALL_DIR", nativeText(install) + platform::folderSeparator());
        saved_.set("LUMIVIEW_SCRIPT", nativeText(script));
        saved_.set("LUMIVIEW_TRANSCRIPT", nativeText(transcript));
        saved_.set("LUMIVIEW_ARGS_FILE", nativeText(arguments));
        hostsim::usePipeFolderOfRun(saved_, work);
    }

private:
    hostsim::SavedEnvironment saved_;  // first, so that it is given back last

public:
    const fs::path install, script, transcript, arguments;
    const hostsim::ShellOpenLog shellOpens;
    const fs::path temp, commonData;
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

// What the steps of one run work on.
struct StepRun {
    Run& run;
    const RunEnvironment& env;
    hostsim::RunNotes& notes;
    int number = 0;  // of the step being run, from 0
};

using RunAction = hostsim::StepAction<StepRun>;

void runEventStep(StepRun& r, int id, const std::vector<std::string>* browser) {
    Run& run = r.run;
    const RunEnvironment& env = r.env;
    EventRecord record;
    record.id = id;
    std::string script;
    if (browser != nullptr)
        for (const std::string& line : *browser) script.append(line).push_back('\n');
    writeFile(env.script, script);
    std::error_code ignored;
    fs::remove(env.transcript, ignored);
    fs::remove(env.arguments, ignored);

    guarded(run, [&] { record.filter = run.plugin.deliver(IFW_MSG_MENU_EVENT, record.id); });
    record.browserRan = fs::exists(env.arguments) || fs::exists(env.transcript);
    record.replies = readLines(env.transcript);
    record.arguments = readLines(env.arguments);
    // A script that the browser did not get to answer is told on stderr.
    if (browser != nullptr) {
        const std::string problem =
            hostsim::browserProblem(*browser, fs::exists(env.arguments), record.replies.size());
        if (!problem.empty())
            r.notes.problems.push_back("step " + std::to_string(r.number) + " (event " +
                                       std::to_string(record.id) + "): " + problem +
                                       " (the state tells more)");
    }
    run.events.push_back(std::move(record));
}

RunAction readEventStep(const Value& step) {
    const int id = json::integer(step, "event");
    if (json::member(step, "browser") == nullptr)
        return [id](StepRun& r) { runEventStep(r, id, nullptr); };
    // The page's messages are sent as they are, whatever their bytes.
    const std::vector<std::string> browser = json::texts(step, "browser", false);
    return [id, browser](StepRun& r) { runEventStep(r, id, &browser); };
}

RunAction readSelectStep(const Value& step) {
    std::set<uint32_t> ids;
    for (const Value& id : json::array(step, "select")->GetArray()) {
        if (!id.IsUint()) hostsim::scenarioFail("\"select\" holds element ids (integers of 0 or more)");
        ids.insert(id.GetUint());
    }
    return [ids](StepRun& r) {
        markSelection(State().objects, ids);
        guarded(r.run, [&] { r.run.plugin.deliver(IFW_MSG_SELECTION_DONE, 0); });
    };
}

RunAction readCancelStep(const Value& step) {
    json::flag(step, "cancel");
    return [](StepRun& r) { guarded(r.run, [&] { r.run.plugin.deliver(IFW_MSG_CANCEL_FUNCTION, 0); }); };
}

RunAction readFilterStep(const Value& step) {
    const Value* f = json::object(step, "filter");
    hostsim::knownMembers(*f, "\"filter\"", {"result", "throw"});
    const BOOL given = json::integer(*f, "result", FALSE);
    const bool raise = json::flag(*f, "throw");
    return [given, raise](StepRun& r) {
        HostState& s = State();
        s.preTranslateResult = given;
        if (raise) s.failingOperations.insert("preTranslateMessage");
        MSG message;
        message.message = kPlainWindowMessage;
        BOOL result = FALSE;
        guarded(r.run, [&] { result = r.run.plugin.filter(&message); });
        r.run.filterResults.push_back(result);
        s.failingOperations.erase("preTranslateMessage");
    };
}

// The host operations that a "fail" step can make fail.
const char* const kFailingOperations[] = {
    "openActiveDatabase",        "openDatabase",           "closeDatabase",
    "startTransaction",          "commit",                 "writeObject",
    "selectObjectsByActiveFlag", "createWallLayer",        "createRoofSlab",
    "createFreeIntAttribute",    "createFreeDoubleAttribute", "createFreeStringAttribute",
    "createFreeEnumAttribute",   "newObjectArchitectureStyle", "newObjectFreeAttributesStyle",
    "createStyle"};

RunAction readFailStep(const Value& step) {
    std::set<std::string> operations;
    for (const Value& name : json::array(step, "fail")->GetArray()) {
        if (!name.IsString()) hostsim::scenarioFail("\"fail\" holds names of host operations");
        const std::string operation = json::textOf(name, "an entry of \"fail\"");
        bool known = false;
        for (const char* k : kFailingOperations) known = known || operation == k;
        if (!known) hostsim::scenarioFail("\"" + operation + "\" is no host operation that can fail");
        operations.insert(operation);
    }
    return [operations](StepRun&) { State().failingOperations = operations; };
}

// Every kind of step: its naming member, the members it may hold, how it is read.
const std::vector<hostsim::StepKind<StepRun>> kSteps = {
    {"event", {"event", "browser"}, readEventStep},
    {"select", {"select"}, readSelectStep},
    {"cancel", {"cancel"}, readCancelStep},
    {"filter", {"filter"}, readFilterStep},
    {"fail", {"fail"}, readFailStep},
};

void writeStrings(JsonWriter& out, const char* name, const std::vector<std::string>& values) {
    out.Key(name);
    out.StartArray();
    for (const auto& v : values) out.Text(v);
    out.EndArray();
}

// The lines of the plug-in's log file, read one at a time.
void writeLogLines(JsonWriter& out, const fs::path& file) {
    out.Key("log");
    out.StartArray();
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.Text(line);
    }
    out.EndArray();
}

// The model as the state writes it, into a file of the run's work folder: held whole in
// memory it would weigh as much as the state's own model.
void writeModelFile(const fs::path& file) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    {
        hostsim::JsonOutput output(stream);
        JsonWriter out(output);
        writeModel(out);
    }
    if (!stream.flush()) hostsim::scenarioFail("cannot write " + file.string());
}

// A value written before into a file, as it is.
void writeRawFile(JsonWriter& out, const fs::path& file, rapidjson::Type type) {
    std::ifstream in(file, std::ios::binary);
    if (!in) hostsim::scenarioFail("cannot read " + file.string());
    char block[65536];
    out.StartRaw(type);
    while (in.read(block, sizeof block) || in.gcount() > 0) out.RawPiece(block, static_cast<size_t>(in.gcount()));
    out.EndRaw();
}

void writeState(std::ostream& stream, const Run& run, const RunEnvironment& env, const fs::path& favorites,
                const fs::path& initialModel) {
    hostsim::JsonOutput output(stream);
    JsonWriter out(output);
    out.StartObject();
    out.Key("model");
    writeModel(out);
    out.Key("initialModel");
    writeRawFile(out, initialModel, rapidjson::kObjectType);
    writeFavorites(out, favorites);
    writeRecords(out);
    writeStrings(out, "shellOpens", env.shellOpens.lines());
    writeLogLines(out, env.temp / "vantrel-allplan-log.txt");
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
    output.Put('\n');
}

std::string configurationText(const Value& scenario) {
    if (json::member(scenario, "configuration") != nullptr) return json::text(scenario, "configuration");
    return "Language = " + json::text(scenario, "language", "cs") + "\n";
}

// Runs the scenario; throws hostsim::ScenarioError when it is not understood.
void runChecked(const std::string& scenarioJson, const ScenarioOptions& options,
                const hostsim::StateOutput& output, hostsim::RunNotes& notes) {
    rapidjson::Document scenario;
    hostsim::parseObject(scenarioJson, scenario, "the scenario");
    hostsim::knownMembers(scenario, "the scenario",
                          {"language", "configuration", "browserInstalled", "templates", "favorites", "model",
                           "steps"});
    // Every step is read and checked before any runs, whether the plug-in loads or not.
    const std::vector<RunAction> steps = hostsim::readSteps(scenario, kSteps);
    const bool browserInstalled = json::flag(scenario, "browserInstalled", true);
    if (options.browserNamed && !browserInstalled)
        throw hostsim::CommandLineError("--browser " + options.browserPath +
                                        ": the scenario installs no browser (\"browserInstalled\": false)");
    ResetState();
    hostsim::WorkFolder work("allplan-host-", options.keep);
    if (options.keep) notes.keptFolder = work.path().string();
    RunEnvironment env(work.path());
    std::error_code ec;
    if (browserInstalled) {
        // Under the name the plug-in starts, whatever the given program is called.
        fs::copy_file(options.browserPath, env.install / BrowserProgramName(), fs::copy_options::overwrite_existing, ec);
        if (ec) hostsim::scenarioFail("cannot copy the browser " + options.browserPath + ": " + ec.message());
    }
    writeFile(env.install / "allplan-conf" / "configuration-2020.dat", configurationText(scenario));
    const fs::path templates = options.templateFolder.empty()
                                   ? fs::path(options.pluginPath).parent_path() / "allplan-helper"
                                   : fs::path(options.templateFolder);
    std::string error;
    if (!installTemplates(scenario, templates, env.install, error)) hostsim::scenarioFail(error);

    fs::path favorites = work.path() / "favorites";
    const Value empty(rapidjson::kObjectType);
    const Value* givenModel = json::object(scenario, "model");
    const Value& model = givenModel != nullptr ? *givenModel : empty;
    std::wstring favoritePath;
    if (json::member(model, "favoriteFolder") != nullptr) {
        const std::string folder = json::text(model, "favoriteFolder");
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
    if (!seedFavorites(scenario, favorites, error)) hostsim::scenarioFail(error);
    if (!readModel(model, error)) hostsim::scenarioFail(error);
    const fs::path initialModel = work.path() / "initial-model.json";
    writeModelFile(initialModel);

    Run run;
    if (!run.plugin.load(options.pluginPath)) hostsim::scenarioFail(run.plugin.error());
    StepRun stepRun{run, env, notes};
    for (const RunAction& step : steps) {
        ++stepRun.number;
        step(stepRun);
    }
    run.plugin.unload();
    writeState(output(), run, env, favorites, initialModel);
}

}  // namespace

bool runScenario(const std::string& scenarioJson, const ScenarioOptions& options,
                 const hostsim::StateOutput& output, std::string& error, hostsim::RunNotes* notes) {
    hostsim::RunNotes ownNotes;
    try {
        runChecked(scenarioJson, options, output, notes != nullptr ? *notes : ownNotes);
        return true;
    } catch (const hostsim::CommandLineError&) {
        throw;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool runScenario(const std::string& scenarioJson, const ScenarioOptions& options,
                 std::string& stateJson, std::string& error, hostsim::RunNotes* notes) {
    std::ostringstream state;
    if (!runScenario(scenarioJson, options, [&state]() -> std::ostream& { return state; }, error, notes))
        return false;
    stateJson = state.str();
    return true;
}

}  // namespace allplanhost

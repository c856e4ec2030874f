#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "charset/charset.h"
#include "browserlink/settings.h"
#include "lumiview/script.h"
#include "platform/os.h"
#include "hostmodel.h"

#include "scenario_json.h"
#include "scenario_parts.h"

namespace fs = std::filesystem;

namespace achost {
namespace {

using namespace scenariojson;

using hostsim::readLines;

// ---- running -----------------------------------------------------------------------------------

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) fail("cannot write " + path.string());
}

void prepareInstall(const Value& install, const HostModel& model, const RunOptions& options,
                    const fs::path& temp, hostsim::SavedEnvironment& environment) {
    knownMembers(install, "\"install\"", {"configuration", "browser"});
    const fs::path folder = temp / "install";
    fs::create_directories(folder / "ac-conf");
    std::string configuration;
    if (const Value* lines = array(install, "configuration"))
        for (const Value& line : lines->GetArray()) {
            if (!line.IsString()) fail("configuration lines must be strings");
            configuration += std::string(line.GetString(), line.GetStringLength()) + "\n";
        }
    writeFile(folder / "ac-conf" / ("configuration-" + std::to_string(model.hostVersion) + ".dat"),
              configuration);
    if (flag(install, "browser", true)) {
        if (options.browserPath.empty() || !fs::exists(options.browserPath))
            fail("the stand-in browser \"" + options.browserPath + "\" is missing");
        const std::string program = BrowserProgramName();
        fs::copy_file(options.browserPath, folder / program, fs::copy_options::overwrite_existing);
        fs::permissions(folder / program, fs::perms::owner_exec | fs::perms::owner_read,
                        fs::perm_options::add);
    }
    environment.set("VANTREL_INSTALL_DIR", folder.string() + static_cast<char>(fs::path::preferred_separator));
}

struct LoadedAddOn {
    platform::Library library = nullptr;
    API_ExportedFuncs exports{};
    SetImportedFuncAddrsProc setImported = nullptr;
    ~LoadedAddOn() {
        if (library != nullptr) platform::unloadLibrary(library);
    }
};

bool loadAddOn(const HostModel& model, const RunOptions& options, LoadedAddOn& addOn,
               AddOnRecord& record) {
    record.path = options.addOnPath;
    addOn.library = platform::loadLibrary(options.addOnPath);
    if (addOn.library == nullptr) {
        record.error = "cannot load the add-on: " + platform::libraryErrorText();
        return false;
    }
    auto getExported = reinterpret_cast<GetExportedFuncAddrsProc>(
        platform::findSymbol(addOn.library, "GetExportedFuncAddrs"));
    addOn.setImported = reinterpret_cast<SetImportedFuncAddrsProc>(
        platform::findSymbol(addOn.library, "SetImportedFuncAddrs"));
    if (getExported == nullptr || addOn.setImported == nullptr) {
        record.error = "the add-on lacks GetExportedFuncAddrs or SetImportedFuncAddrs";
        return false;
    }
    record.loaded = true;
    if (getExported(&addOn.exports) != NoError) {
        record.error = "GetExportedFuncAddrs failed";
        return false;
    }
    record.apiVersion = addOn.exports.apiVersion;
    record.hostVersion = addOn.exports.hostVersion;
    const Int32 wantedApi = model.hostVersion == 20 ? 0x140001 : 0x150001;
    if (record.apiVersion != wantedApi || record.hostVersion != model.hostVersion * 1000) {
        record.error = "the add-on was built for another host version";
        return false;
    }
    if (addOn.exports.checkEnvironment == nullptr || addOn.exports.registerInterface == nullptr ||
        addOn.exports.initialize == nullptr || addOn.exports.freeData == nullptr) {
        record.error = "the add-on lacks an entry point";
        return false;
    }
    if (addOn.setImported(&model.table()) != NoError) {
        record.error = "SetImportedFuncAddrs refused the host's table";
        return false;
    }
    return true;
}

// The steps that change the model; a page's host lines may hold them too.
void selectStep(HostModel& model, const Value& step) {
    model.selection.clear();
    for (const Value& guid : array(step, "select")->GetArray()) model.selection.push_back(guidOf(guid));
}

void deleteElementStep(HostModel& model, const Value& step) {
    HostElement* e = model.element(guidOf(text(step, "deleteElement")));
    if (e == nullptr) fail("no element to delete");
    e->deleted = true;
}

void failStep(HostModel& model, const Value& step) { setFailingCalls(model, *array(step, "fail")); }

// Every kind of model step: its naming member, the members it may hold, what the host does.
const std::vector<hostsim::StepKind<HostModel>> kModelSteps = {
    {"select", {"select"}, selectStep},
    {"deleteElement", {"deleteElement"}, deleteElementStep},
    {"fail", {"fail"}, failStep},
};

// Runs a model step (where names it in errors); false when the value is none.
bool runModelStep(HostModel& model, const Value& step, const std::string& where) {
    for (const auto& kind : kModelSteps)
        if (step.IsObject() && step.HasMember(kind.key)) {
            hostsim::performStep(model, step, where, kModelSteps);
            return true;
        }
    return false;
}

// The host lines that the stand-in browser writes while it runs ("@host STEP"): each a
// model step, taken by the host before it next reads or changes elements. The file is
// read only when it has grown, and looked at only while lines of the script are still to
// come, so a page without host lines costs the element calls nothing.
class PageHostLines {
public:
    PageHostLines(HostModel& model, fs::path path, const std::string& script)
        : model_(model), path_(std::move(path)), expected_(hostLineCount(script)) {
        writeFile(path_, "");
        platform::setEnvironmentVariable("LUMIVIEW_HOST_FILE", path_.string());
        if (expected_ > 0) model_.pageChanges = [this] { take(); };
    }
    ~PageHostLines() { model_.pageChanges = nullptr; }
    // Takes the lines left when the browser has closed; fails the scenario when a line was
    // no model step.
    void check() {
        take();
        if (!error_.empty()) fail("a host line of the page: " + error_);
    }

private:
    // One line for each "@host" line of the script, unless the browser never connects.
    static size_t hostLineCount(const std::string& script) {
        const std::vector<std::string> lines = lumiview::scriptLines(script);
        if (lumiview::neverConnects(lines)) return 0;
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return lumiview::readScriptLine(line).kind == lumiview::ScriptLine::Host;
        }));
    }

    void take() {
        if (linesTaken_ == expected_ || !error_.empty()) return;
        std::error_code ec;
        const uintmax_t size = fs::file_size(path_, ec);
        if (ec || size <= taken_) return;
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(taken_));
        std::string text(static_cast<size_t>(size - taken_), '\0');
        in.read(&text[0], static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        const size_t end = text.rfind('\n');
        if (end == std::string::npos) return;  // a line still being written
        taken_ += end + 1;
        std::istringstream lines(text.substr(0, end + 1));
        for (std::string line; std::getline(lines, line) && error_.empty();) {
            ++linesTaken_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rapidjson::Document step;
            step.Parse(line.c_str(), line.size());
            try {
                if (step.HasParseError() || !runModelStep(model_, step, "the host line \"" + line + "\""))
                    error_ = "\"" + line + "\" is no select, deleteElement or fail step";
            } catch (const ScenarioError& e) {
                error_ = e.what();
            }
        }
    }

    HostModel& model_;
    fs::path path_;
    size_t expected_;         // the lines the browser writes
    size_t linesTaken_ = 0;
    uintmax_t taken_ = 0;     // bytes
    std::string error_;
};

// What the steps of one run work on.
struct StepRun {
    HostModel& model;
    const fs::path& temp;
    std::vector<CommandRecord>& commands;
    hostsim::RunNotes& notes;
    int number = 0;  // of the step being run, from 1
};

void runMenuStep(StepRun& run, const Value& step) {
    HostModel& model = run.model;
    const int number = run.number;
    CommandRecord c{static_cast<short>(integer(step, "menu")), integer(step, "item", 1), false, 0,
                    false, {}, {}};
    const fs::path script = run.temp / ("page-" + std::to_string(number) + ".txt");
    const fs::path transcript = run.temp / ("transcript-" + std::to_string(number) + ".txt");
    const fs::path arguments = run.temp / ("arguments-" + std::to_string(number) + ".txt");
    std::vector<std::string> pageLines;
    std::string lines;
    if (const Value* page = array(step, "page")) {
        c.hasPage = true;
        for (const Value& line : page->GetArray()) {
            if (!line.IsString()) fail("page lines must be strings");
            pageLines.emplace_back(line.GetString(), line.GetStringLength());
            lines += pageLines.back() + "\n";
        }
    }
    writeFile(script, lines);
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", script.string());
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", transcript.string());
    platform::setEnvironmentVariable("LUMIVIEW_ARGS_FILE", arguments.string());
    PageHostLines hostLines(model, run.temp / ("host-lines-" + std::to_string(number) + ".txt"), lines);
    // "handlerOf": the handler of another menu gets this menu's id, as the host does for a
    // menu that the add-on handles without registering it.
    const short handlerMenu = static_cast<short>(integer(step, "handlerOf", c.menu));
    if (APIMenuCommandProc handler = model.handlerOf(handlerMenu)) {
        API_MenuParams params{};
        params.menuItemRef.menuResID = c.menu;
        params.menuItemRef.itemIndex = c.item;
        c.handled = true;
        c.result = handler(&params);
    }
    hostLines.check();
    if (c.hasPage) {
        c.replies = readLines(transcript);
        c.arguments = readLines(arguments);
        const std::string problem =
            c.handled ? hostsim::browserProblem(pageLines, fs::exists(arguments), c.replies.size())
                      : "no handler is installed for the menu";
        if (!problem.empty())
            run.notes.problems.push_back("step " + std::to_string(number) + " (menu " + std::to_string(c.menu) +
                                         "): " + problem + " (the state tells more)");
    }
    run.commands.push_back(c);
}

void runWriteFileStep(StepRun& run, const Value& step) {
    writeScenarioFile(run.model, text(step, "writeFile"), text(step, "text"));
}

// Every kind of step: its naming member, the members it may hold, what the host does; the
// model steps after the host's own.
std::vector<hostsim::StepKind<StepRun>> allSteps() {
    std::vector<hostsim::StepKind<StepRun>> steps = {
        {"menu", {"menu", "item", "page", "handlerOf"}, runMenuStep},
        {"writeFile", {"writeFile", "text"}, runWriteFileStep},
    };
    for (const auto& kind : kModelSteps)
        steps.push_back({kind.key, kind.members,
                         [perform = kind.perform](StepRun& run, const Value& step) { perform(run.model, step); }});
    return steps;
}

const std::vector<hostsim::StepKind<StepRun>> kSteps = allSteps();

void runSteps(StepRun& run, const Value& root) {
    const Value* steps = array(root, "steps");
    if (steps == nullptr) return;
    for (const Value& step : steps->GetArray()) {
        ++run.number;
        hostsim::performStep(run, step, "step " + std::to_string(run.number), kSteps);
    }
}

}  // namespace

void runScenario(const std::string& scenarioJson, const RunOptions& options,
                 const hostsim::StateOutput& output, hostsim::RunNotes* givenNotes) {
    hostsim::RunNotes ownNotes;
    hostsim::RunNotes& notes = givenNotes != nullptr ? *givenNotes : ownNotes;
    rapidjson::Document root;
    root.Parse(scenarioJson.c_str(), scenarioJson.size());
    if (root.HasParseError())
        fail(std::string("the scenario is no JSON: ") + rapidjson::GetParseError_En(root.GetParseError()) +
             " at " + std::to_string(root.GetErrorOffset()));
    if (!root.IsObject()) fail("the scenario must be a JSON object");
    knownMembers(root, "the scenario",
                 {"host", "install", "environment", "files", "model", "alertAnswers", "steps"});

    HostModel model;
    Int32 environmentRecordVersion = 1;
    if (const Value* hostSettings = member(root, "host")) {
        knownMembers(*hostSettings, "\"host\"", {"version", "charCode", "environmentRecordVersion"});
        environmentRecordVersion = integer(*hostSettings, "environmentRecordVersion", 1);
        model.hostVersion = integer(*hostSettings, "version", 21);
        const std::string code = text(*hostSettings, "charCode", "windows-1250");
        model.defaultCode = charset::codeFromName(code);
        if (model.defaultCode == CC_Default) fail("unknown character code \"" + code + "\"");
    }
    if (options.hostVersion != 0) model.hostVersion = options.hostVersion;
    if (model.hostVersion != 21 && model.hostVersion != 20) fail("the host version is 21 or 20");
    if (const Value* answers = array(root, "alertAnswers"))
        for (const Value& a : answers->GetArray()) {
            if (!a.IsInt()) fail("alert answers are button numbers");
            model.alertAnswers.push_back(static_cast<short>(a.GetInt()));
        }
    loadModel(model, root);

    RunOptions paths = options;
    if (paths.addOnPath.empty())
        paths.addOnPath = (fs::path(options.binaryFolder) /
                           ("ZunPlugin" + std::to_string(model.hostVersion) + "_Release.apx"))
                              .string();
    if (paths.browserPath.empty())
        paths.browserPath = (fs::path(options.binaryFolder) / BrowserProgramName()).string();
    hostsim::WorkFolder temp("archicad-host-", options.keepTemporaryFiles);
    if (options.keepTemporaryFiles) notes.keptFolder = temp.path().string();
    hostsim::SavedEnvironment saved;
    for (const char* name : {"VANTREL_INSTALL_DIR", "LUMIVIEW_SCRIPT", "LUMIVIEW_TRANSCRIPT",
                             "LUMIVIEW_ARGS_FILE", "LUMIVIEW_HOST_FILE"})
        saved.keep(name);
    if (const Value* environment = member(root, "environment")) {
        if (!environment->IsObject()) fail("\"environment\" must be an object");
        for (const auto& entry : environment->GetObject()) {
            if (!entry.value.IsString()) fail("environment values must be strings");
            saved.set(entry.name.GetString(), entry.value.GetString());
        }
    }
    hostsim::usePipeFolderOfRun(saved, temp.path());
    if (const Value* install = member(root, "install")) prepareInstall(*install, model, paths, temp.path(), saved);
    model.workFolder = temp.path().u8string();
    for (const char* name : kDeveloperFileSettings) saved.keep(name);
    prepareFiles(model, root);
    const hostsim::ShellOpenLog shellOpens(saved, temp.path());

    AddOnRecord record;
    std::vector<CommandRecord> commands;
    {
        LoadedAddOn addOn;
        if (loadAddOn(model, paths, addOn, record)) {
            record.entered = true;
            if (model.hostVersion == 20) {
                API_EnvirParams20 envir{};
                envir.recordVersion = environmentRecordVersion;
                envir.mainVersion = model.hostVersion;
                record.checkEnvironment = addOn.exports.checkEnvironment(&envir);
                record.name = hostBytesToUtf8(std::string(envir.addOnName, strnlen(envir.addOnName, sizeof envir.addOnName)));
                record.description = hostBytesToUtf8(std::string(
                    envir.addOnDescription, strnlen(envir.addOnDescription, sizeof envir.addOnDescription)));
            } else {
                API_EnvirParams21 envir;
                envir.serverInfo.mainVersion = model.hostVersion;
                envir.serverInfo.releaseVersion = 0;
                record.checkEnvironment = addOn.exports.checkEnvironment(&envir);
                record.name = toUtf8(envir.addOnInfo.name);
                record.description = toUtf8(envir.addOnInfo.description);
            }
            if (record.checkEnvironment != APIAddon_DontRegister) {
                record.registered = true;
                record.registerInterface = addOn.exports.registerInterface();
                record.initialize = addOn.exports.initialize();
                StepRun run{model, temp.path(), commands, notes};
                runSteps(run, root);
            }
            record.freeData = addOn.exports.freeData();
        }
    }
    writeState(output(), model, record, commands, shellOpens.lines());
}

std::string runScenario(const std::string& scenarioJson, const RunOptions& options,
                        hostsim::RunNotes* notes) {
    std::ostringstream state;
    runScenario(scenarioJson, options, [&state]() -> std::ostream& { return state; }, notes);
    return state.str();
}

}  // namespace achost


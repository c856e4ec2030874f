#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "charset/charset.h"
#include "browserlink/settings.h"
#include "platform/os.h"
#include "hostmodel.h"
#include "lumiview/script.h"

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
    for (const std::string& line : hostsim::json::texts(install, "configuration")) configuration += line + "\n";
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

// The scenario's "environment": variable names (without "=") and their texts.
std::vector<std::pair<std::string, std::string>> environmentOf(const Value& root) {
    std::vector<std::pair<std::string, std::string>> variables;
    const Value* environment = hostsim::json::object(root, "environment");
    if (environment == nullptr) return variables;
    for (const auto& entry : environment->GetObject()) {
        const std::string name = hostsim::json::textOf(entry.name, "a variable name of \"environment\"");
        if (name.empty() || name.find_first_of("=", 0) != std::string::npos || name.find('\0') != std::string::npos)
            fail("\"environment\" names the variable \"" + name + "\", which cannot be one");
        const std::string value = hostsim::json::textOf(entry.value, "\"environment\" \"" + name + "\"");
        if (value.find('\0') != std::string::npos) fail("\"environment\" \"" + name + "\" holds a NUL character");
        variables.emplace_back(name, value);
    }
    return variables;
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
using ModelAction = hostsim::StepAction<HostModel>;

ModelAction readSelectStep(const Value& step) {
    std::vector<API_Guid> guids;
    for (const Value& guid : array(step, "select")->GetArray()) guids.push_back(guidOf(guid));
    return [guids](HostModel& model) { model.selection = guids; };
}

ModelAction readDeleteElementStep(const Value& step) {
    const API_Guid guid = guidOf(text(step, "deleteElement"));
    return [guid](HostModel& model) {
        HostElement* e = model.element(guid);
        if (e == nullptr) fail("no element " + APIGuidToString(guid) + " to delete");
        e->deleted = true;
    };
}

ModelAction readFailStep(const Value& step) {
    auto switches = std::make_shared<FailureSwitches>(readFailingCalls(*member(step, "fail")));
    return [switches](HostModel& model) { setFailingCalls(model, *switches); };
}

// Every kind of model step: its naming member, the members it may hold, how it is read.
const std::vector<hostsim::StepKind<HostModel>> kModelSteps = {
    {"select", {"select"}, readSelectStep},
    {"deleteElement", {"deleteElement"}, readDeleteElementStep},
    {"fail", {"fail"}, readFailStep},
};

// A page's host line ("@host STEP"): one line of JSON holding a model step.
ModelAction readHostLine(const std::string& line) {
    rapidjson::Document step;
    hostsim::parseObject(line, step, "the host line \"" + line + "\"");
    return hostsim::readStep(step, "the host line \"" + line + "\"", kModelSteps);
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
            try {
                readHostLine(line)(model_);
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

using RunAction = hostsim::StepAction<StepRun>;

// A menu command: its ids as the host passes them, and the page of its browser.
struct MenuStep {
    short menu = 0;
    Int32 item = 1;
    short handlerMenu = 0;
    bool hasPage = false;
    std::vector<std::string> pageLines;
};

void runMenuStep(StepRun& run, const MenuStep& m) {
    HostModel& model = run.model;
    const int number = run.number;
    CommandRecord c{m.menu, m.item, false, 0, m.hasPage, {}, {}};
    const fs::path script = run.temp / ("page-" + std::to_string(number) + ".txt");
    const fs::path transcript = run.temp / ("transcript-" + std::to_string(number) + ".txt");
    const fs::path arguments = run.temp / ("arguments-" + std::to_string(number) + ".txt");
    std::string lines;
    for (const std::string& line : m.pageLines) lines += line + "\n";
    writeFile(script, lines);
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", script.string());
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", transcript.string());
    platform::setEnvironmentVariable("LUMIVIEW_ARGS_FILE", arguments.string());
    PageHostLines hostLines(model, run.temp / ("host-lines-" + std::to_string(number) + ".txt"), lines);
    if (APIMenuCommandProc handler = model.handlerOf(m.handlerMenu)) {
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
            c.handled ? hostsim::browserProblem(m.pageLines, fs::exists(arguments), c.replies.size())
                      : "no handler is installed for the menu";
        if (!problem.empty())
            run.notes.problems.push_back("step " + std::to_string(number) + " (menu " + std::to_string(c.menu) +
                                         "): " + problem + " (the state tells more)");
    }
    run.commands.push_back(c);
}

RunAction readMenuStep(const Value& step) {
    MenuStep m;
    m.menu = hostsim::json::integerOf<short>(step, "menu");
    m.item = hostsim::json::integerOf<Int32>(step, "item", 1);
    // "handlerOf": the handler of another menu gets this menu's id, as the host does for a
    // menu that the add-on handles without registering it.
    m.handlerMenu = hostsim::json::integerOf<short>(step, "handlerOf", m.menu);
    m.hasPage = member(step, "page") != nullptr;
    // The page's messages are sent as they are, whatever their bytes; its host lines are
    // model steps, checked now.
    m.pageLines = hostsim::json::texts(step, "page", false);
    for (const std::string& line : m.pageLines) {
        const lumiview::ScriptLine read = lumiview::readScriptLine(line);
        if (read.kind == lumiview::ScriptLine::Host) readHostLine(read.message);
    }
    return [m](StepRun& run) { runMenuStep(run, m); };
}

RunAction readWriteFileStep(const Value& step) {
    const std::string path = text(step, "writeFile"), content = text(step, "text");
    checkScenarioFilePath(path);
    return [path, content](StepRun& run) { writeScenarioFile(run.model, path, content); };
}

// Every kind of step: its naming member, the members it may hold, how it is read; the
// model steps after the host's own.
std::vector<hostsim::StepKind<StepRun>> allSteps() {
    std::vector<hostsim::StepKind<StepRun>> steps = {
        {"menu", {"menu", "item", "page", "handlerOf"}, readMenuStep},
        {"writeFile", {"writeFile", "text"}, readWriteFileStep},
    };
    for (const auto& kind : kModelSteps)
        steps.push_back({kind.key, kind.members, [read = kind.read](const Value& step) -> RunAction {
                             ModelAction action = read(step);
                             return [action](StepRun& run) { action(run.model); };
                         }});
    return steps;
}

const std::vector<hostsim::StepKind<StepRun>> kSteps = allSteps();

}  // namespace

void runScenario(const std::string& scenarioJson, const RunOptions& options,
                 const hostsim::StateOutput& output, hostsim::RunNotes* givenNotes) {
    hostsim::RunNotes ownNotes;
    hostsim::RunNotes& notes = givenNotes != nullptr ? *givenNotes : ownNotes;
    rapidjson::Document root;
    hostsim::parseObject(scenarioJson, root, "the scenario");
    knownMembers(root, "the scenario",
                 {"host", "install", "environment", "files", "model", "alertAnswers", "steps"});

    HostModel model;
    Int32 environmentRecordVersion = 1;
    if (const Value* hostSettings = member(root, "host")) {
        knownMembers(*hostSettings, "\"host\"", {"version", "charCode", "environmentRecordVersion"});
        environmentRecordVersion = hostsim::json::integerOf<Int32>(*hostSettings, "environmentRecordVersion", 1);
        model.hostVersion = integer(*hostSettings, "version", 21);
        const std::string code = text(*hostSettings, "charCode", "windows-1250");
        model.defaultCode = charset::codeFromName(code);
        if (model.defaultCode == CC_Default) fail("unknown character code \"" + code + "\"");
    }
    if (options.hostVersion != 0) model.hostVersion = options.hostVersion;
    if (model.hostVersion != 21 && model.hostVersion != 20) fail("the host version is 21 or 20");
    if (const Value* answers = array(root, "alertAnswers"))
        for (const Value& a : answers->GetArray()) {
            if (!a.IsInt() || a.GetInt() < 1 || a.GetInt() > 32767)
                fail("\"alertAnswers\" holds button numbers from 1 to 32767");
            model.alertAnswers.push_back(static_cast<short>(a.GetInt()));
        }
    loadModel(model, root);
    // Every step is read and checked before any runs, whether the add-on loads or not.
    const std::vector<RunAction> steps = hostsim::readSteps(root, kSteps);

    RunOptions paths = options;
    if (paths.addOnPath.empty())
        paths.addOnPath = (fs::path(options.binaryFolder) /
                           ("ZunPlugin" + std::to_string(model.hostVersion) + "_Release.apx"))
                              .string();
    if (paths.browserPath.empty())
        paths.browserPath = (fs::path(options.binaryFolder) / BrowserProgramName()).string();
    const Value* install = member(root, "install");
    if (options.browserNamed && (install == nullptr || !flag(*install, "browser", true)))
        throw hostsim::CommandLineError("--browser " + options.browserPath +
                                        ": the scenario installs no browser (" +
                                        (install == nullptr ? "it has no \"install\")" : "\"install\" says \"browser\": false)"));
    hostsim::WorkFolder temp("archicad-host-", options.keepTemporaryFiles);
    if (options.keepTemporaryFiles) notes.keptFolder = temp.path().string();
    hostsim::SavedEnvironment saved;
    for (const char* name : {"VANTREL_INSTALL_DIR", "LUMIVIEW_SCRIPT", "LUMIVIEW_TRANSCRIPT",
                             "LUMIVIEW_ARGS_FILE", "LUMIVIEW_HOST_FILE"})
        saved.keep(name);
    for (const auto& [name, value] : environmentOf(root)) saved.set(name, value);
    hostsim::usePipeFolderOfRun(saved, temp.path());
    if (install != nullptr) prepareInstall(*install, model, paths, temp.path(), saved);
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
                for (const RunAction& step : steps) {
                    ++run.number;
                    step(run);
                }
            } else if (!steps.empty()) {
                notes.problems.push_back("the add-on's CheckEnvironment asked not to be registered: no step ran");
            }
            record.freeData = addOn.exports.freeData();
        } else {
            notes.problems.push_back(record.error + (steps.empty() ? "" : ", so no step ran") +
                                     " (the state's \"addOn\" tells it too)");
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


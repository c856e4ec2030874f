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
#include "platform/os.h"
#include "hostmodel.h"

#include "scenario_json.h"
#include "scenario_parts.h"

namespace fs = std::filesystem;

namespace achost {
namespace {

using namespace scenariojson;

std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// ---- running -----------------------------------------------------------------------------------

// Gives back, at the end of a run, the environment variables that the run sets, so that
// every run of the process starts from the caller's environment.
class SavedEnvironment {
public:
    void keep(const std::string& name) {
        for (const auto& entry : saved_)
            if (entry.first == name) return;
        saved_.emplace_back(name, platform::environmentVariable(name.c_str()));
    }
    ~SavedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            platform::setEnvironmentVariable(it->first.c_str(), it->second);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

class TemporaryFolder {
public:
    explicit TemporaryFolder(bool keep) : keep_(keep) {
        static int counter = 0;
        path_ = fs::path(platform::tempFolder()) /
                ("archicad-host-" + std::to_string(platform::currentProcessId()) + "-" +
                 std::to_string(++counter));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!keep_) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    bool keep_;
};

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) fail("cannot write " + path.string());
}

void prepareInstall(const Value& install, const HostModel& model, const RunOptions& options,
                    const fs::path& temp) {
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
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", folder.string() + static_cast<char>(fs::path::preferred_separator));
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

// The steps that change the model (select, deleteElement, fail); false for another step.
bool runModelStep(HostModel& model, const Value& step) {
    if (const Value* select = array(step, "select")) {
        model.selection.clear();
        for (const Value& guid : select->GetArray())
            model.selection.push_back(guidOf(guid.IsString() ? guid.GetString() : ""));
    } else if (member(step, "deleteElement") != nullptr) {
        HostElement* e = model.element(guidOf(text(step, "deleteElement")));
        if (e == nullptr) fail("no element to delete");
        e->deleted = true;
    } else if (const Value* failing = array(step, "fail")) {
        setFailingCalls(model, *failing);
    } else {
        return false;
    }
    return true;
}

// The host lines that the stand-in browser writes while it runs ("@host STEP"): each a
// model step, taken by the host before it next reads or changes elements.
class PageHostLines {
public:
    PageHostLines(HostModel& model, fs::path path) : model_(model), path_(std::move(path)) {
        writeFile(path_, "");
        platform::setEnvironmentVariable("LUMIVIEW_HOST_FILE", path_.string());
        model_.pageChanges = [this] { take(); };
    }
    ~PageHostLines() { model_.pageChanges = nullptr; }
    // Takes the lines left when the browser has closed; fails the scenario when a line was
    // no model step.
    void check() {
        take();
        if (!error_.empty()) fail("a host line of the page: " + error_);
    }

private:
    void take() {
        std::error_code ec;
        const uintmax_t size = fs::file_size(path_, ec);
        if (ec || size <= taken_ || !error_.empty()) return;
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
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rapidjson::Document step;
            step.Parse(line.c_str(), line.size());
            try {
                if (step.HasParseError() || !step.IsObject() || !runModelStep(model_, step))
                    error_ = "\"" + line + "\" is no select, deleteElement or fail step";
            } catch (const ScenarioError& e) {
                error_ = e.what();
            }
        }
    }

    HostModel& model_;
    fs::path path_;
    uintmax_t taken_ = 0;
    std::string error_;
};

void runMenuStep(HostModel& model, const Value& step, const fs::path& temp, int number,
                 std::vector<CommandRecord>& commands) {
    CommandRecord c{static_cast<short>(integer(step, "menu")), integer(step, "item", 1), false, 0,
                    false, {}, {}};
    const fs::path script = temp / ("page-" + std::to_string(number) + ".txt");
    const fs::path transcript = temp / ("transcript-" + std::to_string(number) + ".txt");
    const fs::path arguments = temp / ("arguments-" + std::to_string(number) + ".txt");
    std::string lines;
    if (const Value* page = array(step, "page")) {
        c.hasPage = true;
        for (const Value& line : page->GetArray()) {
            if (!line.IsString()) fail("page lines must be strings");
            lines += std::string(line.GetString(), line.GetStringLength()) + "\n";
        }
    }
    writeFile(script, lines);
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", script.string());
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", transcript.string());
    platform::setEnvironmentVariable("LUMIVIEW_ARGS_FILE", arguments.string());
    PageHostLines hostLines(model, temp / ("host-lines-" + std::to_string(number) + ".txt"));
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
    }
    commands.push_back(c);
}

void runSteps(HostModel& model, const Value& root, const fs::path& temp,
              std::vector<CommandRecord>& commands) {
    const Value* steps = array(root, "steps");
    if (steps == nullptr) return;
    int number = 0;
    for (const Value& step : steps->GetArray()) {
        ++number;
        if (member(step, "menu") != nullptr) {
            runMenuStep(model, step, temp, number, commands);
        } else if (member(step, "writeFile") != nullptr) {
            writeScenarioFile(model, text(step, "writeFile"), text(step, "text"));
        } else if (!runModelStep(model, step)) {
            fail("step " + std::to_string(number) + " is none of menu, select, deleteElement, writeFile, fail");
        }
    }
}

}  // namespace

std::string runScenario(const std::string& scenarioJson, const RunOptions& options) {
    rapidjson::Document root;
    root.Parse(scenarioJson.c_str(), scenarioJson.size());
    if (root.HasParseError())
        fail(std::string("the scenario is no JSON: ") + rapidjson::GetParseError_En(root.GetParseError()) +
             " at " + std::to_string(root.GetErrorOffset()));
    if (!root.IsObject()) fail("the scenario must be a JSON object");

    HostModel model;
    Int32 environmentRecordVersion = 1;
    if (const Value* hostSettings = member(root, "host")) {
        environmentRecordVersion = integer(*hostSettings, "environmentRecordVersion", 1);
        model.hostVersion = integer(*hostSettings, "version", 21);
        if (model.hostVersion != 21 && model.hostVersion != 20) fail("the host version is 21 or 20");
        const std::string code = text(*hostSettings, "charCode", "windows-1250");
        model.defaultCode = charset::codeFromName(code);
        if (model.defaultCode == CC_Default) fail("unknown character code \"" + code + "\"");
    }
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
    TemporaryFolder temp(options.keepTemporaryFiles);
    SavedEnvironment saved;
    for (const char* name : {"VANTREL_INSTALL_DIR", "LUMIVIEW_SCRIPT", "LUMIVIEW_TRANSCRIPT",
                             "LUMIVIEW_ARGS_FILE", "LUMIVIEW_HOST_FILE",
                             "VANTREL_SHELL_OPEN_LOG"})
        saved.keep(name);
    if (const Value* environment = member(root, "environment")) {
        if (!environment->IsObject()) fail("\"environment\" must be an object");
        for (const auto& entry : environment->GetObject()) {
            if (!entry.value.IsString()) fail("environment values must be strings");
            saved.keep(entry.name.GetString());
            platform::setEnvironmentVariable(entry.name.GetString(), entry.value.GetString());
        }
    }
    if (const Value* install = member(root, "install")) prepareInstall(*install, model, paths, temp.path());
    model.workFolder = temp.path().u8string();
    for (const char* name : kDeveloperFileSettings) saved.keep(name);
    prepareFiles(model, root);
    std::string shellLog = platform::environmentVariable("VANTREL_SHELL_OPEN_LOG");
    if (shellLog.empty()) {
        shellLog = (temp.path() / "shell-open.log").string();
        platform::setEnvironmentVariable("VANTREL_SHELL_OPEN_LOG", shellLog);
    }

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
                record.registerInterface = addOn.exports.registerInterface();
                record.initialize = addOn.exports.initialize();
                runSteps(model, root, temp.path(), commands);
            }
            record.freeData = addOn.exports.freeData();
        }
    }
    return writeState(model, record, commands, readLines(shellLog));
}

}  // namespace achost


// The run's files: the scenario's "files" and "writeFile" steps, the developer tools' file
// settings, and the state's library parts, defaults, command calls, databases and files.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "charset/charset.h"
#include "platform/os.h"
#include "scenario_json.h"
#include "scenario_parts.h"
#include "state_library.h"

namespace fs = std::filesystem;

namespace achost {

const char* const kDeveloperFileSettings[3] = {"VANTREL_GDL_IMPORT_FILE", "VANTREL_DETAIL_DRAWING",
                                               "VANTREL_FILL_DUMP"};

namespace {

using namespace scenariojson;

const char* const kDeveloperFileNames[3] = {"test-object-load.txt", "detail.dwg", "DumpFills.json"};

fs::path filesFolder(const HostModel& model) { return fs::u8path(model.workFolder) / "files"; }

// A relative path that stays inside the files folder.
fs::path insideFiles(const HostModel& model, const std::string& relative) {
    checkScenarioFilePath(relative);
    return filesFolder(model) / fs::u8path(relative);
}

std::string withFilesFolder(const HostModel& model, std::string text) {
    const std::string folder = charset::toUtf8(filesFolder(model).generic_u16string());
    const std::string mark = "${files}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size()))
        text.replace(at, mark.size(), folder);
    return text;
}

void writeParams(StateWriter& w, const std::vector<HostLibParam>& params) {
    w.Key("parameters");
    writeParamsJson(w, params, ParamTypeForm::Number);
}

// Files of the work folder's "files" and "special" folders: path (from the work folder),
// size, and the text when it is UTF-8 of at most 64 KB.
void writeFiles(StateWriter& w, const HostModel& model) {
    w.Key("files");
    w.StartArray();
    if (!model.workFolder.empty()) {
        const fs::path work = fs::u8path(model.workFolder);
        std::vector<fs::path> found;
        std::error_code ec;
        for (const char* folder : {"files", "special"}) {
            if (!fs::is_directory(work / folder, ec)) continue;
            for (fs::recursive_directory_iterator it(work / folder, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec)) found.push_back(it->path());
        }
        std::sort(found.begin(), found.end());
        for (const fs::path& path : found) {
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            w.StartObject();
            putString(w, "path", charset::toUtf8(path.lexically_relative(work).generic_u16string()));
            w.Key("size");
            w.Uint64(bytes.size());
            if (bytes.size() <= 65536 && charset::toUtf8(charset::fromUtf8(bytes)) == bytes)
                putString(w, "text", bytes);
            w.EndObject();
        }
    }
    w.EndArray();
}

}  // namespace

void checkScenarioFilePath(const std::string& relative) {
    const fs::path path = fs::u8path(relative);
    if (relative.empty() || path.is_absolute() || path.has_root_name())
        fail("file \"" + relative + "\" must be a relative path");
    for (const fs::path& part : path)
        if (part == "..") fail("file \"" + relative + "\" must stay in the files folder");
}

void writeScenarioFile(HostModel& model, const std::string& relative, const std::string& text) {
    const fs::path path = insideFiles(model, relative);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << withFilesFolder(model, text);
    if (!out) fail("cannot write the file \"" + relative + "\"");
}

void prepareFiles(HostModel& model, const Value& root) {
    std::error_code ec;
    fs::create_directories(filesFolder(model), ec);
    const Value* environment = member(root, "environment");
    for (size_t i = 0; i < 3; ++i)
        if (environment == nullptr || member(*environment, kDeveloperFileSettings[i]) == nullptr)
            platform::setEnvironmentVariable(kDeveloperFileSettings[i],
                                             (filesFolder(model) / kDeveloperFileNames[i]).string());
    const Value* files = member(root, "files");
    if (files == nullptr) return;
    if (!files->IsObject()) fail("\"files\" must be an object of relative paths and texts");
    for (const auto& entry : files->GetObject()) {
        const std::string path = hostsim::json::textOf(entry.name, "a file name of \"files\"");
        writeScenarioFile(model, path, hostsim::json::textOf(entry.value, "the text of \"files\" \"" + path + "\""));
    }
}

void writeElementContent(StateWriter& w, const HostElement& e) {
    const API_Element& r = e.record;
    if (r.header.typeID == API_ObjectID) {
        w.Key("libPart");
        w.Int(r.object.libInd);
        if (e.content.hasParams) writeParams(w, e.content.params);
    } else if (r.header.typeID == API_DrawingID) {
        putString(w, "name", hostBytesToUtf8(std::string(r.drawing.name, strnlen(r.drawing.name, API_NameLen))));
        w.Key("bounds");
        w.StartArray();
        for (double v : {r.drawing.bounds.xMin, r.drawing.bounds.yMin, r.drawing.bounds.xMax, r.drawing.bounds.yMax})
            w.Double(v);
        w.EndArray();
        w.Key("drawingDataSize");
        w.Uint64(e.content.drawingDataSize);
        w.Key("polygon");
        w.StartArray();
        for (const API_Coord& c : e.content.polygon) {
            w.StartArray();
            w.Double(c.x);
            w.Double(c.y);
            w.EndArray();
        }
        w.EndArray();
        w.Key("contourEnds");
        w.StartArray();
        for (Int32 end : e.content.contourEnds) w.Int(end);
        w.EndArray();
    }
}

void writeLibraryState(StateWriter& w, const HostModel& model) {
    w.Key("databases");
    w.StartArray();
    for (const HostDatabase& db : model.databases) {
        w.StartObject();
        w.Key("index");
        w.Int(db.info.index);
        w.Key("type");
        w.Int(db.info.typeID);
        putString(w, "guid", APIGuidToString(db.info.databaseUnId));
        putString(w, "title", hostBytesToUtf8(std::string(db.info.title, strnlen(db.info.title, API_NameLen))));
        putString(w, "ref", hostBytesToUtf8(std::string(db.info.ref, strnlen(db.info.ref, API_NameLen))));
        w.Key("current");
        w.Bool(db.info.databaseUnId == model.currentDatabase);
        w.EndObject();
    }
    w.EndArray();

    w.Key("libraryParts");
    w.StartArray();
    const fs::path work = fs::u8path(model.workFolder);
    for (const HostLibPart& part : model.library.parts) {
        w.StartObject();
        w.Key("index");
        w.Int(part.index);
        w.Key("type");
        w.Int(part.type);
        putString(w, "name", part.name);
        const fs::path path = fs::u8path(part.path);
        const fs::path relative = model.workFolder.empty() ? path : path.lexically_relative(work);
        putString(w, "path", charset::toUtf8((relative.empty() ? path : relative).generic_u16string()));
        w.Key("registered");
        w.Bool(part.registered);
        if (!part.parentUnID.empty()) putString(w, "parentUnID", part.parentUnID);
        if (!part.drawingFile.empty()) putString(w, "drawing", part.drawingFile);
        w.Key("sections");
        w.StartArray();
        for (const std::string& s : part.sections) w.Text(s);
        w.EndArray();
        writeParams(w, part.params);
        w.EndObject();
    }
    w.EndArray();

    w.Key("elementDefaults");
    w.StartArray();
    for (const auto& entry : model.library.defaults) {
        w.StartObject();
        w.Key("type");
        w.Int(entry.first);
        w.Key("changes");
        w.Int(entry.second.changes);
        if (entry.first == API_ObjectID) {
            w.Key("libPart");
            w.Int(entry.second.record.object.libInd);
        }
        if (entry.second.hasParams) writeParams(w, entry.second.params);
        w.EndObject();
    }
    w.EndArray();

    w.Key("commandCalls");
    w.StartArray();
    for (const HostCommandCall& c : model.library.commandCalls) {
        w.StartObject();
        w.Key("addOn");
        w.StartArray();
        w.Uint(c.developerID);
        w.Uint(c.localID);
        w.EndArray();
        putString(w, "command", c.command);
        w.Key("version");
        w.Int(c.version);
        w.Key("parameters");
        w.StartArray();
        for (const HostMdclParam& p : c.parameters) {
            w.StartObject();
            putString(w, "name", hostBytesToUtf8(p.name));
            w.Key("type");
            w.Int(p.type);
            putString(w, "value", hostBytesToUtf8(p.value));
            w.EndObject();
        }
        w.EndArray();
        w.Key("result");
        w.Int(c.result);
        w.EndObject();
    }
    w.EndArray();

    writeFiles(w, model);
}

}  // namespace achost

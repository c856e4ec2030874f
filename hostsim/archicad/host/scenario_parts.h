// The pieces of a scenario run: the model read from the scenario and the state written
// at the end.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "hostmodel.h"

namespace achost {

struct AddOnRecord {
    std::string path;
    bool loaded = false;
    std::string error;
    Int32 apiVersion = 0, hostVersion = 0;
    bool entered = false;
    Int32 checkEnvironment = 0;
    std::string name, description;
    bool registered = false;  // CheckEnvironment let RegisterInterface and Initialize run
    Int32 registerInterface = 0, initialize = 0, freeData = 0;
};

struct CommandRecord {
    short menu;
    Int32 item;
    bool handled;
    GSErrCode result;
    bool hasPage;
    std::vector<std::string> replies;
    std::vector<std::string> arguments;  // the browser's command-line words
};

// Reads the scenario's "model" into the host model.
void loadModel(HostModel& model, const rapidjson::Value& root);
// The failure switches of a "fail" step: ["NAME" or "NAME TYPE" or {"call": either,
// "error": code}, ...], read and checked; setFailingCalls replaces the model's with them.
struct FailureSwitches {
    std::set<std::pair<std::string, int>> calls;                  // call, type or kAnyType
    std::set<std::pair<std::string, std::string>> elementCalls;  // call, guid text
    std::map<std::pair<std::string, int>, GSErrCode> codes;       // the error each answers
    std::map<std::pair<std::string, std::string>, GSErrCode> elementCodes;
};
FailureSwitches readFailingCalls(const rapidjson::Value& list);
void setFailingCalls(HostModel& model, const FailureSwitches& switches);
void setFailingCalls(HostModel& model, const rapidjson::Value& list);

// The developer tools' file settings that a run points into its "files" folder unless the
// scenario's environment sets them.
extern const char* const kDeveloperFileSettings[3];
// The scenario's "files" (written into the work folder's "files" folder) and the settings.
void prepareFiles(HostModel& model, const rapidjson::Value& root);
// Fails unless the path is relative and stays inside the "files" folder.
void checkScenarioFilePath(const std::string& relative);
// A file of the "files" folder, by its relative path; "${files}" in the text becomes the
// folder's path (with "/").
void writeScenarioFile(HostModel& model, const std::string& relative, const std::string& text);

// Writes the whole host state as JSON, with its closing line end, as it is made.
void writeState(std::ostream& out, const HostModel& model, const AddOnRecord& addOn,
                const std::vector<CommandRecord>& commands,
                const std::vector<std::string>& shellOpens);

}  // namespace achost

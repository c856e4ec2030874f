// Runs a scenario: loads the plug-in, builds the model, passes the steps through the
// plug-in's exports and gives the whole host state as JSON.
#pragma once

#include <string>

#include "shared/hostrun.h"

namespace allplanhost {

struct ScenarioOptions {
    std::string pluginPath;   // the plug-in library to load
    std::string browserPath;  // the stand-in browser, installed under the browser program's name
    // The favourite templates installed for every run (default: "allplan-helper" beside
    // the plug-in).
    std::string templateFolder;
    bool keep = false;  // leave the run's work folder in place
    // The browser was named on the command line: a scenario that installs none refuses it
    // (hostsim::CommandLineError) rather than leave it unused.
    bool browserNamed = false;
};

// Runs the scenario and writes the whole host state (JSON, with its closing line end) to
// the output as it is made. False with error set when the scenario is not understood or
// the plug-in does not load; throws hostsim::CommandLineError for an option that the
// scenario cannot take. Notes, when given, receive the browser runs that went wrong and
// the kept work folder.
bool runScenario(const std::string& scenarioJson, const ScenarioOptions& options,
                 const hostsim::StateOutput& output, std::string& error, hostsim::RunNotes* notes = nullptr);
// The same with the state as a text.
bool runScenario(const std::string& scenarioJson, const ScenarioOptions& options,
                 std::string& stateJson, std::string& error, hostsim::RunNotes* notes = nullptr);

}  // namespace allplanhost

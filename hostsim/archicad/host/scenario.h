// Runs a scenario (JSON) in the simulated ArchiCAD host and gives the host's state (JSON).
#pragma once

#include <string>

#include "shared/hostrun.h"
#include "shared/scenarioread.h"

namespace achost {

struct RunOptions {
    std::string addOnPath;    // the .apx to load; empty: ZunPlugin<version>_Release.apx in binaryFolder
    std::string browserPath;  // the stand-in browser; empty: lumiview in binaryFolder
    std::string binaryFolder; // the folder of the host program
    bool keepTemporaryFiles = false;
    int hostVersion = 0;      // 21 or 20 in place of the scenario's "host"."version"; 0: the scenario's
    // The browser was named on the command line: a scenario that installs none refuses it
    // (hostsim::CommandLineError) rather than leave it unused.
    bool browserNamed = false;
};

using ScenarioError = hostsim::ScenarioError;

// Runs the scenario and writes the host's state (JSON) to the output as it is made. Throws
// ScenarioError when the scenario is no valid scenario. Notes, when given, receive the
// browser runs that went wrong and the kept work folder.
void runScenario(const std::string& scenarioJson, const RunOptions& options,
                 const hostsim::StateOutput& output, hostsim::RunNotes* notes = nullptr);
// The same with the state as a text.
std::string runScenario(const std::string& scenarioJson, const RunOptions& options,
                        hostsim::RunNotes* notes = nullptr);

}  // namespace achost

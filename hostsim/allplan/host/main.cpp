// allplan-host SCENARIO [OUT] [--plugin=PATH] [--browser=PATH] [--keep]
// Runs the scenario against the plug-in and writes the host state as JSON to OUT, or to
// the standard output (shared/hostmain.h tells the whole command line).
#include <stdexcept>
#include <string>

#include "scenario.h"
#include "shared/hostmain.h"

#ifndef ALLPLAN_PLUGIN_FILE
#define ALLPLAN_PLUGIN_FILE "Vantrel.so"
#endif
#ifndef ALLPLAN_BROWSER_FILE
#define ALLPLAN_BROWSER_FILE "lumiview"
#endif

int main(int argc, char** argv) {
    hostsim::HostProgram program;
    program.name = "allplan-host";
    program.libraryOption = "--plugin";
    program.libraryDefault = ALLPLAN_PLUGIN_FILE;
    program.run = [](const std::string& scenario, const hostsim::RunRequest& request,
                     hostsim::RunNotes& notes, const hostsim::StateOutput& output) {
        allplanhost::ScenarioOptions options;
        options.pluginPath = !request.libraryPath.empty()
                                 ? request.libraryPath
                                 : (request.programFolder / ALLPLAN_PLUGIN_FILE).string();
        options.browserPath = !request.browserPath.empty()
                                  ? request.browserPath
                                  : (request.programFolder / ALLPLAN_BROWSER_FILE).string();
        options.browserNamed = !request.browserPath.empty();
        options.keep = request.keep;
        std::string error;
        if (!allplanhost::runScenario(scenario, options, output, error, &notes))
            throw std::runtime_error(error);
    };
    return hostsim::hostMain(argc, argv, program);
}

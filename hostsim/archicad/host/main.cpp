// archicad-host SCENARIO [OUT] [--addon=PATH] [--browser=PATH] [--keep]
// Runs the scenario in the simulated ArchiCAD host and writes the host's state as JSON to
// OUT, or to the standard output (shared/hostmain.h tells the whole command line).
#include "scenario.h"
#include "shared/hostmain.h"

int main(int argc, char** argv) {
    hostsim::HostProgram program;
    program.name = "archicad-host";
    program.libraryOption = "--addon";
    program.libraryDefault = "ZunPlugin21_Release.apx, or ZunPlugin20_Release.apx for a version-20 scenario,";
    program.run = [](const std::string& scenario, const hostsim::RunRequest& request,
                     hostsim::RunNotes& notes) {
        achost::RunOptions options;
        options.addOnPath = request.libraryPath;
        options.browserPath = request.browserPath;
        options.binaryFolder = request.programFolder.string();
        options.keepTemporaryFiles = request.keep;
        return achost::runScenario(scenario, options, &notes);
    };
    return hostsim::hostMain(argc, argv, program);
}

// archicad-host SCENARIO [OUT] [--addon=PATH] [--browser=PATH] [--host-version=21|20] [--keep]
// Runs the scenario in the simulated ArchiCAD host and writes the host's state as JSON to
// OUT, or to the standard output (shared/hostmain.h tells the whole command line).
#include "scenario.h"
#include "shared/hostmain.h"

int main(int argc, char** argv) {
    hostsim::HostProgram program;
    program.name = "archicad-host";
    program.libraryOption = "--addon";
    program.libraryDefault = "ZunPlugin21_Release.apx, or ZunPlugin20_Release.apx as ArchiCAD 20";
    program.options = {{"--host-version", {"21", "20"}, "act as ArchiCAD 21 or 20 (default: the scenario's)"}};
    program.run = [](const std::string& scenario, const hostsim::RunRequest& request,
                     hostsim::RunNotes& notes, const hostsim::StateOutput& output) {
        achost::RunOptions options;
        options.addOnPath = request.libraryPath;
        options.browserPath = request.browserPath;
        options.browserNamed = !request.browserPath.empty();
        options.binaryFolder = request.programFolder.string();
        options.keepTemporaryFiles = request.keep;
        const auto version = request.programOptions.find("--host-version");
        if (version != request.programOptions.end()) options.hostVersion = std::stoi(version->second);
        achost::runScenario(scenario, options, output, &notes);
    };
    return hostsim::hostMain(argc, argv, program);
}

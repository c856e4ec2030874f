// archicad-host SCENARIO [OUT] [--addon PATH] [--browser PATH] [--host-version 21|20] [--keep]
// Runs the scenario in the simulated ArchiCAD host and writes the host's state as JSON to
// OUT, or to the standard output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "scenario.h"

namespace {

int usage() {
    std::cerr << "usage: archicad-host SCENARIO [OUT] [--addon PATH] [--browser PATH] "
                 "[--host-version 21|20] [--keep]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    achost::RunOptions options;
    options.binaryFolder = std::filesystem::absolute(argv[0]).parent_path().string();
    std::string scenarioPath, outPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--addon" || arg == "--browser") && i + 1 < argc) {
            (arg == "--addon" ? options.addOnPath : options.browserPath) = argv[++i];
        } else if (arg == "--host-version" && i + 1 < argc) {
            const std::string version = argv[++i];
            if (version != "21" && version != "20") return usage();
            options.hostVersion = std::stoi(version);
        } else if (arg == "--keep") {
            options.keepTemporaryFiles = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (scenarioPath.empty()) {
            scenarioPath = arg;
        } else if (outPath.empty()) {
            outPath = arg;
        } else {
            return usage();
        }
    }
    if (scenarioPath.empty()) return usage();

    std::ifstream in(scenarioPath, std::ios::binary);
    if (!in) {
        std::cerr << "archicad-host: cannot read " << scenarioPath << "\n";
        return 1;
    }
    std::ostringstream scenario;
    scenario << in.rdbuf();

    std::string state;
    try {
        state = achost::runScenario(scenario.str(), options);
    } catch (const std::exception& error) {
        std::cerr << "archicad-host: " << scenarioPath << ": " << error.what() << "\n";
        return 1;
    }
    if (outPath.empty()) {
        std::fwrite(state.data(), 1, state.size(), stdout);
        return 0;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << state;
    if (!out) {
        std::cerr << "archicad-host: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

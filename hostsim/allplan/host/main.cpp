// allplan-host SCENARIO.json [STATE.json] [--plugin=PATH] [--browser=PATH]
// Runs the scenario against the plug-in and writes the host state (stdout without a file).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "hostenv.h"
#include "scenario.h"

#ifndef ALLPLAN_PLUGIN_FILE
#define ALLPLAN_PLUGIN_FILE "Vantrel.so"
#endif
#ifndef ALLPLAN_BROWSER_FILE
#define ALLPLAN_BROWSER_FILE "lumiview"
#endif

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string files[2];
    int fileCount = 0;
    fs::path programFolder = fs::path(argv[0]).parent_path();
    allplanhost::ScenarioOptions options;
    options.pluginPath = (programFolder / ALLPLAN_PLUGIN_FILE).string();
    options.browserPath = (programFolder / ALLPLAN_BROWSER_FILE).string();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plugin=", 9) == 0) options.pluginPath = argv[i] + 9;
        else if (std::strncmp(argv[i], "--browser=", 10) == 0) options.browserPath = argv[i] + 10;
        else if (fileCount < 2) files[fileCount++] = argv[i];
        else fileCount = 3;
    }
    if (fileCount < 1 || fileCount > 2) {
        std::fprintf(stderr, "usage: allplan-host SCENARIO.json [STATE.json] [--plugin=PATH] [--browser=PATH]\n");
        return 2;
    }
    std::string scenario = allplanhost::readFile(files[0]);
    if (scenario.empty()) {
        std::fprintf(stderr, "allplan-host: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::string state, error;
    if (!allplanhost::runScenario(scenario, options, state, error)) {
        std::fprintf(stderr, "allplan-host: %s\n", error.c_str());
        return 1;
    }
    state.push_back('\n');
    if (fileCount == 2) {
        if (!allplanhost::writeFile(files[1], state)) {
            std::fprintf(stderr, "allplan-host: cannot write %s\n", files[1].c_str());
            return 1;
        }
    } else {
        std::fwrite(state.data(), 1, state.size(), stdout);
    }
    return 0;
}

// The command line and main flow that both simulated host programs share:
//
//   NAME SCENARIO [OUT] [--addon=PATH] [--browser=PATH] [--keep] [--help]
//
// plus the options of one program (archicad-host's --host-version).
//
// Every option also in the form "--option VALUE"; "--plugin" is "--addon" by its other
// name; "--" ends the options. Exit codes: 0 the scenario ran, 1 it is not understood or a
// file cannot be read or written (the reason on stderr), 2 a wrong command line (the usage
// on stderr). --help prints the usage to stdout and exits with 0.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hostrun.h"

namespace hostsim {

// What the command line asks of one run.
struct RunRequest {
    std::string libraryPath;  // --addon / --plugin; empty: the program's default
    std::string browserPath;  // --browser; empty: the stand-in browser beside the program
    std::filesystem::path programFolder;  // the folder of the program's own file
    bool keep = false;                    // --keep: leave the work folder in place
    std::map<std::string, std::string> programOptions;  // a program's own options by name
};

// An option of one program only, with the values it takes.
struct ProgramOption {
    const char* name;                 // "--host-version"
    std::vector<std::string> values;  // "21", "20"
    const char* help;                 // the usage line's text
};

struct CommandLine {
    std::string scenario, out;
    RunRequest request;
    bool help = false;
};

// False, with error set, for a wrong command line.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error, const std::vector<ProgramOption>& programOptions = {});

struct HostProgram {
    const char* name;            // "archicad-host"
    const char* libraryOption;   // the option's name in the usage: "--addon" or "--plugin"
    const char* libraryDefault;  // what the usage says the default library is
    // Runs the scenario's text and writes the host state (JSON with its closing line end)
    // to the output as it is made. Throws std::exception when the scenario is not
    // understood or cannot run.
    std::function<void(const std::string& scenario, const RunRequest& request, RunNotes& notes,
                       const StateOutput& output)>
        run;
    std::vector<ProgramOption> options;  // the program's own options
};

std::string usageText(const HostProgram& program);

int hostMain(int argc, char** argv, const HostProgram& program);

}  // namespace hostsim

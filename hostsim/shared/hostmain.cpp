#include "hostmain.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "lumiview/readfile.h"
#include "platform/os.h"

namespace hostsim {

namespace {

struct OptionName {
    const char* name;
    std::string RunRequest::*value;  // nullptr: a switch
};

const OptionName kOptions[] = {
    {"--addon", &RunRequest::libraryPath},
    {"--plugin", &RunRequest::libraryPath},
    {"--browser", &RunRequest::browserPath},
    {"--keep", nullptr},
    {"--help", nullptr},
    {"-h", nullptr},
};

std::string joined(const std::vector<std::string>& values, const char* separator) {
    std::string out;
    for (const std::string& v : values) out += (out.empty() ? "" : separator) + v;
    return out;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error, const std::vector<ProgramOption>& programOptions) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionName* option = nullptr;
        for (const OptionName& o : kOptions)
            if (name == o.name) option = &o;
        const ProgramOption* own = nullptr;
        for (const ProgramOption& o : programOptions)
            if (name == o.name) own = &o;
        if (own != nullptr) {
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            bool known = false;
            for (const std::string& v : own->values) known = known || v == value;
            if (!known) {
                error = name + " takes " + joined(own->values, " or ");
                return false;
            }
            line.request.programOptions[name] = value;
            continue;
        }
        if (option == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        if (option->value == nullptr) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            if (name == "--keep")
                line.request.keep = true;
            else
                line.help = true;
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (value.empty()) {
            error = name + " needs a path";
            return false;
        }
        line.request.*(option->value) = value;
    }
    if (line.help) return true;
    if (positional.empty()) {
        error = "no scenario given";
        return false;
    }
    if (positional.size() > 2) {
        error = "one scenario and one state file at most, not \"" + positional[2] + "\" too";
        return false;
    }
    line.scenario = positional[0];
    if (positional.size() > 1) line.out = positional[1];
    return true;
}

std::string usageText(const HostProgram& p) {
    const std::string name = p.name, option = p.libraryOption;
    std::string own, ownHelp;
    for (const ProgramOption& o : p.options) {
        const std::string form = std::string(o.name) + "=" + joined(o.values, "|");
        own += " [" + form + "]";
        // The help in the column of the others, on a line of its own after a long form.
        ownHelp += "  " + form + (form.size() < 18 ? std::string(18 - form.size(), ' ') : "\n" + std::string(20, ' ')) +
                   o.help + "\n";
    }
    return "usage: " + name + " SCENARIO [OUT] [" + option +
           "=PATH] [--browser=PATH]" + own + " [--keep]\n"
           "  SCENARIO          the scenario (JSON)\n"
           "  OUT               the file for the host state (JSON); without it, standard output\n"
           "  " + option + "=PATH" + std::string(option.size() < 13 ? 13 - option.size() : 1, ' ') +
           "the library to load (default, beside this program:\n"
           "                    " + p.libraryDefault + ");\n"
           "                    --addon and --plugin name the same option\n"
           "  --browser=PATH    the stand-in browser (default: lumiview beside this program)\n"
           + ownHelp +
           "  --keep            keep the run's work folder (install folder, page scripts,\n"
           "                    transcripts) and print where it is\n"
           "  --help            this text\n"
           "Each option may also be written \"--option VALUE\"; \"--\" ends the options.\n"
           "Exit code 0 when the scenario ran, 1 when it is not understood or a file cannot be\n"
           "read or written, 2 for a wrong command line.\n";
}

int hostMain(int argc, char** argv, const HostProgram& program) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), line,
                          error, program.options)) {
        std::fprintf(stderr, "%s: %s\n%s", program.name, error.c_str(), usageText(program).c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(usageText(program).c_str(), stdout);
        return 0;
    }
    line.request.programFolder = std::filesystem::path(platform::executablePath()).parent_path();

    std::string scenario, why;
    if (!lumiview::readFile(line.scenario, scenario, why)) {
        std::fprintf(stderr, "%s: cannot read the scenario %s: %s\n", program.name, line.scenario.c_str(),
                     why.c_str());
        return 1;
    }
    std::error_code ec;
    if (!line.out.empty() && std::filesystem::is_directory(line.out, ec)) {
        std::fprintf(stderr, "%s: cannot write the state %s: it is a folder\n", program.name, line.out.c_str());
        return 1;
    }

    RunNotes notes;
    std::ofstream file;
    bool opened = false, created = false;
    const StateOutput output = [&]() -> std::ostream& {
        if (!opened && !line.out.empty()) {
            file.open(line.out, std::ios::binary | std::ios::trunc);
            created = file.is_open();
        }
        opened = true;
        return line.out.empty() ? static_cast<std::ostream&>(std::cout) : file;
    };
    int status = 0;
    try {
        program.run(scenario, line.request, notes, output);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "%s: %s\n", program.name, oneLine(e.what()).c_str());
        status = 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s: %s\n", program.name, line.scenario.c_str(), oneLine(e.what()).c_str());
        status = 1;
    }
    for (const std::string& problem : notes.problems)
        std::fprintf(stderr, "%s: %s\n", program.name, oneLine(problem).c_str());
    if (!notes.keptFolder.empty())
        std::fprintf(stderr, "%s: kept the work folder %s\n", program.name, notes.keptFolder.c_str());

    if (line.out.empty()) {
        std::cout.flush();
        return status == 0 && !std::cout ? 1 : status;
    }
    if (created) file.close();
    if (status == 0 && (!opened || file.fail())) {
        std::fprintf(stderr, "%s: cannot write the state %s\n", program.name, line.out.c_str());
        status = 1;
    }
    // A state cut short is not left behind.
    std::error_code ignored;
    if (status != 0 && created) std::filesystem::remove(line.out, ignored);
    return status;
}

}  // namespace hostsim

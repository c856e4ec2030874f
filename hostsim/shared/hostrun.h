// The files and environment of one scenario run of a simulated host: its private work
// folder, the environment it sets and gives back, its own pipe folder, the record of
// shell opens, and the notes it hands to its program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

namespace fs = std::filesystem;

// An option of the command line that the scenario cannot take (a browser named for a run
// that installs none): the program exits with 2, as for any wrong command line.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run tells its program besides the state.
struct RunNotes {
    std::vector<std::string> problems;  // one line each, printed to stderr
    std::string keptFolder;             // the work folder left in place (--keep)
};

// Where a run writes the host state as it is made: the first call opens the stream (the
// program's OUT or standard output) once the run is ready to write, so that a run that
// fails before leaves OUT alone.
using StateOutput = std::function<std::ostream&()>;

// A new folder of one run in the temporary folder that only this user may enter; removed
// with the object unless kept. Throws std::runtime_error when it cannot be created.
class WorkFolder {
public:
    WorkFolder(const std::string& prefix, bool keep);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    bool keep_;
};

// Environment variables set for a run; the caller's values come back at its end, so that
// every run of a process starts from the caller's environment.
class SavedEnvironment {
public:
    SavedEnvironment() = default;
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;
    // Remembers the caller's value (once per name).
    void keep(const std::string& name);
    void set(const std::string& name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// On Linux a run serves its pipe in a folder of its own, <work>/pipe, unless the caller
// set VANTREL_PIPE_DIR; so two runs at once never meet on the pipe.
void usePipeFolderOfRun(SavedEnvironment& environment, const fs::path& work);

// The text as one line: every line end and other control character becomes a blank.
std::string oneLine(std::string text);

// The shell opens of one run: a file that the caller named in VANTREL_SHELL_OPEN_LOG is
// appended to, else a file in the work folder is used; lines() gives this run's lines only.
class ShellOpenLog {
public:
    ShellOpenLog(SavedEnvironment& environment, const fs::path& work);
    std::vector<std::string> lines() const;

private:
    fs::path path_;
    uintmax_t start_ = 0;
};

// One line on what went wrong in a browser run, or "" when the browser started and
// answered every message of its script (a script that never connects expects nothing).
std::string browserProblem(const std::vector<std::string>& scriptLines, bool started,
                           size_t replies);

// The lines of a file without their line ends ("\n" or "\r\n"); none when it is missing.
std::vector<std::string> readLines(const fs::path& path);

}  // namespace hostsim

#include "hostrun.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "lumiview/script.h"
#include "platform/os.h"

namespace hostsim {

WorkFolder::WorkFolder(const std::string& prefix, bool keep) : keep_(keep) {
    path_ = platform::createPrivateFolder(prefix);
    if (path_.empty())
        throw std::runtime_error("cannot create a work folder in " +
                                 platform::toSystemCodePage(platform::tempFolder()) + ": " +
                                 platform::errorText(platform::lastErrorCode()));
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    if (!keep_) fs::remove_all(path_, ignored);
}

SavedEnvironment::~SavedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        platform::setEnvironmentVariable(it->first.c_str(), it->second);
}

void SavedEnvironment::keep(const std::string& name) {
    for (const auto& entry : saved_)
        if (entry.first == name) return;
    saved_.emplace_back(name, platform::environmentVariable(name.c_str()));
}

void SavedEnvironment::set(const std::string& name, const std::string& value) {
    keep(name);
    platform::setEnvironmentVariable(name.c_str(), value);
}

// Windows names its pipes without a folder and ignores the variable.
void usePipeFolderOfRun(SavedEnvironment& environment, const fs::path& work) {
    if (platform::environmentVariable("VANTREL_PIPE_DIR").empty())
        environment.set("VANTREL_PIPE_DIR", (work / "pipe").string());
}

std::string oneLine(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

ShellOpenLog::ShellOpenLog(SavedEnvironment& environment, const fs::path& work) {
    const std::string callers = platform::environmentVariable("VANTREL_SHELL_OPEN_LOG");
    if (callers.empty()) {
        path_ = work / "shell-opens.txt";
        environment.set("VANTREL_SHELL_OPEN_LOG", platform::toSystemCodePage(path_.wstring()));
        return;
    }
    path_ = fs::path(callers);
    std::error_code missing;
    const uintmax_t size = fs::file_size(path_, missing);
    start_ = missing ? 0 : size;
}

std::vector<std::string> ShellOpenLog::lines() const {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    return lumiview::scriptLines(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::string browserProblem(const std::vector<std::string>& scriptLines, bool started,
                           size_t replies) {
    if (!started) return "the browser was not started";
    const size_t messages = lumiview::scriptMessages(scriptLines).size();
    if (replies >= messages) return "";
    return "the browser got " + std::to_string(replies) + " of " + std::to_string(messages) +
           " replies";
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return lumiview::scriptLines(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace hostsim

#include "testsupport.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os.h"

#ifndef LUMIVIEW_PATH
#error "LUMIVIEW_PATH names the stand-in browser"
#endif

namespace fs = std::filesystem;

void CaptureSink::add(char kind, const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({kind, text});
}

std::vector<CaptureSink::Line> CaptureSink::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> CaptureSink::texts() const {
    std::vector<std::string> out;
    for (const Line& line : lines())
        if (line.kind != 'm') out.push_back(line.text);
    return out;
}

bool CaptureSink::has(const std::string& text) const {
    for (const std::string& t : texts())
        if (t == text) return true;
    return false;
}

bool CaptureSink::inOrder(const std::vector<std::string>& expected) const {
    size_t next = 0;
    for (const std::string& t : texts())
        if (next < expected.size() && t == expected[next]) ++next;
    return next == expected.size();
}

void CaptureSink::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

BoundSink::BoundSink(const char* configFolder, int hostVersion) : previous_(BoundBrowserLinkHost()) {
    BrowserLinkHost host = previous_;
    host.log = &sink;
    host.configFolder = configFolder;
    host.hostVersion = hostVersion;
    BindBrowserLinkHost(host);
}

BoundSink::~BoundSink() { BindBrowserLinkHost(previous_); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TempInstall::TempInstall() {
    static std::atomic<int> counter{0};
    fs::path folder = fs::temp_directory_path() /
                      ("vantrel-install-" + std::to_string(platform::currentProcessId()) + "-" +
                       std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path browser = LUMIVIEW_PATH;
    fs::copy_file(browser, folder / browser.filename(), fs::copy_options::overwrite_existing);
    folder_ = folder.string() + platform::folderSeparator();
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", folder_);
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", path("script.txt"));
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", path("transcript.txt"));
    platform::setEnvironmentVariable("LUMIVIEW_ARGS_FILE", path("args.txt"));
}

TempInstall::~TempInstall() {
    for (const char* name : {"VANTREL_INSTALL_DIR", "LUMIVIEW_SCRIPT", "LUMIVIEW_TRANSCRIPT", "LUMIVIEW_ARGS_FILE"})
        platform::setEnvironmentVariable(name, "");
    std::error_code ignored;
    fs::remove_all(fs::path(folder_), ignored);
}

void TempInstall::write(const std::string& relative, const std::string& content) const {
    fs::path file = fs::path(path(relative));
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

std::string TempInstall::read(const std::string& relative) const { return readFile(path(relative)); }

void TempInstall::script(const std::vector<std::string>& messages) const {
    std::string content;
    for (const std::string& m : messages) content += m + "\n";
    write("script.txt", content);
}

std::vector<std::string> TempInstall::transcript() const {
    std::vector<std::string> lines;
    std::istringstream in(read("transcript.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

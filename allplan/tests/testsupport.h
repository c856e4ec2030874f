// A fresh temporary folder for the log file of one test, and reading the log back.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os.h"

class TempLogFolder {
public:
    explicit TempLogFolder(const std::string& name) {
        namespace fs = std::filesystem;
        previousTmpdir_ = platform::environmentVariable("TMPDIR");
        previousTmp_ = platform::environmentVariable("TMP");
        folder_ = fs::temp_directory_path() /
                  ("vantrel-" + name + "-" + std::to_string(platform::currentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::string text = platform::toSystemCodePage(folder_.wstring()) + platform::folderSeparator();
        platform::setEnvironmentVariable("TMPDIR", text);
        platform::setEnvironmentVariable("TMP", text);
    }
    ~TempLogFolder() {
        platform::setEnvironmentVariable("TMPDIR", previousTmpdir_);
        platform::setEnvironmentVariable("TMP", previousTmp_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path logPath() const { return folder_ / "vantrel-allplan-log.txt"; }

    std::string logBytes() const {
        std::ifstream in(logPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The log's lines without their line ends.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::string bytes = logBytes(), line;
        for (char c : bytes) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(c);
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : logLines()) n += l == line;
        return n;
    }

private:
    std::filesystem::path folder_;
    std::string previousTmpdir_, previousTmp_;
};

// Files and folders of one scenario run: the work folder, the browser's install folder
// and the files through which the stand-in browser and the shell report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace allplanhost {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path);  // empty when missing
bool writeFile(const fs::path& path, const std::string& bytes);
// The lines of a file without their line ends ("\n" or "\r\n"); none when missing.
std::vector<std::string> readLines(const fs::path& path);
// The path as the system's 8-bit text (what environment variables and the C runtime take).
std::string nativeText(const fs::path& path);

// A fresh folder in the temporary folder, removed with the object.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace allplanhost

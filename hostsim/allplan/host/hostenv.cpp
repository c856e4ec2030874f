#include "hostenv.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/os.h"

namespace allplanhost {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string nativeText(const fs::path& path) { return platform::toSystemCodePage(path.wstring()); }

WorkFolder::WorkFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::path(platform::tempFolder()) /
            ("allplan-host-" + std::to_string(platform::currentProcessId()) + "-" +
             std::to_string(counter++));
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    fs::create_directories(path_, ignored);
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace allplanhost

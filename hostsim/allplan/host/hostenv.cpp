#include "hostenv.h"

#include <fstream>
#include <iterator>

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

std::string nativeText(const fs::path& path) { return platform::toSystemCodePage(path.wstring()); }

}  // namespace allplanhost

// Reading and writing the files of one scenario run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shared/hostrun.h"

namespace allplanhost {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path);  // empty when missing
bool writeFile(const fs::path& path, const std::string& bytes);
using hostsim::readLines;
// The path as the system's 8-bit text (what environment variables and the C runtime take).
std::string nativeText(const fs::path& path);

}  // namespace allplanhost

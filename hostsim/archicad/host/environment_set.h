#pragma once

#include <string>

namespace achost {
bool setEnvironmentVariable(const std::string& name, const std::string& value);
}

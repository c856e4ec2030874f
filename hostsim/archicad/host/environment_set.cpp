// Setting an environment variable of the host process (children inherit it).
// Kept here until the platform layer has the call (docs/requests-archicad.md).
#include <cstdlib>
#include <string>

#include "environment_set.h"

namespace achost {

bool setEnvironmentVariable(const std::string& name, const std::string& value) {
#ifdef _WIN32
    return _putenv_s(name.c_str(), value.c_str()) == 0;
#else
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
#endif
}

}  // namespace achost

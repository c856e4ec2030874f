// The host's default character code as each side resolves it: the add-on library asks
// the host's table, the host answers its own setting.
#pragma once

#include "acapi/GSRoot.hpp"

GSCharCode GSResolveCharCode(GSCharCode code);

// The host's own texts use its default character code.
#include <stdexcept>

#include "common/charcode.h"
#include "hostmodel.h"

GSCharCode GSResolveCharCode(GSCharCode code) {
    if (code != CC_Default) return code;
    try {
        return achost::HostModel::current().defaultCode;
    } catch (const std::logic_error&) {
        return CC_EastEurope;
    }
}

// The host's function table inside the add-on library, for the files that forward a family
// of calls.
#pragma once

#include <utility>

#include "acapi/hosttable.h"

// The table that SetImportedFuncAddrs took; nullptr before.
const ACAPI_HostTable* AddOnHostTable();

template <typename Member, typename... Args>
GSErrCode forwardToHost(Member ACAPI_HostTable::*member, Args&&... args) {
    const ACAPI_HostTable* table = AddOnHostTable();
    if (table == nullptr || table->*member == nullptr) return APIERR_NOTINIT;
    return (table->*member)(std::forward<Args>(args)...);
}

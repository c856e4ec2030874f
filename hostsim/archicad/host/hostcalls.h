// The simulated host's function table, filled by one file per family of host calls.
#pragma once

#include <string>

#include "hostmodel.h"

namespace achost {

inline HostModel& host() { return HostModel::current(); }

// Shared by the call families.
bool liveAttribute(int type, Int32 index);
std::string elementTypeName(Int32 type);

void bindSystemCalls(ACAPI_HostTable& table);     // GSRoot, DG, menus
void bindAttributeCalls(ACAPI_HostTable& table);  // attributes
void bindElementCalls(ACAPI_HostTable& table);    // selection, elements, IFC
void bindServiceCalls(ACAPI_HostTable& table);    // undo, preferences, databases, goodies

}  // namespace achost

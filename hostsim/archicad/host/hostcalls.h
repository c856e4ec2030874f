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
void bindLibraryPartCalls(ACAPI_HostTable& table);  // library parts, other add-ons' commands
void bindFileCalls(ACAPI_HostTable& table);         // the InputOutput library

// The goodies of library-part parameters and command parameter lists; 'GSPF'.
GSErrCode libraryGoodies(API_GoodiesID code, void* par1, void* par2);
GSErrCode environmentCall(API_EnvironmentID code, void* par1, void* par2);

}  // namespace achost

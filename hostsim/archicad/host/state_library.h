// The state's library parts, element defaults, command calls, databases and files, and
// what an element carries beside its record.
#pragma once

#include "hostmodel.h"
#include "shared/jsonout.h"

namespace achost {

using StateWriter = hostsim::JsonWriter;

// A member of UTF-8 text (kept valid: hostsim::JsonWriter::Text).
void putString(StateWriter& w, const char* key, const std::string& utf8);

// The members "databases", "libraryParts", "elementDefaults", "commandCalls" and "files".
void writeLibraryState(StateWriter& w, const HostModel& model);
// An object's "libPart" and "parameters"; a drawing's "name", "bounds", "drawingDataSize",
// "polygon" and "contourEnds".
void writeElementContent(StateWriter& w, const HostElement& e);

}  // namespace achost

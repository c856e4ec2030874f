// The state's library parts, element defaults, command calls, databases and files, and
// what an element carries beside its record.
#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "hostmodel.h"

namespace achost {

using StateWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// A member of UTF-8 text.
void putString(StateWriter& w, const char* key, const std::string& utf8);

// The members "databases", "libraryParts", "elementDefaults", "commandCalls" and "files".
void writeLibraryState(StateWriter& w, const HostModel& model);
// An object's "libPart" and "parameters"; a drawing's "name", "bounds", "drawingDataSize",
// "polygon" and "contourEnds".
void writeElementContent(StateWriter& w, const HostElement& e);

}  // namespace achost

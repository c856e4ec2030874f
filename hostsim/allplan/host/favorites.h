// The run's favourite files: the installation's templates, the favourites seeded before
// the run, and the favourites folder as the state shows it.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "hostenv.h"
#include "modeljson.h"

namespace allplanhost {

// Copies the templates of templateFolder into the install folder's "allplan-helper", then
// applies the scenario's "templates" (null leaves a template out; a text or an object
// replaces it). False with error set when "templates" is not understood.
bool installTemplates(const rapidjson::Value& scenario, const fs::path& templateFolder,
                      const fs::path& install, std::string& error);
// Writes the scenario's "favorites" (files and folders) into the favourites folder.
bool seedFavorites(const rapidjson::Value& scenario, const fs::path& folder, std::string& error);
// "favorites": the files of the folder, sorted by name, with their text and bytes.
void writeFavorites(JsonWriter& out, const fs::path& folder);
// UTF-8 text as UTF-16 bytes, little or big endian, with or without a byte-order mark.
std::string utf16Bytes(const std::string& utf8, bool littleEndian, bool byteOrderMark);

}  // namespace allplanhost

// The model and the host's records as JSON (the scenario's "model" and the state output).
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "shared/jsonout.h"

namespace allplanhost {

using JsonWriter = hostsim::JsonWriter;

// Fills the host state's model from a scenario's "model" object; false with error set
// when an object is not understood.
bool readModel(const rapidjson::Value& model, std::string& error);
// Writes the model as the value of "model" (the same form readModel takes).
void writeModel(JsonWriter& out);
// Writes the host's records (message boxes, error dialogs, input functions, database
// counts, lifecycle) as members of the object being written.
void writeRecords(JsonWriter& out);

}  // namespace allplanhost

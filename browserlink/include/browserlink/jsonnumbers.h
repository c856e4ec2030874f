// Numbers that the page sends either as JSON numbers or as text.
#pragma once

#include <cstdint>

#include <rapidjson/document.h>

// Each gives true and stores a number when the value is a JSON number of the kind or a
// string that scans as one ("%lf", "%d", "%u" rules); false leaves out unchanged.
bool getJsonDouble(const rapidjson::Value& value, double& out);
bool getJsonInt(const rapidjson::Value& value, int32_t& out);
bool getJsonUint(const rapidjson::Value& value, uint32_t& out);

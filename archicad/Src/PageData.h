// Reading the page's messages: members by kind, and texts as host strings.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"
#include "browserlink/jsonnumbers.h"

// A JSON number as a double; false (out unchanged) when it is none.
bool JsonNumber(const rapidjson::Value& object, const char* name, double& out);

// 8-bit text (the page's, or a literal of the add-on) as the host string that reaches the
// host: the host's default character code, then ToUniString.
GS::UniString HostText(const char* bytes);
// A host string as 8-bit text with the host's default character code.
std::string HostBytes(const GS::UniString& text);

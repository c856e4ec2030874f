// Reading scenario values: the shared strict readers (a value of the wrong kind is a
// ScenarioError naming the member; every object is read against its known members) and
// the host's own guid reader.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "acapi/APIdefs.h"
#include "scenario.h"

namespace achost {
namespace scenariojson {

using rapidjson::Value;
using hostsim::knownMembers;
using hostsim::json::array;
using hostsim::json::flag;
using hostsim::json::integer;
using hostsim::json::integerOf;
using hostsim::json::member;
using hostsim::json::number;
using hostsim::json::text;

[[noreturn]] inline void fail(const std::string& what) { hostsim::scenarioFail(what); }

inline API_Guid guidOf(const std::string& textGuid) {
    API_Guid guid{};
    if (!APIGuidFromString(textGuid.c_str(), &guid)) fail("bad guid \"" + textGuid + "\"");
    return guid;
}

// A guid given as a string value (list entries).
inline API_Guid guidOf(const Value& value) {
    if (!value.IsString()) fail("a guid must be a string");
    return guidOf(std::string(value.GetString(), value.GetStringLength()));
}

}  // namespace scenariojson
}  // namespace achost

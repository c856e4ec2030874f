// Reading a scenario of a simulated host: every object is read against the list of the
// member names it may hold, and every value is checked for its kind, so that a typo or a
// value of the wrong kind is an error naming it rather than a member silently left out.
#pragma once

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

namespace hostsim {

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void scenarioFail(const std::string& what);

// The value must be an object holding only members named in known (where names it in the
// error, for instance "the scenario" or "a pen").
void knownMembers(const rapidjson::Value& object, const std::string& where,
                  std::initializer_list<std::string_view> known);
void knownMembers(const rapidjson::Value& object, const std::string& where,
                  const std::vector<std::string_view>& known);

// One kind of scenario step in a host's table of steps: the member that names the kind,
// every member such a step may hold (the naming one among them) and what the host does.
// A new step is one more row of the table.
template <class Run>
struct StepKind {
    const char* key;
    std::vector<std::string_view> members;
    std::function<void(Run& run, const rapidjson::Value& step)> perform;
};

// The index of the first name in keys that the object holds as a member, or keys.size().
size_t firstKeyHeld(const rapidjson::Value& object, const std::vector<const char*>& keys);

// Checks the step (where names it in errors, for instance "step 3") against the table and
// performs it: a step that holds none of the table's keys, or a member its kind does not
// know, is an error naming it.
template <class Run>
void performStep(Run& run, const rapidjson::Value& step, const std::string& where,
                 const std::vector<StepKind<Run>>& kinds) {
    if (!step.IsObject()) scenarioFail(where + " must be an object");
    std::vector<const char*> keys;
    for (const StepKind<Run>& kind : kinds) keys.push_back(kind.key);
    const size_t found = firstKeyHeld(step, keys);
    if (found == kinds.size()) {
        std::string names;
        for (const char* key : keys) names += std::string(names.empty() ? "" : ", ") + "\"" + key + "\"";
        scenarioFail(where + " holds none of " + names);
    }
    knownMembers(step, where, kinds[found].members);
    kinds[found].perform(run, step);
}

namespace json {

using rapidjson::Value;

// The member, or nullptr when the object lacks it (or is no object).
const Value* member(const Value& object, const char* name);

// Each reader gives the fallback when the member is missing and fails, naming the member,
// when its value is of another kind.
std::string text(const Value& object, const char* name, const std::string& fallback = "");
double number(const Value& object, const char* name, double fallback = 0);
int integer(const Value& object, const char* name, int fallback = 0);
unsigned unsignedInteger(const Value& object, const char* name, unsigned fallback = 0);
bool flag(const Value& object, const char* name, bool fallback = false);
// An array member, or nullptr when missing.
const Value* array(const Value& object, const char* name);
// An object member, or nullptr when missing.
const Value* object(const Value& object, const char* name);

}  // namespace json
}  // namespace hostsim

// Reading a scenario of a simulated host: every object is read against the list of the
// member names it may hold, and every value is checked for its kind, so that a typo or a
// value of the wrong kind is an error naming it rather than a member silently left out.
#pragma once

#include <functional>
#include <initializer_list>
#include <limits>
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
// every member such a step may hold (the naming one among them) and how the host reads it:
// read checks every value of the step and gives what the host then does with them, so that
// a whole scenario is checked before any of it runs. A new step is one more row.
template <class Run>
using StepAction = std::function<void(Run& run)>;

template <class Run>
struct StepKind {
    const char* key;
    std::vector<std::string_view> members;
    std::function<StepAction<Run>(const rapidjson::Value& step)> read;
};

// The index of the first name in keys that the object holds as a member, or keys.size().
size_t firstKeyHeld(const rapidjson::Value& object, const std::vector<const char*>& keys);

// Checks the step (where names it in errors, for instance "step 3") against the table and
// reads it: a step that holds none of the table's keys, or a member its kind does not
// know, is an error naming it.
template <class Run>
StepAction<Run> readStep(const rapidjson::Value& step, const std::string& where,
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
    return kinds[found].read(step);
}

// Every step of the array member "steps" read, in order ("step 1", "step 2", ...).
template <class Run>
std::vector<StepAction<Run>> readSteps(const rapidjson::Value& scenario,
                                       const std::vector<StepKind<Run>>& kinds);

// Parses a JSON text that a host reads (what names it in errors, for instance "the
// scenario") without recursion, so that no depth of nesting decides whether the host
// survives. A syntax error is told with its reason and byte offset; the value must be an
// object.
void parseObject(const std::string& text, rapidjson::Document& document, const std::string& what);

namespace json {

using rapidjson::Value;

// The member, or nullptr when the object lacks it (or is no object).
const Value* member(const Value& object, const char* name);

// Each reader gives the fallback when the member is missing and fails, naming the member,
// when its value is of another kind. Texts must be valid UTF-8.
std::string text(const Value& object, const char* name, const std::string& fallback = "");
double number(const Value& object, const char* name, double fallback = 0);
// An integer from low to high.
long long integerFrom(const Value& object, const char* name, long long fallback, long long low,
                      long long high);
// An integer that a T holds whole (a 16-bit menu id, an unsigned count, ...).
template <class T>
T integerOf(const Value& object, const char* name, T fallback = 0) {
    return static_cast<T>(integerFrom(object, name, fallback, std::numeric_limits<T>::min(),
                                      std::numeric_limits<T>::max()));
}
int integer(const Value& object, const char* name, int fallback = 0);
unsigned unsignedInteger(const Value& object, const char* name, unsigned fallback = 0);
bool flag(const Value& object, const char* name, bool fallback = false);
// An array member, or nullptr when missing.
const Value* array(const Value& object, const char* name);
// An object member, or nullptr when missing.
const Value* object(const Value& object, const char* name);

// A string value that is no member (an entry of a list, a member's name; what names it):
// UTF-8 text, or any bytes when utf8 is false (a page's message, sent as it is).
std::string textOf(const Value& value, const std::string& what, bool utf8 = true);
// The strings of an array member (none when it is missing), each as textOf reads it.
std::vector<std::string> texts(const Value& object, const char* name, bool utf8 = true);

}  // namespace json

template <class Run>
std::vector<StepAction<Run>> readSteps(const rapidjson::Value& scenario,
                                       const std::vector<StepKind<Run>>& kinds) {
    std::vector<StepAction<Run>> actions;
    if (const rapidjson::Value* steps = json::array(scenario, "steps"))
        for (const rapidjson::Value& step : steps->GetArray())
            actions.push_back(readStep(step, "step " + std::to_string(actions.size() + 1), kinds));
    return actions;
}

}  // namespace hostsim

// Attributes by name, as the material and composition handlers make them: the one rule
// for a name's length, the search by name, and what the page answers when a name is taken.
#pragma once

#include <functional>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"

class CommunicationAutomaton;

// Results of the building-material and composite creators; the handlers answer END only
// for Created.
enum AttributeCreation : int { NameTaken = 0, Created = 1, CreationFailed = 2 };

// The name rule: the 8-bit form of a name (host default character code), any " [n]" suffix
// included, fits the attribute header's 256-byte name field with its terminating zero.
bool AttributeNameFits(const char* name);
// The same rule; a name that does not fit is logged.
bool CheckAttributeName(const char* name);

// A cleared attribute record of the type.
API_Attribute ClearedAttribute(API_AttrTypeID type);

// True when the host has an attribute of the type and name (8-bit text); index receives the
// index that the host leaves in the header (0 unless it sets one). A name that breaks the
// rule is not searched.
bool SearchAttributeByName(CommunicationAutomaton& automaton, API_AttrTypeID type, const char* name,
                           Int16& index);

// The page's answer to the question whether a taken name may be used.
enum NameAnswer : int { NoAnswer = 0, AnswerOverwrite = 1, AnswerUniqueName = 2 };
// For a taken name: logs "document has options %d" and the answer read from "options"."action"
// of root. False when root carries no usable answer: the handler answers ASK.
bool ReadNameAnswer(const rapidjson::Value& root, NameAnswer& answer);
// The creation under the answer, after a first try that gave result: on overwrite a taken
// name's attribute (type, existing index) is deleted and created again (a failed delete gives
// CreationFailed); on unique name " [1]" to " [1000]" are appended until one is not taken.
using CreateNamed = std::function<int(const GS::UniString& name)>;
int ApplyNameAnswer(NameAnswer answer, API_AttrTypeID type, Int16 existing, const GS::UniString& name,
                    int result, const CreateNamed& create);

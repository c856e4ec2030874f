// The main job's account of a session, as a designer reads it: each page message in one
// line with its reply, each element changed with what it now carries, the whole texts in a
// transcript file. Shared by the session tool and the browser-link demo.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace account {

// The text for one line of a terminal: invalid UTF-8 and control characters replaced, at
// most maxCharacters characters (the last one "…" when cut).
std::string shown(const std::string& text, size_t maxCharacters);
// The characters of UTF-8 text, as a terminal lines them up.
size_t characters(const std::string& text);
// A value as compact JSON of at most maxCharacters characters; no depth is walked further
// than a few levels ("…" stands for what is deeper).
std::string compact(const rapidjson::Value& value, size_t maxCharacters);

// A page message in one line: its command, type and name; for a composition its number of
// layers and its size in bytes; its "options". A message that repeats the one before it
// (before, when given) says so, and what of its "options" changed.
std::string messageLine(const std::string& message, const std::string* before);
// The reply in a few words: OK, FAILED, the question with its name; nullptr: none came.
std::string replyLine(const std::string* reply);
// A dialogue, one line a message with its reply ("3. ... -> OK"), each after indent.
std::vector<std::string> dialogueLines(const std::vector<std::string>& sent,
                                       const std::vector<std::string>& replies, const std::string& indent);
// The dialogue's whole texts under a title, for the transcript file.
void writeTranscript(std::ostream& out, const std::string& title, const std::vector<std::string>& sent,
                     const std::vector<std::string>& replies);

// What the browser's command-line words say of the library page it shows ("the library
// page in the browser (archicad 21, language en, group 0)"), or that it did not start.
std::string libraryPage(const std::vector<std::string>& arguments);

// "{…0001}" for "{6C1B5A3E-0001-4000-8000-000000000001}": the guid's last four digits.
std::string shortGuid(const std::string& guid);
// "1 layer", "3 layers".
std::string counted(size_t n, const char* one, const char* many);

// A list after its title: on the title's line when it fits in width, else one item a line;
// an item repeated at once is told once with how many times.
void printList(std::ostream& out, const std::string& title, const std::vector<std::string>& items,
               const std::string& indent, size_t width = 110);
// A number as the account writes it: 300, 12.5.
std::string number(double value);

// Readers of a state or scenario: a member missing or of another kind gives the empty
// list, "", 0 or false.
const rapidjson::Value& listOf(const rapidjson::Value& object, const char* name);
std::string textOf(const rapidjson::Value& object, const char* name);
long long integerOf(const rapidjson::Value& object, const char* name);
double numberOf(const rapidjson::Value& object, const char* name);
bool flagOf(const rapidjson::Value& object, const char* name);
std::vector<std::string> stringsOf(const rapidjson::Value& array);
// The two objects hold the same members in the same order, with equal values, leaving out
// the members named in skip; compared without recursion.
bool sameMembers(const rapidjson::Value& a, const rapidjson::Value& b, const std::vector<std::string>& skip);

// ---- what the hosts hold after a run ----------------------------------------------------
// ArchiCAD: every element the run changed or wrote IFC data on, with its type and what it
// now carries ("wall {…0001}: composite "Vnitřní stěna #VTID 11", IFC data written").
std::vector<std::string> archicadElementsChanged(const rapidjson::Value& state);
// Allplan: every model object that is new or whose content differs from the model of the
// scenario (the state's "initialModel"), with what it now carries; wall layers are told
// with their wall ("wall 10: 1 layer: "Cihla plná" 300 mm").
std::vector<std::string> allplanObjectsChanged(const rapidjson::Value& state);

// The whole account of a run: the steps with their dialogues, then what the host holds;
// the dialogues' whole texts go to transcript.
void archicadSession(std::ostream& out, std::ostream& transcript, const rapidjson::Value& scenario,
                     const rapidjson::Value& state);
void allplanSession(std::ostream& out, std::ostream& transcript, const rapidjson::Value& scenario,
                    const rapidjson::Value& state);

}  // namespace account

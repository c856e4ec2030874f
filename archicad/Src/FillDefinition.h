// Fills from their JSON definition (vector and symbol fills), and the project's fills
// written in the same form: the Developer tools "Dump Fills" and "Load Fills".
#pragma once

#include <cstddef>
#include <ostream>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"

// A member that a definition level must hold, with its kind word: "string", "bool", "int",
// "uint", "double", "float", "number", "object", "array" (any other word: presence only).
struct RequiredMember {
    const char* name;
    const char* kind;
};

// True when value is an object holding every member with its kind, in table order; the first
// member missing or of another kind is logged.
bool CheckRequiredMembers(const rapidjson::Value& value, const RequiredMember* members, size_t count);
template <size_t N>
bool CheckRequiredMembers(const rapidjson::Value& value, const RequiredMember (&members)[N]) {
    return CheckRequiredMembers(value, members, N);
}

// Most entries of one block of a fill; a definition beyond it is refused.
constexpr Int32 kMaxFillBlockEntries = 100000;

// Creates the fill of a definition (subtype 0 vector, 1 symbol). True when it was created or
// a fill of that name exists; false for a definition that is refused or a host error.
bool CreateFill(const rapidjson::Value& definition);

// Every fill of the project as a JSON array of definitions.
void WriteFillsJson(std::ostream& out);

// The member writers of WriteFillsJson: "\"key\": ", the value, "," unless last, "\n".
void WriteJsonKey(std::ostream& out, const char* key);
void WriteJsonShort(std::ostream& out, const char* key, Int16 value, bool last);
void WriteJsonInt(std::ostream& out, const char* key, Int32 value, bool last);
void WriteJsonUInt(std::ostream& out, const char* key, UInt32 value, bool last);
// Default notation, 6 significant digits; with keepFraction a whole number gets ".0", so that
// it reads back as a JSON double. A value JSON cannot hold is written as the nearest it can.
void WriteJsonDouble(std::ostream& out, const char* key, double value, bool last,
                     bool keepFraction = false);
void WriteJsonString(std::ostream& out, const char* key, const GS::UniString& value, bool last);
// The string as 8-bit text (default character code) between quotation marks, escaped.
void WriteJsonQuotedUniString(std::ostream& out, const GS::UniString& value);

// "Dump Fills": WriteFillsJson into the fill file (FillDumpPath, replaced).
void DumpFills();
// "Load Fills": CreateFill for every definition of the fill file's array.
void LoadFills();

// Reading the page's JSON: members by kind, and numbers that the page sends either as JSON
// numbers or as text.
#pragma once

#include <cstdint>

#include <rapidjson/document.h>

// The member of an object; nullptr when the value is no object or has no such member.
const rapidjson::Value* JsonMember(const rapidjson::Value& object, const char* name);
// The member when it is an object (a string); else nullptr.
const rapidjson::Value* JsonObject(const rapidjson::Value& object, const char* name);
const rapidjson::Value* JsonString(const rapidjson::Value& object, const char* name);

// Each gives true and stores a number when the value is a JSON number of the kind or a
// string that scans as one ("%lf", "%d", "%u" rules); false leaves out unchanged.
bool getJsonDouble(const rapidjson::Value& value, double& out);
bool getJsonInt(const rapidjson::Value& value, int32_t& out);
bool getJsonUint(const rapidjson::Value& value, uint32_t& out);

// The "%llx" scan with a defined result for any text: blanks, an optional sign, an optional
// "0x", hexadecimal digits. A magnitude beyond 64 bits saturates; a negative text wraps as the
// C library's unsigned conversion does. False (out unchanged) when no digit was read.
bool scanHex64(const char* text, uint64_t& out);
// The value of one hexadecimal digit of either case; -1 for any other character.
int hexDigit(char c);

// A colour sent as "#%x": a JSON string of "#" and one hexadecimal number, read as above into
// 32 bits (saturating). False (out unchanged) for anything else.
bool getJsonHexColor(const rapidjson::Value& value, uint32_t& out);

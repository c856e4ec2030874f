// Reading the page's JSON: members by kind, and numbers that the page sends either as JSON
// numbers or as text.
#pragma once

#include <cstdint>
#include <vector>

#include <rapidjson/document.h>

// The member of an object; nullptr when the value is no object or has no such member.
const rapidjson::Value* JsonMember(const rapidjson::Value& object, const char* name);
// The member when it is an object (a string); else nullptr.
const rapidjson::Value* JsonObject(const rapidjson::Value& object, const char* name);
const rapidjson::Value* JsonString(const rapidjson::Value& object, const char* name);

// False, with the line "Error: The name <field> holds a NUL character.", when the JSON
// string holds a NUL (the page's "\u0000"): wherever the name goes on as C text, the part
// before the NUL would name another object. True for every other string.
bool CheckNameHoldsNoNul(const rapidjson::Value& text, const char* field);

// What Value::Accept does, with the open arrays and objects in a list on the heap instead of
// recursion, so that the nesting depth cannot exhaust the thread's stack: the handler gets
// the same calls in the same order (strings and keys with their copy flag set). The walk
// stops when a call answers false or when more() turns false; true when it went through.
template <typename Handler, typename More>
bool AcceptWithoutRecursion(const rapidjson::Value& root, Handler& handler, More more) {
    struct Open {
        const rapidjson::Value* container;
        rapidjson::SizeType next;
    };
    std::vector<Open> open;
    const auto visit = [&](const rapidjson::Value& v) {
        switch (v.GetType()) {
            case rapidjson::kNullType: return handler.Null();
            case rapidjson::kFalseType: return handler.Bool(false);
            case rapidjson::kTrueType: return handler.Bool(true);
            case rapidjson::kObjectType: open.push_back({&v, 0}); return handler.StartObject();
            case rapidjson::kArrayType: open.push_back({&v, 0}); return handler.StartArray();
            case rapidjson::kStringType: return handler.String(v.GetString(), v.GetStringLength(), true);
            default: break;
        }
        if (v.IsDouble()) return handler.Double(v.GetDouble());
        if (v.IsInt()) return handler.Int(v.GetInt());
        if (v.IsUint()) return handler.Uint(v.GetUint());
        if (v.IsInt64()) return handler.Int64(v.GetInt64());
        return handler.Uint64(v.GetUint64());
    };
    if (!visit(root)) return false;
    while (!open.empty()) {
        if (!more()) return false;
        const rapidjson::Value& container = *open.back().container;
        const rapidjson::SizeType i = open.back().next++;
        bool ok;
        if (container.IsObject()) {
            if (i < container.MemberCount()) {
                const auto member = container.MemberBegin() + i;
                ok = handler.Key(member->name.GetString(), member->name.GetStringLength(), true) && visit(member->value);
            } else {
                open.pop_back();
                ok = handler.EndObject(container.MemberCount());
            }
        } else if (i < container.Size()) {
            ok = visit(container[i]);
        } else {
            open.pop_back();
            ok = handler.EndArray(container.Size());
        }
        if (!ok) return false;
    }
    return true;
}

// A deep copy of source into target (target's old content is dropped), made without
// recursion (AcceptWithoutRecursion into the document's own builder).
void CopyJsonDocument(const rapidjson::Value& source, rapidjson::Document& target);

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

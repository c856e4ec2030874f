// JSON written as it is made: the hosts' states and files go to a std::ostream in blocks,
// so a state is never held whole in memory, and every text in them is valid UTF-8.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include <rapidjson/prettywriter.h>

namespace hostsim {

// A RapidJSON output stream that hands its text to a std::ostream in blocks of 64 KiB.
class JsonOutput {
public:
    using Ch = char;
    explicit JsonOutput(std::ostream& out) : out_(out) {}
    ~JsonOutput() { Flush(); }
    JsonOutput(const JsonOutput&) = delete;
    JsonOutput& operator=(const JsonOutput&) = delete;

    void Put(char c) {
        if (used_ == sizeof block_) Flush();
        block_[used_++] = c;
    }
    void Flush();

private:
    std::ostream& out_;
    size_t used_ = 0;
    char block_[65536];
};

// The hosts' JSON writer. Text and its pieces write UTF-8 that is valid as it is; a byte
// that belongs to no valid UTF-8 sequence becomes U+FFFD, one for each such byte, as the
// hosts' own conversion from UTF-8 reads it.
class JsonWriter : public rapidjson::PrettyWriter<JsonOutput> {
public:
    explicit JsonWriter(JsonOutput& out) : PrettyWriter(out) {}

    void Text(const char* bytes, size_t length);
    void Text(const std::string& bytes) { Text(bytes.data(), bytes.size()); }

    // One text value handed over in pieces; a piece ends where a character ends.
    void StartText();
    void TextPiece(const std::string& bytes);
    void EndText();

    // One value of the given type whose JSON text (written before, by a writer of its own)
    // is handed over as it is, in pieces.
    void StartRaw(rapidjson::Type type);
    void RawPiece(const char* json, size_t length);
    void EndRaw();
};

// The bytes as valid UTF-8: unchanged when they are, else each byte that belongs to no
// valid sequence replaced by U+FFFD.
std::string validUtf8(const char* bytes, size_t length);

}  // namespace hostsim

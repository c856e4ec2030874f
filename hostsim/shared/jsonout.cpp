#include "jsonout.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "browserlink/utf8.h"

namespace hostsim {
namespace {

bool ascii(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

}  // namespace

void JsonOutput::Flush() {
    if (used_ == 0) return;
    out_.write(block_, static_cast<std::streamsize>(used_));
    used_ = 0;
}

std::string validUtf8(const char* bytes, size_t length) {
    std::string text(bytes, length);
    if (ascii(bytes, length)) return text;
    std::wstring units;
    return Utf8ToUtf16(text, units) ? text : Utf16ToUtf8(units);
}

void JsonWriter::Text(const char* bytes, size_t length) {
    if (ascii(bytes, length)) {
        String(bytes, static_cast<rapidjson::SizeType>(length));
        return;
    }
    const std::string valid = validUtf8(bytes, length);
    String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

void JsonWriter::StartText() {
    StartRaw(rapidjson::kStringType);
    os_->Put('"');
}

void JsonWriter::TextPiece(const std::string& bytes) {
    // The piece escaped as the writer escapes a string, without its quotes.
    const std::string valid = validUtf8(bytes.data(), bytes.size());
    rapidjson::StringBuffer escaped;
    rapidjson::Writer<rapidjson::StringBuffer> piece(escaped);
    piece.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    const char* text = escaped.GetString();
    for (size_t i = 1; i + 1 < escaped.GetSize(); ++i) os_->Put(text[i]);
}

void JsonWriter::EndText() {
    os_->Put('"');
    EndRaw();
}

void JsonWriter::StartRaw(rapidjson::Type type) { PrettyPrefix(type); }

void JsonWriter::RawPiece(const char* json, size_t length) {
    for (size_t i = 0; i < length; ++i) os_->Put(json[i]);
}

void JsonWriter::EndRaw() { EndValue(true); }

}  // namespace hostsim

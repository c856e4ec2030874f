// The plug-in's log file and the text conversions between UTF-8 and wide text.
// Wide text holds UTF-16 code units (also where wchar_t is wider).
#pragma once

#include <stdexcept>
#include <string>

#include "browserlink/host.h"

// The temporary folder (with its closing separator) as 8-bit text.
std::string GetTempDirectoryPath();
// The log file's path: the temporary folder (with its closing separator), then a
// separator and "vantrel-allplan-log.txt"; the doubled separator names the same file.
std::string LogFilePath();

// "[info] Message: %s, %s:%d\n"
void LogInfo(const char* text, const char* sourceFile, int line);
void LogInfo(const std::string& text, const char* sourceFile, int line);
void LogInfo(const std::wstring& text, const char* sourceFile, int line);
// "[message] %s\n"
void LogMessage(const char* text);
void LogMessage(const std::string& text);
void LogMessage(const std::wstring& text);
// printf-style into 512 bytes (a longer result is cut to 511 characters), then LogMessage.
void LogFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Decodes UTF-8; each invalid byte becomes U+FFFD, so callers always get a text.
std::wstring Utf8ToWide(const std::string& text);
// Encodes as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);
// Strict decoding: false (out unchanged) when text is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::wstring& out);

// Text from the page that is not valid UTF-8; the host handlers turn it into FAIL.
class InvalidUtf8Text : public std::runtime_error {
public:
    InvalidUtf8Text() : std::runtime_error("text is not valid UTF-8") {}
};
// The handlers' decoder of JSON strings: raises InvalidUtf8Text on invalid input.
std::wstring utf8ToWString(const std::string& text);

// The log sink the browser link writes through.
class AllplanLogSink : public LogSink {
public:
    void logInfo(const char* text, const char* sourceFile, int line) override;
    void logMessage(const char* text) override;
    void logLine(const char* text) override;
};

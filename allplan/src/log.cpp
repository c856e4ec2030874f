#include "log.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "browserlink/utf8.h"
#include "platform/os.h"

namespace {

// The watchdog thread logs while the host's thread does: one line at a time.
std::mutex logFileMutex;

void appendLine(const char* format, const char* text, const char* sourceFile, int line) {
    const std::string path = LogFilePath();
    std::lock_guard<std::mutex> lock(logFileMutex);
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    if (sourceFile)
        std::fprintf(file, format, text, sourceFile, line);
    else
        std::fprintf(file, format, text);
    std::fclose(file);
}

constexpr const char* kInfoFormat = "[info] Message: %s, %s:%d\n";
constexpr const char* kMessageFormat = "[message] %s\n";

}  // namespace

std::string GetTempDirectoryPath() { return platform::toSystemCodePage(platform::tempFolder()); }

std::string LogFilePath() {
    return GetTempDirectoryPath() + platform::folderSeparator() + "vantrel-allplan-log.txt";
}

void LogInfo(const char* text, const char* sourceFile, int line) {
    appendLine(kInfoFormat, text ? text : "", sourceFile ? sourceFile : "", line);
}
void LogInfo(const std::string& text, const char* sourceFile, int line) {
    LogInfo(text.c_str(), sourceFile, line);
}
void LogInfo(const std::wstring& text, const char* sourceFile, int line) {
    LogInfo(WideToUtf8(text).c_str(), sourceFile, line);
}

void LogMessage(const char* text) { appendLine(kMessageFormat, text ? text : "", nullptr, 0); }
void LogMessage(const std::string& text) { LogMessage(text.c_str()); }
void LogMessage(const std::wstring& text) { LogMessage(WideToUtf8(text).c_str()); }

void LogFormat(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (n < 0) buffer[0] = '\0';
    LogMessage(buffer);
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    Utf8ToUtf16(text, out);
    return out;
}

bool DecodeUtf8(const std::string& text, std::wstring& out) {
    std::wstring decoded;
    if (!Utf8ToUtf16(text, decoded)) return false;
    out = std::move(decoded);
    return true;
}

std::wstring utf8ToWString(const std::string& text) {
    std::wstring out;
    if (!DecodeUtf8(text, out)) throw InvalidUtf8Text();
    return out;
}

std::string WideToUtf8(const std::wstring& text) { return Utf16ToUtf8(text); }

void AllplanLogSink::logInfo(const char* text, const char* sourceFile, int line) {
    LogInfo(text, sourceFile, line);
}
void AllplanLogSink::logMessage(const char* text) { LogMessage(text); }
void AllplanLogSink::logLine(const char* text) { LogMessage(text); }

// Helpers for tests of the browser link and of the hosts built on it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "browserlink/host.h"

// A log sink that keeps every line; safe for the watchdog thread.
class CaptureSink final : public LogSink {
public:
    struct Line {
        char kind;  // 'i' info, 'm' trace message, 'l' formatted line
        std::string text;
    };
    void logInfo(const char* text, const char*, int) override { add('i', text); }
    void logMessage(const char* text) override { add('m', text); }
    void logLine(const char* text) override { add('l', text); }

    std::vector<Line> lines() const;
    // The texts of info and formatted lines, in order (trace lines left out).
    std::vector<std::string> texts() const;
    bool has(const std::string& text) const;
    // True when the texts hold these lines in this order (others may come between).
    bool inOrder(const std::vector<std::string>& expected) const;
    void clear();

private:
    void add(char kind, const char* text);
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// Binds a CaptureSink with the given configuration folder and version for the
// lifetime of the object; restores the previous binding at the end.
class BoundSink {
public:
    explicit BoundSink(const char* configFolder = "ac-conf", int hostVersion = 21);
    ~BoundSink();
    CaptureSink sink;

private:
    BrowserLinkHost previous_;
};

// A temporary install folder holding a copy of the stand-in browser, set as
// VANTREL_INSTALL_DIR while the object lives. Removed at the end.
class TempInstall {
public:
    TempInstall();
    ~TempInstall();
    const std::string& folder() const { return folder_; }  // with its closing separator
    std::string path(const std::string& relative) const { return folder_ + relative; }
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;
    // Writes the script that the stand-in browser replays and points it to a transcript.
    void script(const std::vector<std::string>& messages) const;
    std::vector<std::string> transcript() const;

private:
    std::string folder_;
};

std::string readFile(const std::string& path);

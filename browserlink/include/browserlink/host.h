// What a deliverable supplies to the browser link: its log sink, its thread facility
// for the connection watchdog, its reply memory, and which configuration file it reads.
// A deliverable binds these once, in its static initialisation, before any other call.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <memory>

// The deliverable's log sink.
class LogSink {
public:
    virtual ~LogSink() = default;
    // State names and the automaton's error lines, with the logging call's place.
    virtual void logInfo(const char* text, const char* sourceFile, int line) = 0;
    // Trace lines.
    virtual void logMessage(const char* text) = 0;
    // Every other line, already formatted into at most 511 characters.
    virtual void logLine(const char* text) = 0;
};

// A started thread of the thread facility.
class RunningThread {
public:
    virtual ~RunningThread() = default;
    // Waits for the thread's end without limit.
    virtual void join() = 0;
};

// Threads and sleeping for the connection watchdog.
class ThreadFacility {
public:
    virtual ~ThreadFacility() = default;
    // Runs body on a new thread; nullptr when no thread could be started (the
    // facility has logged why).
    virtual std::unique_ptr<RunningThread> start(void (*body)(void*), void* argument) = 0;
    virtual void sleep(double seconds) = 0;
};

// Allocation of reply buffers (the C runtime's or the host memory manager's).
class ReplyMemory {
public:
    virtual ~ReplyMemory() = default;
    virtual char* allocate(size_t size) = 0;  // nullptr on failure
    virtual void release(char* buffer) = 0;
};

struct BrowserLinkHost {
    LogSink* log = nullptr;             // nullptr: lines are dropped
    ThreadFacility* threads = nullptr;  // nullptr: IPC_ZUN44_::MyRunnable threads
    ReplyMemory* replies = nullptr;     // nullptr: malloc and free
    const char* configFolder = "";      // "allplan-conf" or "ac-conf"
    int hostVersion = 0;                // 2020, 21 or 20
};

// Binds the deliverable's services; the pointers must live until unload.
void BindBrowserLinkHost(const BrowserLinkHost& host);
const BrowserLinkHost& BoundBrowserLinkHost();

// Log helpers of the browser link, routed to the bound sink.
void LinkLogInfo(const char* text, const char* sourceFile, int line);
void LinkLogMessage(const char* text);
// Formats printf-style into 512 bytes (a longer result is cut to 511 characters).
void LinkLogFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

ThreadFacility& LinkThreads();
ReplyMemory& LinkReplies();

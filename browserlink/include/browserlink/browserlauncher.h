// Starts the browser host program and serves it until it closes the pipe.
#pragma once

#include <cstdint>
#include <string>

#include "browserlink/pipeserver.h"

class CommunicationAutomaton;
class ThreadFacility;

using BrowserPipe = PipeServer;

// Widens each byte to one 16-bit character of the same value.
std::wstring toWide(const std::string& text);

// The browser command line: the quoted program path, two blanks, the start address and
// the page's parameters, the switches; cut to 1023 characters.
struct BrowserCommandLine {
    const char* hostWord;  // "allplan" or "archicad"
    int hostVersion;       // 2020, 21 or 20
    const char* buildTag;  // "rev1.51" or "rev1.77"
    std::string language;  // "cs" or "en"
    std::string group;     // decimal text of the library group
};
std::string FormatBrowserCommandLine(const BrowserCommandLine& line);

namespace IPC_ZUN44_ {

// The Allplan deliverable's thread class: a Windows thread that runs run().
class MyRunnable {
public:
    virtual ~MyRunnable() = default;
    virtual void run() = 0;
    void start();
    void join();
    bool started() const { return thread_ != nullptr; }

private:
    static unsigned ThreadMain(void* object);
    platform::Thread thread_ = nullptr;
    uint32_t threadId_ = 0;
};

// The watchdog: connects to the pipe itself when no browser connected in time.
class FakeConnectionWorker {
public:
    FakeConnectionWorker(PipeServer& server, ThreadFacility& threads, double limitSeconds = 30.0);
    void run();

private:
    PipeServer& server_;
    ThreadFacility& threads_;
    double limitSeconds_;
};

// Opens the pipe as a client; nullptr when it could not.
platform::Pipe openPipeClient(const std::string& pipeName);

}  // namespace IPC_ZUN44_

int launchAndServe(BrowserPipe& pipe, const std::string& commandLine,
                   double watchdogSeconds = 30.0);

class BrowserLauncher {
public:
    BrowserLauncher();  // serves the deliverable's bound automaton
    explicit BrowserLauncher(CommunicationAutomaton& automaton);
    // 0 when the browser was started and served; 1 when the pipe was not created or
    // the program did not start.
    int run(const std::string& commandLine);

    double watchdogSeconds = 30.0;

private:
    BrowserPipe pipe_;
};

// The deliverable's one automaton, bound by its static initialisation.
void BindCommunicationAutomaton(CommunicationAutomaton* automaton);
CommunicationAutomaton& BoundCommunicationAutomaton();

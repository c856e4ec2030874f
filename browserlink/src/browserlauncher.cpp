#include "browserlink/browserlauncher.h"

#include <cstdio>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/settings.h"

std::wstring toWide(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

std::string FormatBrowserCommandLine(const BrowserCommandLine& line) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer,
                  "\"%s\"  --url=%s/www/bimplugin/?pluginapp=%s"
                  "&pluginappversion=%d&os=windows&build=%s&defaultlang=%s&groups=%s"
                  " --pipe=BrowserPipeName --pluginapp=archicad --lang=%s",
                  BrowserProgramPath().c_str(), StartAddress().c_str(), line.hostWord,
                  line.hostVersion, line.buildTag, line.language.c_str(), line.group.c_str(),
                  line.language.c_str());
    return buffer;
}

namespace IPC_ZUN44_ {

// ---- MyRunnable ----------------------------------------------------------------------------------

void MyRunnable::start() {
    LinkLogFormat("Client connected, creating a processing thread.\n");
    thread_ = platform::startThread(&MyRunnable::ThreadMain, this, &threadId_);
    if (!thread_) LinkLogFormat("CreateThread failed, GLE=%s.\n", lastErrorText().c_str());
}

void MyRunnable::join() {
    if (!thread_) return;
    platform::joinThread(thread_);
    thread_ = nullptr;
}

unsigned MyRunnable::ThreadMain(void* object) {
    LinkLogFormat("ThreadMain");
    static_cast<MyRunnable*>(object)->run();
    LinkLogFormat("ThreadMain exitting.\n");
    return 0;
}

// ---- the watchdog -----------------------------------------------------------------------------------

FakeConnectionWorker::FakeConnectionWorker(PipeServer& server, ThreadFacility& threads,
                                           double limitSeconds)
    : server_(server), threads_(threads), limitSeconds_(limitSeconds) {}

void FakeConnectionWorker::run() {
    LinkLogFormat("The thread is launched.");
    double waited = 0.0;
    do {
        if (!server_.isListening()) return;
        threads_.sleep(0.25);
        waited += 0.25;
    } while (waited < limitSeconds_);
    LinkLogFormat("Fake connection.");
    // A refused stranger can hold the one pipe instance for a moment, so while the server
    // still waits the attempt is made again. A connection is held until the server has
    // taken it (its client check looks at the connected client) or a few seconds passed.
    for (;;) {
        platform::Pipe client = openPipeClient(server_.impl().name);
        if (client) {
            for (int i = 0; i < 20 && server_.isListening(); ++i) threads_.sleep(0.25);
            platform::closePipe(client);
        }
        if (!server_.isListening()) return;
        if (!client) threads_.sleep(0.25);
    }
}

platform::Pipe openPipeClient(const std::string& pipeName) {
    platform::Pipe pipe = platform::openPipeClient(pipeName);
    uint32_t error = platform::lastErrorCode();  // before anything else can change it
    LinkLogFormat("Try to open pipe, error %s", platform::errorText(error).c_str());
    if (pipe) return pipe;
    if (error != 0) LinkLogFormat("Open pipe error %s", platform::errorText(error).c_str());
    return nullptr;
}

}  // namespace IPC_ZUN44_

// ---- the launcher ---------------------------------------------------------------------------------------

namespace {

void runWatchdog(void* worker) { static_cast<IPC_ZUN44_::FakeConnectionWorker*>(worker)->run(); }

}  // namespace

int launchAndServe(BrowserPipe& pipe, const std::string& commandLine, double watchdogSeconds) {
    if (!pipe.create()) return 1;
    const std::wstring title = toWide("Kozi psinda.");
    const std::wstring line = toWide(commandLine);
    LinkLogMessage("Before opening process.");
    uint32_t browser = 0;
    if (!platform::startProcess(line, title, &browser)) {
        LinkLogFormat("CreateProcess failed, GLE=%s.\n", lastErrorText().c_str());
        pipe.closePipe();
        return 1;
    }
    pipe.allowClient(browser);

    ThreadFacility& threads = LinkThreads();
    IPC_ZUN44_::FakeConnectionWorker worker(pipe, threads, watchdogSeconds);
    std::unique_ptr<RunningThread> watchdog = threads.start(&runWatchdog, &worker);
    pipe.listen();
    LinkLogFormat("The listening has finished.");
    if (watchdog) watchdog->join();
    LinkLogFormat("The joining has finished.");
    return 0;
}

// ---- BrowserLauncher and the bound automaton -------------------------------------------------------

namespace {

// Serves when a deliverable bound no automaton: every request fails.
class NoHandlers final : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return FAIL; }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return FAIL; }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string&) override {
        return FAIL;
    }
};

CommunicationAutomaton* gAutomaton = nullptr;

}  // namespace

void BindCommunicationAutomaton(CommunicationAutomaton* automaton) { gAutomaton = automaton; }

CommunicationAutomaton& BoundCommunicationAutomaton() {
    if (gAutomaton) return *gAutomaton;
    static NoHandlers none;
    static CommunicationAutomaton fallback(none);
    return fallback;
}

BrowserLauncher::BrowserLauncher() : pipe_(BoundCommunicationAutomaton()) {}
BrowserLauncher::BrowserLauncher(CommunicationAutomaton& automaton) : pipe_(automaton) {}

int BrowserLauncher::run(const std::string& commandLine) {
    return launchAndServe(pipe_, commandLine, watchdogSeconds);
}

// The add-on's services for the browser link, bound in the static initialisation:
// WriteReport as its log, GS threads for the connection watchdog, the host memory
// manager for reply buffers, and the one automaton with the ArchiCAD handlers.
#include <memory>

#include "ApplyOnSelection.h"
#include "BuildVersion.h"
#include "CompositionHandler.h"
#include "MaterialHandler.h"
#include "Report.h"
#include "ZunPlugin.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"

namespace {

class WriteReportSink : public LogSink {
public:
    void logInfo(const char* text, const char*, int) override { WriteReport("%s", text); }
    void logMessage(const char*) override {}
    void logLine(const char* text) override { WriteReport("%s", text); }
};

// Runs the browser link's watchdog body as a host runnable.
class WorkerAdapter : public GS::Runnable {
public:
    WorkerAdapter(void (*body)(void*), void* argument) : body_(body), argument_(argument) {}
    void Run() override { body_(argument_); }

private:
    void (*body_)(void*);
    void* argument_;
};

class GsRunningThread : public RunningThread {
public:
    explicit GsRunningThread(const GS::RunnableTask& task) : thread_(task, "Connection") {}
    void start() { thread_.Start(); }
    bool started() const { return thread_.IsStarted(); }
    void join() override { thread_.Join(true); }

private:
    GS::Thread thread_;
};

class GsThreadFacility : public ThreadFacility {
public:
    std::unique_ptr<RunningThread> start(void (*body)(void*), void* argument) override {
        GS::RunnableTask task = std::make_shared<WorkerAdapter>(body, argument);
        auto thread = std::make_unique<GsRunningThread>(task);
        thread->start();
        if (!thread->started()) {
            WriteReport("The thread \"Connection\" could not be started.");
            return nullptr;
        }
        return thread;
    }
    void sleep(double seconds) override { GS::clockManager.Sleep(seconds); }
};

class HostMemoryReplies : public ReplyMemory {
public:
    char* allocate(size_t size) override {
        return BMAllocatePtr(static_cast<GSSize>(size), 0, 0);
    }
    void release(char* buffer) override { BMKillPtr(&buffer); }
};

// The ArchiCAD handler set.
class ArchicadHandlers : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton& automaton, rapidjson::Document& document) override {
        Int16 compositeIndex = 0;  // the automaton does not read it
        return ::onComposition(automaton, document, compositeIndex);
    }
    AutomatonState onApply(CommunicationAutomaton& automaton, rapidjson::Document& document) override {
        return ::onApply(automaton, document);
    }
    AutomatonState parseMaterial(CommunicationAutomaton& automaton, rapidjson::Document& document,
                                 std::string& reply) override {
        return ::parseMaterial(automaton, document, reply);
    }
    std::string questionName(const char* bytes, size_t length) override {
        const GS::UniString name = ToUniString(GS::UniString(bytes, length, CC_Default));
        return name.ToCStr(CC_Default).Get();
    }
};

WriteReportSink writeReportSink;
GsThreadFacility gsThreadFacility;
HostMemoryReplies hostMemoryReplies;

const bool kHostBound = (BindBrowserLinkHost(BrowserLinkHost{&writeReportSink, &gsThreadFacility,
                                                             &hostMemoryReplies, "ac-conf",
                                                             kBuildHostVersion}),
                         InitSelectionList(), true);

ArchicadHandlers archicadHandlers;
CommunicationAutomaton theAutomaton(archicadHandlers);
const bool kAutomatonBound = (BindCommunicationAutomaton(&theAutomaton), true);

}  // namespace

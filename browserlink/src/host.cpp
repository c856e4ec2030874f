#include "browserlink/host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "browserlink/browserlauncher.h"
#include "platform/os.h"

namespace {

// The Allplan way: a Windows thread of IPC_ZUN44_::MyRunnable and the system sleep.
class MyRunnableThread final : public RunningThread, public IPC_ZUN44_::MyRunnable {
public:
    MyRunnableThread(void (*body)(void*), void* argument) : body_(body), argument_(argument) {}
    ~MyRunnableThread() override { MyRunnable::join(); }
    void run() override { body_(argument_); }
    void join() override { MyRunnable::join(); }

private:
    void (*body_)(void*);
    void* argument_;
};

class MyRunnableThreads final : public ThreadFacility {
public:
    std::unique_ptr<RunningThread> start(void (*body)(void*), void* argument) override {
        auto thread = std::make_unique<MyRunnableThread>(body, argument);
        thread->start();
        if (!thread->started()) return nullptr;
        return thread;
    }
    void sleep(double seconds) override {
        platform::sleepMilliseconds(static_cast<uint32_t>(std::lround(seconds * 1000.0)));
    }
};

class MallocReplies final : public ReplyMemory {
public:
    char* allocate(size_t size) override { return static_cast<char*>(std::malloc(size)); }
    void release(char* buffer) override { std::free(buffer); }
};

BrowserLinkHost gHost;

}  // namespace

void BindBrowserLinkHost(const BrowserLinkHost& host) { gHost = host; }
const BrowserLinkHost& BoundBrowserLinkHost() { return gHost; }

void LinkLogInfo(const char* text, const char* sourceFile, int line) {
    if (gHost.log) gHost.log->logInfo(text, sourceFile, line);
}

void LinkLogMessage(const char* text) {
    if (gHost.log) gHost.log->logMessage(text);
}

void LinkLogFormat(const char* format, ...) {
    if (!gHost.log) return;
    char buffer[512] = "";
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    gHost.log->logLine(buffer);
}

ThreadFacility& LinkThreads() {
    static MyRunnableThreads builtIn;
    return gHost.threads ? *gHost.threads : builtIn;
}

ReplyMemory& LinkReplies() {
    static MallocReplies builtIn;
    return gHost.replies ? *gHost.replies : builtIn;
}

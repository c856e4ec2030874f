#include <filesystem>
#include <fstream>
#include <atomic>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/settings.h"
#include "platform/os.h"
#include "testsupport.h"

namespace {

class AcceptAll : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string&) override {
        return END;
    }
};

// Materials named "Exists" ask; compositions end; everything else fails.
class DemoHandlers : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return FAIL; }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document& d, std::string&) override {
        const rapidjson::Value& data = d["data"];
        if (data.HasMember("nazev") && data["nazev"].IsString() &&
            std::string(data["nazev"].GetString()) == "Exists" && !d.HasMember("options"))
            return ASK;
        return END;
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class LauncherTest : public testing::Test {
protected:
    TempInstall install;
    BoundSink bound{"allplan-conf", 2020};
    DemoHandlers handlers;
    CommunicationAutomaton automaton{handlers};

    std::string commandLine(const char* language = "en", const char* group = "5") {
        return FormatBrowserCommandLine({"allplan", 2020, "rev1.51", language, group});
    }
    int run(double watchdogSeconds = 30.0) {
        BrowserLauncher launcher(automaton);
        launcher.watchdogSeconds = watchdogSeconds;
        return launcher.run(commandLine());
    }
};

TEST_F(LauncherTest, ServesTheStartedBrowserToTheEnd) {
    install.script({
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Brick\"}}",
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Exists\"}}",
        "purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Exists\"},\"options\":{\"action\":\"overwrite\"}}",
        "purejson|{\"command\":\"apply\",\"type\":\"skladby\",\"data\":{\"MaterialsThicknesses\":[]}}",
        "",
        "purejson|not json",
        "purejson|{\"command\":\"insert\",\"type\":\"skladby\",\"data\":{\"MaterialsThicknesses\":[1]}}",
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(install.transcript(),
              (std::vector<std::string>{
                  "purejson|{\"command\":\"OK\"}",
                  "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"material\",\"data\":{\"name\": \"Exists\"}}",
                  "purejson|{\"command\":\"OK\"}",
                  "purejson|{\"command\":\"FAILED\"}",
                  "",
                  "",
                  "purejson|{\"command\":\"OK\"}",
              }));
    // The watchdog's first line may come before or after the browser's connection.
    EXPECT_TRUE(bound.sink.has("The thread is launched."));
    EXPECT_TRUE(bound.sink.inOrder({"Pipes connected", "InstanceThread exitting.\n",
                                    "The listening has finished.", "The joining has finished."}));
    EXPECT_FALSE(bound.sink.has("Fake connection."));
    EXPECT_EQ(bound.sink.texts().back(), "The joining has finished.");
    std::vector<std::string> words = lines(install.read("args.txt"));
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], "--url=" + StartAddress() +
                            "/www/bimplugin/?pluginapp=allplan&pluginappversion=2020&os=windows"
                            "&build=rev1.51&defaultlang=en&groups=5");
    EXPECT_EQ(words[1], "--pipe=BrowserPipeName");
    EXPECT_EQ(words[2], "--pluginapp=archicad");
    EXPECT_EQ(words[3], "--lang=en");
}

TEST_F(LauncherTest, TwoRunsEachServeTheirOwnPipe) {
    install.script({"purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Exists\"}}"});
    EXPECT_EQ(run(), 0);
    install.script({"purejson|{\"type\":\"material\",\"data\":{\"nazev\":\"Exists\"},\"options\":{}}"});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(install.transcript(), std::vector<std::string>{"purejson|{\"command\":\"OK\"}"});
}

TEST_F(LauncherTest, ABrowserThatNeverConnectsIsEndedByTheWatchdog) {
    install.script({"@noconnect"});
    EXPECT_EQ(run(1.0), 0);
    EXPECT_TRUE(bound.sink.inOrder({"The thread is launched.", "Fake connection.", "Pipes connected",
                                    "Communication problem during recieve, probably HeapAlloc.",
                                    "InstanceThread exitting.\n", "The listening has finished.",
                                    "The joining has finished."}));
    bool tried = false;
    for (const std::string& t : bound.sink.texts()) tried |= t.rfind("Try to open pipe, error ", 0) == 0;
    EXPECT_TRUE(tried);
}

TEST_F(LauncherTest, ALateBrowserStopsTheWatchdog) {
    install.script({"@sleep 1200", "purejson|{\"data\":{}}"});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(install.transcript(), std::vector<std::string>{"purejson|{\"command\":\"OK\"}"});
    EXPECT_FALSE(bound.sink.has("Fake connection."));
    EXPECT_TRUE(bound.sink.inOrder({"The listening has finished.", "The joining has finished."}));
}

TEST_F(LauncherTest, AMissingProgramEndsTheRunWithOne) {
    std::filesystem::remove(install.path(LUMIVIEW_NAME));
    EXPECT_EQ(run(), 1);
    std::vector<std::string> texts = bound.sink.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("CreateProcess failed, GLE=", 0), 0u) << texts.back();
    // The pipe was closed: a new run can create it again.
    PipeServer again(automaton);
    EXPECT_TRUE(again.create());
}

// Runs bodies on real threads and counts the sleeps; after a given number of sleeps it
// ends the server's wait, as a browser's connection would.
class CountingThreads final : public ThreadFacility {
public:
    explicit CountingThreads(CaptureSink& sink) : sink_(sink) {}
    PipeServer* server = nullptr;
    int endWaitAfter = -1;
    bool refuseThreads = false;
    std::atomic<int> sleeps{0};
    std::atomic<size_t> linesAtSleep120{0};
    std::vector<size_t> linesBeforeSleep;  // the log's length when each sleep began

    // How many sleeps came before the line of this index of the log's texts.
    int sleepsBefore(size_t line) const {
        int n = 0;
        for (size_t length : linesBeforeSleep) n += length <= line ? 1 : 0;
        return n;
    }

    std::unique_ptr<RunningThread> start(void (*body)(void*), void* argument) override {
        if (refuseThreads) return nullptr;
        struct Running final : RunningThread {
            std::thread thread;
            void join() override { thread.join(); }
        };
        auto running = std::make_unique<Running>();
        running->thread = std::thread(body, argument);
        return running;
    }
    void sleep(double seconds) override {
        EXPECT_EQ(seconds, 0.25);
        linesBeforeSleep.push_back(sink_.texts().size());
        int n = ++sleeps;
        if (n == 120) linesAtSleep120 = sink_.texts().size();
        if (n == endWaitAfter && server) server->impl().listening = false;
    }

private:
    CaptureSink& sink_;
};

// A created pipe that nobody serves, watched by a worker on counting threads.
class Watchdog : public testing::Test {
protected:
    BoundSink bound;
    CountingThreads threads{bound.sink};
    AcceptAll handlers;
    CommunicationAutomaton automaton{handlers};
    PipeServer server{automaton, "VantrelWatchdogTest"};

    void runUntilTheWaitEndsAfter(int sleeps) {
        ASSERT_TRUE(server.create());
        threads.server = &server;
        threads.endWaitAfter = sleeps;
        IPC_ZUN44_::FakeConnectionWorker worker(server, threads);
        worker.run();
    }
};

TEST_F(Watchdog, ReadsTheMarkBeforeEachOf120SleepsThenConnects) {
    runUntilTheWaitEndsAfter(121);  // the first sleep while the fake connection is held
    EXPECT_EQ(threads.sleeps, 121);
    std::vector<std::string> texts = bound.sink.texts();
    ASSERT_GT(texts.size(), threads.linesAtSleep120.load());
    EXPECT_EQ(texts[threads.linesAtSleep120], "Fake connection.");
    EXPECT_EQ(texts[threads.linesAtSleep120 + 1].rfind("Try to open pipe, error ", 0), 0u);
}

// 120 sleeps while nobody connects, then the fake connection, held for 20 sleeps while
// the server does not take it, then the next attempt.
TEST_F(Watchdog, SleepsExactlyAsOftenAsItShouldBeforeEachAttempt) {
    runUntilTheWaitEndsAfter(150);
    const std::vector<std::string> texts = bound.sink.texts();
    std::vector<int> fake, attempts;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == "Fake connection.") fake.push_back(threads.sleepsBefore(i));
        if (texts[i].rfind("Try to open pipe, error ", 0) == 0) attempts.push_back(threads.sleepsBefore(i));
    }
    EXPECT_EQ(fake, std::vector<int>{120});
    ASSERT_GE(attempts.size(), 2u);
    EXPECT_EQ(attempts[0], 120);
    EXPECT_EQ(attempts[1], 140);
}

TEST_F(Watchdog, EndsAtOnceWhenTheServerNoLongerWaits) {
    runUntilTheWaitEndsAfter(3);
    EXPECT_EQ(threads.sleeps, 3);
    EXPECT_FALSE(bound.sink.has("Fake connection."));
}

TEST_F(LauncherTest, WithoutAWatchdogThreadTheRunIsStillServed) {
    CountingThreads threads(bound.sink);
    threads.refuseThreads = true;
    BrowserLinkHost host = BoundBrowserLinkHost();
    host.threads = &threads;
    BindBrowserLinkHost(host);
    install.script({"purejson|{\"data\":{}}"});
    EXPECT_EQ(run(), 0);
    host.threads = nullptr;
    BindBrowserLinkHost(host);
    EXPECT_EQ(install.transcript(), std::vector<std::string>{"purejson|{\"command\":\"OK\"}"});
    EXPECT_FALSE(bound.sink.has("The thread is launched."));
    EXPECT_TRUE(bound.sink.inOrder({"The listening has finished.", "The joining has finished."}));
}

TEST(CommandLine, FormatAndLimit) {
    TempInstall install;
    BoundSink bound;
    std::string line = FormatBrowserCommandLine({"archicad", 21, "rev1.77", "en", "17"});
    EXPECT_EQ(line, "\"" + BrowserProgramPath() + "\"  --url=" + StartAddress() +
                        "/www/bimplugin/?pluginapp=archicad&pluginappversion=21&os=windows"
                        "&build=rev1.77&defaultlang=en&groups=17 --pipe=BrowserPipeName"
                        " --pluginapp=archicad --lang=en");
    platform::setEnvironmentVariable("VANTREL_START_URL", "https://" + std::string(2000, 'h'));
    EXPECT_EQ(FormatBrowserCommandLine({"allplan", 2020, "rev1.51", "cs", "0"}).size(), 1023u);
    platform::setEnvironmentVariable("VANTREL_START_URL", "");
}

TEST(CommandLine, WideningKeepsEachByte) {
    EXPECT_EQ(toWide(std::string("a\xE9\x01", 3)), std::wstring(L"a\u00E9\u0001"));
}

}  // namespace

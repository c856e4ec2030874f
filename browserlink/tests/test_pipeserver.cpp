#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/pipeserver.h"
#include "platform/os.h"
#include "testsupport.h"

namespace {

const char* const kName = "VantrelPipeTest";
const std::string kOk = "purejson|{\"command\":\"OK\"}";

class AnswerOk : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string&) override {
        return END;
    }
};

bool underWine() {
    platform::Library ntdll = platform::loadLibrary("ntdll.dll");
    return ntdll && platform::findSymbol(ntdll, "wine_get_version");
}

// A client end in this process, with whole-message reads.
struct Client {
    platform::Pipe pipe = nullptr;
    explicit Client(const char* name) {
        for (int i = 0; i < 200 && !pipe; ++i) {
            pipe = platform::openPipeClient(name);
            if (!pipe) platform::sleepMilliseconds(10);
        }
    }
    ~Client() { close(); }
    void close() {
        platform::closePipe(pipe);
        pipe = nullptr;
    }
    // Sends one message and gives the whole reply; false when the dialogue ended.
    bool exchange(const std::string& message, std::string& reply) {
        uint32_t n = 0;
        if (!platform::writePipe(pipe, message.data(), static_cast<uint32_t>(message.size()), &n))
            return false;
        reply.clear();
        std::string chunk(platform::kPipeBufferSize, '\0');
        for (;;) {
            platform::ReadResult r = platform::readPipe(pipe, &chunk[0], platform::kPipeBufferSize, &n);
            if (r == platform::ReadResult::Failed) return false;
            reply.append(chunk.data(), n);
            if (r == platform::ReadResult::Complete) return true;
        }
    }
};

class PipeServerTest : public testing::Test {
protected:
    BoundSink bound;
    AnswerOk handlers;
    CommunicationAutomaton automaton{handlers};
    PipeServer server{automaton, kName};
    std::thread serving;

    void serve() {
        ASSERT_TRUE(server.create());
        EXPECT_TRUE(server.isListening());
        serving = std::thread([this] { server.listen(); });
    }
    void TearDown() override {
        if (serving.joinable()) serving.join();
    }
};

TEST_F(PipeServerTest, DialogueUntilTheClientCloses) {
    serve();
    Client client(kName);
    ASSERT_NE(client.pipe, nullptr);
    std::string reply;
    ASSERT_TRUE(client.exchange("purejson|{\"data\":{}}", reply));
    EXPECT_EQ(reply, kOk + '\0');
    ASSERT_TRUE(client.exchange("", reply));  // an empty message gets an empty one
    EXPECT_EQ(reply, "");
    ASSERT_TRUE(client.exchange("purejson|[]", reply));
    EXPECT_EQ(reply, "");
    ASSERT_TRUE(client.exchange(std::string("purejson|{\"data\":{}}\0tail", 25), reply));
    EXPECT_EQ(reply, kOk + '\0');
    ASSERT_TRUE(client.exchange(std::string("purejson|{\"data\"\0:{}}", 21), reply));
    EXPECT_EQ(reply, "");
    EXPECT_FALSE(server.isListening());
    client.close();
    serving.join();

    std::vector<std::string> texts = bound.sink.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 3],
              "Pipe readMessage  failed, GLE=" + platform::errorText(platform::kErrorBrokenPipe) + ".\n");
    EXPECT_EQ(texts[texts.size() - 2], "Communication problem during recieve, probably HeapAlloc.");
    EXPECT_EQ(texts.back(), "InstanceThread exitting.\n");
    EXPECT_TRUE(bound.sink.inOrder({"Pipes connected", "InstanceThread",
                                    "InstanceThread created, receiving and processing messages.\n",
                                    "Message does not correspording to communication protocol of Pushdown Automata."}));
}

TEST_F(PipeServerTest, LargeMessagesAreJoinedAndAnsweredAsOneMessage) {
    serve();
    Client client(kName);
    std::string reply;
    for (size_t size : {size_t(131072), size_t(131073), size_t(1) << 20, size_t(3) << 20}) {
        std::string message = "purejson|{\"data\":{\"popis\":\"";
        message += std::string(size - message.size() - 4, 'x');
        message += "\"}}";
        message += ' ';
        ASSERT_EQ(message.size(), size);
        ASSERT_TRUE(client.exchange(message, reply)) << size;
        EXPECT_EQ(reply, kOk + '\0') << size;
    }
}

TEST_F(PipeServerTest, AClientThatConnectedBeforeListenCounts) {
    ASSERT_TRUE(server.create());
    Client client(kName);
    ASSERT_NE(client.pipe, nullptr);
    serving = std::thread([this] { server.listen(); });
    std::string reply;
    ASSERT_TRUE(client.exchange("purejson|{\"data\":{}}", reply));
    EXPECT_EQ(reply, kOk + '\0');
    EXPECT_TRUE(bound.sink.has("Pipes connected"));
}

TEST_F(PipeServerTest, AnotherProcessIsRefusedAndTheWaitGoesOn) {
    TempInstall install;
    install.script({"purejson|{\"data\":{}}"});
    serve();
    uint32_t stranger = 0;
    std::wstring line = toWide("\"" + install.path(LUMIVIEW_NAME) + "\" --pipe=" + kName);
    ASSERT_TRUE(platform::startProcess(line, L"stranger", &stranger));
    std::string refused = "Pipe client of process " + std::to_string(stranger) + " refused.";
    for (int i = 0; i < 500 && !bound.sink.has(refused); ++i) platform::sleepMilliseconds(10);
    EXPECT_TRUE(bound.sink.has(refused));
    EXPECT_TRUE(server.isListening());

    Client client(kName);  // this process itself is always accepted
    ASSERT_NE(client.pipe, nullptr);
    std::string reply;
    ASSERT_TRUE(client.exchange("purejson|{\"data\":{}}", reply));
    EXPECT_EQ(reply, kOk + '\0');
    // The stranger got no answer.
    for (int i = 0; i < 200 && !std::filesystem::exists(install.path("transcript.txt")); ++i)
        platform::sleepMilliseconds(10);
    EXPECT_EQ(install.read("transcript.txt"), "");
}

TEST_F(PipeServerTest, OnlyTheFirstInstanceIsCreated) {
    if (underWine()) GTEST_SKIP() << "wine does not enforce FILE_FLAG_FIRST_PIPE_INSTANCE";
    ASSERT_TRUE(server.create());
    PipeServer second(automaton, kName);
    EXPECT_FALSE(second.create());
    EXPECT_EQ(bound.sink.texts().back().rfind("CreateNamedPipe failed, GLE=", 0), 0u);
    server.closePipe();
    EXPECT_TRUE(second.create());  // the name is free again
}

TEST(PlatformPipe, ChunksOfAMessageAndEmptyMessages) {
    platform::Pipe server = platform::createPipeServer(kName);
    ASSERT_NE(server, nullptr);
    platform::Pipe client = platform::openPipeClient(kName);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(platform::connectPipe(server));
    EXPECT_EQ(platform::pipeClientProcessId(server), platform::currentProcessId());

    // A write waits while the pipe's buffer is full, so the client writes on its own thread.
    std::string big(131073, 'b');
    std::thread writer([&] {
        uint32_t written = 0;
        for (uint32_t size : {131072u, 131073u, 0u}) EXPECT_TRUE(platform::writePipe(client, big.data(), size, &written));
    });
    std::string buffer(platform::kPipeBufferSize, '\0');
    uint32_t n = 0;
    EXPECT_EQ(platform::readPipe(server, &buffer[0], platform::kPipeBufferSize, &n),
              platform::ReadResult::Complete);
    EXPECT_EQ(n, 131072u);
    EXPECT_EQ(platform::readPipe(server, &buffer[0], platform::kPipeBufferSize, &n),
              platform::ReadResult::MoreData);
    EXPECT_EQ(platform::lastErrorCode(), platform::kErrorMoreData);
    EXPECT_EQ(n, 131072u);
    EXPECT_EQ(platform::readPipe(server, &buffer[0], platform::kPipeBufferSize, &n),
              platform::ReadResult::Complete);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(platform::readPipe(server, &buffer[0], platform::kPipeBufferSize, &n),
              platform::ReadResult::Complete);
    EXPECT_EQ(n, 0u);
    writer.join();

    platform::closePipe(client);
    EXPECT_EQ(platform::readPipe(server, &buffer[0], platform::kPipeBufferSize, &n),
              platform::ReadResult::Failed);
    EXPECT_EQ(platform::lastErrorCode(), platform::kErrorBrokenPipe);
    platform::closePipe(server);
    EXPECT_EQ(platform::openPipeClient(kName), nullptr);
    EXPECT_NE(platform::lastErrorCode(), 0u);
}

#ifndef _WIN32
TEST(PlatformPipe, FolderOpenToOthersIsRefused) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("vantrel-open-" + std::to_string(platform::currentProcessId()));
    fs::create_directories(folder);
    const std::string saved = platform::environmentVariable("VANTREL_PIPE_DIR");
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    platform::setEnvironmentVariable("VANTREL_PIPE_DIR", folder.string());
    EXPECT_EQ(platform::createPipeServer(kName), nullptr);
    EXPECT_EQ(platform::lastErrorCode(), 5u);
    fs::permissions(folder, fs::perms::owner_all);
    platform::Pipe pipe = platform::createPipeServer(kName);
    EXPECT_NE(pipe, nullptr);
    platform::closePipe(pipe);
    EXPECT_FALSE(fs::exists(folder / kName));
    platform::setEnvironmentVariable("VANTREL_PIPE_DIR", saved);
    fs::remove_all(folder);
}
#endif

}  // namespace

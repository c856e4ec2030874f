#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// A handler's frame that stays on the stack keeps its document, whose texts lie in the
// message it came in: the next messages are read into memory of their own.
TEST(PipeServerMemory, ADocumentLeftOnTheStackKeepsItsMessage) {
    class KeepFirst : public AnswerOk {
    public:
        rapidjson::Document* first = nullptr;
        AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document& d) override {
            if (first) return END;
            first = &d;
            return MATERIAL;  // the frame stays below the material step
        }
    } handlers;
    BoundSink bound;
    CommunicationAutomaton automaton(handlers);
    PipeServer server(automaton, kName);
    ASSERT_TRUE(server.create());
    std::thread serving([&] { server.listen(); });
    {
        Client client(kName);
        std::string reply;
        for (char c : {'F', 'S', 'T'}) {
            const std::string m = "purejson|{\"type\":\"skladby\",\"command\":\"insert\",\"data\":{\"nazev\":\"" +
                                  std::string(300000, c) + "\",\"MaterialsThicknesses\":[]}}";
            ASSERT_TRUE(client.exchange(m, reply));
            EXPECT_EQ(reply, kOk + '\0');
        }
    }
    serving.join();
    ASSERT_NE(handlers.first, nullptr);
    EXPECT_EQ(automaton.depth(), 5u);  // IDDLE, the first composition, an IDDLE of each step
    EXPECT_EQ(std::string((*handlers.first)["data"]["nazev"].GetString()), std::string(300000, 'F'));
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

// A pipe folder of the test's own, named in VANTREL_PIPE_DIR while the object lives.
class PipeFolder {
public:
    PipeFolder() : saved_(platform::environmentVariable("VANTREL_PIPE_DIR")) {
        path = std::filesystem::path(platform::createPrivateFolder("vantrel-folder-test-"));
        platform::setEnvironmentVariable("VANTREL_PIPE_DIR", path.string());
    }
    ~PipeFolder() {
        platform::setEnvironmentVariable("VANTREL_PIPE_DIR", saved_);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;

private:
    std::string saved_;
};

TEST(PlatformPipe, FolderWithGroupOrOtherBitsIsRefused) {
    for (mode_t mode : {0750, 0720, 0710, 0705, 0702, 0701}) {
        SCOPED_TRACE(mode);
        PipeFolder folder;
        ASSERT_EQ(::chmod(folder.path.c_str(), mode), 0);
        EXPECT_EQ(platform::createPipeServer(kName), nullptr);
        EXPECT_EQ(platform::lastErrorCode(), 5u);
        EXPECT_EQ(platform::openPipeClient(kName), nullptr);
        EXPECT_FALSE(std::filesystem::exists(folder.path / kName));
    }
}

constexpr uid_t kOtherUser = 65534;  // nobody

TEST(PlatformPipe, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
    PipeFolder folder;
    ASSERT_EQ(::chown(folder.path.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(folder.path.c_str(), 0700), 0);
    EXPECT_EQ(platform::createPipeServer(kName), nullptr);
    EXPECT_EQ(platform::lastErrorCode(), 5u);
    EXPECT_FALSE(std::filesystem::exists(folder.path / kName));
}

// The peer's process id counts only when the peer runs as this user: a client of another
// user is an unknown process, even when its process id is the one the server expects.
TEST(PlatformPipe, PeerOfAnotherUserHasNoProcessId) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    PipeFolder folder;
    const std::string socketPath = (folder.path / kName).string();
    for (bool otherUser : {false, true}) {
        SCOPED_TRACE(otherUser ? "another user" : "this user");
        platform::Pipe server = platform::createPipeServer(kName);
        ASSERT_NE(server, nullptr);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Another effective user (what the peer check sees) that still enters the
            // root-owned folder through its file-system user.
            char connected = 0;
            if (!otherUser || ::setresuid(0, kOtherUser, 0) == 0) {
                ::setfsuid(0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            }
            // The connection waits in the backlog with the credentials of its connect.
            ::_exit(::write(report[1], &connected, 1) == 1 ? 0 : 5);
        }
        ::close(report[1]);
        char connected = 0;
        ASSERT_EQ(::read(report[0], &connected, 1), 1);
        ASSERT_TRUE(connected);
        ASSERT_TRUE(platform::connectPipe(server));
        EXPECT_EQ(platform::pipeClientProcessId(server), otherUser ? 0u : static_cast<uint32_t>(child));
        platform::closePipe(server);
        ::close(report[0]);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
#endif

}  // namespace

// Stand-in for the browser host program: connects to the pipe named by --pipe= and
// replays a script of page messages, writing every reply to a transcript.
//
// Script (LUMIVIEW_SCRIPT or --script=): lumiview/script.h tells how its lines are read.
// Transcript (LUMIVIEW_TRANSCRIPT or --transcript=): one line per reply, its bytes up to
// the NUL. LUMIVIEW_ARGS_FILE, when set, receives the command line's words, one a line.
// Exit code 0 when every message was answered, 1 when the script cannot be read, no pipe
// server answers within 5 s, the server ends the dialogue or the transcript cannot be
// written (each told on stderr), 2 without --pipe=.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lumiview/readfile.h"
#include "lumiview/script.h"
#include "platform/os.h"

namespace {

std::string switchValue(int argc, char** argv, const char* name) {
    size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0) return argv[i] + length;
    return "";
}

std::string setting(int argc, char** argv, const char* switchName, const char* variable) {
    std::string value = switchValue(argc, argv, switchName);
    return value.empty() ? platform::environmentVariable(variable) : value;
}

constexpr int kConnectAttempts = 100, kConnectPauseMs = 50;  // 5 s in all

// Connects, retrying for a few seconds while the server is not yet there or busy.
platform::Pipe connect(const std::string& name) {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (platform::Pipe pipe = platform::openPipeClient(name)) return pipe;
        platform::sleepMilliseconds(kConnectPauseMs);
    }
    return nullptr;
}

int noServer(const std::string& name) {
    std::fprintf(stderr, "lumiview: no pipe server answered on %s within %d ms\n", name.c_str(),
                 kConnectAttempts * kConnectPauseMs);
    return 1;
}

bool readReply(platform::Pipe pipe, std::string& reply) {
    reply.clear();
    std::vector<char> chunk(platform::kPipeBufferSize);
    for (;;) {
        uint32_t got = 0;
        platform::ReadResult result =
            platform::readPipe(pipe, chunk.data(), static_cast<uint32_t>(chunk.size()), &got);
        if (result == platform::ReadResult::Failed) return false;
        reply.append(chunk.data(), got);
        if (result == platform::ReadResult::Complete) return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string pipeName = switchValue(argc, argv, "--pipe=");
    const std::string scriptPath = setting(argc, argv, "--script=", "LUMIVIEW_SCRIPT");
    const std::string transcriptPath = setting(argc, argv, "--transcript=", "LUMIVIEW_TRANSCRIPT");
    const std::string argsPath = platform::environmentVariable("LUMIVIEW_ARGS_FILE");
    const std::string hostPath = platform::environmentVariable("LUMIVIEW_HOST_FILE");
    if (!argsPath.empty()) {
        std::ofstream args(argsPath, std::ios::binary);
        for (int i = 1; i < argc; ++i) args << argv[i] << '\n';
    }
    if (pipeName.empty()) {
        std::fprintf(stderr, "lumiview: no --pipe= on the command line\n");
        return 2;
    }

    // A script named but unreadable is an error; no script at all sends nothing.
    std::vector<std::string> script;
    if (!scriptPath.empty()) {
        std::string text, why;
        if (!lumiview::readFile(scriptPath, text, why)) {
            std::fprintf(stderr, "lumiview: cannot read the script %s: %s\n", scriptPath.c_str(), why.c_str());
            return 1;
        }
        script = lumiview::scriptLines(text);
    }
    if (lumiview::neverConnects(script)) return 0;
    std::ofstream transcript;
    if (!transcriptPath.empty()) transcript.open(transcriptPath, std::ios::binary);

    platform::Pipe pipe = nullptr;
    int status = 0;
    for (const std::string& line : script) {
        const lumiview::ScriptLine read = lumiview::readScriptLine(line);
        if (read.kind == lumiview::ScriptLine::Sleep) {
            platform::sleepMilliseconds(read.milliseconds);
            continue;
        }
        if (read.kind == lumiview::ScriptLine::Host) {
            std::ofstream host(hostPath, std::ios::binary | std::ios::app);
            host << read.message << '\n';
            if (hostPath.empty() || !host.flush()) std::fprintf(stderr, "lumiview: cannot write the host line\n");
            continue;
        }
        const std::string& message = read.message;
        if (!pipe && !(pipe = connect(pipeName))) return noServer(pipeName);
        uint32_t written = 0;
        std::string reply;
        if (!platform::writePipe(pipe, message.data(), static_cast<uint32_t>(message.size()), &written) ||
            !readReply(pipe, reply)) {
            std::fprintf(stderr, "lumiview: the pipe server ended the dialogue on %s\n", pipeName.c_str());
            status = 1;
            break;
        }
        transcript << reply.substr(0, reply.find('\0')) << '\n';
        transcript.flush();
    }
    if (!pipe && !(pipe = connect(pipeName))) return noServer(pipeName);
    platform::closePipe(pipe);
    if (!transcriptPath.empty() && !transcript) {
        std::fprintf(stderr, "lumiview: cannot write the transcript %s\n", transcriptPath.c_str());
        return 1;
    }
    return status;
}

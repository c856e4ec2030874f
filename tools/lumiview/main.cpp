// Stand-in for the browser host program: connects to the pipe named by --pipe= and
// replays a script of page messages, writing every reply to a transcript.
//
// Script (LUMIVIEW_SCRIPT or --script=): lumiview/script.h tells how its lines are read.
// Transcript (LUMIVIEW_TRANSCRIPT or --transcript=): one line per reply, its bytes up to
// the NUL. LUMIVIEW_ARGS_FILE, when set, receives the command line's words, one a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Connects, retrying for a few seconds while the server is not yet there or busy.
platform::Pipe connect(const std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (platform::Pipe pipe = platform::openPipeClient(name)) return pipe;
        platform::sleepMilliseconds(50);
    }
    return nullptr;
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

    const std::vector<std::string> script =
        scriptPath.empty() ? std::vector<std::string>() : lumiview::scriptLines(readFile(scriptPath));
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
        if (!pipe && !(pipe = connect(pipeName))) {
            std::fprintf(stderr, "lumiview: cannot open pipe %s\n", pipeName.c_str());
            return 1;
        }
        uint32_t written = 0;
        std::string reply;
        if (!platform::writePipe(pipe, message.data(), static_cast<uint32_t>(message.size()), &written) ||
            !readReply(pipe, reply)) {
            status = 1;  // the server ended the dialogue
            break;
        }
        transcript << reply.substr(0, reply.find('\0')) << '\n';
        transcript.flush();
    }
    if (!pipe) pipe = connect(pipeName);
    platform::closePipe(pipe);
    return status;
}

// Round trip of one message through the pipe server and the automaton, against a bare
// echo over the same transport, for 1 KB, 1 MB and 8 MB messages. Prints the times and
// the ratios; the goals are at most 1.25x the echo at 1 KB, 1.5x at 1 MB, and an 8 MB
// message costing no more than about 10x a 1 MB one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "browserlink/communicationautomaton.h"
#include "browserlink/pipeserver.h"
#include "platform/os.h"

namespace {

const char* const kPipe = "VantrelBenchmarkPipe";

class Accept final : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override { return END; }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string&) override {
        return END;
    }
};

// A material whose bulk is one long text (a description or an embedded texture), the
// usual shape of a large page message.
std::string textMessage(size_t size) {
    std::string m = "purejson|{\"command\":\"insert\",\"type\":\"material\",\"data\":{\"nazev\":\"Bench\","
                    "\"texture\":\"";
    m.append(size - m.size() - 4, 'Q');
    m += "\"}}";
    return m;
}

// A composition made of many small layer objects: the parser's worst case per byte.
std::string layerMessage(size_t size) {
    std::string m = "purejson|{\"command\":\"insert\",\"type\":\"skladby\",\"data\":{\"nazev\":\"Bench#VTID1\","
                    "\"MaterialsThicknesses\":[0.1,0.2],\"layers\":[";
    const std::string layer =
        "{\"id\":1234,\"nazev\":\"Omítka vápenocementová\",\"color\":\"#a0b0c0\",\"thickness\":0.015,"
        "\"metadata\":{\"text1\":\"Výrobce\",\"buildingType\":3},\"paintStyle\":{\"hatch\":12,\"scale\":1.5}},";
    while (m.size() + layer.size() + 3 < size) m += layer;
    if (m.back() == ',') m.back() = ']';
    else m += ']';
    m += "}}";
    m.resize(std::max(m.size(), size), ' ');
    return m;
}

bool readWhole(platform::Pipe pipe, std::string& out) {
    out.clear();
    std::string chunk(platform::kPipeBufferSize, '\0');
    for (;;) {
        uint32_t n = 0;
        platform::ReadResult r = platform::readPipe(pipe, &chunk[0], platform::kPipeBufferSize, &n);
        if (r == platform::ReadResult::Failed) return false;
        out.append(chunk.data(), n);
        if (r == platform::ReadResult::Complete) return true;
    }
}

bool writeWhole(platform::Pipe pipe, const std::string& data) {
    uint32_t n = 0;
    return platform::writePipe(pipe, data.data(), static_cast<uint32_t>(data.size()), &n);
}

void echoServer(platform::Pipe pipe) {
    if (!platform::connectPipe(pipe)) return;
    std::string m;
    while (readWhole(pipe, m) && writeWhole(pipe, m)) {
    }
    platform::closePipe(pipe);
}

// Median seconds per round trip of rounds exchanges, after one warm-up.
double clientRounds(const std::string& m, int rounds) {
    platform::Pipe pipe = nullptr;
    while (!(pipe = platform::openPipeClient(kPipe))) platform::sleepMilliseconds(1);
    std::string reply;
    std::vector<double> times;
    for (int i = 0; i <= rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!writeWhole(pipe, m) || !readWhole(pipe, reply)) break;
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        if (i > 0) times.push_back(d.count());
    }
    platform::closePipe(pipe);
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() / 2];
}

double echo(const std::string& m, int rounds) {
    platform::Pipe server = platform::createPipeServer(kPipe);
    if (!server) return 0.0;
    std::thread serving(echoServer, server);
    double t = clientRounds(m, rounds);
    serving.join();
    return t;
}

double automaton(const std::string& m, int rounds) {
    Accept handlers;
    CommunicationAutomaton automaton(handlers);
    PipeServer server(automaton, kPipe);
    if (!server.create()) return 0.0;
    std::thread serving([&] { server.listen(); });
    double t = clientRounds(m, rounds);
    serving.join();
    return t;
}

}  // namespace

int main() {
    struct Size {
        const char* name;
        size_t bytes;
        int rounds;
    } sizes[] = {{"1 KB", 1024, 2001}, {"1 MB", 1 << 20, 41}, {"8 MB", 8 << 20, 9}};
    struct Shape {
        const char* name;
        std::string (*make)(size_t);
    } shapes[] = {{"one long text", textMessage}, {"many small layers", layerMessage}};
    for (const Shape& shape : shapes) {
        double serverTimes[3] = {};
        std::printf("\nMessages of %s\n%-6s %14s %14s %8s\n", shape.name, "size", "echo (us)",
                    "server (us)", "ratio");
        for (int i = 0; i < 3; ++i) {
            std::string m = shape.make(sizes[i].bytes);
            double e = echo(m, sizes[i].rounds);
            double a = automaton(m, sizes[i].rounds);
            serverTimes[i] = a;
            std::printf("%-6s %14.1f %14.1f %7.2fx\n", sizes[i].name, e * 1e6, a * 1e6, e > 0 ? a / e : 0.0);
        }
        std::printf("8 MB / 1 MB through the server: %.2fx\n",
                    serverTimes[1] > 0 ? serverTimes[2] / serverTimes[1] : 0.0);
    }
    return 0;
}

// Round trip of one message through the pipe server and the automaton, for 1 KB, 1 MB and
// 8 MB messages of two shapes (one long text; many small layer objects), against two
// references over the same transport: a baseline that reads the whole message and answers
// a reply of the server's size, and the baseline that also parses the message into a JSON
// document as a plain reader would. The server logs as the add-ons do: every line
// formatted into 512 bytes and written to a log file, trace lines dropped.
//
// The three servers are served in turn over one connection each, and the sizes take turns
// too, so that a changing load of the machine falls on all of them alike. Prints the
// median times and the ratios; the goals: one long text within 1.3x of the baseline at
// 1 MB and 8 MB; many small layers within 1.3x of baseline + parse; 8 MB within 10x of
// 1 MB for both shapes. Exits 1 when any reply, handler check or log line is wrong.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/pipeserver.h"
#include "platform/os.h"

namespace {

const char* const kPipe = "VantrelBenchmarkPipe";
const std::string kOkReply = std::string(kReplyOk) + '\0';

struct Message {
    std::string text;
    size_t bulk;  // the texture's length, or the number of layers
};

// A material whose bulk is one long text (a description or an embedded texture), the
// usual shape of a large page message.
Message textMessage(size_t size) {
    std::string m = "purejson|{\"command\":\"insert\",\"type\":\"material\",\"data\":{\"nazev\":\"Bench\","
                    "\"texture\":\"";
    const size_t bulk = size - m.size() - 4;
    m.append(bulk, 'Q');
    m += "\"}}";
    return {m, bulk};
}

// A composition made of many small layer objects: the parser's worst case per byte.
Message layerMessage(size_t size) {
    std::string m = "purejson|{\"command\":\"insert\",\"type\":\"skladby\",\"data\":{\"nazev\":\"Bench#VTID1\","
                    "\"MaterialsThicknesses\":[0.1,0.2],\"layers\":[";
    const std::string layer =
        "{\"id\":1234,\"nazev\":\"Omítka vápenocementová\",\"color\":\"#a0b0c0\",\"thickness\":0.015,"
        "\"metadata\":{\"text1\":\"Výrobce\",\"buildingType\":3},\"paintStyle\":{\"hatch\":12,\"scale\":1.5}},";
    size_t layers = 0;
    for (; m.size() + layer.size() + 3 < size; ++layers) m += layer;
    if (m.back() == ',') m.back() = ']';
    else m += ']';
    m += "}}";
    m.resize(std::max(m.size(), size), ' ');
    return {m, layers};
}

// The handlers check that each message arrived whole: the texture's length or the count
// of layers that the client announced before sending it.
class Checking final : public HostHandlers {
public:
    std::atomic<size_t> expected{0};
    std::atomic<int> calls{0};
    std::atomic<int> wrong{0};

    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document& d) override {
        const rapidjson::Value* layers = member(d, "layers");
        check(layers && layers->IsArray() && layers->Size() == expected);
        return END;
    }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document&) override {
        check(false);
        return FAIL;
    }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document& d, std::string&) override {
        const rapidjson::Value* texture = member(d, "texture");
        check(texture && texture->IsString() && texture->GetStringLength() == expected);
        return END;
    }

private:
    static const rapidjson::Value* member(const rapidjson::Document& d, const char* name) {
        auto data = d.FindMember("data");
        if (data == d.MemberEnd() || !data->value.IsObject()) return nullptr;
        auto it = data->value.FindMember(name);
        return it == data->value.MemberEnd() ? nullptr : &it->value;
    }
    void check(bool good) {
        ++calls;
        if (!good) ++wrong;
    }
};

// The add-ons' way of logging: each line formatted into 512 bytes and written to the log
// with its line end; trace lines are dropped.
class FileSink final : public LogSink {
public:
    explicit FileSink(const std::string& path) : path_(path) { reopen(); }
    ~FileSink() override {
        if (file_) std::fclose(file_);
        std::remove(path_.c_str());
    }
    void logInfo(const char* text, const char*, int) override { line(text); }
    void logMessage(const char*) override {}
    void logLine(const char* text) override { line(text); }

    // Empties the log.
    void reopen() {
        if (file_) std::fclose(file_);
        file_ = std::fopen(path_.c_str(), "wb");
    }
    // The lines written since the last reopen.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        if (file_) std::fflush(file_);
        FILE* in = std::fopen(path_.c_str(), "rb");
        if (!in) return out;
        std::string current;
        for (int c; (c = std::fgetc(in)) != EOF;) {
            if (c != '\n') {
                current += static_cast<char>(c);
                continue;
            }
            out.push_back(current);
            current.clear();
        }
        std::fclose(in);
        return out;
    }

private:
    void line(const char* text) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%s", text);
        if (!file_) return;
        std::fputs(buffer, file_);
        std::fputc('\n', file_);
    }
    std::string path_;
    FILE* file_ = nullptr;
};

// A whole message into buffer, which grows by doubling and ends it with a NUL.
bool readWhole(platform::Pipe pipe, std::vector<char>& buffer, size_t& length) {
    length = 0;
    for (;;) {
        if (buffer.size() < length + platform::kPipeBufferSize + 1)
            buffer.resize(std::max(buffer.size() * 2, length + platform::kPipeBufferSize + 1));
        uint32_t n = 0;
        platform::ReadResult r = platform::readPipe(pipe, buffer.data() + length, platform::kPipeBufferSize, &n);
        if (r == platform::ReadResult::Failed) return false;
        length += n;
        if (r == platform::ReadResult::Complete) break;
    }
    buffer[length] = '\0';
    return true;
}

bool writeWhole(platform::Pipe pipe, const char* data, size_t size) {
    uint32_t n = 0;
    return platform::writePipe(pipe, data, static_cast<uint32_t>(size), &n) && n == size;
}

// The references: read the whole message, parse it when asked, answer OK (or an empty
// message when the parse failed, which the client counts as wrong).
void referenceServer(platform::Pipe pipe, bool parse) {
    if (platform::connectPipe(pipe)) {
        std::vector<char> buffer;
        size_t length = 0;
        while (readWhole(pipe, buffer, length)) {
            bool good = true;
            if (parse) {
                rapidjson::Document document;
                good = length > kPrefixLength &&
                       !document.Parse<rapidjson::kParseIterativeFlag>(buffer.data() + kPrefixLength).HasParseError() &&
                       document.IsObject();
            }
            if (!writeWhole(pipe, kOkReply.data(), good ? kOkReply.size() : 0)) break;
        }
    }
    platform::closePipe(pipe);
}

constexpr int kServers = 3;  // the baseline, baseline + parse, the server
constexpr int kSizes = 3;

struct Size {
    const char* name;
    size_t bytes;
    int perCycle;  // messages of this size in each cycle
};
const Size kSizeTable[kSizes] = {{"1 KB", 1024, 100}, {"1 MB", 1 << 20, 3}, {"8 MB", 8 << 20, 1}};
const int kCycles = 15;  // after one cycle that warms up

struct Results {
    std::vector<double> times[kServers][kSizes];  // seconds per round trip
    int wrong[kServers] = {};                    // replies that were not OK
    int served = 0;                               // messages the server got
};

// One client connection to each of the three servers.
class Contest {
public:
    explicit Contest(CommunicationAutomaton& automaton) : server_(automaton, name(2)) {
        platform::Pipe references[2] = {platform::createPipeServer(name(0)), platform::createPipeServer(name(1))};
        if (!references[0] || !references[1] || !server_.create()) {
            for (platform::Pipe pipe : references) platform::closePipe(pipe);
            return;
        }
        serving_.emplace_back(referenceServer, references[0], false);
        serving_.emplace_back(referenceServer, references[1], true);
        serving_.emplace_back([this] { server_.listen(); });
        for (int i = 0; i < kServers; ++i)
            for (int tries = 0; tries < 5000 && !clients_[i]; ++tries) {
                clients_[i] = platform::openPipeClient(name(i));
                if (!clients_[i]) platform::sleepMilliseconds(1);
            }
    }
    ~Contest() {
        for (platform::Pipe& client : clients_) platform::closePipe(client);
        for (std::thread& t : serving_) t.join();
    }

    // The cycles: each server in turn gets each size's messages, the order turning from
    // one cycle to the next.
    Results run(const Message (&messages)[kSizes], Checking& handlers) {
        Results out;
        std::vector<char> reply;
        size_t length = 0;
        for (int cycle = 0; cycle <= kCycles; ++cycle) {
            for (int k = 0; k < kSizes * kServers; ++k) {
                const int size = (cycle + k / kServers) % kSizes, server = (cycle + k) % kServers;
                handlers.expected = messages[size].bulk;
                for (int n = 0; n < kSizeTable[size].perCycle; ++n) {
                    const std::string& m = messages[size].text;
                    const auto start = std::chrono::steady_clock::now();
                    const bool answered = clients_[server] && writeWhole(clients_[server], m.data(), m.size()) &&
                                          readWhole(clients_[server], reply, length);
                    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                    if (!answered || std::string(reply.data(), length) != kOkReply) ++out.wrong[server];
                    if (cycle > 0) out.times[server][size].push_back(took.count());
                    if (server == 2) ++out.served;
                }
            }
        }
        return out;
    }

private:
    static std::string name(int i) { return std::string(kPipe) + char('A' + i); }

    PipeServer server_;
    std::vector<std::thread> serving_;
    platform::Pipe clients_[kServers] = {};
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// The server's log holds each message's lines as a session writes them. Every message of
// a shape starts alike, so each "Downlink" line is the same.
bool logIsWhole(FileSink& sink, const std::string& message, int messages) {
    const std::string downlink = "Downlink: " + message.substr(0, 511 - 10);
    const std::string uplink = std::string("Uplink: ") + kReplyOk;
    int uplinks = 0, downlinks = 0;
    for (const std::string& line : sink.lines()) {
        if (line == uplink) ++uplinks;
        if (line == downlink) ++downlinks;
        else if (line.compare(0, 10, "Downlink: ") == 0) return false;
    }
    return uplinks == messages && downlinks == messages;
}

}  // namespace

int main() {
    FileSink sink(platform::toSystemCodePage(platform::tempFolder()) + "vantrel-roundtrip-bench-" +
                  std::to_string(platform::currentProcessId()) + ".log");
    BrowserLinkHost host;
    host.log = &sink;
    BindBrowserLinkHost(host);
    Checking handlers;
    CommunicationAutomaton automaton(handlers);

    struct Shape {
        const char* name;
        Message (*make)(size_t);
    } shapes[] = {{"one long text", textMessage}, {"many small layers", layerMessage}};

    bool allGood = true;
    for (const Shape& shape : shapes) {
        Message messages[kSizes];
        for (int i = 0; i < kSizes; ++i) messages[i] = shape.make(kSizeTable[i].bytes);
        sink.reopen();
        const Results r = Contest(automaton).run(messages, handlers);
        if (!logIsWhole(sink, messages[0].text, r.served)) {
            std::printf("the server's log of %s is not whole\n", shape.name);
            allGood = false;
        }
        if (r.wrong[0] || r.wrong[1] || r.wrong[2]) {
            std::printf("wrong replies: baseline %d, parse %d, server %d\n", r.wrong[0], r.wrong[1], r.wrong[2]);
            allGood = false;
        }

        std::printf("\nMessages of %s (median round trip, us)\n%-6s %10s %10s %10s %10s %10s %9s %9s\n",
                    shape.name, "size", "baseline", "+ parse", "server", "parse", "ours", "/base", "/b+p");
        double baseline[kSizes], server[kSizes];
        for (int i = 0; i < kSizes; ++i) {
            const double b = median(r.times[0][i]), p = median(r.times[1][i]), a = median(r.times[2][i]);
            baseline[i] = b;
            server[i] = a;
            std::printf("%-6s %10.1f %10.1f %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", kSizeTable[i].name, b * 1e6,
                        p * 1e6, a * 1e6, (p - b) * 1e6, (a - p) * 1e6, ratio(a, b), ratio(a, p));
        }
        std::printf("8 MB / 1 MB through the server: %.2fx (goal at most 10x); the baseline alone: %.2fx\n",
                    ratio(server[2], server[1]), ratio(baseline[2], baseline[1]));
    }
    if (handlers.wrong || handlers.calls == 0) {
        std::printf("the handlers saw %d of %d messages incomplete\n", handlers.wrong.load(), handlers.calls.load());
        allGood = false;
    }
    BindBrowserLinkHost(BrowserLinkHost{});
    std::printf("\nGoals: one long text within 1.3x of the baseline (/base) at 1 MB and 8 MB; many small\n"
                "layers within 1.3x of baseline + parse (/b+p).\n");
    if (!allGood) {
        std::printf("FAILED: the work was not done\n");
        return 1;
    }
    return 0;
}

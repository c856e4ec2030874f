// The simulated host programs at scale. For 1,000, 10,000 and 100,000 objects each host
// runs a scenario whose library command applies a composition to every object (ArchiCAD:
// walls, slabs and roofs, all selected when the library opens; Allplan: walls and roof
// slabs, all selected after the browser run), the fastest of three runs each. Prints CPU
// time, wall time and peak memory of the host process and, per host, the CPU ratio
// 100,000 / (10 x 10,000). Exits with 1 when a goal is missed (a ratio above 2, more than
// 1 GiB at 100,000 objects) or a run did not do its work (every object changed, every
// message answered OK). Linux only: the time and peak memory come from wait4.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/os.h"
#include "shared/hostrun.h"

namespace {

namespace fs = std::filesystem;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

const char* const kOk = "purejson|{\"command\":\"OK\"}";
constexpr double kRatioGoal = 2.0;
constexpr double kPeakGoalMiB = 1024.0;
constexpr int kRuns = 3;

// ---- the scenarios ------------------------------------------------------------------------

const char* const kArchicadApply =
    "purejson|{\"type\":\"skladby\",\"command\":\"apply\",\"data\":{\"nazev\":\"Obvodová stěna ETICS #VTID 12\","
    "\"popis\":\"Obvodová stěna se zateplením\",\"bim_materials\":[{\"data\":{\"nazev\":\"Beton\"},\"vazba\":"
    "{\"plugin_data\":{\"revit\":{\"MaterialFunction\":\"Structure\"}}}},{\"data\":{\"nazev\":\"Izolace EPS\"},"
    "\"vazba\":{\"plugin_data\":{\"revit\":{\"MaterialFunction\":\"Finish2\"}}}}],\"MaterialsThicknesses\":[200,160],"
    "\"data_bim\":{\"CommonVANTREL\":{\"UseWith\":[\"Walls\",\"Slabs\",\"Roofs\"],\"ShortDescription\":\"ETICS\"},"
    "\"Pset_ManufacturerTypeInformation\":{\"Manufacturer\":\"VANTREL\"},"
    "\"Common\":{\"ThermalTransmittance\":0.18,\"Combustible\":0}}}}";

// A material of the Allplan page: name, colour, material type.
std::string allplanMaterial(const char* name, const char* color, const char* type, const char* roofEndings = "") {
    return std::string("{\"data\":{\"nazev\":\"") + name + "\",\"id\":7,\"color\":\"" + color +
           "\",\"plugin_data\":{\"Allplan\":{\"architectureStyle\":{\"Priority\":100},\"commonStyle\":{\"Layer\":3601}" +
           roofEndings + "}}},\"vazba\":{\"plugin_data\":{\"allplan\":{\"MaterialType\":\"" + type + "\"}}}}";
}

std::string allplanApply(const char* name, const std::string& materials, const char* thicknesses, const char* kind) {
    return std::string("purejson|{\"command\":\"apply\",\"type\":\"skladby\",\"data\":{\"nazev\":\"") + name +
           "\",\"bim_materials\":[" + materials + "],\"MaterialsThicknesses\":[" + thicknesses +
           "],\"data_bim\":{\"type\":\"" + kind + "\",\"CommonVANTREL\":{\"ShortDescription\":\"Zateplená stěna\"}," +
           "\"Pset_ManufacturerTypeInformation\":{\"Manufacturer\":\"VANTREL\"}}}}";
}

void strings(Writer& w, const std::vector<std::string>& texts) {
    w.StartArray();
    for (const std::string& t : texts) w.String(t.c_str(), static_cast<rapidjson::SizeType>(t.size()));
    w.EndArray();
}

std::string guidOf(int i) {
    char guid[40];
    std::snprintf(guid, sizeof guid, "{6C1B5A3E-%04X-4000-8000-%012X}", static_cast<unsigned>(i) & 0xFFFFu,
                  static_cast<unsigned>(i));
    return guid;
}

// Walls, slabs and roofs in turn, all selected; the page applies a composition for all three
// (after a host line, so that the host takes one line and then looks no more).
std::string archicadScenario(int objects) {
    rapidjson::StringBuffer text;
    Writer w(text);
    w.StartObject();
    w.Key("host");
    w.StartObject();
    w.Key("charCode");
    w.String("utf-8");
    w.EndObject();
    w.Key("install");
    w.StartObject();
    w.Key("configuration");
    strings(w, {"Language = en", "ResourceNo = 32500"});
    w.EndObject();
    w.Key("model");
    w.StartObject();
    w.Key("attributes");
    w.StartObject();
    w.Key("pens");
    w.StartArray();
    w.StartObject();
    w.Key("name");
    w.String("Black");
    w.Key("color");
    w.String("#000000");
    w.EndObject();
    w.EndArray();
    w.Key("fills");
    w.StartArray();
    w.StartObject();
    w.Key("name");
    w.String("Plná výplň");
    w.EndObject();
    w.EndArray();
    w.Key("surfaces");
    w.StartArray();
    w.StartObject();
    w.Key("name");
    w.String("Omítka");
    w.EndObject();
    w.EndArray();
    w.Key("buildingMaterials");
    w.StartArray();
    w.StartObject();
    w.Key("name");
    w.String("Beton");
    w.EndObject();
    w.EndArray();
    w.EndObject();
    static const char* const kTypes[] = {"wall", "slab", "roof"};
    w.Key("elements");
    w.StartArray();
    for (int i = 0; i < objects; ++i) {
        w.StartObject();
        w.Key("guid");
        w.String(guidOf(i).c_str());
        w.Key("type");
        w.String(kTypes[i % 3]);
        w.EndObject();
    }
    w.EndArray();
    w.Key("selection");
    w.StartArray();
    for (int i = 0; i < objects; ++i) w.String(guidOf(i).c_str());
    w.EndArray();
    w.EndObject();
    w.Key("steps");
    w.StartArray();
    w.StartObject();
    w.Key("menu");
    w.Int(32600);
    w.Key("page");
    strings(w, {"@host {\"fail\": []}", kArchicadApply});
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return text.GetString();
}

// Walls and roof slabs (first free-attribute set on layer 1) in turn; the page applies a
// wall and a roof composition, then every object is selected.
std::string allplanScenario(int objects) {
    const std::string wallApply = allplanApply(
        "Obvodová stěna#VTID12",
        allplanMaterial("Omítka vnitřní", "#FFFFFF", "finish-vertical-surface-covering") + "," +
            allplanMaterial("Cihla plná", "#C86432", "wall") + "," +
            allplanMaterial("Fasádní EPS", "#F0F0B4", "vertical-covering-outside"),
        "15,300,120", "Wall");
    const std::string roofApply = allplanApply(
        "Šikmá střecha#VTID30",
        allplanMaterial("Krytina pálená", "#C83232", "roof-covering",
                        ",\"forRoof\":{\"eavesEndingType\":1,\"ridgeEndingType\":2}") +
            "," + allplanMaterial("Laťování", "#966432", "roof-covering") + "," +
            allplanMaterial("Sádrokarton", "#FFFFFF", "finish-ceiling-covering"),
        "40,30,12.5", "Roof");
    rapidjson::StringBuffer text;
    Writer w(text);
    w.StartObject();
    w.Key("language");
    w.String("en");
    w.Key("model");
    w.StartObject();
    w.Key("objects");
    w.StartArray();
    for (int i = 0; i < objects; ++i) {
        w.StartObject();
        w.Key("class");
        w.String(i % 2 == 0 ? "CNOI_ArchWall" : "CNOI_ArchRoofSlab");
        w.Key("id");
        w.Int(i + 1);
        if (i % 2 != 0) {
            w.Key("freeAttributes");
            w.StartArray();
            w.StartObject();
            w.Key("layerNumber");
            w.Int(1);
            w.EndObject();
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.Key("steps");
    w.StartArray();
    w.StartObject();
    w.Key("event");
    w.Int(34000);
    w.Key("browser");
    strings(w, {wallApply, roofApply});
    w.EndObject();
    w.StartObject();
    w.Key("select");
    w.StartArray();
    for (int i = 0; i < objects; ++i) w.Int(i + 1);
    w.EndArray();
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return text.GetString();
}

// ---- reading a state ----------------------------------------------------------------------

// Reads a state event by event (it may be too large to hold): every value is handed over
// with its path ("/elements/[]/changes"), every array's length at its end.
class StatePaths : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StatePaths> {
public:
    std::function<void(const std::string& path, double number)> number = [](const std::string&, double) {};
    std::function<void(const std::string& path, const std::string& text)> text =
        [](const std::string&, const std::string&) {};
    std::function<void(const std::string& path, size_t length)> arrayEnd = [](const std::string&, size_t) {};

    bool read(const fs::path& file) {
        FILE* in = std::fopen(file.string().c_str(), "rb");
        if (in == nullptr) return false;
        char buffer[65536];
        rapidjson::FileReadStream stream(in, buffer, sizeof buffer);
        rapidjson::Reader reader;
        const bool ok = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, *this).IsError();
        std::fclose(in);
        return ok;
    }

    bool Null() { return scalar(); }
    bool Bool(bool) { return scalar(); }
    bool Int(int i) { return numberValue(i); }
    bool Uint(unsigned u) { return numberValue(u); }
    bool Int64(int64_t i) { return numberValue(static_cast<double>(i)); }
    bool Uint64(uint64_t u) { return numberValue(static_cast<double>(u)); }
    bool Double(double d) { return numberValue(d); }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        text(path_, std::string(s, length));
        return scalar();
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        path_.resize(frames_.back().start);
        path_.append("/").append(s, length);
        return true;
    }
    bool StartObject() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType) {
        arrayEnd(path_.substr(0, frames_.back().start), frames_.back().items);
        return close();
    }

private:
    struct Frame {
        bool array;
        size_t start;  // the path's length before this container's own part
        size_t items;
    };
    bool scalar() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().items;
        return true;
    }
    bool numberValue(double d) {
        number(path_, d);
        return scalar();
    }
    bool open(bool array) {
        scalar();
        frames_.push_back({array, path_.size(), 0});
        if (array) path_ += "/[]";
        return true;
    }
    bool close() {
        path_.resize(frames_.back().start);
        frames_.pop_back();
        return true;
    }
    std::string path_;
    std::vector<Frame> frames_;
};

// What the run of objects must have done; empty when it did all of it.
std::string archicadWorkMissing(const fs::path& state, int objects) {
    StatePaths paths;
    size_t changedOnce = 0, replied = 0, changed = 0, ifcWritten = 0, steps = 0;
    paths.number = [&](const std::string& path, double n) {
        if (path == "/elements/[]/changes" && n == 1) ++changedOnce;
    };
    paths.text = [&](const std::string& path, const std::string& text) {
        if (path == "/commands/[]/replies/[]" && text == kOk) ++replied;
    };
    paths.arrayEnd = [&](const std::string& path, size_t length) {
        if (path == "/undoSteps") steps = length;
        if (path == "/undoSteps/[]/changed") changed = length;
        if (path == "/undoSteps/[]/ifcWritten") ifcWritten = length;
    };
    if (!paths.read(state)) return "the state is no JSON";
    const size_t n = static_cast<size_t>(objects);
    if (replied != 1) return "the apply was not answered OK";
    if (steps != 1 || changed != n || ifcWritten != n)
        return "the undo step changed " + std::to_string(changed) + " and wrote IFC data onto " +
               std::to_string(ifcWritten) + " of " + std::to_string(n) + " elements";
    if (changedOnce != n) return std::to_string(changedOnce) + " of " + std::to_string(n) + " elements changed once";
    return "";
}

std::string allplanWorkMissing(const fs::path& state, int objects) {
    StatePaths paths;
    size_t written = 0, replied = 0, dialogs = 0;
    double commits = 0;
    paths.number = [&](const std::string& path, double n) {
        if (path == "/model/objects/[]/writes" && n >= 1) ++written;
        if (path == "/database/commits") commits = n;
    };
    paths.text = [&](const std::string& path, const std::string& text) {
        if (path == "/events/[]/replies/[]" && text == kOk) ++replied;
    };
    paths.arrayEnd = [&](const std::string& path, size_t length) {
        if (path == "/errorDialogs") dialogs = length;
    };
    if (!paths.read(state)) return "the state is no JSON";
    const size_t n = static_cast<size_t>(objects);
    if (replied != 2) return "the applies were not both answered OK";
    if (written != n || commits != objects || dialogs != 0)
        return std::to_string(written) + " of " + std::to_string(n) + " objects rebuilt, " +
               std::to_string(static_cast<long long>(commits)) + " commits, " + std::to_string(dialogs) +
               " error dialogs";
    return "";
}

// ---- running a host -----------------------------------------------------------------------

struct Measure {
    double cpu = 0, wall = 0, peakMiB = 0;
    std::string problem;  // the run failed or missed its work
};

Measure runHost(const fs::path& program, const fs::path& scenario, const fs::path& state, const fs::path& errors) {
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null >= 0) ::dup2(null, 1);
        if (err >= 0) ::dup2(err, 2);
        const std::string p = program.string(), s = scenario.string(), o = state.string();
        ::execl(p.c_str(), p.c_str(), s.c_str(), o.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        m.problem = "cannot start " + program.string();
        return m;
    }
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    m.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    m.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(errors);
        std::string first;
        std::getline(in, first);
        m.problem = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ": " + first;
    }
    return m;
}

struct Host {
    const char* program;
    std::string (*scenario)(int objects);
    std::string (*workMissing)(const fs::path& state, int objects);
};

const Host kHosts[] = {{"archicad-host", archicadScenario, archicadWorkMissing},
                       {"allplan-host", allplanScenario, allplanWorkMissing}};
const int kSizes[] = {1000, 10000, 100000};

std::string thousands(int n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

int main() {
    const fs::path bin = fs::path(platform::executablePath()).parent_path();
    hostsim::WorkFolder work("hosts-bench-", false);
    std::vector<std::string> failures;
    std::printf("simulated hosts, a composition applied to every object (fastest of %d runs)\n", kRuns);
    std::printf("  %-14s %9s %8s %8s %9s\n", "host", "objects", "CPU s", "wall s", "peak MiB");
    for (const Host& host : kHosts) {
        double cpu[3] = {0, 0, 0}, peak[3] = {0, 0, 0};
        for (int s = 0; s < 3; ++s) {
            const int objects = kSizes[s];
            const fs::path scenario = work.path() / (std::string(host.program) + "-" + std::to_string(objects) + ".json");
            std::ofstream(scenario, std::ios::binary) << host.scenario(objects);
            Measure best;
            best.cpu = 1e300;
            for (int run = 0; run < kRuns; ++run) {
                const fs::path state = work.path() / "state.json";
                Measure m = runHost(bin / host.program, scenario, state, work.path() / "errors.txt");
                if (m.problem.empty()) m.problem = host.workMissing(state, objects);
                std::error_code ignored;
                fs::remove(state, ignored);
                if (!m.problem.empty()) {
                    failures.push_back(std::string(host.program) + ", " + thousands(objects) + " objects: " + m.problem);
                    best = m;
                    break;
                }
                peak[s] = std::max(peak[s], m.peakMiB);
                if (m.cpu < best.cpu) best = m;
            }
            cpu[s] = best.cpu;
            std::printf("  %-14s %9s %8.2f %8.2f %9.0f\n", host.program, thousands(objects).c_str(), best.cpu,
                        best.wall, peak[s]);
            std::fflush(stdout);
        }
        const double ratio = cpu[2] / (10 * cpu[1]);
        std::printf("  %s: 100,000 / (10 x 10,000) = %.2fx CPU (goal: at most %.0fx); 10,000 / (10 x 1,000) = %.2fx; "
                    "peak at 100,000: %.0f MiB (goal: at most %.0f MiB)\n",
                    host.program, ratio, kRatioGoal, cpu[1] / (10 * cpu[0]), peak[2], kPeakGoalMiB);
        if (!(ratio <= kRatioGoal))
            failures.push_back(std::string(host.program) + ": 100,000 objects took " + std::to_string(ratio) +
                               "x the time of 10 x 10,000");
        if (!(peak[2] <= kPeakGoalMiB))
            failures.push_back(std::string(host.program) + ": " + std::to_string(peak[2]) + " MiB at 100,000 objects");
    }
    for (const std::string& f : failures) std::printf("FAILED: %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}

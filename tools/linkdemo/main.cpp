// A browser-link session without a host program: the real launcher starts the stand-in
// browser, which replays a script of page messages; a small in-memory catalogue plays
// the host objects. Prints the dialogue, the log and the catalogue at the end.
//
//   linkdemo SCRIPT [LOG-FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/settings.h"
#include "lumiview/script.h"
#include "platform/os.h"

namespace fs = std::filesystem;

namespace {

class PrintSink final : public LogSink {
public:
    explicit PrintSink(FILE* out) : out_(out) {}
    void logInfo(const char* text, const char* file, int line) override {
        std::fprintf(out_, "[info] %s (%s:%d)\n", text, fs::path(file).filename().string().c_str(), line);
    }
    void logMessage(const char*) override {}
    void logLine(const char* text) override { std::fprintf(out_, "[line] %s\n", text); }

private:
    FILE* out_;
};

std::string text(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return "";
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// The catalogue: names of materials and compositions, as a host would keep its objects.
class CatalogueHandlers final : public HostHandlers {
public:
    std::map<std::string, std::string> objects;  // name -> kind

    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document& d) override {
        return store(d, "composition");
    }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document& d) override {
        std::string name = text(d["data"], "nazev");
        if (name.empty()) return FAIL;
        objects[name] = "composition (applied)";
        return END;
    }
    AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document& d, std::string&) override {
        return store(d, "material");
    }

private:
    AutomatonState store(rapidjson::Document& d, const char* kind) {
        std::string name = text(d["data"], "nazev");
        if (name.empty()) return FAIL;
        std::string action = d.HasMember("options") ? text(d["options"], "action") : "";
        if (objects.count(name) && action.empty()) return ASK;
        if (objects.count(name) && action == "createUniqueName") {
            int n = 1;
            while (objects.count(name + " [" + std::to_string(n) + "]")) ++n;
            name += " [" + std::to_string(n) + "]";
        }
        objects[name] = kind;
        return END;
    }
};

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return lumiview::scriptLines(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: linkdemo SCRIPT [LOG-FILE]\n");
        return 2;
    }
    FILE* log = argc > 2 ? std::fopen(argv[2], "w") : stdout;
    if (!log) return 2;

    // A temporary installation with the stand-in browser beside this program, and a pipe
    // folder of this run's own unless the caller named one.
    const fs::path here = fs::path(platform::executablePath()).parent_path();
    const fs::path install = platform::createPrivateFolder("vantrel-demo-");
    if (install.empty()) {
        std::fprintf(stderr, "linkdemo: cannot create a temporary folder\n");
        return 1;
    }
    if (platform::environmentVariable("VANTREL_PIPE_DIR").empty())
        platform::setEnvironmentVariable("VANTREL_PIPE_DIR", (install / "pipe").string());
    const char* browser = fs::exists(here / "lumiview.exe") ? "lumiview.exe" : "lumiview";
    fs::copy_file(here / browser, install / browser, fs::copy_options::overwrite_existing);
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", install.string());
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", fs::absolute(argv[1]).string());
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", (install / "transcript.txt").string());

    PrintSink sink(log);
    BindBrowserLinkHost({&sink, nullptr, nullptr, "ac-conf", 21});
    CatalogueHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    BindCommunicationAutomaton(&automaton);

    std::string line = FormatBrowserCommandLine({"archicad", 21, "rev1.77", "en", "0"});
    std::printf("Browser command line:\n  %s\n", line.c_str());
    int result = BrowserLauncher().run(line);

    // The messages as the browser sent them, so that each pairs with its reply.
    const std::vector<std::string> sent = lumiview::scriptMessages(readLines(argv[1]));
    std::vector<std::string> replies = readLines((install / "transcript.txt").string());
    std::printf("\nDialogue (%zu messages, launcher result %d):\n", sent.size(), result);
    for (size_t i = 0; i < sent.size(); ++i)
        std::printf("  page  > %s\n  reply < %s\n", sent[i].c_str(),
                    i < replies.size() ? (replies[i].empty() ? "(empty message)" : replies[i].c_str())
                                       : "(none)");
    std::printf("\nHost objects:\n");
    for (const auto& [name, kind] : handlers.objects) {
        // Padded by characters, not bytes, so that names outside ASCII line up too.
        size_t characters = 0;
        for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
        std::printf("  %s%s %s\n", name.c_str(), std::string(characters < 28 ? 28 - characters : 0, ' ').c_str(),
                    kind.c_str());
    }

    BindCommunicationAutomaton(nullptr);
    BindBrowserLinkHost({});
    if (log != stdout) std::fclose(log);
    std::error_code ignored;
    fs::remove_all(install, ignored);
    return result;
}

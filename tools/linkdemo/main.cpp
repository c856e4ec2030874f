// A browser-link session without a host program: the real launcher starts the stand-in
// browser, which replays a script of page messages; a small in-memory catalogue plays
// the host objects. Prints the dialogue, one line a message with its reply, and the
// catalogue at the end; the log goes to LOG-FILE (else after the dialogue), the whole
// messages and replies to TRANSCRIPT.
//
//   linkdemo SCRIPT [LOG-FILE [TRANSCRIPT]]
//
// Exit code 0, 1 when the script cannot be read, a file cannot be written or the browser
// was not started (each told on stderr), 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "account.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "browserlink/host.h"
#include "browserlink/settings.h"
#include "lumiview/readfile.h"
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

std::vector<std::string> readLines(const fs::path& path) {
    std::string text, why;
    return lumiview::readFile(path, text, why) ? lumiview::scriptLines(text) : std::vector<std::string>();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: linkdemo SCRIPT [LOG-FILE [TRANSCRIPT]]\n");
        return 2;
    }
    std::string script, why;
    if (!lumiview::readFile(argv[1], script, why)) {
        std::fprintf(stderr, "linkdemo: cannot read the script %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    FILE* log = argc > 2 ? std::fopen(argv[2], "w") : stdout;
    if (!log) {
        std::fprintf(stderr, "linkdemo: cannot write the log %s\n", argv[2]);
        return 1;
    }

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
    std::error_code copied;
    fs::copy_file(here / browser, install / browser, fs::copy_options::overwrite_existing, copied);
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", install.string());
    platform::setEnvironmentVariable("LUMIVIEW_SCRIPT", fs::absolute(argv[1]).string());
    platform::setEnvironmentVariable("LUMIVIEW_TRANSCRIPT", (install / "transcript.txt").string());
    platform::setEnvironmentVariable("LUMIVIEW_ARGS_FILE", (install / "arguments.txt").string());

    PrintSink sink(log);
    BindBrowserLinkHost({&sink, nullptr, nullptr, "ac-conf", 21});
    CatalogueHandlers handlers;
    CommunicationAutomaton automaton(handlers);
    BindCommunicationAutomaton(&automaton);

    const std::string line = FormatBrowserCommandLine({"archicad", 21, "rev1.77", "en", "0"});
    const int result = BrowserLauncher().run(line);

    // The messages as the browser sent them, so that each pairs with its reply.
    const std::vector<std::string> sent = lumiview::scriptMessages(lumiview::scriptLines(script));
    const std::vector<std::string> replies = readLines(install / "transcript.txt");
    // The library page as the browser got it on its command line, as the hosts' accounts show it.
    std::printf("  %s:\n", account::libraryPage(readLines(install / "arguments.txt")).c_str());
    std::printf("  Dialogue (%zu messages, launcher result %d):\n", sent.size(), result);
    for (const std::string& pair : account::dialogueLines(sent, replies, "  ")) std::printf("%s\n", pair.c_str());
    std::printf("  Host objects (the demo's catalogue):\n");
    for (const auto& [name, kind] : handlers.objects) {
        // Padded by characters, not bytes, so that names outside ASCII line up too.
        const std::string shown = account::shown(name, 40);
        const size_t characters = account::characters(shown);
        std::printf("    %s%s %s\n", shown.c_str(), std::string(characters < 28 ? 28 - characters : 0, ' ').c_str(),
                    kind.c_str());
    }

    BindCommunicationAutomaton(nullptr);
    BindBrowserLinkHost({});
    int status = result == 0 ? 0 : 1;
    if (result != 0) std::fprintf(stderr, "linkdemo: the browser was not started (the log tells why)\n");
    if (log != stdout && std::fclose(log) != 0) {
        std::fprintf(stderr, "linkdemo: cannot write the log %s\n", argv[2]);
        status = 1;
    }
    if (argc > 2) std::printf("  The log: %s\n", argv[2]);
    if (argc > 3) {
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << "The browser's command line:\n" << line << "\n\n";
        account::writeTranscript(out, "the dialogue", sent, replies);
        out.close();
        if (!out) {
            std::fprintf(stderr, "linkdemo: cannot write the transcript %s\n", argv[3]);
            status = 1;
        } else {
            std::printf("  The whole command line, page messages and replies: %s\n", argv[3]);
        }
    }
    std::error_code ignored;
    fs::remove_all(install, ignored);
    return status;
}

// The main job's account of a simulated host run, as a designer would tell it: each
// library command with its page messages and replies in one line each, then what the host
// holds afterwards; the whole messages and replies go to the transcript file.
//
//   session SCENARIO STATE [TRANSCRIPT]
//
// The host is told by the state: "commands" (ArchiCAD) or "events" (Allplan). Exit code 0,
// 1 when a file cannot be read or written or is no JSON object, 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "account.h"
#include "browserlink/jsonnumbers.h"
#include "lumiview/readfile.h"

namespace {

// The file as a JSON object, parsed without recursion; false with the reason on stderr.
bool read(const char* what, const char* path, rapidjson::Document& document) {
    std::string text, why;
    if (!lumiview::readFile(path, text, why)) {
        std::fprintf(stderr, "session: cannot read the %s %s: %s\n", what, path, why.c_str());
        return false;
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        std::fprintf(stderr, "session: the %s %s is no JSON at byte %zu: %s\n", what, path, document.GetErrorOffset(),
                     rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    if (!document.IsObject()) {
        std::fprintf(stderr, "session: the %s %s is no JSON object\n", what, path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: session SCENARIO STATE [TRANSCRIPT]\n");
        return 2;
    }
    rapidjson::Document scenario, state;
    if (!read("scenario", argv[1], scenario) || !read("state", argv[2], state)) return 1;
    std::ostringstream transcript;
    if (JsonMember(state, "commands") != nullptr)
        account::archicadSession(std::cout, transcript, scenario, state);
    else
        account::allplanSession(std::cout, transcript, scenario, state);
    std::cout << "  The whole host state: " << argv[2] << "\n";
    if (argc == 4) {
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << transcript.str();
        out.close();
        if (!out) {
            std::fprintf(stderr, "session: cannot write the transcript %s\n", argv[3]);
            return 1;
        }
        std::cout << "  The whole page messages and replies: " << argv[3] << "\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

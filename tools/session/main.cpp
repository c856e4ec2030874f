// The main job's view of a simulated host run, as a designer would tell it: the dialogue
// of each library command (page message, reply) and what the host holds afterwards.
//
//   session SCENARIO STATE
//
// The host is told by the state: "commands" (ArchiCAD) or "events" (Allplan).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "lumiview/script.h"

namespace {

using rapidjson::Value;

const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const Value& list(const Value& object, const char* name) {
    static const Value empty(rapidjson::kArrayType);
    const Value* v = member(object, name);
    return v != nullptr && v->IsArray() ? *v : empty;
}

std::string text(const Value& object, const char* name) {
    const Value* v = member(object, name);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "";
}

int integer(const Value& object, const char* name) {
    const Value* v = member(object, name);
    return v != nullptr && v->IsInt() ? v->GetInt() : 0;
}

std::vector<std::string> strings(const Value& array) {
    std::vector<std::string> out;
    for (const Value& v : array.GetArray())
        if (v.IsString()) out.emplace_back(v.GetString(), v.GetStringLength());
    return out;
}

bool read(const char* path, rapidjson::Document& document) {
    std::ifstream in(path, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    document.Parse(json.c_str(), json.size());
    if (!in || document.HasParseError() || !document.IsObject()) {
        std::fprintf(stderr, "session: %s is no JSON object\n", path);
        return false;
    }
    return true;
}

// The page's messages and the replies the browser got, one pair a message.
void printDialogue(const Value& script, const Value& replies) {
    const std::vector<std::string> sent = lumiview::scriptMessages(strings(script));
    const std::vector<std::string> got = strings(replies);
    if (sent.empty()) std::printf("      (the page sent nothing)\n");
    for (size_t i = 0; i < sent.size(); ++i) {
        std::printf("      page  > %s\n", sent[i].c_str());
        std::printf("      reply < %s\n",
                    i < got.size() ? (got[i].empty() ? "(empty message)" : got[i].c_str()) : "(none: the dialogue ended)");
    }
}

void printList(const char* title, const std::vector<std::string>& items) {
    std::printf("    %s:%s\n", title, items.empty() ? " none" : "");
    for (const std::string& item : items) std::printf("      %s\n", item.c_str());
}

// ---- ArchiCAD --------------------------------------------------------------------------

const char* const kAttributeKinds[][2] = {
    {"pens", "pen"}, {"fills", "fill"}, {"surfaces", "surface"},
    {"buildingMaterials", "building material"}, {"composites", "composite"},
};

void archicad(const Value& scenario, const Value& state) {
    std::printf("  ArchiCAD %d, add-on %s\n", integer(*member(state, "host"), "version"),
                text(*member(state, "addOn"), "path").c_str());
    if (const Value* addOn = member(state, "addOn"); addOn != nullptr && member(*addOn, "error") != nullptr)
        std::printf("  the add-on did not run: %s\n", text(*addOn, "error").c_str());
    const Value& commands = list(state, "commands");
    rapidjson::SizeType next = 0;
    int number = 0;
    for (const Value& step : list(scenario, "steps").GetArray()) {
        ++number;
        if (member(step, "menu") == nullptr) {
            if (member(step, "select") != nullptr)
                std::printf("  %d. the designer selects %u element(s)\n", number, list(step, "select").Size());
            else if (member(step, "deleteElement") != nullptr)
                std::printf("  %d. the designer deletes %s\n", number, text(step, "deleteElement").c_str());
            continue;
        }
        if (next >= commands.Size()) break;
        const Value& c = commands[next++];
        std::printf("  %d. menu %d, item %d: %s, result %d\n", number, integer(c, "menu"), integer(c, "item"),
                    member(c, "handled") != nullptr && c["handled"].GetBool() ? "handled" : "no handler",
                    integer(c, "result"));
        if (member(step, "page") != nullptr) {
            std::printf("     the library page in the browser%s:\n",
                        list(c, "arguments").Empty() ? " (the browser did not start)" : "");
            printDialogue(list(step, "page"), list(c, "replies"));
        }
    }

    std::printf("  Afterwards the host holds:\n");
    const Value* attributes = member(state, "attributes");
    const Value* given = member(scenario, "model");
    given = given != nullptr ? member(*given, "attributes") : nullptr;
    std::vector<std::string> made;
    for (const auto& kind : kAttributeKinds) {
        // Without pens in the scenario the project starts with 255 of them.
        rapidjson::SizeType before = given != nullptr && member(*given, kind[0]) != nullptr
                                         ? list(*given, kind[0]).Size()
                                         : (std::string(kind[0]) == "pens" ? 255 : 0);
        if (attributes == nullptr) break;
        for (const Value& a : list(*attributes, kind[0]).GetArray())
            if (integer(a, "index") > static_cast<int>(before))
                made.push_back(std::string(kind[1]) + " " + std::to_string(integer(a, "index")) + " \"" +
                               text(a, "name") + "\"");
    }
    printList("attributes made", made);
    std::vector<std::string> changed;
    for (const Value& e : list(state, "elements").GetArray())
        if (integer(e, "changes") > 0)
            changed.push_back(text(e, "guid") + " (" + std::to_string(integer(e, "changes")) + " change(s))");
    printList("elements changed", changed);
    std::vector<std::string> undo;
    for (const Value& u : list(state, "undoSteps").GetArray())
        undo.push_back("\"" + text(u, "name") + "\", result " + std::to_string(integer(u, "result")));
    printList("undo steps", undo);
    printList("pages opened in the system browser", strings(list(state, "shellOpens")));
    if (const Value* memory = member(state, "memory"))
        std::printf("    host memory left allocated: %d handle(s), %d pointer(s)\n", integer(*memory, "liveHandles"),
                    integer(*memory, "livePointers"));
}

// ---- Allplan ---------------------------------------------------------------------------

void changedObjects(const Value& objects, std::vector<std::string>& out) {
    for (const Value& o : objects.GetArray()) {
        if (integer(o, "writes") > 0 || integer(o, "updates") > 0)
            out.push_back(text(o, "class") + " " + std::to_string(integer(o, "id")) + " (written " +
                          std::to_string(integer(o, "writes")) + ", updated " +
                          std::to_string(integer(o, "updates")) + ")");
        changedObjects(list(o, "layers"), out);
        changedObjects(list(o, "owned"), out);
    }
}

void allplan(const Value& scenario, const Value& state) {
    std::printf("  Allplan 2020\n");
    const Value& events = list(state, "events");
    rapidjson::SizeType next = 0;
    int number = 0;
    for (const Value& step : list(scenario, "steps").GetArray()) {
        ++number;
        if (member(step, "event") == nullptr) {
            if (member(step, "select") != nullptr)
                std::printf("  %d. the designer selects %u object(s)\n", number, list(step, "select").Size());
            else if (member(step, "cancel") != nullptr)
                std::printf("  %d. the designer cancels the input function\n", number);
            else if (member(step, "filter") != nullptr)
                std::printf("  %d. a window message passes the plug-in's filter\n", number);
            else if (member(step, "fail") != nullptr)
                std::printf("  %d. from now on these host operations fail: %u\n", number, list(step, "fail").Size());
            continue;
        }
        if (next >= events.Size()) break;
        const Value& e = events[next++];
        std::printf("  %d. menu event %d\n", number, integer(e, "id"));
        if (member(step, "browser") != nullptr) {
            std::printf("     the library page in the browser%s:\n",
                        member(e, "browserRan") != nullptr && e["browserRan"].GetBool() ? ""
                                                                                         : " (the browser did not start)");
            printDialogue(list(step, "browser"), list(e, "replies"));
        }
    }

    std::printf("  Afterwards the host holds:\n");
    std::vector<std::string> favourites;
    for (const Value& f : list(state, "favorites").GetArray())
        favourites.push_back(text(f, "name") + " (" + std::to_string(integer(f, "size")) + " bytes)");
    printList("favourites in the folder", favourites);
    std::vector<std::string> changed;
    if (const Value* model = member(state, "model")) changedObjects(list(*model, "objects"), changed);
    printList("objects changed", changed);
    if (const Value* db = member(state, "database"))
        std::printf("    database: %d transaction(s), %d commit(s), %d abort(s)\n", integer(*db, "transactionsStarted"),
                    integer(*db, "commits"), integer(*db, "aborts"));
    std::vector<std::string> boxes;
    for (const Value& b : list(state, "messageBoxes").GetArray()) boxes.push_back("\"" + text(b, "text") + "\"");
    printList("message boxes", boxes);
    printList("input functions", strings(list(state, "inputFunctions")));
    printList("pages opened in the system browser", strings(list(state, "shellOpens")));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: session SCENARIO STATE\n");
        return 2;
    }
    rapidjson::Document scenario, state;
    if (!read(argv[1], scenario) || !read(argv[2], state)) return 1;
    if (member(state, "commands") != nullptr)
        archicad(scenario, state);
    else
        allplan(scenario, state);
    return 0;
}

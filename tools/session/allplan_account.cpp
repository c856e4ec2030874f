// The account of a simulated Allplan host's run.
#include <map>
#include <utility>

#include "account.h"
#include "browserlink/jsonnumbers.h"
#include "lumiview/script.h"

namespace account {

namespace {

using rapidjson::Value;

// The members of a model object that say nothing of its content.
const std::vector<std::string> kBookkeeping = {"writes", "updates", "active", "owned", "layers"};

std::string className(const std::string& cls) {
    static const char* const kNames[][2] = {
        {"CNOI_ArchWall", "wall"},          {"CNOI_ArchWallLayer", "wall layer"},
        {"CNOI_ArchRoom", "room"},          {"CNOI_ArchRoofSlab", "roof slab"},
        {"CNOI_ArchCeilingSurface", "ceiling surface"}, {"CNOI_ArchFloorSurface", "floor surface"},
        {"CNOI_ArchVerticalSurface", "vertical surface"}};
    for (const auto& n : kNames)
        if (cls == n[0]) return n[1];
    return shown(cls, 40);
}

// The same content: every member but the bookkeeping alike, and the wall layers too.
bool sameContent(const Value& a, const Value& b) {
    if (!sameMembers(a, b, kBookkeeping)) return false;
    const Value &la = listOf(a, "layers"), &lb = listOf(b, "layers");
    if (la.Size() != lb.Size()) return false;
    for (rapidjson::SizeType i = 0; i < la.Size(); ++i)
        if (!sameMembers(la[i], lb[i], kBookkeeping)) return false;
    return true;
}

// Every model object of a model, with the object that owns it (nullptr at the top), walked
// without recursion; wall layers are left to their wall.
std::vector<std::pair<const Value*, const Value*>> objectsOf(const Value& model) {
    std::vector<std::pair<const Value*, const Value*>> found, todo;
    const Value& top = listOf(model, "objects");
    for (rapidjson::SizeType i = top.Size(); i-- > 0;) todo.emplace_back(&top[i], nullptr);
    while (!todo.empty()) {
        const auto [object, owner] = todo.back();
        todo.pop_back();
        found.emplace_back(object, owner);
        const Value& owned = listOf(*object, "owned");
        for (rapidjson::SizeType i = owned.Size(); i-- > 0;) todo.emplace_back(&owned[i], object);
    }
    return found;
}

// The value of free attribute number in a set, or nullptr.
const Value* attribute(const Value& set, long long number) {
    for (const Value& a : listOf(set, "attributes").GetArray())
        if (integerOf(a, "number") == number) return JsonMember(a, "value");
    return nullptr;
}

std::string quotedText(const Value* v) {
    return v != nullptr && v->IsString() ? "\"" + shown(v->GetString(), 40) + "\"" : "(no material)";
}

// The composition a roof slab's or surface's free attributes name (1311), as "; composition "X"".
std::string compositionOf(const Value& object) {
    for (const Value& set : listOf(object, "freeAttributes").GetArray())
        if (const Value* name = attribute(set, 1311); name != nullptr && name->IsString())
            return "; composition \"" + shown(name->GetString(), 40) + "\"";
    return "";
}

// Up to three items, then how many more.
std::string firstItems(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < 3; ++i) out += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > 3) out += ", and " + std::to_string(items.size() - 3) + " more";
    return out;
}

std::string carried(const Value& o) {
    const std::string cls = textOf(o, "class");
    if (cls == "CNOI_ArchWall") {
        std::vector<std::string> layers;
        for (const Value& l : listOf(o, "layers").GetArray()) {
            const Value* architecture = JsonMember(l, "architecture");
            layers.push_back(quotedText(architecture != nullptr ? JsonMember(*architecture, "material") : nullptr) +
                             " " + number(numberOf(l, "depth")) + " mm");
        }
        return counted(layers.size(), "layer", "layers") + (layers.empty() ? "" : ": " + firstItems(layers));
    }
    if (cls == "CNOI_ArchRoofSlab") {
        const Value* architecture = JsonMember(o, "architecture");
        return quotedText(architecture != nullptr ? JsonMember(*architecture, "material") : nullptr) + " " +
               number(numberOf(o, "thickness")) + " mm" + compositionOf(o);
    }
    if (cls == "CNOI_ArchCeilingSurface" || cls == "CNOI_ArchFloorSurface" || cls == "CNOI_ArchVerticalSurface") {
        const Value* sets = JsonMember(o, "freeAttributes");
        if (sets == nullptr || !sets->IsArray()) return "no free attributes";
        std::vector<std::string> layers;
        for (const Value& set : sets->GetArray()) {
            const Value* thickness = attribute(set, 211);
            layers.push_back(quotedText(attribute(set, 508)) + " " +
                             (thickness != nullptr && thickness->IsNumber() ? number(thickness->GetDouble()) : "?") +
                             " mm");
        }
        return counted(layers.size(), "layer", "layers") + (layers.empty() ? "" : ": " + firstItems(layers)) +
               compositionOf(o);
    }
    return "its styles changed";
}

std::string modelStep(const Value& step) {
    if (JsonMember(step, "select") != nullptr) {
        std::vector<std::string> ids;
        for (const Value& id : listOf(step, "select").GetArray()) ids.push_back(id.IsUint() ? std::to_string(id.GetUint()) : "?");
        return "the designer selects " + counted(ids.size(), "object", "objects") + (ids.empty() ? "" : ": " + firstItems(ids));
    }
    if (JsonMember(step, "cancel") != nullptr) return "the designer cancels the input function";
    if (const Value* filter = JsonMember(step, "filter"))
        return "a window message passes the plug-in's filter (the application gives " +
               std::to_string(integerOf(*filter, "result")) + (flagOf(*filter, "throw") ? ", or throws)" : ")");
    if (JsonMember(step, "fail") != nullptr)
        return "from now on " + counted(listOf(step, "fail").Size(), "host operation fails", "host operations fail");
    return "a step the account does not know";
}

}  // namespace

std::vector<std::string> allplanObjectsChanged(const Value& state) {
    std::map<long long, const Value*> before;
    if (const Value* initial = JsonMember(state, "initialModel"))
        for (const auto& [object, owner] : objectsOf(*initial)) before[integerOf(*object, "id")] = object;
    std::vector<std::string> lines;
    const Value* model = JsonMember(state, "model");
    if (model == nullptr) return lines;
    std::map<long long, const Value*> after;
    for (const auto& [object, owner] : objectsOf(*model)) after[integerOf(*object, "id")] = object;
    for (const auto& [id, object] : before)
        if (after.count(id) == 0) lines.push_back(className(textOf(*object, "class")) + " " + std::to_string(id) + ": removed");
    for (const auto& [object, owner] : objectsOf(*model)) {
        const long long id = integerOf(*object, "id");
        const auto earlier = before.find(id);
        if (earlier != before.end() && sameContent(*earlier->second, *object)) continue;
        std::string line = className(textOf(*object, "class")) + " " + std::to_string(id);
        if (earlier == before.end())
            line += owner != nullptr ? " (new, of " + className(textOf(*owner, "class")) + " " +
                                           std::to_string(integerOf(*owner, "id")) + ")"
                                     : " (new)";
        lines.push_back(line + ": " + carried(*object));
    }
    return lines;
}

void allplanSession(std::ostream& out, std::ostream& transcript, const Value& scenario, const Value& state) {
    out << "  Allplan 2020, plug-in Vantrel\n";
    const Value& events = listOf(state, "events");
    rapidjson::SizeType next = 0;
    int number = 0;
    for (const Value& step : listOf(scenario, "steps").GetArray()) {
        ++number;
        if (JsonMember(step, "event") == nullptr) {
            out << "  " << number << ". " << modelStep(step) << "\n";
            continue;
        }
        if (next >= events.Size()) {
            out << "  " << number << ". menu event " << integerOf(step, "event") << ": not run\n";
            continue;
        }
        const Value& e = events[next++];
        const long long id = integerOf(e, "id");
        std::string what;
        if (id >= 34000 && id <= 34099) what = " (the library of group " + std::to_string(id - 34000) + ")";
        else if (id >= 34101 && id <= 34107) what = " (web-tool page " + std::to_string(id - 34100) + ")";
        else what = " (no action: a message box)";
        out << "  " << number << ". menu event " << id << what << "\n";
        if (JsonMember(step, "browser") == nullptr) continue;
        const std::vector<std::string> sent = lumiview::scriptMessages(stringsOf(listOf(step, "browser")));
        const std::vector<std::string> replies = stringsOf(listOf(e, "replies"));
        out << "     " << libraryPage(stringsOf(listOf(e, "arguments"))) << ":\n";
        for (const std::string& line : dialogueLines(sent, replies, "       ")) out << line << "\n";
        writeTranscript(transcript, "step " + std::to_string(number) + ": menu event " + std::to_string(id), sent,
                        replies);
    }

    out << "  Afterwards the host holds:\n";
    std::vector<std::string> favourites;
    for (const Value& f : listOf(state, "favorites").GetArray())
        favourites.push_back(shown(textOf(f, "name"), 60) + " (" + std::to_string(integerOf(f, "size")) + " bytes)");
    printList(out, "favourites in the folder", favourites, "    ", 0);
    printList(out, "objects changed", allplanObjectsChanged(state), "    ", 0);
    if (const Value* db = JsonMember(state, "database"))
        out << "    database: " << counted(integerOf(*db, "transactionsStarted"), "transaction", "transactions") << ", "
            << counted(integerOf(*db, "commits"), "commit", "commits") << ", "
            << counted(integerOf(*db, "aborts"), "abort", "aborts") << "\n";
    std::vector<std::string> boxes;
    for (const Value& b : listOf(state, "messageBoxes").GetArray()) boxes.push_back("\"" + shown(textOf(b, "text"), 80) + "\"");
    printList(out, "message boxes", boxes, "    ");
    std::vector<std::string> dialogs;
    for (const Value& d : listOf(state, "errorDialogs").GetArray()) dialogs.push_back("\"" + shown(textOf(d, "report"), 80) + "\"");
    if (!dialogs.empty()) printList(out, "error dialogs", dialogs, "    ");
    printList(out, "input functions", stringsOf(listOf(state, "inputFunctions")), "    ");
    std::vector<std::string> pages;
    for (const std::string& page : stringsOf(listOf(state, "shellOpens"))) pages.push_back(shown(page, 90));
    printList(out, "pages opened in the system browser", pages, "    ");
    const long long live = integerOf(state, "liveObjects");
    if (JsonMember(state, "modelObjects") != nullptr) {
        const long long held = integerOf(state, "modelObjects");
        out << "    host objects after the unload: " << held << " held by the model, " << live - held
            << " left allocated by the plug-in\n";
    } else {
        out << "    host objects alive after the unload: " << live << "\n";
    }
}

}  // namespace account

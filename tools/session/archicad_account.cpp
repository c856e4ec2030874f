// The account of a simulated ArchiCAD host's run.
#include <set>

#include "account.h"
#include "browserlink/jsonnumbers.h"
#include "lumiview/script.h"

namespace account {

namespace {

using rapidjson::Value;

const char* const kAttributeKinds[][2] = {
    {"pens", "pen"}, {"fills", "fill"}, {"surfaces", "surface"},
    {"buildingMaterials", "building material"}, {"composites", "composite"},
};

// The element types by their numbers in the state.
const char* typeName(long long type) {
    static const struct {
        long long number;
        const char* name;
    } kTypes[] = {{1, "wall"},  {2, "column"}, {3, "beam"},   {4, "window"},   {5, "door"},
                  {6, "object"}, {7, "lamp"},  {8, "slab"},   {9, "roof"},     {10, "mesh"},
                  {16, "label"}, {17, "zone"}, {29, "section element"}, {30, "drawing"}, {43, "shell"}};
    for (const auto& t : kTypes)
        if (t.number == type) return t.name;
    return "element";
}

// The name of the attribute of a kind at an index, as the state lists it.
std::string attributeName(const Value& state, const char* kind, long long index) {
    const Value* attributes = JsonMember(state, "attributes");
    if (attributes != nullptr)
        for (const Value& a : listOf(*attributes, kind).GetArray())
            if (integerOf(a, "index") == index) return "\"" + shown(textOf(a, "name"), 48) + "\"";
    return std::to_string(index);
}

// What an element carries: its composite or building material.
std::string carried(const Value& state, const Value& e) {
    const std::string structure = textOf(e, "structure");
    if (structure == "composite") return "composite " + attributeName(state, "composites", integerOf(e, "composite"));
    if (structure == "basic")
        return "building material " + attributeName(state, "buildingMaterials", integerOf(e, "buildingMaterial"));
    if (structure == "profile") return "a profile";
    return "";
}

// The text of a menu's item n as the add-on registered it ("Fire resistance"), or "": the
// texts are the menu's title, perhaps a submenu's, then the items ("text^...").
std::string menuItemText(const Value& state, long long menu, long long item) {
    for (const Value& m : listOf(state, "menus").GetArray()) {
        if (integerOf(m, "id") != menu) continue;
        long long n = 0;
        for (const std::string& t : stringsOf(listOf(m, "texts"))) {
            const size_t mark = t.find('^');
            if (mark != std::string::npos && ++n == item) return t.substr(0, mark);
        }
    }
    return "";
}

std::string modelStep(const Value& step) {
    if (JsonMember(step, "select") != nullptr)
        return "the designer selects " + counted(listOf(step, "select").Size(), "element", "elements");
    if (JsonMember(step, "deleteElement") != nullptr)
        return "the designer deletes " + shortGuid(textOf(step, "deleteElement"));
    if (JsonMember(step, "writeFile") != nullptr) return "the file " + shown(textOf(step, "writeFile"), 60) + " is written";
    if (JsonMember(step, "fail") != nullptr)
        return "from now on " + counted(listOf(step, "fail").Size(), "host call fails", "host calls fail");
    return "a step the account does not know";
}

}  // namespace

std::vector<std::string> archicadElementsChanged(const Value& state) {
    std::set<std::string> ifcWritten;
    for (const Value& u : listOf(state, "undoSteps").GetArray())
        for (const std::string& guid : stringsOf(listOf(u, "ifcWritten"))) ifcWritten.insert(guid);
    std::vector<std::string> lines;
    for (const Value& e : listOf(state, "elements").GetArray()) {
        const std::string guid = textOf(e, "guid");
        const bool changed = integerOf(e, "changes") > 0, ifc = ifcWritten.count(guid) > 0;
        if (!changed && !ifc) continue;
        const std::string carries = carried(state, e);
        std::string line = std::string(typeName(integerOf(e, "type"))) + " " + shortGuid(guid) + ": ";
        if (changed)
            line += (carries.empty() ? "changed" : carries) + (ifc ? ", IFC data written" : "");
        else
            line += "IFC data written" + (carries.empty() ? "" : ", " + carries + " as before");
        lines.push_back(line);
    }
    return lines;
}

void archicadSession(std::ostream& out, std::ostream& transcript, const Value& scenario, const Value& state) {
    const Value* host = JsonMember(state, "host");
    const Value* addOn = JsonMember(state, "addOn");
    const std::string addOnPath = addOn != nullptr ? textOf(*addOn, "path") : "";
    out << "  ArchiCAD " << (host != nullptr ? integerOf(*host, "version") : 0) << ", add-on "
        << shown(addOnPath.substr(addOnPath.find_last_of("/\\") + 1), 60) << "\n";
    if (addOn != nullptr && JsonMember(*addOn, "error") != nullptr)
        out << "  the add-on did not run: " << shown(textOf(*addOn, "error"), 90) << "\n";
    else if (addOn != nullptr && JsonMember(*addOn, "checkEnvironment") != nullptr && integerOf(*addOn, "checkEnvironment") == 0)
        out << "  the add-on's CheckEnvironment asked not to be registered: no menu, and no step ran\n";
    const Value& commands = listOf(state, "commands");
    rapidjson::SizeType next = 0;
    int number = 0;
    for (const Value& step : listOf(scenario, "steps").GetArray()) {
        ++number;
        if (JsonMember(step, "menu") == nullptr) {
            out << "  " << number << ". " << modelStep(step) << "\n";
            continue;
        }
        if (next >= commands.Size()) {
            out << "  " << number << ". menu " << integerOf(step, "menu") << ": not run\n";
            continue;
        }
        const Value& c = commands[next++];
        const long long menu = integerOf(c, "menu"), item = integerOf(c, "item");
        const std::string text = JsonMember(step, "handlerOf") != nullptr ? std::string("the Developer menu")
                                                                          : menuItemText(state, menu, item);
        out << "  " << number << ". menu " << menu << ", item " << item
            << (text.empty() ? "" : " (" + shown(text, 40) + ")") << ": "
            << (flagOf(c, "handled") ? "handled" : "no handler") << ", result " << integerOf(c, "result") << "\n";
        if (JsonMember(step, "page") == nullptr) continue;
        const std::vector<std::string> sent = lumiview::scriptMessages(stringsOf(listOf(step, "page")));
        const std::vector<std::string> replies = stringsOf(listOf(c, "replies"));
        out << "     " << libraryPage(stringsOf(listOf(c, "arguments"))) << ":\n";
        for (const std::string& line : dialogueLines(sent, replies, "       ")) out << line << "\n";
        writeTranscript(transcript, "step " + std::to_string(number) + ": menu " + std::to_string(menu) + ", item " +
                                        std::to_string(item),
                        sent, replies);
    }

    out << "  Afterwards the host holds:\n";
    const Value* attributes = JsonMember(state, "attributes");
    const Value* given = JsonMember(scenario, "model");
    given = given != nullptr ? JsonMember(*given, "attributes") : nullptr;
    std::vector<std::string> made;
    for (const auto& kind : kAttributeKinds) {
        // Without pens in the scenario the project starts with 255 of them.
        const long long before = given != nullptr && JsonMember(*given, kind[0]) != nullptr
                                     ? listOf(*given, kind[0]).Size()
                                     : (std::string(kind[0]) == "pens" ? 255 : 0);
        if (attributes == nullptr) break;
        for (const Value& a : listOf(*attributes, kind[0]).GetArray())
            if (integerOf(a, "index") > before)
                made.push_back(std::string(kind[1]) + " " + std::to_string(integerOf(a, "index")) + " \"" +
                               shown(textOf(a, "name"), 48) + "\"");
    }
    printList(out, "attributes made", made, "    ");
    printList(out, "elements changed", archicadElementsChanged(state), "    ", 0);
    std::vector<std::string> undo;
    for (const Value& u : listOf(state, "undoSteps").GetArray())
        undo.push_back("\"" + shown(textOf(u, "name"), 40) + "\" (result " + std::to_string(integerOf(u, "result")) +
                       "): " + std::to_string(listOf(u, "changed").Size()) + " changed, IFC data on " +
                       std::to_string(listOf(u, "ifcWritten").Size()));
    printList(out, "undo steps", undo, "    ", 0);
    std::vector<std::string> alerts;
    for (const Value& a : listOf(state, "alerts").GetArray()) {
        std::string shownText;
        for (const char* part : {"title", "largeText", "smallText"})
            if (!textOf(a, part).empty()) shownText += (shownText.empty() ? "\"" : " \"") + shown(textOf(a, part), 40) + "\"";
        const long long answer = integerOf(a, "answer");
        const std::vector<std::string> buttons = stringsOf(listOf(a, "buttons"));
        if (answer >= 1 && static_cast<size_t>(answer) <= buttons.size())
            shownText += ", answered \"" + shown(buttons[static_cast<size_t>(answer) - 1], 20) + "\"";
        alerts.push_back(shownText);
    }
    printList(out, "message boxes", alerts, "    ");
    std::vector<std::string> pages;
    for (const std::string& page : stringsOf(listOf(state, "shellOpens"))) pages.push_back(shown(page, 90));
    printList(out, "pages opened in the system browser", pages, "    ");
    if (const Value* memory = JsonMember(state, "memory"))
        out << "    host memory left allocated: " << counted(integerOf(*memory, "liveHandles"), "handle", "handles")
            << ", " << counted(integerOf(*memory, "livePointers"), "pointer", "pointers") << "\n";
}

}  // namespace account

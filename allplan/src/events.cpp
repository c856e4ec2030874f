#include "events.h"

#include <sstream>

#include "browserlink/browserlauncher.h"
#include "browserlink/configuration.h"

EventAction eventAction(int eventId) {
    const int offset = eventId - kFirstLibraryEvent;
    if (offset >= 0 && offset <= 99) return {EventKind::Library, eventId % 100};
    if (offset >= 101 && offset <= 107) return {EventKind::WebTool, offset - 100};
    return {EventKind::NoAction, 0};
}

std::string IntToString(int number) {
    std::ostringstream out;
    out << number;
    return out.str();
}

std::string LibraryCommandLine(int libraryGroup) {
    const std::string group = IntToString(libraryGroup % 100);
    const std::string language = GetLanguage();
    return FormatBrowserCommandLine(BrowserCommandLine{"allplan", 2020, "rev1.51", language, group});
}

#include "events.h"

#include <locale>
#include <sstream>

#include "browserlink/browserlauncher.h"
#include "browserlink/configuration.h"

EventAction eventAction(int eventId) {
    // The id is compared as it comes: any 32-bit id is valid input.
    if (eventId >= kFirstLibraryEvent && eventId <= kFirstLibraryEvent + 99)
        return {EventKind::Library, eventId % 100};
    if (eventId >= kFirstLibraryEvent + 101 && eventId <= kFirstLibraryEvent + 107)
        return {EventKind::WebTool, eventId - kFirstLibraryEvent - 100};
    return {EventKind::NoAction, 0};
}

std::string IntToString(int number) {
    std::ostringstream out;
    out.imbue(std::locale::classic());  // no grouping, whatever the host's locale
    out << number;
    return out.str();
}

std::string LibraryCommandLine(int libraryGroup) {
    const std::string group = IntToString(libraryGroup % 100);
    const std::string language = GetLanguage();
    return FormatBrowserCommandLine(BrowserCommandLine{"allplan", 2020, "rev1.51", language, group});
}

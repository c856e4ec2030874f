// The input object's menu events and the library browser's command line.
#pragma once

#include <string>

enum class EventKind { Library, WebTool, NoAction };

struct EventAction {
    EventKind kind;
    int number;  // the library group (0 to 99) or the web-tool page (1 to 7)
};

constexpr int kFirstLibraryEvent = 34000;

// 34000 to 34099: library group id - 34000; 34101 to 34107: web-tool page 1 to 7;
// every other id (34100 among them): no action.
EventAction eventAction(int eventId);

// The number as decimal text (a minus sign for negative numbers, no grouping).
std::string IntToString(int number);

// The browser command line for a library group (taken modulo 100) in the configured language.
std::string LibraryCommandLine(int libraryGroup);

// The stand-in browser's script: how each line is read. Used by lumiview itself and by
// everything that pairs a script's messages with the transcript's replies.
//
// One message a line, sent without its line end ("\r\n" or "\n"); an empty line sends an
// empty message. "@sleep MS" waits; "@noconnect" as the first line ends the browser without
// connecting (no message is sent); "@host TEXT" appends TEXT as a line to the file that
// LUMIVIEW_HOST_FILE names (the simulated host takes it before the next message is
// served); "@@text" sends "@text"; any other line is sent as it is.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumiview {

struct ScriptLine {
    enum Kind { Message, Sleep, Host } kind = Message;
    std::string message;        // Message: the bytes sent; Host: the host line
    uint32_t milliseconds = 0;  // Sleep: how long
};

inline ScriptLine readScriptLine(const std::string& line) {
    ScriptLine read;
    if (line.rfind("@sleep ", 0) == 0) {
        read.kind = ScriptLine::Sleep;
        read.milliseconds = static_cast<uint32_t>(std::strtoul(line.c_str() + 7, nullptr, 10));
    } else if (line.rfind("@host ", 0) == 0) {
        read.kind = ScriptLine::Host;
        read.message = line.substr(6);
    } else {
        read.message = line.rfind("@@", 0) == 0 ? line.substr(1) : line;
    }
    return read;
}

// The lines of a script text, without their line ends.
inline std::vector<std::string> scriptLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// True when the browser ends without connecting.
inline bool neverConnects(const std::vector<std::string>& lines) {
    return !lines.empty() && lines.front() == "@noconnect";
}

// The messages the browser sends, in order.
inline std::vector<std::string> scriptMessages(const std::vector<std::string>& lines) {
    std::vector<std::string> messages;
    if (neverConnects(lines)) return messages;
    for (const std::string& line : lines) {
        ScriptLine read = readScriptLine(line);
        if (read.kind == ScriptLine::Message) messages.push_back(read.message);
    }
    return messages;
}

}  // namespace lumiview

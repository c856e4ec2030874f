// The plug-in library as the host loads it: its two exports.
#pragma once

#include <string>

#include "allplan/ifw_input.h"
#include "allplan/mfc.h"
#include "platform/os.h"

namespace allplanhost {

class Plugin {
public:
    Plugin() = default;
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Loads the library and finds both exports; false with error() set otherwise.
    bool load(const std::string& path);
    // Ends the current input function and unloads the library.
    void unload();
    bool loaded() const { return library_ != nullptr; }
    const std::string& error() const { return error_; }

    BOOL filter(MSG* message);
    void process(strAddMsgInfo* info, MSG* message);
    // A host message of the interactor framework, through both exports.
    BOOL deliver(UINT message, int eventId);

private:
    using FilterFunction = BOOL (*)(MSG*);
    using ProcessFunction = void (*)(strAddMsgInfo*, double, double, MSG*);
    platform::Library library_ = nullptr;
    FilterFunction filter_ = nullptr;
    ProcessFunction process_ = nullptr;
    std::string error_;
};

}  // namespace allplanhost

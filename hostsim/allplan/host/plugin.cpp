#include "plugin.h"

#include "allplan/hoststate.h"

namespace allplanhost {

Plugin::~Plugin() { unload(); }

bool Plugin::load(const std::string& path) {
    unload();
    library_ = platform::loadLibrary(path);
    if (!library_) {
        error_ = "cannot load " + path + ": " + platform::libraryErrorText();
        return false;
    }
    filter_ = reinterpret_cast<FilterFunction>(platform::findSymbol(library_, "FilterIFWInterfaceMessage"));
    process_ =
        reinterpret_cast<ProcessFunction>(platform::findSymbol(library_, "ProcessIFWInterfaceMessage"));
    if (!filter_ || !process_) {
        error_ = path + " lacks FilterIFWInterfaceMessage or ProcessIFWInterfaceMessage";
        unload();
        return false;
    }
    return true;
}

void Plugin::unload() {
    if (!library_) return;
    EndCurrentInputFunction("end");
    platform::unloadLibrary(library_);
    library_ = nullptr;
    filter_ = nullptr;
    process_ = nullptr;
}

BOOL Plugin::filter(MSG* message) { return filter_ ? filter_(message) : FALSE; }

void Plugin::process(strAddMsgInfo* info, MSG* message) {
    if (process_) process_(info, 0.0, 0.0, message);
}

BOOL Plugin::deliver(UINT messageId, int eventId) {
    MSG message;
    message.message = messageId;
    strAddMsgInfo info;
    info.eventId = eventId;
    BOOL filtered = filter(&message);
    process(&info, &message);
    return filtered;
}

}  // namespace allplanhost

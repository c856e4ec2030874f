// The host calls of GSRoot and DG (text codes, debug output, memory, threads, sleep, beep,
// alerts) and the menu registration.
#include <cstdint>
#include <cstring>

#include "platform/os.h"
#include "hostcalls.h"

namespace achost {
namespace {


// ---- GSRoot, DG -----------------------------------------------------------------------------

GSCharCode tDefaultCharCode() { return host().defaultCode; }
void tDebugOutput(const char* text) { host().appendDebug(text); }
GSHandle tAllocateHandle(GSSize size, bool clear) {
    if (host().fails("BMAllocateHandle")) return nullptr;
    return host().allocateHandle(size, clear);
}
GSHandle tReallocHandle(GSHandle h, GSSize size) { return host().reallocHandle(h, size); }
GSSize tHandleSize(GSConstHandle h) { return host().handleSize(h); }
void tKillHandle(GSHandle h) { host().killHandle(h); }
GSPtr tAllocatePtr(GSSize size, bool clear) {
    if (host().fails("BMAllocatePtr")) return nullptr;
    return host().allocatePtr(size, clear);
}
void tKillPtr(GSPtr p) { host().killPtr(p); }

struct ThreadStart {
    void (*body)(void*);
    void* argument;
};

unsigned threadMain(void* argument) {
    ThreadStart start = *static_cast<ThreadStart*>(argument);
    delete static_cast<ThreadStart*>(argument);
    start.body(start.argument);
    return 0;
}

uint64_t tThreadStart(void (*body)(void*), void* argument, const char* name) {
    host().threads.push_back(name != nullptr ? name : "");
    auto* start = new ThreadStart{body, argument};
    uint32_t id = 0;
    platform::Thread thread = platform::startThread(&threadMain, start, &id);
    if (thread == nullptr) {
        delete start;
        return 0;
    }
    return reinterpret_cast<uint64_t>(thread);
}

void tThreadJoin(uint64_t thread) {
    if (thread != 0) platform::joinThread(reinterpret_cast<platform::Thread>(thread));
}

void tSleep(double seconds) {
    platform::sleepMilliseconds(seconds > 0 ? static_cast<uint32_t>(seconds * 1000.0 + 0.5) : 0);
}

void tBeep() { ++host().beeps; }

short tAlert(short type, const GS::UniString& title, const GS::UniString& largeText,
             const GS::UniString& smallText, const GS::UniString& button1,
             const GS::UniString& button2, const GS::UniString& button3) {
    HostModel& h = host();
    AlertRecord alert{type, toUtf8(title), toUtf8(largeText), toUtf8(smallText), {}, 0, false};
    for (const GS::UniString* button : {&button1, &button2, &button3})
        if (!button->IsEmpty()) alert.buttons.push_back(toUtf8(*button));
    if (!h.alertAnswers.empty()) {
        alert.answer = h.alertAnswers.front();
        h.alertAnswers.erase(h.alertAnswers.begin());
        alert.scripted = true;
    } else {
        // Without a scripted answer the host presses the last button (the cautious one).
        alert.answer = static_cast<short>(alert.buttons.empty() ? 1 : alert.buttons.size());
    }
    h.alerts.push_back(alert);
    return alert.answer;
}

// ---- menus ------------------------------------------------------------------------------------

GSErrCode tRegisterMenu(short id, const std::vector<GS::UniString>* texts, short prompt,
                        APIMenuCodeID position, GSFlags flags) {
    MenuRegistration menu{id, {}, texts != nullptr, prompt, position, flags, NoError};
    if (texts != nullptr)
        for (const GS::UniString& text : *texts) menu.texts.push_back(toUtf8(text));
    else
        menu.result = APIERR_BADID;  // no such string resource in the add-on
    host().menus.push_back(menu);
    return menu.result;
}

GSErrCode tInstallMenuHandler(short id, APIMenuCommandProc handler) {
    HostModel& h = host();
    GSErrCode result = APIERR_BADID;
    for (const MenuRegistration& menu : h.menus)
        if (menu.id == id && menu.result == NoError) result = NoError;
    if (handler == nullptr) result = APIERR_BADPARS;
    h.handlers.push_back({id, handler, result});
    return result;
}

}  // namespace

void bindSystemCalls(ACAPI_HostTable& table) {
    table.defaultCharCode = &tDefaultCharCode;
    table.debugOutput = &tDebugOutput;
    table.allocateHandle = &tAllocateHandle;
    table.reallocHandle = &tReallocHandle;
    table.handleSize = &tHandleSize;
    table.killHandle = &tKillHandle;
    table.allocatePtr = &tAllocatePtr;
    table.killPtr = &tKillPtr;
    table.threadStart = &tThreadStart;
    table.threadJoin = &tThreadJoin;
    table.sleep = &tSleep;
    table.beep = &tBeep;
    table.alert = &tAlert;
    table.registerMenu = &tRegisterMenu;
    table.installMenuHandler = &tInstallMenuHandler;
}

}  // namespace achost

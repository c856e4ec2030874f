// The simulated host's own state: the drawing's model, what the plug-in showed or
// asked for, and switches that make host operations fail. Used by the host program and
// the tests; the plug-in reaches it only through the API classes.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "allplan/hostapi.h"
#include "allplan/ifw_input.h"
#include "allplan/mfc.h"
#include "allplan/noi_arch.h"

namespace allplanhost {

struct MessageBoxRecord {
    std::wstring text;
    UINT type;
    UINT helpId;
};

struct ErrorDialogRecord {
    std::wstring appName, text, report, resourceModule;
};

struct HostState {
    // ---- the model ----
    std::wstring documentFileName = L"Drawing1.ndw";
    std::wstring favoriteProjectPath;   // ends with a separator
    CNOI_DBObjectList objects;          // the drawing's top-level objects, in order
    uint32_t nextElementId = 1;

    // ---- records ----
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<ErrorDialogRecord> errorDialogs;
    std::vector<std::string> lifecycle;      // class library and framework steps
    std::vector<std::string> inputFunctions;  // "set <name>", "exit <name>", "end <name>"
    std::vector<std::wstring> selectionPrompts;
    int databasesOpened = 0, databasesClosed = 0, emptyCloses = 0;
    int transactionsStarted = 0, commits = 0, aborts = 0;
    int objectsWritten = 0;

    // ---- the open transaction: the saved state of every object it changed ----
    bool transactionOpen = false;
    std::vector<std::function<void()>> journal;
    std::unordered_set<const CNOI_Object*> journaled;

    // ---- the framework ----
    Allplan::IFW::Input::BaseInteractorInput* interactorInput = nullptr;
    std::wstring currentResourceModule;
    BOOL preTranslateResult = FALSE;
    // Host operations named here raise the host's error: "openActiveDatabase",
    // "openDatabase", "closeDatabase", "startTransaction", "commit", "writeObject",
    // "selectObjectsByActiveFlag", "createWallLayer", "createRoofSlab";
    // "preTranslateMessage" raises a class-library exception. These give nothing
    // instead: "createFreeIntAttribute", "createFreeDoubleAttribute",
    // "createFreeStringAttribute", "createFreeEnumAttribute" (an empty attribute);
    // "newObjectArchitectureStyle", "newObjectFreeAttributesStyle" (wall layers, roof
    // slabs and finish surfaces made from now on come without that style).
    std::set<std::string> failingOperations;

    // Called after every lifecycle record (tests watch the order of steps).
    std::function<void(const std::string&)> onLifecycle;
};

// The one state of the process.
ALLPLANHOST_API HostState& State();
// Empties the model and the records (the interactor input stays).
ALLPLANHOST_API void ResetState();
// The host objects (model objects, styles, attributes, ...) alive at this moment.
ALLPLANHOST_API long LiveObjectCount();
// The host objects that the model holds: the drawing's objects, the objects they own, their
// layers, styles and free attributes, each counted once. After the plug-in is unloaded,
// LiveObjectCount() minus this is what it left allocated.
ALLPLANHOST_API long ModelObjectCount();
// Raises the host's error when the operation is switched to fail.
ALLPLANHOST_API void MayFail(const char* operation);
// True when the operation is switched to fail (for operations that then give nothing).
ALLPLANHOST_API bool IsFailing(const char* operation);

// Saves the object's state once per open transaction (CNOI_Object::Changing).
ALLPLANHOST_API void JournalChange(const CNOI_Object* object);
// Opens the journal; CloseJournal(true) restores every saved state, newest first.
ALLPLANHOST_API void OpenJournal();
ALLPLANHOST_API void CloseJournal(bool rollBack);

// Host-side delivery of the messages the framework sends.
ALLPLANHOST_API void EndCurrentInputFunction(const char* why);

}  // namespace allplanhost

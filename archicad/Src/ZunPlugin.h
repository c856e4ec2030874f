// The add-on's entry functions, menus, menu handlers and the recorded selection.
#pragma once

#include <string>
#include <vector>

#include "acapi/ACAPinc.h"
#include "browserlink/configuration.h"

enum class MenuHandlerKind { Command, AdditionalFunctions, PartnerSw };

// One menu of the add-on as the entry functions register it and install its handler.
struct MenuStep {
    short id;  // the Czech id; the English twin adds the language offset
    APIMenuCodeID position;
    MenuHandlerKind handler;
    const char* installFailure;  // Initialize's line when the handler cannot be installed
};

// The menus that the configuration chooses, in the order of registration.
std::vector<MenuStep> PlanMenus(const Configuration& configuration);
// 100 for "en", else 0.
short LanguageOffset(const std::string& language);
// Register and install along a plan (RegisterInterface and Initialize on the configuration).
GSErrCode RegisterMenus(const std::vector<MenuStep>& plan, short offset);
void InstallMenuHandlers(const std::vector<MenuStep>& plan, short offset);

GSErrCode MenuCommandHandler(const API_MenuParams* params);
GSErrCode AdditionalFunctionsMenuHandler(const API_MenuParams* params);
GSErrCode PartnerSwMenuHandler(const API_MenuParams* params);

std::string IntToString(Int32 value);
// The browser command line of a library menu.
std::string LibraryCommandLine(short menuId, const std::string& language);

// The recorded selection: the element heads of the latest library command.
void InitSelectionList();
void SnapshotSelection();
std::vector<API_Elem_Head> CopySelectionCollector();

// The web-tool page 1 to 7 in the system browser.
void OpenWebToolPage(int page);

// Writes the stored IFC data onto all elements of their composites.
void PropagateIFCData();

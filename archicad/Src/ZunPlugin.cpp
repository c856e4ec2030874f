#include "ZunPlugin.h"

#include "BuildVersion.h"
#include "DeveloperTools.h"
#include "Report.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/settings.h"
#include "platform/os.h"

namespace {

constexpr short kDeveloperMenu = kDeveloperMenuId;
constexpr short kAddInfoMenu = 32300;
constexpr short kPartnerSwMenu = 32398;
constexpr short kSwMenu = 32399;
constexpr short kLibraryMenu = 32500;
constexpr short kPartnerLibraryMenu = 32522;

// The recorded selection, made on first use (whichever file's static initialisation
// asks first) and kept until unload.
std::vector<API_Elem_Head>& SelectionCollector() {
    static std::vector<API_Elem_Head> selectionCollector;
    return selectionCollector;
}

APIMenuCommandProc HandlerOf(MenuHandlerKind kind) {
    switch (kind) {
        case MenuHandlerKind::AdditionalFunctions: return &AdditionalFunctionsMenuHandler;
        case MenuHandlerKind::PartnerSw: return &PartnerSwMenuHandler;
        case MenuHandlerKind::Command: break;
    }
    return &MenuCommandHandler;
}

// Menus with an English twin add the offset; the Developer menu has none.
short Registered(short id, short offset) {
    return static_cast<short>(id == kDeveloperMenu ? id : id + offset);
}

}  // namespace

std::vector<MenuStep> PlanMenus(const Configuration& configuration) {
    std::vector<MenuStep> plan;
    for (short id = 32500; id <= 32599; ++id) {
        if (!ConfigHas(configuration, "ResourceNo", IntToString(id))) continue;
        plan.push_back({id, MenuCode_UserDef, MenuHandlerKind::Command,
                        "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed1\n"});
        if (id == kLibraryMenu)
            plan.push_back({kAddInfoMenu, MenuCode_UserDef, MenuHandlerKind::AdditionalFunctions,
                            "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed2\n"});
        if (id == kPartnerLibraryMenu)
            plan.push_back({kPartnerSwMenu, MenuCode_UserDef, MenuHandlerKind::PartnerSw,
                            "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed3\n"});
    }
    // The building-library menu already carries "Add Non-graphical Information".
    if (ConfigHas(configuration, "PropagateIFC", "on") &&
        !ConfigHas(configuration, "ResourceNo", IntToString(kLibraryMenu)))
        plan.push_back({kAddInfoMenu, MenuCode_Design, MenuHandlerKind::AdditionalFunctions,
                        "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed4\n"});
    if (ConfigHas(configuration, "BrandStrategies", "true"))
        plan.push_back({kSwMenu, MenuCode_UserDef, MenuHandlerKind::Command,
                        "Attribute Test:: Initialize() ACAPI_Install_MenuHandler failed5\n"});
    return plan;
}

short LanguageOffset(const std::string& language) { return language == "en" ? 100 : 0; }

GSErrCode RegisterMenus(const std::vector<MenuStep>& plan, short offset) {
    for (const MenuStep& step : plan) {
        const GSErrCode err = ACAPI_Register_Menu(Registered(step.id, offset), 0, step.position, 0);
        if (err != NoError) return err;
    }
    return NoError;
}

void InstallMenuHandlers(const std::vector<MenuStep>& plan, short offset) {
    for (const MenuStep& step : plan)
        if (ACAPI_Install_MenuHandler(Registered(step.id, offset), HandlerOf(step.handler)) != NoError)
            DBPrintf("%s", step.installFailure);
}

GSErrCode RegisterInterface() {
    return RegisterMenus(PlanMenus(GetConfiguration()), LanguageOffset(GetLanguage()));
}

GSErrCode Initialize() {
    InstallMenuHandlers(PlanMenus(GetConfiguration()), LanguageOffset(GetLanguage()));
    return NoError;
}

std::string IntToString(Int32 value) { return std::to_string(value); }

std::string LibraryCommandLine(short menuId, const std::string& language) {
    return FormatBrowserCommandLine(
        BrowserCommandLine{"archicad", kBuildHostVersion, kBuildTag, language, IntToString(menuId % 100)});
}

void OpenWebToolPage(int page) { platform::shellOpen(WebToolAddress(page)); }

GSErrCode MenuCommandHandler(const API_MenuParams* params) {
    const short menu = params->menuItemRef.menuResID;
    const Int32 item = params->menuItemRef.itemIndex;
    WriteReport("Menu %d -> %d", menu, item);
    if (menu == kDeveloperMenu) {
        RunDeveloperTool(item);
        return NoError;
    }
    if (menu == kSwMenu || menu == kSwMenu + 100) {
        if (item >= 1 && item <= 7) OpenWebToolPage(item);
        return NoError;
    }
    WriteReport("Menu %d", menu);
    const std::string language = GetLanguage();
    BrowserLauncher launcher;
    const std::string commandLine = LibraryCommandLine(menu, language);
    SnapshotSelection();
    launcher.run(commandLine);
    return NoError;
}

GSErrCode AdditionalFunctionsMenuHandler(const API_MenuParams* params) {
    const short menu = params->menuItemRef.menuResID;
    WriteReport("Additional functions |Menu %d -> %d", menu, params->menuItemRef.itemIndex);
    if (menu == kAddInfoMenu || menu == kAddInfoMenu + 100) PropagateIFCData();
    return NoError;
}

GSErrCode PartnerSwMenuHandler(const API_MenuParams* params) {
    const short menu = params->menuItemRef.menuResID;
    const Int32 item = params->menuItemRef.itemIndex;
    WriteReport("PELDRIN |Menu %d -> %d", menu, item);
    if ((menu == kPartnerSwMenu || menu == kPartnerSwMenu + 100) && item >= 1 && item <= 3)
        OpenWebToolPage(2 * item);
    return NoError;
}

void InitSelectionList() { SelectionCollector().clear(); }

void SnapshotSelection() {
    API_SelectionInfo selectionInfo{};
    API_Neig** selNeigs = nullptr;
    const GSErrCode err = ACAPI_Selection_Get(&selectionInfo, &selNeigs, false, false, false);
    BMKillHandle(reinterpret_cast<GSHandle*>(&selectionInfo.marquee.coords));
    // An apply acts on the elements selected when this library command started.
    SelectionCollector().clear();
    WriteReport("Selected %d items (selectionInfo.sel_nElem)", selectionInfo.sel_nElem);
    if (err == NoError && selNeigs != nullptr) {
        const GSSize held = BMGetHandleSize(reinterpret_cast<GSConstHandle>(selNeigs)) /
                            static_cast<GSSize>(sizeof(API_Neig));
        const GSSize count = selectionInfo.sel_nElem < held ? selectionInfo.sel_nElem : held;
        for (GSSize i = 0; i < count; ++i) {
            API_Element element{};
            element.header.guid = (*selNeigs)[i].guid;
            if (ACAPI_Element_Get(&element) == NoError) SelectionCollector().push_back(element.header);
        }
    }
    BMKillHandle(reinterpret_cast<GSHandle*>(&selNeigs));
}

std::vector<API_Elem_Head> CopySelectionCollector() { return SelectionCollector(); }

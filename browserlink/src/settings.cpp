#include "browserlink/settings.h"

#include "platform/os.h"

namespace {

// Defaults of every setting, in one place.
#ifdef _WIN32
const char* const kDefaultInstallFolder = "C:\\Program Files\\VANTREL BIM Plugin\\";
const char* const kBrowserProgram = "lumiview.exe";
const char* const kDefaultFillDump = "C:\\DumpFills.json";
const char* const kDefaultGdlImportFile = "C:\\test-object-load.txt";
const char* const kDefaultDetailDrawing = "C:\\detail.dwg";
#else
const char* const kDefaultInstallFolder = "/opt/vantrel-bim-plugin/";
const char* const kBrowserProgram = "lumiview";
const char* const kDefaultFillDump = "/tmp/DumpFills.json";
const char* const kDefaultGdlImportFile = "/tmp/test-object-load.txt";
const char* const kDefaultDetailDrawing = "/tmp/detail.dwg";
#endif
const char* const kDefaultDetailTitle = "VANTREL detail ";
const char* const kDefaultStartAddress = "https://bim.vantrel.cz";
const char* const kDefaultWebTools[7] = {
    "https://bim.vantrel.cz/www/tools/thermal-calculator",
    "https://bim.vantrel.cz/www/tools/acoustic-calculator",
    "https://bim.vantrel.cz/www/tools/fire-resistance",
    "https://bim.vantrel.cz/www/tools/condensation",
    "https://bim.vantrel.cz/www/tools/u-value",
    "https://bim.vantrel.cz/www/tools/product-catalogue",
    "https://bim.vantrel.cz/www/tools/technical-support",
};

std::string setting(const char* variable, const char* fallback) {
    std::string value = platform::environmentVariable(variable);
    return value.empty() ? fallback : value;
}

}  // namespace

std::string InstallFolder() {
    std::string folder = setting("VANTREL_INSTALL_DIR", kDefaultInstallFolder);
    if (folder.back() != '/' && folder.back() != '\\') folder += platform::folderSeparator();
    return folder;
}

std::string InstallPath(const std::string& relative) { return InstallFolder() + relative; }

std::string StartAddress() { return setting("VANTREL_START_URL", kDefaultStartAddress); }

std::string WebToolAddress(int page) {
    if (page < 1 || page > 7) return "";
    std::string variable = "VANTREL_WEBTOOL_URL_" + std::to_string(page);
    return setting(variable.c_str(), kDefaultWebTools[page - 1]);
}

std::string BrowserProgramName() { return kBrowserProgram; }
std::string BrowserProgramPath() { return InstallPath(kBrowserProgram); }
std::string FillDumpPath() { return setting("VANTREL_FILL_DUMP", kDefaultFillDump); }
std::string GdlImportFilePath() { return setting("VANTREL_GDL_IMPORT_FILE", kDefaultGdlImportFile); }
std::string DetailDrawingPath() { return setting("VANTREL_DETAIL_DRAWING", kDefaultDetailDrawing); }
std::string DetailDatabaseTitle() { return setting("VANTREL_DETAIL_TITLE", kDefaultDetailTitle); }

// Settings of the installation: its folder, the library service's start address, the
// seven web-tool pages and the ArchiCAD developer tools' fill file. Defaults live in
// settings.cpp; each can be overridden by an environment variable.
#pragma once

#include <string>

// The installation folder with its closing separator. VANTREL_INSTALL_DIR overrides
// "C:\Program Files\VANTREL BIM Plugin\" (Windows) or "/opt/vantrel-bim-plugin/".
std::string InstallFolder();
// The install folder followed by a relative path.
std::string InstallPath(const std::string& relative);
// Scheme and host of the library service (VANTREL_START_URL).
std::string StartAddress();
// Web-tool page 1 to 7 (VANTREL_WEBTOOL_URL_1 to _7); empty outside 1 to 7.
std::string WebToolAddress(int page);
// The file name of the browser host program: "lumiview.exe" (Windows) or "lumiview".
std::string BrowserProgramName();
// The path of the browser host program in the install folder.
std::string BrowserProgramPath();
// The file that the ArchiCAD developer tools dump fills to and load them from
// (VANTREL_FILL_DUMP): "C:\\DumpFills.json" (Windows) or "/tmp/DumpFills.json".
std::string FillDumpPath();
// The ArchiCAD developer tools' files: the GDL import description (VANTREL_GDL_IMPORT_FILE,
// "C:\\test-object-load.txt" or "/tmp/test-object-load.txt") and the drawing of "Load
// project" (VANTREL_DETAIL_DRAWING, "C:\\detail.dwg" or "/tmp/detail.dwg").
std::string GdlImportFilePath();
std::string DetailDrawingPath();
// The title of the detail databases that "Load project" makes, before their number
// (VANTREL_DETAIL_TITLE, "VANTREL detail ").
std::string DetailDatabaseTitle();

// The host's error dialog and the report of a caught error.
#pragma once

#include <string>

// Inside a catch block: the report of the error being handled. A host exception reports
// itself and is deleted; any other is wrapped with its source ("file(line)").
std::wstring CurrentErrorReport(const char* sourceFile, int line);
// The host's modal error dialog with the application's name, the text and the report.
void ShowErrorDialog(const std::wstring& text, const std::wstring& report);

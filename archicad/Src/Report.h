// The add-on's log: every line goes to the host's debug output.
#pragma once

#include <cstddef>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"
#include "BuildVersion.h"

// One printf-style line of at most 511 characters, then a line end.
void WriteReport(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The host error constant's name; "???" outside the table (0 included).
const char* ErrIDToName(GSErrCode code);
// The attribute type's name; "???" outside the table.
const char* AttrTypeName(UInt32 type);
// The most of a text that a dump prints to the debug output.
constexpr size_t kDebugTextLimit = 64 * 1024;
// The line after a text that was cut to kDebugTextLimit bytes.
void ReportCutText();
// The document, indented by four blanks, printed unchanged: at most its first
// kDebugTextLimit bytes, then a line end and the line of ReportCutText.
void DumpJsonDocument(const rapidjson::Document& document);

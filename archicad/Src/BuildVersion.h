// The functions and constants in which the builds for ArchiCAD 21 and 20 differ; each
// build has its own BuildVersion.cpp and BuildConstants.h.
#pragma once

#include <cstddef>

#include "acapi/ACAPinc.h"
#include "BuildConstants.h"

// The host text pass of every text that reaches the host or the page.
GS::UniString ToUniString(const GS::UniString& text);

void WriteReport_End(GSErrCode code);
void WriteReport_Err(const char* caption, Int64 code);
void ErrorBeep(const char* caption, Int64 code);

// The attribute type names of this build's host (index = type number).
extern const char* const kAttrTypeNames[];
extern const size_t kAttrTypeNameCount;

struct ErrorName {
    GSErrCode code;
    const char* name;
};
// The error names that only this build's host has (the shared ones are in Report.cpp).
extern const ErrorName kBuildErrorNames[];
extern const size_t kBuildErrorNameCount;

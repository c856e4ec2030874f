// The ArchiCAD 21 forms of the functions that the ArchiCAD 20 build replaces.
#include "BuildVersion.h"

#include "Report.h"
#include "browserlink/configuration.h"

API_AddonType CheckEnvironment(API_EnvirParams* envir) {
    const short resource = GetLanguage() == "en" ? 31100 : 31000;
    RSGetIndString_ParamAdapter(&envir->addOnInfo.name, resource, 1, ACAPI_GetOwnResModule());
    RSGetIndString_ParamAdapter(&envir->addOnInfo.description, resource, 2, ACAPI_GetOwnResModule());
    return APIAddon_Normal;
}

GS::UniString ToUniString(const GS::UniString& text) { return text; }

void WriteReport_End(GSErrCode code) {
    DBPrintf("\n");
    if (code != NoError)
        DBPrintf("Error: %s\n", ErrIDToName(code));
    else
        DBPrintf("OK\n");
}

void WriteReport_Err(const char* caption, Int64 code) {
    const GSErrCode low = static_cast<GSErrCode>(code);
    if (low != NoError)
        DBPrintf("%s: %s", caption, ErrIDToName(low));
    else
        DBPrintf("OK\n");
}

void ErrorBeep(const char* caption, Int64 code) {
    DBPrintf("%s: %s", caption, ErrIDToName(static_cast<GSErrCode>(code)));
    GSSysBeep();
}

const char* const kAttrTypeNames[] = {
    "Zombie",         "Pen",           "Layer",           "Linetype",           "Fill type",
    "Composite Wall", "Surface",       "City",            "Layer Combination",  "Zone Category",
    "Font",           "Profile",       "Pen table",       "Dimension style",    "Model View options",
    "MEP System",     "Operation Profile", "Building Material", "Mark-Up Style",
};
const size_t kAttrTypeNameCount = sizeof kAttrTypeNames / sizeof kAttrTypeNames[0];

const ErrorName kBuildErrorNames[] = {
    {APIERR_BADCLASSIFICATIONFORELEM, "APIERR_BADCLASSIFICATIONFORELEM"},
    {APIERR_NEEDSUNDOSCOPE, "APIERR_NEEDSUNDOSCOPE"},
};
const size_t kBuildErrorNameCount = sizeof kBuildErrorNames / sizeof kBuildErrorNames[0];

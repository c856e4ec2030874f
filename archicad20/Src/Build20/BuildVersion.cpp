// The ArchiCAD 20 forms: the 8-bit environment record, the text pass that re-decodes
// through the host's character codes, result lines with the error number, and the
// attribute type and error names of that host.
#include <algorithm>
#include <cstring>
#include <vector>

#include "BuildVersion.h"

#include "HostText.h"
#include "Report.h"
#include "browserlink/configuration.h"

namespace {

constexpr Int32 kEnvironmentRecordVersion = 1;
// The host's character codes of the re-decoding: the page's bytes are read with the first
// and written back with the second.
constexpr GSCharCode kRedecodeFrom = static_cast<GSCharCode>(99);
constexpr GSCharCode kRedecodeTo = static_cast<GSCharCode>(12);
// Units of each buffer beyond the text's length.
constexpr size_t kBufferSlack = 7;

// Text index of the chosen string resource into a buffer of the record.
void CopyResourceText(char* buffer, size_t size, short resource, short index) {
    GS::UniString text;
    RSGetIndString_ParamAdapter(&text, resource, index, ACAPI_GetOwnResModule());
    CopyToCBuffer(buffer, size, text);
}

// A count that a conversion gave, within the buffer.
Int32 Within(Int32 count, size_t size) {
    return std::max<Int32>(0, std::min<Int32>(count, static_cast<Int32>(size)));
}

GS::UniString RedecodeUniString(const GS::UniString& text) {
    const size_t n = static_cast<size_t>(text.GetLength()) + kBufferSlack;
    std::vector<UniChar> units(n, 0);
    std::vector<char> bytes(n, 0);
    const GS::UniString::CStr source = text.ToCStr(CC_Default);
    // As many bytes as the text has characters, never more than the 8-bit text has.
    const size_t count = std::min(static_cast<size_t>(text.GetLength()), std::strlen(source.Get()));
    const Int32 decoded = Within(CHANSI2Unicode(source.Get(), static_cast<Int32>(count), units.data(),
                                                static_cast<Int32>(n), kRedecodeFrom), n);
    const Int32 encoded = Within(CHUnicode2ANSI(units.data(), decoded, bytes.data(),
                                                static_cast<Int32>(n), kRedecodeTo), n);
    // The bytes that the conversion wrote: a full buffer has no NUL.
    return GS::UniString(bytes.data(), static_cast<size_t>(encoded), CC_Default);
}

}  // namespace

API_AddonType CheckEnvironment(API_EnvirParams* envir) {
    const short resource = GetLanguage() == "en" ? 31100 : 31000;
    if (envir->recordVersion != kEnvironmentRecordVersion) return APIAddon_DontRegister;
    CopyResourceText(envir->addOnName, sizeof envir->addOnName, resource, 1);
    CopyResourceText(envir->addOnDescription, sizeof envir->addOnDescription, resource, 2);
    return APIAddon_Normal;
}

GS::UniString ToUniString(const GS::UniString& text) { return RedecodeUniString(text); }

void WriteReport_End(GSErrCode code) {
    DBPrintf("\n");
    if (code != NoError)
        DBPrintf("Error: %d\n", static_cast<int>(code));
    else
        DBPrintf("OK\n");
}

void WriteReport_Err(const char* caption, Int64 code) {
    const GSErrCode low = static_cast<GSErrCode>(code);
    if (low != NoError)
        WriteReport("%s: %s", caption, ErrIDToName(low));
    else
        DBPrintf("OK\n");
}

void ErrorBeep(const char* caption, Int64 code) {
    DBPrintf("%s: %d", caption, static_cast<int>(static_cast<GSErrCode>(code)));
    GSSysBeep();
}

const char* const kAttrTypeNames[] = {
    "Zombie",   "Pen",       "Layer",   "Linetype",        "Filltype",           "CompWall",
    "Material", "City",      "LayerComb", "ZoneCat",       "Font",               "Profile",
    "Pen table", "Dimension style", "Model View options", "MEP System", "Operation Profile",
    "Graphic Override",
};
const size_t kAttrTypeNameCount = sizeof kAttrTypeNames / sizeof kAttrTypeNames[0];

const ErrorName kBuildErrorNames[] = {
    {APIERR_SQLPARSE, "APIERR_SQLPARSE"},
    {APIERR_SQLEXECUTE, "APIERR_SQLEXECUTE"},
    {APIERR_SQLANY, "APIERR_SQLANY"},
};
const size_t kBuildErrorNameCount = sizeof kBuildErrorNames / sizeof kBuildErrorNames[0];

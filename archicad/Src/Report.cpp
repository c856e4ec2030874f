#include "Report.h"

#include <cstdio>
#include <string>

#include <rapidjson/prettywriter.h>

#include "browserlink/jsonnumbers.h"

namespace {

constexpr size_t kReportSize = 512;

// The error names that both hosts have.
const ErrorName kErrorNames[] = {
    {APIERR_GENERAL, "APIERR_GENERAL"},
    {APIERR_MEMFULL, "APIERR_MEMFULL"},
    {APIERR_CANCEL, "APIERR_CANCEL"},
    {APIERR_BADID, "APIERR_BADID"},
    {APIERR_BADINDEX, "APIERR_BADINDEX"},
    {APIERR_BADNAME, "APIERR_BADNAME"},
    {APIERR_BADPARS, "APIERR_BADPARS"},
    {APIERR_BADPOLY, "APIERR_BADPOLY"},
    {APIERR_BADDATABASE, "APIERR_BADDATABASE"},
    {APIERR_BADWINDOW, "APIERR_BADWINDOW"},
    {APIERR_BADKEYCODE, "APIERR_BADKEYCODE"},
    {APIERR_BADPLATFORMSIGN, "APIERR_BADPLATFORMSIGN"},
    {APIERR_BADPLANE, "APIERR_BADPLANE"},
    {APIERR_BADUSERID, "APIERR_BADUSERID"},
    {APIERR_BADVALUE, "APIERR_BADVALUE"},
    {APIERR_BADELEMENTTYPE, "APIERR_BADELEMENTTYPE"},
    {APIERR_IRREGULARPOLY, "APIERR_IRREGULARPOLY"},
    {APIERR_NO3D, "APIERR_NO3D"},
    {APIERR_NOMORE, "APIERR_NOMORE"},
    {APIERR_NOPLAN, "APIERR_NOPLAN"},
    {APIERR_NOLIB, "APIERR_NOLIB"},
    {APIERR_NOLIBSECT, "APIERR_NOLIBSECT"},
    {APIERR_NOSEL, "APIERR_NOSEL"},
    {APIERR_NOTEDITABLE, "APIERR_NOTEDITABLE"},
    {APIERR_NOTSUBTYPEOF, "APIERR_NOTSUBTYPEOF"},
    {APIERR_NOTEQUALMAIN, "APIERR_NOTEQUALMAIN"},
    {APIERR_NOTEQUALREVISION, "APIERR_NOTEQUALREVISION"},
    {APIERR_NOTEAMWORKPROJECT, "APIERR_NOTEAMWORKPROJECT"},
    {APIERR_NOUSERDATA, "APIERR_NOUSERDATA"},
    {APIERR_MOREUSER, "APIERR_MOREUSER"},
    {APIERR_LINKEXIST, "APIERR_LINKEXIST"},
    {APIERR_LINKNOTEXIST, "APIERR_LINKNOTEXIST"},
    {APIERR_WINDEXIST, "APIERR_WINDEXIST"},
    {APIERR_WINDNOTEXIST, "APIERR_WINDNOTEXIST"},
    {APIERR_UNDOEMPTY, "APIERR_UNDOEMPTY"},
    {APIERR_REFERENCEEXIST, "APIERR_REFERENCEEXIST"},
    {APIERR_NAMEALREADYUSED, "APIERR_NAMEALREADYUSED"},
    {APIERR_ATTREXIST, "APIERR_ATTREXIST"},
    {APIERR_DELETED, "APIERR_DELETED"},
    {APIERR_LOCKEDLAY, "APIERR_LOCKEDLAY"},
    {APIERR_HIDDENLAY, "APIERR_HIDDENLAY"},
    {APIERR_INVALFLOOR, "APIERR_INVALFLOOR"},
    {APIERR_NOTMINE, "APIERR_NOTMINE"},
    {APIERR_NOACCESSRIGHT, "APIERR_NOACCESSRIGHT"},
    {APIERR_BADPROPERTYFORELEM, "APIERR_BADPROPERTYFORELEM"},
    {APIERR_MODULNOTINSTALLED, "APIERR_MODULNOTINSTALLED"},
    {APIERR_MODULCMDMINE, "APIERR_MODULCMDMINE"},
    {APIERR_MODULCMDNOTSUPPORTED, "APIERR_MODULCMDNOTSUPPORTED"},
    {APIERR_MODULCMDVERSNOTSUPPORTED, "APIERR_MODULCMDVERSNOTSUPPORTED"},
    {APIERR_NOMODULEDATA, "APIERR_NOMODULEDATA"},
    {APIERR_PAROVERLAP, "APIERR_PAROVERLAP"},
    {APIERR_PARMISSING, "APIERR_PARMISSING"},
    {APIERR_PAROVERFLOW, "APIERR_PAROVERFLOW"},
    {APIERR_PARIMPLICIT, "APIERR_PARIMPLICIT"},
    {APIERR_RUNOVERLAP, "APIERR_RUNOVERLAP"},
    {APIERR_RUNMISSING, "APIERR_RUNMISSING"},
    {APIERR_RUNOVERFLOW, "APIERR_RUNOVERFLOW"},
    {APIERR_RUNIMPLICIT, "APIERR_RUNIMPLICIT"},
    {APIERR_RUNPROTECTED, "APIERR_RUNPROTECTED"},
    {APIERR_EOLOVERLAP, "APIERR_EOLOVERLAP"},
    {APIERR_TABOVERLAP, "APIERR_TABOVERLAP"},
    {APIERR_NOTINIT, "APIERR_NOTINIT"},
    {APIERR_NESTING, "APIERR_NESTING"},
    {APIERR_NOTSUPPORTED, "APIERR_NOTSUPPORTED"},
    {APIERR_REFUSEDCMD, "APIERR_REFUSEDCMD"},
    {APIERR_REFUSEDPAR, "APIERR_REFUSEDPAR"},
    {APIERR_READONLY, "APIERR_READONLY"},
    {APIERR_SERVICEFAILED, "APIERR_SERVICEFAILED"},
    {APIERR_COMMANDFAILED, "APIERR_COMMANDFAILED"},
    {APIERR_MISSINGCODE, "APIERR_MISSINGCODE"},
    {APIERR_MISSINGDEF, "APIERR_MISSINGDEF"},
};

// The writer's output: the first kDebugTextLimit bytes, and whether more came.
class CappedText {
public:
    typedef char Ch;
    void Put(char c) {
        if (text_.size() < kDebugTextLimit)
            text_ += c;
        else
            cut_ = true;
    }
    void Flush() {}
    const std::string& text() const { return text_; }
    bool cut() const { return cut_; }

private:
    std::string text_;
    bool cut_ = false;
};

const char* findName(const ErrorName* names, size_t count, GSErrCode code) {
    for (size_t i = 0; i < count; ++i)
        if (names[i].code == code) return names[i].name;
    return nullptr;
}

}  // namespace

void WriteReport(const char* format, ...) {
    char buffer[kReportSize] = "";
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The line goes through the host string with the default character code; it reaches
    // the debug output as an argument, never as a format, so it prints as formatted.
    GS::UniString text(buffer, CC_Default);
    DBPrintf("%s", text.ToCStr(CC_Default).Get());
    DBPrintf("\n");
}

const char* ErrIDToName(GSErrCode code) {
    if (const char* name = findName(kErrorNames, sizeof kErrorNames / sizeof kErrorNames[0], code))
        return name;
    if (const char* name = findName(kBuildErrorNames, kBuildErrorNameCount, code)) return name;
    return "???";
}

const char* AttrTypeName(UInt32 type) {
    return type < kAttrTypeNameCount ? kAttrTypeNames[type] : "???";
}

void ReportCutText() { WriteReport("The text above is cut after its first %u bytes.", unsigned(kDebugTextLimit)); }

void DumpJsonDocument(const rapidjson::Document& document) {
    CappedText text;
    rapidjson::PrettyWriter<CappedText> writer(text);
    writer.SetIndent(' ', 4);
    // Ended as soon as the text is cut: an indented dump of depth d is some d * d bytes, and
    // the walk keeps no more than the levels it has written.
    AcceptWithoutRecursion(document, writer, [&text] { return !text.cut(); });
    DBPrintf("%s", text.text().c_str());
    if (text.cut()) {
        DBPrintf("\n");
        ReportCutText();
    }
}

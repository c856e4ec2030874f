// The simulated host's library parts, element defaults, parameter lists of other add-ons'
// commands and the drawing add-on's calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "acapi/hosttable.h"
#include "shared/jsonout.h"

namespace achost {

// One library-part parameter as the host keeps it.
struct HostLibParam {
    std::string name;  // UTF-8
    Int32 type = APIParT_Length;
    bool array = false;
    double real = 0;
    std::u16string text;        // string parameters
    std::vector<double> values;  // arrays: dim1 * dim2 numbers
    Int32 dim1 = 0, dim2 = 0;
};

struct HostLibPart {
    Int32 index = 0;
    Int32 type = APILib_ObjectID;
    std::string name;  // UTF-8
    std::string path;  // UTF-8, the part's file
    std::string ownUnID, parentUnID;
    std::vector<HostLibParam> params;
    std::vector<std::string> sections;  // the section types that were updated, in order
    std::string drawingFile;            // the drawing that the drawing add-on put into it
    bool registered = false;            // ACAPI_LibPart_Register (else made by Create and Save)
};

struct HostMdclParam {
    std::string name;
    Int32 type;
    std::string value;  // as text
};

struct HostCommandCall {
    UInt32 developerID, localID;
    std::string command;  // the four characters
    Int32 version;
    std::vector<HostMdclParam> parameters;
    GSErrCode result;
};

// The defaults of one element type, changed by ACAPI_Element_ChangeDefaults.
struct HostElementDefault {
    API_Element record{};
    bool hasParams = false;
    std::vector<HostLibParam> params;
    int changes = 0;
};

// What an element carries beside its record: an object's parameters, a drawing's data
// and frame.
struct HostElementContent {
    bool hasParams = false;
    std::vector<HostLibParam> params;
    size_t drawingDataSize = 0;
    std::vector<API_Coord> polygon;
    std::vector<Int32> contourEnds;
};

struct HostLibrary {
    std::vector<HostLibPart> parts;  // index = position + 1
    bool creating = false;           // between ACAPI_LibPart_Create and Save
    HostLibPart pending;
    Int32 openParameters = 0;  // the part whose parameters 'OPAR' opened, 0 none
    std::map<GSConstHandle, std::vector<HostMdclParam>> parameterLists;  // 'ICLP' handles
    std::vector<HostCommandCall> commandCalls;
    std::map<int, HostElementDefault> defaults;  // by element type
};

// The identifier of the host's drawing add-on, which answers 'OOBJ'.
constexpr UInt32 kDrawingAddOnDeveloperID = 1;
constexpr UInt32 kDrawingAddOnLocalID = 13;

// Parameter records of the host memory manager and the host's parameters.
API_AddParType** paramsHandle(const std::vector<HostLibParam>& params);
std::vector<HostLibParam> paramsOf(const API_AddParType* const* handle);

// A library-part file or parameter section: JSON {"parameters": [...]} (docs/archicad-host.md).
bool readLibPartText(const std::string& text, std::vector<HostLibParam>& params);
std::string libPartText(const HostLibPart& part);
std::string paramsText(const std::vector<HostLibParam>& params);
// A parameter list as a JSON array, each type as the files' word or as the state's number.
enum class ParamTypeForm { Word, Number };
void writeParamsJson(hostsim::JsonWriter& w, const std::vector<HostLibParam>& params, ParamTypeForm typeForm);

// The calls that a failure switch can name: library parts, goodies and commands; the
// InputOutput library and 'GSPF'; element defaults and creation (also by element type).
bool libraryCallCanFail(const std::string& call);
bool fileCallCanFail(const std::string& call);
bool elementCallCanFail(const std::string& call);
bool serviceCallCanFail(const std::string& call);  // database requests, 'CHWD'

// The host's registered part of an index; nullptr when none.
HostLibPart* libPart(Int32 index);

}  // namespace achost

// Records of the library-part calls, the parameter lists of other add-ons' commands and
// the special folders.
#pragma once

#include "acapi/APIdefs.h"

namespace IO {
class Location;
}

using GSType = UInt32;

enum API_LibTypeID : Int32 {
    APILib_SpecID = 1,
    APILib_WindowID = 2,
    APILib_DoorID = 3,
    APILib_ObjectID = 4,
    APILib_LampID = 5,
};

constexpr size_t API_UniLongNameLen = 256;
constexpr size_t API_UnIDLen = 128;
constexpr size_t API_ParNameLen = 32;

struct API_LibPart {
    API_LibTypeID typeID;
    Int32 index;  // from 1; 0 for a part the host does not know
    char ownUnID[API_UnIDLen];
    char parentUnID[API_UnIDLen];
    UniChar docu_UName[API_UniLongNameLen];  // the part's name
    IO::Location* location;  // the file (register) or its folder (create); the caller's
};

enum API_AddParID : Int32 {
    APIParT_Integer = 0,
    APIParT_Length,
    APIParT_Angle,
    APIParT_RealNum,
    APIParT_LightSw,
    APIParT_ColRGB,
    APIParT_Intens,
    APIParT_LineTyp,
    APIParT_Mater,
    APIParT_FillPat,
    APIParT_PenCol,
    APIParT_CString,
    APIParT_Boolean,
    APIParT_Separator,
    APIParT_Title,
    APIParT_BuildingMaterial,
    APIParT_Profile,
};
enum API_AddParTypeModID : Int32 { API_ParSimple = 0, API_ParArray = 2 };

// One library-part parameter. An array parameter's value is a handle of dim1 * dim2
// numbers, which the list's owner frees (ACAPI_DisposeAddParHdl).
struct API_AddParType {
    API_AddParID typeID;
    API_AddParTypeModID typeMod;
    Int16 index;
    char name[API_ParNameLen];
    UniChar uDescname[API_UniLongNameLen];
    Int32 flags;
    Int32 dim1, dim2;
    union {
        double real;
        UniChar uStr[API_UniLongNameLen];
        GSHandle array;
    } value;
};

struct API_LibPartSection {
    GSType sectType;  // 'PARD' the parameters
    Int16 subIdent;
    Int16 version;
    Int32 reserved;
};

struct API_LibPartDetails {
    Int32 object_autoHotspot;
    Int32 object_fixSize;
    Int32 reserved[6];
};

// 'OPAR': the owner of the parameters to open; 'GPAR': the parameters it gives.
struct API_ParamOwnerType {
    Int32 libInd;
    API_ElemTypeID typeID;
    API_Guid guid;
};
struct API_GetParamsType {
    double a, b;
    API_AddParType** params;  // the caller frees it
};

// Another add-on of the host, by its identifier resource.
struct API_ModulID {
    UInt32 developerID;
    UInt32 localID;
};

enum API_MDCLParType : Int32 {
    MDCLPar_int = 1,
    MDCLPar_bool = 2,
    MDCLPar_float = 3,
    MDCLPar_string = 4,
    MDCLPar_pointer = 5,
};
struct API_MDCLParameter {
    Int32 index;
    const char* name;
    API_MDCLParType type;
    Int32 int_par;
    bool bool_par;
    double float_par;
    const char* string_par;
    void* ptr_par;
};

// 'GSPF': the number of a special folder of the host.
using API_SpecFolderID = Int32;

constexpr GSType APILibSect_ParamDef = static_cast<GSType>(APIFourCC("PARD"));

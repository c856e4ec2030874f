// The library-part calls, the parameter goodies ('OPAR', 'GPAR', 'CPAR'), the parameter
// lists of other add-ons' commands ('ICLP', 'ACLP', 'FCLP') and the command call that the
// host's drawing add-on answers.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "acapi/InputOutput.hpp"
#include "charset/charset.h"
#include "hostcalls.h"
#include "state_library.h"

namespace fs = std::filesystem;

namespace achost {
namespace {

const char* const kLibraryCalls[] = {
    "ACAPI_LibPart_Register",        "ACAPI_LibPart_Create",        "ACAPI_LibPart_Save",
    "ACAPI_LibPart_GetParams",       "ACAPI_LibPart_GetSect_ParamDef",
    "ACAPI_LibPart_SetDetails_ParamDef", "ACAPI_LibPart_UpdateSection", "ACAPI_Command_Call",
    "APIAny_OpenParametersID",       "APIAny_GetActParametersID",   "APIAny_CloseParametersID",
    "APIAny_InitMDCLParameterListID", "APIAny_AddMDCLParameterID"};

// The type words of the library-part files.
const struct {
    const char* word;
    Int32 type;
} kParamTypes[] = {{"integer", APIParT_Integer}, {"length", APIParT_Length},
                   {"angle", APIParT_Angle},     {"real", APIParT_RealNum},
                   {"lineType", APIParT_LineTyp}, {"material", APIParT_Mater},
                   {"fill", APIParT_FillPat},    {"pen", APIParT_PenCol},
                   {"string", APIParT_CString},  {"boolean", APIParT_Boolean},
                   {"buildingMaterial", APIParT_BuildingMaterial}};

const char* typeWord(Int32 type) {
    for (const auto& t : kParamTypes)
        if (t.type == type) return t.word;
    return "real";
}

bool typeOfWord(const std::string& word, Int32& type) {
    for (const auto& t : kParamTypes)
        if (word == t.word) {
            type = t.type;
            return true;
        }
    return false;
}

fs::path pathOf(const IO::Location* location) {
    return location != nullptr ? fs::path(location->Path().units()) : fs::path();
}

std::string utf8Path(const fs::path& path) {
    return charset::toUtf8(path.generic_u16string());
}

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

HostLibPart* partAtPath(const std::string& path) {
    for (HostLibPart& part : host().library.parts)
        if (part.path == path) return &part;
    return nullptr;
}

// ---- library parts --------------------------------------------------------------------------

GSErrCode tLibPartRegister(API_LibPart* libPart) {
    if (libPart == nullptr || libPart->location == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("ACAPI_LibPart_Register")) return failure;
    const fs::path path = pathOf(libPart->location);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return APIERR_BADNAME;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    HostLibPart part;
    if (!readLibPartText(text.str(), part.params)) return APIERR_BADPARS;  // no library part
    part.path = utf8Path(path);
    if (HostLibPart* known = partAtPath(part.path)) {
        libPart->index = known->index;
        return NoError;
    }
    part.index = static_cast<Int32>(h.library.parts.size() + 1);
    part.type = libPart->typeID;
    part.name = charset::toUtf8(path.stem().u16string());
    part.ownUnID = std::string(libPart->ownUnID, strnlen(libPart->ownUnID, API_UnIDLen));
    part.parentUnID = std::string(libPart->parentUnID, strnlen(libPart->parentUnID, API_UnIDLen));
    part.registered = true;
    h.library.parts.push_back(part);
    libPart->index = part.index;
    return NoError;
}

GSErrCode tLibPartCreate(const API_LibPart* libPart) {
    if (libPart == nullptr || libPart->location == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("ACAPI_LibPart_Create")) return failure;
    size_t length = 0;
    while (length < API_UniLongNameLen && libPart->docu_UName[length] != 0) ++length;
    const std::u16string name(libPart->docu_UName, length);
    std::error_code ec;
    const fs::path folder = pathOf(libPart->location);
    if (name.empty()) return APIERR_BADNAME;
    if (!fs::is_directory(folder, ec)) return APIERR_BADPARS;
    HostLibPart part;
    part.type = libPart->typeID;
    part.name = charset::toUtf8(name);
    part.path = utf8Path(folder / fs::path(name + u".gsm"));
    part.ownUnID = std::string(libPart->ownUnID, strnlen(libPart->ownUnID, API_UnIDLen));
    part.parentUnID = std::string(libPart->parentUnID, strnlen(libPart->parentUnID, API_UnIDLen));
    h.library.pending = part;
    h.library.creating = true;
    return NoError;
}

GSErrCode tLibPartSave(API_LibPart* libPart) {
    if (libPart == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (!h.library.creating) return APIERR_GENERAL;  // no part is being created
    if (const GSErrCode failure = h.fails("ACAPI_LibPart_Save")) return failure;
    HostLibPart part = h.library.pending;
    h.library.creating = false;
    if (!writeText(fs::u8path(part.path), libPartText(part))) return APIERR_GENERAL;
    if (HostLibPart* known = partAtPath(part.path)) {
        const Int32 index = known->index;
        *known = part;
        known->index = index;
    } else {
        part.index = static_cast<Int32>(h.library.parts.size() + 1);
        h.library.parts.push_back(part);
    }
    libPart->index = partAtPath(part.path)->index;
    return NoError;
}

GSErrCode tLibPartGetParams(Int32 libInd, double* a, double* b, Int32* addParNum,
                            API_AddParType*** addPars) {
    if (addParNum == nullptr || addPars == nullptr) return APIERR_BADPARS;
    if (const GSErrCode failure = host().fails("ACAPI_LibPart_GetParams")) return failure;
    HostLibPart* part = libPart(libInd);
    if (part == nullptr) return APIERR_BADINDEX;
    *addPars = paramsHandle(part->params);
    if (*addPars == nullptr) return APIERR_MEMFULL;
    *addParNum = static_cast<Int32>(part->params.size());
    if (a != nullptr) *a = 1.0;
    if (b != nullptr) *b = 1.0;
    return NoError;
}

GSErrCode tLibPartGetSectParamDef(const API_LibPart* libPart, API_AddParType** addPars, double*,
                                  double*, GSHandle, GSHandle sectHdl, GS::UniString*) {
    if (libPart == nullptr || addPars == nullptr || sectHdl == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("ACAPI_LibPart_GetSect_ParamDef")) return failure;
    if (achost::libPart(libPart->index) == nullptr) return APIERR_BADINDEX;
    const std::string text = paramsText(paramsOf(addPars));
    if (h.reallocHandle(sectHdl, static_cast<GSSize>(text.size())) == nullptr) return APIERR_MEMFULL;
    std::memcpy(*sectHdl, text.data(), text.size());
    return NoError;
}

GSErrCode tLibPartSetDetailsParamDef(const API_LibPart* libPart, GSHandle paramHdl,
                                     const API_LibPartDetails* details) {
    if (libPart == nullptr || paramHdl == nullptr || details == nullptr) return APIERR_BADPARS;
    if (const GSErrCode failure = host().fails("ACAPI_LibPart_SetDetails_ParamDef")) return failure;
    return achost::libPart(libPart->index) != nullptr ? NoError : APIERR_BADINDEX;
}

GSErrCode tLibPartUpdateSection(Int32 libInd, const API_LibPartSection* section, GSHandle sectHdl,
                                GS::UniString*) {
    if (section == nullptr || sectHdl == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("ACAPI_LibPart_UpdateSection")) return failure;
    HostLibPart* part = libPart(libInd);
    if (part == nullptr) return APIERR_BADINDEX;
    const std::string bytes(*sectHdl, static_cast<size_t>(h.handleSize(sectHdl)));
    if (section->sectType == APILibSect_ParamDef) {
        // The section replaces the parameters; an empty section leaves the part none.
        std::vector<HostLibParam> params;
        if (!bytes.empty() && !readLibPartText("{\"parameters\":" + bytes + "}", params))
            return APIERR_BADPARS;
        part->params = params;
        writeText(fs::u8path(part->path), libPartText(*part));
    }
    const char type[5] = {static_cast<char>(section->sectType >> 24), static_cast<char>(section->sectType >> 16),
                          static_cast<char>(section->sectType >> 8), static_cast<char>(section->sectType), 0};
    part->sections.push_back(type);
    return NoError;
}

// ---- other add-ons' commands -------------------------------------------------------------------

std::string fourCC(GSType code) {
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
            static_cast<char>(code)};
}

// The drawing add-on's 'OOBJ' (version 1): the drawing file named by "FileName" goes into
// the library part being created.
GSErrCode drawingAddOnCommand(GSType cmdID, Int32 version, const std::vector<HostMdclParam>& params) {
    HostModel& h = host();
    if (cmdID != static_cast<GSType>(APIFourCC("OOBJ"))) return APIERR_MODULCMDNOTSUPPORTED;
    if (version != 1) return APIERR_MODULCMDVERSNOTSUPPORTED;
    const HostMdclParam* file = nullptr;
    for (const HostMdclParam& p : params)
        if (p.name == "FileName" && p.type == MDCLPar_string) file = &p;
    std::error_code ec;
    if (file == nullptr || !fs::is_regular_file(fs::u8path(hostBytesToUtf8(file->value)), ec))
        return APIERR_BADPARS;
    if (!h.library.creating) return APIERR_GENERAL;
    h.library.pending.drawingFile = hostBytesToUtf8(file->value);
    return NoError;
}

GSErrCode tCommandCall(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion, GSHandle params,
                       GSPtr, bool) {
    if (mdid == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    HostCommandCall call{mdid->developerID, mdid->localID, fourCC(cmdID), cmdVersion, {}, NoError};
    auto list = h.library.parameterLists.find(params);
    if (params != nullptr && list != h.library.parameterLists.end()) call.parameters = list->second;
    if (const GSErrCode failure = h.fails("ACAPI_Command_Call"))
        call.result = failure;
    else if (params != nullptr && list == h.library.parameterLists.end())
        call.result = APIERR_BADPARS;
    else if (mdid->developerID != kDrawingAddOnDeveloperID || mdid->localID != kDrawingAddOnLocalID)
        call.result = APIERR_MODULNOTINSTALLED;
    else
        call.result = drawingAddOnCommand(cmdID, cmdVersion, call.parameters);
    h.library.commandCalls.push_back(call);
    return call.result;
}

// ---- goodies ----------------------------------------------------------------------------------

std::string mdclValue(const API_MDCLParameter& p) {
    switch (p.type) {
        case MDCLPar_int: return std::to_string(p.int_par);
        case MDCLPar_bool: return p.bool_par ? "true" : "false";
        case MDCLPar_float: return std::to_string(p.float_par);
        case MDCLPar_string: return p.string_par != nullptr ? p.string_par : "";
        default: return "";
    }
}

}  // namespace

bool libraryCallCanFail(const std::string& call) {
    for (const char* name : kLibraryCalls)
        if (call == name) return true;
    return false;
}

HostLibPart* libPart(Int32 index) {
    std::vector<HostLibPart>& parts = host().library.parts;
    return index >= 1 && static_cast<size_t>(index) <= parts.size() ? &parts[index - 1] : nullptr;
}

GSErrCode libraryGoodies(API_GoodiesID code, void* par1, void* par2) {
    HostModel& h = host();
    HostLibrary& library = h.library;
    switch (code) {
        case APIAny_OpenParametersID: {
            const API_ParamOwnerType* owner = static_cast<const API_ParamOwnerType*>(par1);
            if (owner == nullptr) return APIERR_BADPARS;
            if (const GSErrCode failure = h.fails("APIAny_OpenParametersID")) return failure;
            if (library.openParameters != 0) return APIERR_NESTING;
            if (libPart(owner->libInd) == nullptr) return APIERR_BADINDEX;
            library.openParameters = owner->libInd;
            return NoError;
        }
        case APIAny_GetActParametersID: {
            API_GetParamsType* out = static_cast<API_GetParamsType*>(par1);
            if (out == nullptr) return APIERR_BADPARS;
            if (const GSErrCode failure = h.fails("APIAny_GetActParametersID")) return failure;
            HostLibPart* part = libPart(library.openParameters);
            if (part == nullptr) return APIERR_GENERAL;  // nothing open
            out->a = 1.0;
            out->b = 1.0;
            out->params = paramsHandle(part->params);
            return out->params != nullptr ? NoError : APIERR_MEMFULL;
        }
        case APIAny_CloseParametersID:
            if (const GSErrCode failure = h.fails("APIAny_CloseParametersID")) return failure;
            if (library.openParameters == 0) return APIERR_GENERAL;
            library.openParameters = 0;
            return NoError;
        case APIAny_InitMDCLParameterListID: {
            GSHandle* list = static_cast<GSHandle*>(par1);
            if (list == nullptr) return APIERR_BADPARS;
            if (const GSErrCode failure = h.fails("APIAny_InitMDCLParameterListID")) return failure;
            *list = h.allocateHandle(0, true);
            if (*list == nullptr) return APIERR_MEMFULL;
            library.parameterLists[*list] = {};
            return NoError;
        }
        case APIAny_AddMDCLParameterID: {
            const API_MDCLParameter* p = static_cast<const API_MDCLParameter*>(par2);
            auto list = library.parameterLists.find(static_cast<GSHandle>(par1));
            if (p == nullptr || p->name == nullptr || list == library.parameterLists.end())
                return APIERR_BADPARS;
            if (const GSErrCode failure = h.fails("APIAny_AddMDCLParameterID")) return failure;
            list->second.push_back({p->name, p->type, mdclValue(*p)});
            return NoError;
        }
        case APIAny_FreeMDCLParameterListID: {
            GSHandle* list = static_cast<GSHandle*>(par1);
            if (list == nullptr || library.parameterLists.erase(*list) == 0) return APIERR_BADPARS;
            h.killHandle(*list);
            *list = nullptr;
            return NoError;
        }
        default: return APIERR_NOTSUPPORTED;
    }
}

// ---- parameters -------------------------------------------------------------------------------

API_AddParType** paramsHandle(const std::vector<HostLibParam>& params) {
    HostModel& h = host();
    auto** handle = reinterpret_cast<API_AddParType**>(
        h.allocateHandle(static_cast<GSSize>(params.size() * sizeof(API_AddParType)), true));
    if (handle == nullptr) return nullptr;
    for (size_t i = 0; i < params.size(); ++i) {
        const HostLibParam& p = params[i];
        API_AddParType& r = (*handle)[i];
        r.typeID = static_cast<API_AddParID>(p.type);
        r.index = static_cast<Int16>(i + 1);
        const std::string name = utf8ToHostBytes(p.name);
        std::memcpy(r.name, name.data(), name.size() < API_ParNameLen ? name.size() : API_ParNameLen - 1);
        if (p.array) {
            r.typeMod = API_ParArray;
            r.dim1 = p.dim1;
            r.dim2 = p.dim2;
            r.value.array = h.allocateHandle(static_cast<GSSize>(p.values.size() * sizeof(double)), true);
            if (r.value.array != nullptr && !p.values.empty())
                std::memcpy(*r.value.array, p.values.data(), p.values.size() * sizeof(double));
        } else if (p.type == APIParT_CString) {
            const size_t n = p.text.size() < API_UniLongNameLen ? p.text.size() : API_UniLongNameLen - 1;
            std::memcpy(r.value.uStr, p.text.data(), n * sizeof(UniChar));
        } else {
            r.value.real = p.real;
        }
    }
    return handle;
}

std::vector<HostLibParam> paramsOf(const API_AddParType* const* handle) {
    std::vector<HostLibParam> params;
    if (handle == nullptr) return params;
    const HostModel& h = host();
    const size_t count = static_cast<size_t>(h.handleSize(reinterpret_cast<GSConstHandle>(handle))) /
                         sizeof(API_AddParType);
    for (size_t i = 0; i < count; ++i) {
        const API_AddParType& r = (*handle)[i];
        HostLibParam p;
        p.name = hostBytesToUtf8(std::string(r.name, strnlen(r.name, API_ParNameLen)));
        p.type = r.typeID;
        if (r.typeMod == API_ParArray) {
            p.array = true;
            p.dim1 = r.dim1;
            p.dim2 = r.dim2;
            const GSConstHandle values = reinterpret_cast<GSConstHandle>(r.value.array);
            const size_t n = values != nullptr ? static_cast<size_t>(h.handleSize(values)) / sizeof(double) : 0;
            p.values.resize(n);
            if (n > 0) std::memcpy(p.values.data(), *values, n * sizeof(double));
        } else if (r.typeID == APIParT_CString) {
            size_t n = 0;
            while (n < API_UniLongNameLen && r.value.uStr[n] != 0) ++n;
            p.text.assign(r.value.uStr, n);
        } else {
            p.real = r.value.real;
        }
        params.push_back(p);
    }
    return params;
}

bool readLibPartText(const std::string& text, std::vector<HostLibParam>& params) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    params.clear();
    auto list = doc.FindMember("parameters");
    if (list == doc.MemberEnd()) return true;
    if (!list->value.IsArray()) return false;
    for (const rapidjson::Value& entry : list->value.GetArray()) {
        if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString()) return false;
        HostLibParam p;
        p.name = entry["name"].GetString();
        if (entry.HasMember("type") && (!entry["type"].IsString() || !typeOfWord(entry["type"].GetString(), p.type)))
            return false;
        if (entry.HasMember("values")) {
            const rapidjson::Value& values = entry["values"];
            if (!values.IsArray()) return false;
            p.array = true;
            for (const rapidjson::Value& v : values.GetArray()) {
                if (!v.IsNumber()) return false;
                p.values.push_back(v.GetDouble());
            }
            p.dim1 = static_cast<Int32>(p.values.size());
            p.dim2 = 1;
        } else if (entry.HasMember("value")) {
            const rapidjson::Value& v = entry["value"];
            if (p.type == APIParT_CString && v.IsString())
                p.text = charset::fromUtf8(std::string(v.GetString(), v.GetStringLength()));
            else if (p.type != APIParT_CString && v.IsNumber())
                p.real = v.GetDouble();
            else if (p.type != APIParT_CString && v.IsBool())
                p.real = v.GetBool() ? 1.0 : 0.0;
            else
                return false;
        }
        params.push_back(p);
    }
    return true;
}

namespace {
using Writer = hostsim::JsonWriter;
}  // namespace

void writeParamsJson(Writer& w, const std::vector<HostLibParam>& params, ParamTypeForm typeForm) {
    w.StartArray();
    for (const HostLibParam& p : params) {
        w.StartObject();
        putString(w, "name", p.name);
        w.Key("type");
        if (typeForm == ParamTypeForm::Word)
            w.String(typeWord(p.type));
        else
            w.Int(p.type);
        if (p.array) {
            w.Key("values");
            w.StartArray();
            for (double v : p.values) w.Double(v);
            w.EndArray();
        } else if (p.type == APIParT_CString) {
            putString(w, "value", charset::toUtf8(p.text));
        } else {
            w.Key("value");
            w.Double(p.real);
        }
        w.EndObject();
    }
    w.EndArray();
}

std::string paramsText(const std::vector<HostLibParam>& params) {
    std::ostringstream text;
    {
        hostsim::JsonOutput out(text);
        Writer w(out);
        writeParamsJson(w, params, ParamTypeForm::Word);
    }
    return text.str();
}

std::string libPartText(const HostLibPart& part) {
    std::ostringstream text;
    {
        hostsim::JsonOutput out(text);
        Writer w(out);
        w.StartObject();
        if (!part.drawingFile.empty()) {
            w.Key("drawing");
            w.Text(part.drawingFile);
        }
        w.Key("parameters");
        writeParamsJson(w, part.params, ParamTypeForm::Word);
        w.EndObject();
    }
    return text.str() + "\n";
}

void bindLibraryPartCalls(ACAPI_HostTable& table) {
    table.libPartRegister = &tLibPartRegister;
    table.libPartCreate = &tLibPartCreate;
    table.libPartSave = &tLibPartSave;
    table.libPartGetParams = &tLibPartGetParams;
    table.libPartGetSectParamDef = &tLibPartGetSectParamDef;
    table.libPartSetDetailsParamDef = &tLibPartSetDetailsParamDef;
    table.libPartUpdateSection = &tLibPartUpdateSection;
    table.commandCall = &tCommandCall;
}

}  // namespace achost

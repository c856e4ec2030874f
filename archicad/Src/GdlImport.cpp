#include "GdlImport.h"

#include <cstring>

#include "BuildVersion.h"
#include "HostText.h"
#include "Report.h"
#include "browserlink/filenames.h"
#include "browserlink/jsonnumbers.h"
#include "browserlink/settings.h"

namespace {

constexpr API_SpecFolderID kLibraryFolderID = 13;
constexpr int kLastNumberedName = 19;

GS::UniString Utf8Text(const std::string& text) { return GS::UniString(text.c_str(), text.size(), CC_UTF8); }

// Every byte, a NUL included.
std::string Utf8Of(const GS::UniString& text) {
    const GS::UniString::CStr bytes = text.ToCStr(CC_UTF8);
    return std::string(bytes.Get(), bytes.GetLength());
}

// The text after the last dot; has tells whether there is a dot.
std::string ExtensionOf(const std::string& name, bool* has = nullptr) {
    const size_t dot = name.rfind('.');
    if (has != nullptr) *has = dot != std::string::npos;
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool NameEquals(const API_AddParType& parameter, const std::string& name) {
    const size_t length = strnlen(parameter.name, API_ParNameLen);
    return length == name.size() && std::memcmp(parameter.name, name.data(), length) == 0;
}

// Ends the line that WriteReport_Err began.
void EndReportLine() { WriteReport("%s", ""); }

// The two lines of a refused description.
int RefuseImport(const char* reason) {
    WriteReport("Invalid JSON for import object!");
    WriteReport("%s", reason);
    return 0;
}

}  // namespace

void LibParamChangeNumber::Apply(API_AddParType& parameter) const { parameter.value.real = value_; }

LibParamChangeString::LibParamChangeString(std::string name, const std::string& value)
    : LibParamChange(std::move(name)), value_(value.substr(0, kMaxBytes)) {}

void LibParamChangeString::Apply(API_AddParType& parameter) const {
    const GS::UniString text(value_.c_str(), CC_Default);
    CopyToUniBuffer(parameter.value.uStr, API_UniLongNameLen, text);
}

std::string UnsignedToString(UInt32 value) { return std::to_string(value); }

IO::Location LocationOf(const std::string& path, GSCharCode code) {
    return IO::Location(GS::UniString(path.c_str(), path.size(), code));
}

std::string ReadFileText(const IO::Location& location) {
    IO::File file(location);
    if (file.Open(IO::File::ReadMode) != NoError) return std::string();
    UInt64 length = 0;
    std::string text;
    if (file.GetDataLength(&length) == NoError && length > 0) {
        text.resize(static_cast<size_t>(length));
        UInt64 read = 0;
        file.ReadBin(&text[0], length, &read);
        text.resize(static_cast<size_t>(read));
    }
    file.Close();
    return text;
}

void InsertGdlObjectTest() {
    const std::string text = ReadFileText(LocationOf(GdlImportFilePath(), CC_Default));
    rapidjson::Document document;
    try {
        document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    } catch (...) {
        WriteReport("Object changes: parsing failed.");
        return;
    }
    ImportObjectFromJson(document);
}

bool ValidateParameterChange(const rapidjson::Value& value) {
    const rapidjson::Value* type = JsonString(value, "type");
    const rapidjson::Value* newValue = JsonMember(value, "value");
    if (JsonString(value, "name") == nullptr || type == nullptr || newValue == nullptr) return false;
    const std::string kind(type->GetString(), type->GetStringLength());
    if (kind == "numeric") return newValue->IsNumber() || newValue->IsBool();
    if (kind == "string") return newValue->IsString();
    return false;
}

bool ValidateImportObject(const rapidjson::Value& value, std::string& reason) {
    if (JsonString(value, "path") == nullptr) {
        reason = "GDL: Has to be object with string 'path'.";
        return false;
    }
    if (const rapidjson::Value* changes = JsonMember(value, "changes")) {
        if (!changes->IsArray()) {
            reason = "GDL: 'changes' is not an array.";
            return false;
        }
        for (rapidjson::SizeType i = 0; i < changes->Size(); ++i)
            if (!ValidateParameterChange((*changes)[i])) {
                reason = "GDL: changes no. " + UnsignedToString(i) + " is invalid";
                return false;
            }
    }
    const rapidjson::Value* name = JsonMember(value, "name");
    if (name != nullptr && !name->IsString()) {
        reason = "GDL: name is not string.";
        return false;
    }
    if (JsonString(value, "directory") == nullptr) {
        reason = "GDL: missing string member 'directory'";
        return false;
    }
    return true;
}

std::string SanitizeLibPartName(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr("\\:*?\"<>", c) != nullptr && c != '\0') continue;
        out += c == '|' || c == '/' ? '-' : c;
    }
    return out;
}

bool IsUsableLibPartName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
    return !IsReservedDeviceName(name);
}

std::string ImportFileName(const std::string& pathName, const rapidjson::Value* name) {
    if (name == nullptr) return pathName;
    std::string fileName = SanitizeLibPartName(std::string(name->GetString(), name->GetStringLength()));
    bool pathHas = false, nameHas = false;
    const std::string pathExtension = ExtensionOf(pathName, &pathHas);
    const std::string nameExtension = ExtensionOf(fileName, &nameHas);
    if (pathHas && !pathExtension.empty() && (!nameHas || nameExtension != pathExtension))
        fileName += "." + pathExtension;
    return fileName;
}

std::string NumberedFileName(const std::string& fileName, int number) {
    bool has = false;
    const std::string extension = ExtensionOf(fileName, &has);
    const std::string base = has ? fileName.substr(0, fileName.size() - extension.size() - 1) : fileName;
    return base + " (" + std::to_string(number) + ")" + (has ? "." + extension : std::string());
}

int ImportObjectFromJson(const rapidjson::Document& document) {
    std::string reason;
    if (!ValidateImportObject(document, reason)) return RefuseImport(reason.c_str());
    const rapidjson::Value& path = document["path"];
    const IO::Location source = LocationOf(std::string(path.GetString(), path.GetStringLength()), CC_UTF8);
    IO::Name lastName;
    source.GetLastLocalName(&lastName);
    const rapidjson::Value* name = JsonMember(document, "name");
    const std::string fileName = ImportFileName(Utf8Of(lastName.ToString()), name);
    const rapidjson::Value& directory = document["directory"];
    const std::string folderName =
        SanitizeLibPartName(std::string(directory.GetString(), directory.GetStringLength()));
    if (!IsUsableLibPartName(folderName)) return RefuseImport("GDL: 'directory' is no usable folder name.");
    if (!IsUsableLibPartName(fileName))
        return RefuseImport(name != nullptr ? "GDL: 'name' is no usable file name."
                                            : "GDL: 'path' ends in no usable file name.");
    API_LibPart libPart{};
    if (!RegisterLibraryPart(source, folderName, fileName, libPart)) return 0;
    LibParamChanges changes;
    try {
        changes = BuildParameterChanges(document);
    } catch (const std::exception& e) {
        WriteReport("Exception in changeParamatersTest: %s", e.what());
        return 0;
    } catch (...) {
        WriteReport("Unknown exception. Catch there changeParamatersTest.");
        return 0;
    }
    return UpdateParameters(libPart, changes) ? 1 : 0;
}

bool RegisterLibraryPart(const IO::Location& source, const std::string& folderName,
                         const std::string& fileName, API_LibPart& libPart) {
    API_SpecFolderID specialFolder = kLibraryFolderID;
    IO::Location library;
    if (ACAPI_Environment(APIEnv_GetSpecFolderID, &specialFolder, &library) != NoError) return false;
    if (IO::Folder(library).GetStatus() != NoError) return false;
    IO::Location folderLocation = library;
    folderLocation.AppendToLocal(IO::Name(Utf8Text(folderName)));
    const IO::Folder folder(folderLocation, IO::Folder::Create);
    if (folder.GetStatus() != NoError) return false;

    std::string name = fileName;
    if (folder.Contains(IO::Name(Utf8Text(name)))) {
        WriteReport("Already contains that files.");
        name.clear();
        for (int n = 2; n <= kLastNumberedName && name.empty(); ++n) {
            const std::string numbered = NumberedFileName(fileName, n);
            if (!folder.Contains(IO::Name(Utf8Text(numbered)))) name = numbered;
        }
        if (name.empty()) return false;
    }
    IO::Location destination = folderLocation;
    destination.AppendToLocal(IO::Name(Utf8Text(name)));
    WriteReport("dest %s", destination.Path().ToCStr().Get());
    GSErrCode err = IO::fileSystem.Copy(source, destination);
    if (err != NoError) {
        WriteReport_Err("Error in filesystem copy GDL.", err);
        EndReportLine();
        return false;
    }

    libPart = API_LibPart{};
    libPart.typeID = APILib_ObjectID;
    libPart.location = &destination;
    err = ACAPI_LibPart_Register(&libPart);
    libPart.location = nullptr;  // the record leaves with its index only
    if (err != NoError) {
        WriteReport_Err("Error in ACAPI_LibPart_Register", err);
        EndReportLine();
        return false;
    }
    MakeDefaultObject(libPart);
    WriteReport("Now it is Default object.");
    return true;
}

GSErrCode ChangeDefaultObject(const API_LibPart& libPart) {
    API_Element element{};
    API_ElementMemo memo{};
    API_Element mask{};
    element.header.typeID = API_ObjectID;
    API_ParamOwnerType owner{};
    owner.libInd = libPart.index;
    owner.typeID = API_ObjectID;
    if (ACAPI_Goodies(APIAny_OpenParametersID, &owner) == NoError) {
        API_GetParamsType actual{};
        if (ACAPI_Goodies(APIAny_GetActParametersID, &actual) == NoError) {
            ACAPI_DisposeAddParHdl(&memo.params);
            memo.params = actual.params;
        }
        ACAPI_Goodies(APIAny_CloseParametersID);
    }
    element.object.libInd = libPart.index;
    std::memset(&mask.object.libInd, 0xFF, sizeof mask.object.libInd);
    const GSErrCode err = ACAPI_Element_ChangeDefaults(&element, &memo, &mask);
    ACAPI_DisposeElemMemoHdls(&memo);
    return err;
}

GSErrCode MakeDefaultObject(const API_LibPart& libPart) {
    const GSErrCode err = ChangeDefaultObject(libPart);
    if (err != NoError) WriteReport("ACAPI_Element_ChangeDefaults failed");
    return err;
}

LibParamChanges BuildParameterChanges(const rapidjson::Document& document) {
    LibParamChanges changes;
    const rapidjson::Value* list = JsonMember(document, "changes");
    if (list == nullptr || !list->IsArray()) {
        WriteReport("No changes object found.");
        return changes;
    }
    for (const rapidjson::Value& change : list->GetArray()) {
        const rapidjson::Value& nameValue = change["name"];
        const std::string name(nameValue.GetString(), nameValue.GetStringLength());
        WriteReport("Parsing %s", name.c_str());
        const rapidjson::Value& value = change["value"];
        if (std::strcmp(change["type"].GetString(), "string") == 0)
            changes.push_back(std::make_unique<LibParamChangeString>(
                name, std::string(value.GetString(), value.GetStringLength())));
        else
            changes.push_back(std::make_unique<LibParamChangeNumber>(
                name, value.IsBool() ? (value.GetBool() ? 1.0 : 0.0) : value.GetDouble()));
    }
    return changes;
}

bool UpdateParameters(const API_LibPart& libPart, const LibParamChanges& changes) {
    WriteReport("Update Parameters");
    double a = 1.0, b = 1.0;
    Int32 count = 0;
    API_AddParType** params = nullptr;
    GSErrCode err = ACAPI_LibPart_GetParams(libPart.index, &a, &b, &count, &params);
    if (err != NoError) {
        WriteReport_Err("ACAPI_LibPart_GetParams", err);
        ACAPI_DisposeAddParHdl(&params);
        return false;
    }
    const GSSize held = params != nullptr ? BMGetHandleSize(reinterpret_cast<GSConstHandle>(params)) /
                                                static_cast<GSSize>(sizeof(API_AddParType))
                                          : 0;
    const GSSize n = count < held ? count : held;
    for (GSSize i = 0; i < n; ++i) {
        API_AddParType& parameter = (*params)[i];
        for (const auto& change : changes) {
            if (!NameEquals(parameter, change->Name())) continue;
            // An array's value is a handle: a number or text written over it would lose it.
            if (parameter.typeMod == API_ParArray) {
                WriteReport("Parameter %s is an array; its change is skipped.", change->Name().c_str());
                continue;
            }
            change->Apply(parameter);
        }
    }

    GSHandle section = BMAllocateHandle(0, ALLOCATE_CLEAR, 0);
    err = section != nullptr ? ACAPI_LibPart_GetSect_ParamDef(&libPart, params, &a, &b, nullptr, section, nullptr)
                             : APIERR_MEMFULL;
    if (err != NoError) {
        // Without the new section the part keeps its parameters.
        WriteReport_Err("ACAPI_LibPart_GetSect_ParamDef", err);
        EndReportLine();
        BMKillHandle(&section);
        ACAPI_DisposeAddParHdl(&params);
        return false;
    }
    API_LibPartDetails details{};
    ACAPI_LibPart_SetDetails_ParamDef(&libPart, section, &details);
    API_LibPartSection header{};
    header.sectType = APILibSect_ParamDef;
    err = ACAPI_LibPart_UpdateSection(libPart.index, &header, section, nullptr);
    ACAPI_DisposeAddParHdl(&params);
    BMKillHandle(&section);
    if (err != NoError) {
        WriteReport_Err("ACAPI_LibPart_UpdateSection error", err);
        return false;
    }
    return true;
}

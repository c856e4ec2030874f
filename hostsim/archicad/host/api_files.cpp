// The InputOutput library's disk access and the special folders ('GSPF'): the special
// folder n is the folder "special/n" of the run's work folder.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acapi/InputOutput.hpp"
#include "hostcalls.h"

namespace fs = std::filesystem;

namespace achost {
namespace {

const char* const kFileCalls[] = {"APIEnv_GetSpecFolderID", "IO::File::Open", "IO::File::Close",
                                  "IO::FileSystem::Copy", "IO::FileSystem::CreateFolder"};

fs::path pathOf(const GS::UniString& path) { return fs::path(path.units()); }

GSErrCode tPathKind(const GS::UniString& path, Int32* kind) {
    if (kind == nullptr) return APIERR_BADPARS;
    std::error_code ec;
    const fs::file_status status = fs::status(pathOf(path), ec);
    *kind = fs::is_directory(status) ? 2 : fs::exists(status) ? 1 : 0;
    return NoError;
}

GSErrCode tFileRead(const GS::UniString& path, GSHandle* data) {
    if (data == nullptr) return APIERR_BADPARS;
    HostModel& h = host();
    if (const GSErrCode failure = h.fails("IO::File::Open")) return failure;
    std::error_code ec;
    if (!fs::is_regular_file(pathOf(path), ec)) return APIERR_BADNAME;
    std::ifstream in(pathOf(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in) return APIERR_GENERAL;
    const std::string text = bytes.str();
    *data = h.allocateHandle(static_cast<GSSize>(text.size()), false);
    if (*data == nullptr) return APIERR_MEMFULL;
    text.copy(**data, text.size());
    return NoError;
}

GSErrCode tFileWrite(const GS::UniString& path, const char* data, GSSize size) {
    if (size < 0 || (size > 0 && data == nullptr)) return APIERR_BADPARS;
    if (const GSErrCode failure = host().fails("IO::File::Close")) return failure;
    std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    return out ? NoError : APIERR_GENERAL;
}

GSErrCode tFileCopy(const GS::UniString& source, const GS::UniString& target) {
    if (const GSErrCode failure = host().fails("IO::FileSystem::Copy")) return failure;
    std::error_code ec;
    if (!fs::is_regular_file(pathOf(source), ec)) return APIERR_BADNAME;
    if (fs::exists(pathOf(target), ec)) return APIERR_NAMEALREADYUSED;
    fs::copy_file(pathOf(source), pathOf(target), ec);
    return ec ? APIERR_GENERAL : NoError;
}

GSErrCode tFolderCreate(const GS::UniString& path) {
    if (const GSErrCode failure = host().fails("IO::FileSystem::CreateFolder")) return failure;
    std::error_code ec;
    if (fs::is_directory(pathOf(path), ec)) return NoError;
    fs::create_directory(pathOf(path), ec);
    return ec ? APIERR_GENERAL : NoError;
}

}  // namespace

bool fileCallCanFail(const std::string& call) {
    for (const char* name : kFileCalls)
        if (call == name) return true;
    return false;
}

GSErrCode environmentCall(API_EnvironmentID code, void* par1, void* par2) {
    HostModel& h = host();
    if (code != APIEnv_GetSpecFolderID) return APIERR_NOTSUPPORTED;
    const API_SpecFolderID* id = static_cast<const API_SpecFolderID*>(par1);
    IO::Location* location = static_cast<IO::Location*>(par2);
    if (id == nullptr || location == nullptr) return APIERR_BADPARS;
    if (const GSErrCode failure = h.fails("APIEnv_GetSpecFolderID") || h.workFolder.empty()) return failure;
    if (*id < 1 || *id > 64) return APIERR_BADPARS;
    const fs::path folder = fs::u8path(h.workFolder) / "special" / std::to_string(*id);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return APIERR_GENERAL;
    location->Set(GS::UniString::FromUStr(folder.u16string().data(), folder.u16string().size()));
    return NoError;
}

void bindFileCalls(ACAPI_HostTable& table) {
    table.pathKind = &tPathKind;
    table.fileRead = &tFileRead;
    table.fileWrite = &tFileWrite;
    table.fileCopy = &tFileCopy;
    table.folderCreate = &tFolderCreate;
}

}  // namespace achost

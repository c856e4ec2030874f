// The add-on library's library-part calls, other add-ons' commands and the InputOutput
// library: forwarded into the host's table.
#include "acapi/InputOutput.hpp"
#include "addon_table.h"

// ---- library parts ------------------------------------------------------------------------

GSErrCode ACAPI_LibPart_Register(API_LibPart* libPart) {
    return forwardToHost(&ACAPI_HostTable::libPartRegister, libPart);
}
GSErrCode ACAPI_LibPart_Create(const API_LibPart* libPart) {
    return forwardToHost(&ACAPI_HostTable::libPartCreate, libPart);
}
GSErrCode ACAPI_LibPart_Save(API_LibPart* libPart) {
    return forwardToHost(&ACAPI_HostTable::libPartSave, libPart);
}
GSErrCode ACAPI_LibPart_GetParams(Int32 libInd, double* a, double* b, Int32* addParNum,
                                  API_AddParType*** addPars) {
    return forwardToHost(&ACAPI_HostTable::libPartGetParams, libInd, a, b, addParNum, addPars);
}
GSErrCode ACAPI_LibPart_GetSect_ParamDef(const API_LibPart* libPart, API_AddParType** addPars,
                                         double* a, double* b, GSHandle sect2DDrawHdl,
                                         GSHandle sectHdl, GS::UniString* password) {
    return forwardToHost(&ACAPI_HostTable::libPartGetSectParamDef, libPart, addPars, a, b,
                         sect2DDrawHdl, sectHdl, password);
}
GSErrCode ACAPI_LibPart_SetDetails_ParamDef(const API_LibPart* libPart, GSHandle paramHdl,
                                            const API_LibPartDetails* details) {
    return forwardToHost(&ACAPI_HostTable::libPartSetDetailsParamDef, libPart, paramHdl, details);
}
GSErrCode ACAPI_LibPart_UpdateSection(Int32 libInd, const API_LibPartSection* section,
                                      GSHandle sectHdl, GS::UniString* sectStr) {
    return forwardToHost(&ACAPI_HostTable::libPartUpdateSection, libInd, section, sectHdl, sectStr);
}

GSErrCode ACAPI_DisposeAddParHdl(API_AddParType*** addPars) {
    if (addPars == nullptr) return APIERR_BADPARS;
    if (*addPars == nullptr) return NoError;
    const GSSize count = BMGetHandleSize(reinterpret_cast<GSConstHandle>(*addPars)) /
                         static_cast<GSSize>(sizeof(API_AddParType));
    for (GSSize i = 0; i < count; ++i)
        if ((**addPars)[i].typeMod == API_ParArray) BMKillHandle(&(**addPars)[i].value.array);
    BMKillHandle(reinterpret_cast<GSHandle*>(addPars));
    return NoError;
}

GSErrCode ACAPI_Command_Call(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion,
                             GSHandle params, GSPtr resultData, bool silentMode) {
    return forwardToHost(&ACAPI_HostTable::commandCall, mdid, cmdID, cmdVersion, params, resultData,
                         silentMode);
}

// ---- InputOutput ----------------------------------------------------------------------------

namespace IO {

FileSystem fileSystem;

Folder::Folder(const Location& location, OpenStatus status) : location_(location) {
    Int32 kind = 0;
    status_ = forwardToHost(&ACAPI_HostTable::pathKind, location.Path(), &kind);
    if (status_ == NoError && kind == 0 && status == Create)
        status_ = forwardToHost(&ACAPI_HostTable::folderCreate, location.Path());
    else if (status_ == NoError && kind != 2)
        status_ = APIERR_BADNAME;  // missing, or a file
}

bool Folder::Contains(const Name& name) const {
    if (status_ != NoError) return false;
    Location entry = location_;
    entry.AppendToLocal(name);
    Int32 kind = 0;
    return forwardToHost(&ACAPI_HostTable::pathKind, entry.Path(), &kind) == NoError && kind != 0;
}

GSErrCode File::Open(OpenMode mode) {
    data_.clear();
    position_ = 0;
    mode_ = mode;
    open_ = false;
    if (mode == ReadMode) {
        GSHandle bytes = nullptr;
        const GSErrCode err = forwardToHost(&ACAPI_HostTable::fileRead, location_.Path(), &bytes);
        if (err != NoError) return err;
        if (bytes != nullptr) data_.assign(*bytes, static_cast<size_t>(BMGetHandleSize(bytes)));
        BMKillHandle(&bytes);
    }
    open_ = true;
    return NoError;
}

GSErrCode File::GetDataLength(UInt64* length) const {
    if (length == nullptr || !open_) return APIERR_BADPARS;
    *length = data_.size();
    return NoError;
}

GSErrCode File::ReadBin(char* destination, UInt64 count, UInt64* read) {
    if (!open_ || mode_ != ReadMode || (destination == nullptr && count > 0)) return APIERR_BADPARS;
    const size_t left = data_.size() - position_;
    const size_t n = count < left ? static_cast<size_t>(count) : left;
    data_.copy(destination, n, position_);
    position_ += n;
    if (read != nullptr) *read = n;
    return n == count ? NoError : APIERR_NOMORE;
}

GSErrCode File::WriteBin(const char* source, UInt64 count) {
    if (!open_ || mode_ != WriteEmptyMode || (source == nullptr && count > 0)) return APIERR_BADPARS;
    data_.append(source, static_cast<size_t>(count));
    return NoError;
}

GSErrCode File::Close() {
    if (!open_) return NoError;
    open_ = false;
    if (mode_ != WriteEmptyMode) return NoError;
    return forwardToHost(&ACAPI_HostTable::fileWrite, location_.Path(), data_.data(),
                         static_cast<GSSize>(data_.size()));
}

GSErrCode FileSystem::Copy(const Location& source, const Location& target) const {
    return forwardToHost(&ACAPI_HostTable::fileCopy, source.Path(), target.Path());
}

GSErrCode FileSystem::CreateFolder(const Location& folder) const {
    return forwardToHost(&ACAPI_HostTable::folderCreate, folder.Path());
}

}  // namespace IO

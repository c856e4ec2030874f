// The host maker's add-on library, our stand-in: the two exports, and every API call
// forwarded into the function table that the host handed over.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "acapi/hosttable.h"
#include "addon_table.h"
#include "charset/charset.h"
#include "common/charcode.h"

#ifndef ACAPI_HOST_VERSION
#error "ACAPI_HOST_VERSION (21 or 20) must be defined for the add-on library"
#endif

namespace {

const ACAPI_HostTable* gTable = nullptr;

template <typename Member, typename... Args>
GSErrCode forward(Member ACAPI_HostTable::*member, Args&&... args) {
    if (gTable == nullptr || gTable->*member == nullptr) return APIERR_NOTINIT;
    return (gTable->*member)(std::forward<Args>(args)...);
}

const GSStringResource* findResource(short id) {
    const GSResourceTable& table = ACAPI_AddOnResources();
    for (size_t i = 0; i < table.count; ++i)
        if (table.resources[i].id == id) return &table.resources[i];
    return nullptr;
}

API_AddonType checkEnvironmentEntry(void* envir) {
    return envir != nullptr ? CheckEnvironment(static_cast<API_EnvirParams*>(envir))
                            : APIAddon_DontRegister;
}

}  // namespace

extern "C" GSErrCode GetExportedFuncAddrs(API_ExportedFuncs* exported) {
    if (exported == nullptr) return APIERR_BADPARS;
#if ACAPI_HOST_VERSION == 21
    exported->apiVersion = 0x150001;
    exported->hostVersion = 21000;
#elif ACAPI_HOST_VERSION == 20
    exported->apiVersion = 0x140001;
    exported->hostVersion = 20000;
#else
#error "unknown ACAPI_HOST_VERSION"
#endif
    exported->checkEnvironment = &checkEnvironmentEntry;
    exported->registerInterface = &RegisterInterface;
    exported->initialize = &Initialize;
    exported->freeData = &FreeData;
    return NoError;
}

extern "C" GSErrCode SetImportedFuncAddrs(const ACAPI_HostTable* table) {
    if (table != nullptr &&
        (table->tableVersion != kHostTableVersion ||
         table->tableSize != static_cast<Int32>(sizeof(ACAPI_HostTable))))
        return APIERR_BADPARS;
    gTable = table;
    return NoError;
}

const ACAPI_HostTable* AddOnHostTable() { return gTable; }

// The host maker's library's own exit step: nothing of the add-on's.
GSErrCode FreeData() { return NoError; }

// ---- GSRoot --------------------------------------------------------------------------------

GSCharCode GSResolveCharCode(GSCharCode code) {
    if (code != CC_Default) return code;
    if (gTable != nullptr && gTable->defaultCharCode != nullptr) return gTable->defaultCharCode();
    return CC_EastEurope;
}

void DBPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    if (gTable != nullptr && gTable->debugOutput != nullptr) gTable->debugOutput(text.c_str());
}

GSHandle BMAllocateHandle(GSSize size, Int32 flags, Int32) {
    if (gTable == nullptr || size < 0) return nullptr;
    return gTable->allocateHandle(size, (flags & ALLOCATE_CLEAR) != 0);
}

GSHandle BMReallocHandle(GSHandle handle, GSSize size, Int32, Int32) {
    if (gTable == nullptr || size < 0) return nullptr;
    return gTable->reallocHandle(handle, size);
}

GSSize BMGetHandleSize(GSConstHandle handle) {
    return gTable != nullptr && handle != nullptr ? gTable->handleSize(handle) : 0;
}

void BMKillHandle(GSHandle* handle) {
    if (handle == nullptr || *handle == nullptr) return;
    if (gTable != nullptr) gTable->killHandle(*handle);
    *handle = nullptr;
}

GSPtr BMAllocatePtr(GSSize size, Int32 flags, Int32) {
    if (gTable == nullptr || size < 0) return nullptr;
    return gTable->allocatePtr(size, (flags & ALLOCATE_CLEAR) != 0);
}

void BMKillPtr(GSPtr* pointer) {
    if (pointer == nullptr || *pointer == nullptr) return;
    if (gTable != nullptr) gTable->killPtr(*pointer);
    *pointer = nullptr;
}

void CHCopyC(const char* source, char* destination) {
    std::memmove(destination, source, std::strlen(source) + 1);
}

Int32 CHANSI2Unicode(const char* source, Int32 sourceLength, UniChar* destination,
                     Int32 destinationSize, GSCharCode code) {
    if (source == nullptr || destination == nullptr || sourceLength <= 0 || destinationSize <= 0)
        return 0;
    const std::u16string text =
        charset::decode(source, static_cast<size_t>(sourceLength), GSResolveCharCode(code));
    const size_t n = text.size() < static_cast<size_t>(destinationSize)
                         ? text.size()
                         : static_cast<size_t>(destinationSize);
    std::memcpy(destination, text.data(), n * sizeof(UniChar));
    return static_cast<Int32>(n);
}

Int32 CHUnicode2ANSI(const UniChar* source, Int32 sourceLength, char* destination,
                     Int32 destinationSize, GSCharCode code) {
    if (source == nullptr || destination == nullptr || sourceLength <= 0 || destinationSize <= 0)
        return 0;
    const std::string bytes = charset::encode(
        std::u16string(source, static_cast<size_t>(sourceLength)), GSResolveCharCode(code));
    const size_t n = bytes.size() < static_cast<size_t>(destinationSize)
                         ? bytes.size()
                         : static_cast<size_t>(destinationSize);
    std::memcpy(destination, bytes.data(), n);
    return static_cast<Int32>(n);
}

void GSSysBeep() {
    if (gTable != nullptr && gTable->beep != nullptr) gTable->beep();
}

short DGAlert(short type, const GS::UniString& title, const GS::UniString& largeText,
              const GS::UniString& smallText, const GS::UniString& button1,
              const GS::UniString& button2, const GS::UniString& button3) {
    if (gTable == nullptr || gTable->alert == nullptr) return 0;
    return gTable->alert(type, title, largeText, smallText, button1, button2, button3);
}

namespace GS {

Runnable::~Runnable() = default;

Thread::Thread(const RunnableTask& task, const UniString& name) : task_(task), name_(name) {}

Thread::~Thread() { Join(true); }

void Thread::Main(void* self) {
    Thread* thread = static_cast<Thread*>(self);
    if (thread->task_) thread->task_->Run();
}

void Thread::Start() {
    if (handle_ != 0 || gTable == nullptr || gTable->threadStart == nullptr) return;
    handle_ = gTable->threadStart(&Thread::Main, this, name_.ToCStr(CC_UTF8).Get());
}

void Thread::Join(bool) {
    if (handle_ == 0) return;
    if (gTable != nullptr) gTable->threadJoin(handle_);
    handle_ = 0;
}

ClockManager clockManager;

void ClockManager::Sleep(double seconds) {
    if (gTable != nullptr && gTable->sleep != nullptr) gTable->sleep(seconds);
}

GSPtr MemoryManager::AllocatePtr(GSSize size, bool clear) {
    return BMAllocatePtr(size, clear ? ALLOCATE_CLEAR : 0, 0);
}

void MemoryManager::FreePtr(GSPtr pointer) { BMKillPtr(&pointer); }

}  // namespace GS

// ---- resources and menus ----------------------------------------------------------------------

GSResModule ACAPI_GetOwnResModule() { return 1; }

bool RSGetIndString(GS::UniString* str, short resID, short index, GSResModule) {
    const GSStringResource* resource = findResource(resID);
    if (str == nullptr || resource == nullptr || index < 1 || index > resource->count) return false;
    *str = GS::UniString(resource->texts[index - 1], CC_UTF8);
    return true;
}

GSErrCode ACAPI_Register_Menu(short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                              GSFlags menuFlags) {
    std::vector<GS::UniString> texts;
    const GSStringResource* resource = findResource(menuStrResID);
    if (resource != nullptr)
        for (short i = 0; i < resource->count; ++i)
            texts.emplace_back(resource->texts[i], CC_UTF8);
    return forward(&ACAPI_HostTable::registerMenu, menuStrResID,
                   resource != nullptr ? &texts : nullptr, promptStrResID, menuPosCode, menuFlags);
}

GSErrCode ACAPI_Install_MenuHandler(short menuStrResID, APIMenuCommandProc handlerProc) {
    return forward(&ACAPI_HostTable::installMenuHandler, menuStrResID, handlerProc);
}

// ---- attributes ------------------------------------------------------------------------------

GSErrCode ACAPI_Attribute_Search(API_Attr_Head* attrHead) {
    return forward(&ACAPI_HostTable::attributeSearch, attrHead);
}
GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute) {
    return forward(&ACAPI_HostTable::attributeGet, attribute);
}
GSErrCode ACAPI_Attribute_GetNum(API_AttrTypeID typeID, Int32* count) {
    return forward(&ACAPI_HostTable::attributeGetNum, typeID, count);
}
GSErrCode ACAPI_Attribute_Create(API_Attribute* attribute, API_AttributeDef* defs) {
    return forward(&ACAPI_HostTable::attributeCreate, attribute, defs, false);
}
GSErrCode ACAPI_Attribute_CreateExt(API_Attribute* attribute, API_AttributeDef* defs) {
    return forward(&ACAPI_HostTable::attributeCreate, attribute, defs, true);
}
GSErrCode ACAPI_Attribute_Delete(const API_Attr_Head* attrHead) {
    return forward(&ACAPI_HostTable::attributeDelete, attrHead);
}
GSErrCode ACAPI_Attribute_GetDef(API_AttrTypeID typeID, Int16 index, API_AttributeDef* defs) {
    return forward(&ACAPI_HostTable::attributeGetDef, typeID, index, defs);
}

void ACAPI_DisposeAttrDefsHdls(API_AttributeDef* defs) {
    if (defs == nullptr) return;
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->fill_lineItems));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->fill_lineLength));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_HotSpots));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_Lines));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_Arcs));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_SolidFills));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_SolidFill_Coords));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_SolidFill_SubPolys));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->sfill_SolidFill_PolyArcs));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->cwall_compItems));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs->cwall_compLItems));
}

// ---- elements --------------------------------------------------------------------------------

GSErrCode ACAPI_Selection_Get(API_SelectionInfo* selectionInfo, API_Neig*** selNeigs,
                              bool onlyEditable, bool ignorePartialSelection,
                              bool addGroupMembers) {
    return forward(&ACAPI_HostTable::selectionGet, selectionInfo, selNeigs, onlyEditable,
                   ignorePartialSelection, addGroupMembers);
}
GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask) {
    return forward(&ACAPI_HostTable::elementGet, element, mask);
}
GSErrCode ACAPI_Element_GetHeader(API_Elem_Head* elementHead, UInt32 mask) {
    return forward(&ACAPI_HostTable::elementGetHeader, elementHead, mask);
}
GSErrCode ACAPI_Element_GetElemList(API_ElemTypeID typeID, std::vector<API_Guid>* elemList,
                                    API_ElemFilterFlags filterBits, API_ElemVariationID variationID,
                                    const API_Guid& renovationFilterGuid) {
    return forward(&ACAPI_HostTable::elementGetElemList, typeID, elemList, filterBits, variationID,
                   renovationFilterGuid);
}
GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask,
                               const API_ElementMemo* memo, UInt64 memoMask, bool withDel) {
    return forward(&ACAPI_HostTable::elementChange, element, mask, memo, memoMask, withDel);
}
GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo) {
    return forward(&ACAPI_HostTable::elementGetDefaults, element, memo);
}
GSErrCode ACAPI_Element_ChangeDefaults(API_Element* element, API_ElementMemo* memo,
                                       const API_Element* mask) {
    return forward(&ACAPI_HostTable::elementChangeDefaults, element, memo, mask);
}
GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo) {
    return forward(&ACAPI_HostTable::elementCreate, element, memo);
}
GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo) {
    if (memo == nullptr) return APIERR_BADPARS;
    ACAPI_DisposeAddParHdl(&memo->params);
    BMKillHandle(reinterpret_cast<GSHandle*>(&memo->coords));
    BMKillHandle(reinterpret_cast<GSHandle*>(&memo->pends));
    return NoError;
}
GSErrCode ACAPI_Element_GetIFCAttributes(const API_Guid& guid, bool storedOnly,
                                         std::vector<API_IFCAttribute>* attributes) {
    return forward(&ACAPI_HostTable::elementGetIFCAttributes, guid, storedOnly, attributes);
}
GSErrCode ACAPI_Element_SetIFCAttribute(const API_Guid& guid, const API_IFCAttribute& attribute) {
    return forward(&ACAPI_HostTable::elementSetIFCAttribute, guid, attribute);
}
GSErrCode ACAPI_Element_SetIFCProperty(const API_Guid& guid, const API_IFCProperty& property) {
    return forward(&ACAPI_HostTable::elementSetIFCProperty, guid, property);
}

// ---- undo, preferences, databases, goodies ---------------------------------------------------

GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString,
                                    const std::function<GSErrCode()>& command) {
    return forward(&ACAPI_HostTable::callUndoableCommand, undoString, command);
}
GSErrCode ACAPI_GetPreferences(Int32* version, GSSize* nByte, void* data) {
    return forward(&ACAPI_HostTable::getPreferences, version, nByte, data);
}
GSErrCode ACAPI_SetPreferences(Int32 version, GSSize nByte, const void* data) {
    return forward(&ACAPI_HostTable::setPreferences, version, nByte, data);
}
GSErrCode ACAPI_Database(API_DatabaseID code, void* par1, void* par2, void* par3) {
    return forward(&ACAPI_HostTable::database, code, par1, par2, par3);
}
GSErrCode ACAPI_Goodies(API_GoodiesID code, void* par1, void* par2, void* par3, void* par4) {
    return forward(&ACAPI_HostTable::goodies, code, par1, par2, par3, par4);
}
GSErrCode ACAPI_Automate(API_AutomateID code, void* par1, void* par2, void* par3) {
    return forward(&ACAPI_HostTable::automate, code, par1, par2, par3);
}
GSErrCode ACAPI_Environment(API_EnvironmentID code, void* par1, void* par2, void* par3) {
    return forward(&ACAPI_HostTable::environment, code, par1, par2, par3);
}

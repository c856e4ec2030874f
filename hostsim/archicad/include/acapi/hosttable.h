// The function table that the host hands to the add-on with SetImportedFuncAddrs, and
// the record that GetExportedFuncAddrs fills. Host and add-on share nothing else.
#pragma once

#include "acapi/ACAPinc.h"

extern "C" {

struct API_ExportedFuncs {
    Int32 apiVersion;   // 0x150001 for ArchiCAD 21, 0x140001 for ArchiCAD 20
    Int32 hostVersion;  // 21000 or 20000
    API_AddonType (*checkEnvironment)(void* envir);  // API_EnvirParams21 or API_EnvirParams20
    GSErrCode (*registerInterface)();
    GSErrCode (*initialize)();
    GSErrCode (*freeData)();
};

constexpr Int32 kHostTableVersion = 1;

struct ACAPI_HostTable {
    Int32 tableVersion;
    Int32 tableSize;

    // GSRoot, GSUtils, DG
    GSCharCode (*defaultCharCode)();
    void (*debugOutput)(const char* text);
    GSHandle (*allocateHandle)(GSSize size, bool clear);
    GSHandle (*reallocHandle)(GSHandle handle, GSSize size);
    GSSize (*handleSize)(GSConstHandle handle);
    void (*killHandle)(GSHandle handle);
    GSPtr (*allocatePtr)(GSSize size, bool clear);
    void (*killPtr)(GSPtr pointer);
    // Runs body(argument) on a new thread named name; 0 when none could be started.
    uint64_t (*threadStart)(void (*body)(void*), void* argument, const char* name);
    void (*threadJoin)(uint64_t thread);
    void (*sleep)(double seconds);
    void (*beep)();
    short (*alert)(short type, const GS::UniString& title, const GS::UniString& largeText,
                   const GS::UniString& smallText, const GS::UniString& button1,
                   const GS::UniString& button2, const GS::UniString& button3);

    // menus: texts is the menu's string resource, nullptr when the add-on has none
    GSErrCode (*registerMenu)(short menuStrResID, const std::vector<GS::UniString>* texts,
                              short promptStrResID, APIMenuCodeID menuPosCode, GSFlags flags);
    GSErrCode (*installMenuHandler)(short menuStrResID, APIMenuCommandProc handler);

    GSErrCode (*attributeSearch)(API_Attr_Head* head);
    GSErrCode (*attributeGet)(API_Attribute* attribute);
    GSErrCode (*attributeGetNum)(API_AttrTypeID typeID, Int32* count);
    GSErrCode (*attributeCreate)(API_Attribute* attribute, API_AttributeDef* defs, bool ext);
    GSErrCode (*attributeDelete)(const API_Attr_Head* head);
    GSErrCode (*attributeGetDef)(API_AttrTypeID typeID, Int16 index, API_AttributeDef* defs);

    GSErrCode (*selectionGet)(API_SelectionInfo* info, API_Neig*** neigs, bool onlyEditable,
                              bool ignorePartial, bool addGroupMembers);
    GSErrCode (*elementGet)(API_Element* element, UInt32 mask);
    GSErrCode (*elementGetHeader)(API_Elem_Head* head, UInt32 mask);
    GSErrCode (*elementGetElemList)(API_ElemTypeID typeID, std::vector<API_Guid>* list,
                                    API_ElemFilterFlags filter, API_ElemVariationID variation,
                                    const API_Guid& renovationFilter);
    GSErrCode (*elementChange)(API_Element* element, const API_Element* mask,
                               const API_ElementMemo* memo, UInt64 memoMask, bool withDel);
    GSErrCode (*elementGetDefaults)(API_Element* element, API_ElementMemo* memo);
    GSErrCode (*elementChangeDefaults)(API_Element* element, API_ElementMemo* memo,
                                       const API_Element* mask);
    GSErrCode (*elementCreate)(API_Element* element, API_ElementMemo* memo);
    GSErrCode (*elementGetIFCAttributes)(const API_Guid& guid, bool storedOnly,
                                         std::vector<API_IFCAttribute>* attributes);
    GSErrCode (*elementSetIFCAttribute)(const API_Guid& guid, const API_IFCAttribute& attribute);
    GSErrCode (*elementSetIFCProperty)(const API_Guid& guid, const API_IFCProperty& property);

    GSErrCode (*callUndoableCommand)(const GS::UniString& undoString,
                                     const std::function<GSErrCode()>& command);
    GSErrCode (*getPreferences)(Int32* version, GSSize* nByte, void* data);
    GSErrCode (*setPreferences)(Int32 version, GSSize nByte, const void* data);
    GSErrCode (*database)(API_DatabaseID code, void* par1, void* par2, void* par3);
    GSErrCode (*goodies)(API_GoodiesID code, void* par1, void* par2, void* par3, void* par4);
    GSErrCode (*automate)(API_AutomateID code, void* par1, void* par2, void* par3);
    GSErrCode (*environment)(API_EnvironmentID code, void* par1, void* par2, void* par3);

    // library parts and other add-ons' commands
    GSErrCode (*libPartRegister)(API_LibPart* libPart);
    GSErrCode (*libPartCreate)(const API_LibPart* libPart);
    GSErrCode (*libPartSave)(API_LibPart* libPart);
    GSErrCode (*libPartGetParams)(Int32 libInd, double* a, double* b, Int32* addParNum,
                                  API_AddParType*** addPars);
    GSErrCode (*libPartGetSectParamDef)(const API_LibPart* libPart, API_AddParType** addPars,
                                        double* a, double* b, GSHandle sect2DDrawHdl,
                                        GSHandle sectHdl, GS::UniString* password);
    GSErrCode (*libPartSetDetailsParamDef)(const API_LibPart* libPart, GSHandle paramHdl,
                                           const API_LibPartDetails* details);
    GSErrCode (*libPartUpdateSection)(Int32 libInd, const API_LibPartSection* section,
                                      GSHandle sectHdl, GS::UniString* sectStr);
    GSErrCode (*commandCall)(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion,
                             GSHandle params, GSPtr resultData, bool silentMode);

    // the InputOutput library: paths are host strings; kind 0 missing, 1 file, 2 folder
    GSErrCode (*pathKind)(const GS::UniString& path, Int32* kind);
    GSErrCode (*fileRead)(const GS::UniString& path, GSHandle* data);
    GSErrCode (*fileWrite)(const GS::UniString& path, const char* data, GSSize size);
    GSErrCode (*fileCopy)(const GS::UniString& source, const GS::UniString& target);
    GSErrCode (*folderCreate)(const GS::UniString& path);
};

using GetExportedFuncAddrsProc = GSErrCode (*)(API_ExportedFuncs* exported);
using SetImportedFuncAddrsProc = GSErrCode (*)(const ACAPI_HostTable* table);

}  // extern "C"

// The host maker's library's exports, on both platforms.
#if defined(_WIN32)
#define ACAPI_EXPORT __declspec(dllexport)
#else
#define ACAPI_EXPORT __attribute__((visibility("default")))
#endif
extern "C" ACAPI_EXPORT GSErrCode GetExportedFuncAddrs(API_ExportedFuncs* exported);
extern "C" ACAPI_EXPORT GSErrCode SetImportedFuncAddrs(const ACAPI_HostTable* table);

// The ArchiCAD API calls that the add-on makes. The host maker's add-on library (linked
// into the add-on) forwards each call into the function table that the host hands over
// with SetImportedFuncAddrs; before that every call answers APIERR_NOTINIT.
#pragma once

#include "acapi/APIdefs.h"

// ---- the add-on's entry points (defined by the add-on; FreeData by the add-on library) ----
enum API_AddonType : Int32 { APIAddon_DontRegister = 0, APIAddon_Normal = 1, APIAddon_Preload = 2 };
API_AddonType CheckEnvironment(API_EnvirParams* envir);
GSErrCode RegisterInterface();
GSErrCode Initialize();
GSErrCode FreeData();

// The add-on's string resources: each a list of texts, numbered from 1.
struct GSStringResource {
    short id;
    const char* const* texts;  // UTF-8
    short count;
};
struct GSResourceTable {
    const GSStringResource* resources;
    size_t count;
};
// Defined by the add-on: its own resources.
const GSResourceTable& ACAPI_AddOnResources();

GSResModule ACAPI_GetOwnResModule();
// Text index (from 1) of string resource resID into str; false when there is none.
bool RSGetIndString(GS::UniString* str, short resID, short index, GSResModule module);
inline bool RSGetIndString_ParamAdapter(GS::UniString* str, short resID, short index,
                                        GSResModule module) {
    return RSGetIndString(str, resID, index, module);
}

// ---- menus ------------------------------------------------------------------------------------
GSErrCode ACAPI_Register_Menu(short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                              GSFlags menuFlags);
GSErrCode ACAPI_Install_MenuHandler(short menuStrResID, APIMenuCommandProc handlerProc);

// ---- attributes --------------------------------------------------------------------------------
GSErrCode ACAPI_Attribute_Search(API_Attr_Head* attrHead);
GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute);
GSErrCode ACAPI_Attribute_GetNum(API_AttrTypeID typeID, Int32* count);
GSErrCode ACAPI_Attribute_Create(API_Attribute* attribute, API_AttributeDef* defs);
GSErrCode ACAPI_Attribute_CreateExt(API_Attribute* attribute, API_AttributeDef* defs);
GSErrCode ACAPI_Attribute_Delete(const API_Attr_Head* attrHead);
GSErrCode ACAPI_Attribute_GetDef(API_AttrTypeID typeID, Int16 index, API_AttributeDef* defs);
void ACAPI_DisposeAttrDefsHdls(API_AttributeDef* defs);

// ---- elements --------------------------------------------------------------------------------
GSErrCode ACAPI_Selection_Get(API_SelectionInfo* selectionInfo, API_Neig*** selNeigs,
                              bool onlyEditable, bool ignorePartialSelection = false,
                              bool addGroupMembers = false);
GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask = 0);
GSErrCode ACAPI_Element_GetHeader(API_Elem_Head* elementHead, UInt32 mask = 0);
GSErrCode ACAPI_Element_GetElemList(API_ElemTypeID typeID, std::vector<API_Guid>* elemList,
                                    API_ElemFilterFlags filterBits = APIFilt_None,
                                    API_ElemVariationID variationID = APIVarId_Generic,
                                    const API_Guid& renovationFilterGuid = APINULLGuid);
GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask,
                               const API_ElementMemo* memo, UInt64 memoMask, bool withDel);
GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo);
GSErrCode ACAPI_Element_ChangeDefaults(API_Element* element, API_ElementMemo* memo,
                                       const API_Element* mask);
GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo);
GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo);
GSErrCode ACAPI_Element_GetIFCAttributes(const API_Guid& guid, bool storedOnly,
                                         std::vector<API_IFCAttribute>* attributes);
GSErrCode ACAPI_Element_SetIFCAttribute(const API_Guid& guid, const API_IFCAttribute& attribute);
GSErrCode ACAPI_Element_SetIFCProperty(const API_Guid& guid, const API_IFCProperty& property);

// ---- undo, preferences, databases, goodies ---------------------------------------------------
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString,
                                    const std::function<GSErrCode()>& command);
GSErrCode ACAPI_GetPreferences(Int32* version, GSSize* nByte, void* data);
GSErrCode ACAPI_SetPreferences(Int32 version, GSSize nByte, const void* data);
GSErrCode ACAPI_Database(API_DatabaseID code, void* par1 = nullptr, void* par2 = nullptr,
                         void* par3 = nullptr);
GSErrCode ACAPI_Goodies(API_GoodiesID code, void* par1 = nullptr, void* par2 = nullptr,
                        void* par3 = nullptr, void* par4 = nullptr);
GSErrCode ACAPI_Automate(API_AutomateID code, void* par1 = nullptr, void* par2 = nullptr,
                         void* par3 = nullptr);
GSErrCode ACAPI_Environment(API_EnvironmentID code, void* par1 = nullptr, void* par2 = nullptr,
                            void* par3 = nullptr);

// ---- library parts ------------------------------------------------------------------------
// Register: the file at libPart->location becomes a part of the library (its index is set;
// a file registered before keeps its index). Create starts a new part named docu_UName in
// the folder libPart->location; Save ends it, writes its file and sets its index.
GSErrCode ACAPI_LibPart_Register(API_LibPart* libPart);
GSErrCode ACAPI_LibPart_Create(const API_LibPart* libPart);
GSErrCode ACAPI_LibPart_Save(API_LibPart* libPart);
// The part's parameters: a handle of addParNum records that the caller frees with
// ACAPI_DisposeAddParHdl.
GSErrCode ACAPI_LibPart_GetParams(Int32 libInd, double* a, double* b, Int32* addParNum,
                                  API_AddParType*** addPars);
// A parameter section made of the records into sectHdl (a handle of the caller's, resized).
GSErrCode ACAPI_LibPart_GetSect_ParamDef(const API_LibPart* libPart, API_AddParType** addPars,
                                         double* a, double* b, GSHandle sect2DDrawHdl,
                                         GSHandle sectHdl, GS::UniString* password = nullptr);
GSErrCode ACAPI_LibPart_SetDetails_ParamDef(const API_LibPart* libPart, GSHandle paramHdl,
                                            const API_LibPartDetails* details);
// Replaces the part's section of section->sectType by the handle's bytes.
GSErrCode ACAPI_LibPart_UpdateSection(Int32 libInd, const API_LibPartSection* section,
                                      GSHandle sectHdl, GS::UniString* sectStr);
// Frees a parameter list and the value handles of its array parameters.
GSErrCode ACAPI_DisposeAddParHdl(API_AddParType*** addPars);

// ---- other add-ons ------------------------------------------------------------------------
// A command of another add-on, with a parameter list made by 'ICLP' / 'ACLP'.
GSErrCode ACAPI_Command_Call(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion,
                             GSHandle params, GSPtr resultData, bool silentMode);

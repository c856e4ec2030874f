// Records, type numbers and error codes of the ArchiCAD API as this project uses them.
#pragma once

#include <functional>
#include <vector>

#include "acapi/GSRoot.hpp"

// ---- error codes ---------------------------------------------------------------------
enum : GSErrCode {
    APIERR_GENERAL = static_cast<GSErrCode>(0x81060001),
    APIERR_MEMFULL,
    APIERR_CANCEL,

    APIERR_BADID = static_cast<GSErrCode>(0x81060065),
    APIERR_BADINDEX,
    APIERR_BADNAME,
    APIERR_BADPARS,
    APIERR_BADPOLY,
    APIERR_BADDATABASE,
    APIERR_BADWINDOW,
    APIERR_BADKEYCODE,
    APIERR_BADPLATFORMSIGN,
    APIERR_BADPLANE,
    APIERR_BADUSERID,
    APIERR_BADVALUE,
    APIERR_BADELEMENTTYPE,
    APIERR_IRREGULARPOLY,

    APIERR_NO3D = static_cast<GSErrCode>(0x810600C9),
    APIERR_NOMORE,
    APIERR_NOPLAN,
    APIERR_NOLIB,
    APIERR_NOLIBSECT,
    APIERR_NOSEL,
    APIERR_NOTEDITABLE,
    APIERR_NOTSUBTYPEOF,
    APIERR_NOTEQUALMAIN,
    APIERR_NOTEQUALREVISION,
    APIERR_NOTEAMWORKPROJECT,

    APIERR_NOUSERDATA = static_cast<GSErrCode>(0x810600DC),
    APIERR_MOREUSER,
    APIERR_LINKEXIST,
    APIERR_LINKNOTEXIST,
    APIERR_WINDEXIST,
    APIERR_WINDNOTEXIST,
    APIERR_UNDOEMPTY,
    APIERR_REFERENCEEXIST,
    APIERR_NAMEALREADYUSED,

    APIERR_ATTREXIST = static_cast<GSErrCode>(0x8106012D),
    APIERR_DELETED,
    APIERR_LOCKEDLAY,
    APIERR_HIDDENLAY,
    APIERR_INVALFLOOR,
    APIERR_NOTMINE,
    APIERR_NOACCESSRIGHT,
    APIERR_BADPROPERTYFORELEM,
    APIERR_BADCLASSIFICATIONFORELEM,

    APIERR_MODULNOTINSTALLED = static_cast<GSErrCode>(0x81060191),
    APIERR_MODULCMDMINE,
    APIERR_MODULCMDNOTSUPPORTED,
    APIERR_MODULCMDVERSNOTSUPPORTED,
    APIERR_NOMODULEDATA,

    APIERR_PAROVERLAP = static_cast<GSErrCode>(0x810601F5),
    APIERR_PARMISSING,
    APIERR_PAROVERFLOW,
    APIERR_PARIMPLICIT,

    APIERR_RUNOVERLAP = static_cast<GSErrCode>(0x810601FE),
    APIERR_RUNMISSING,
    APIERR_RUNOVERFLOW,
    APIERR_RUNIMPLICIT,
    APIERR_RUNPROTECTED,

    APIERR_EOLOVERLAP = static_cast<GSErrCode>(0x81060208),
    APIERR_TABOVERLAP = static_cast<GSErrCode>(0x81060212),

    APIERR_SQLPARSE = static_cast<GSErrCode>(0x81060259),
    APIERR_SQLEXECUTE,
    APIERR_SQLANY,

    APIERR_NOTINIT = static_cast<GSErrCode>(0x81060385),
    APIERR_NESTING,
    APIERR_NOTSUPPORTED,
    APIERR_REFUSEDCMD,
    APIERR_REFUSEDPAR,
    APIERR_READONLY,
    APIERR_SERVICEFAILED,
    APIERR_COMMANDFAILED,
    APIERR_NEEDSUNDOSCOPE,

    APIERR_MISSINGCODE = static_cast<GSErrCode>(0x810603E9),
    APIERR_MISSINGDEF,
};

// Four-character request codes ('NDAT' and the like) without multi-character literals.
constexpr Int32 APIFourCC(const char (&code)[5]) {
    return (static_cast<Int32>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<Int32>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<Int32>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<Int32>(static_cast<unsigned char>(code[3]));
}

// ---- basic records -------------------------------------------------------------------------
struct API_Guid {
    UInt32 time_low;
    UInt16 time_mid;
    UInt16 time_hi_and_version;
    unsigned char clock_seq_hi_and_reserved;
    unsigned char clock_seq_low;
    unsigned char node[6];
};
inline bool operator==(const API_Guid& a, const API_Guid& b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(&a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof(API_Guid); ++i)
        if (x[i] != y[i]) return false;
    return true;
}
inline bool operator!=(const API_Guid& a, const API_Guid& b) { return !(a == b); }
constexpr API_Guid APINULLGuid = {0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; parsing accepts it with or without braces.
std::string APIGuidToString(const API_Guid& guid);
bool APIGuidFromString(const char* text, API_Guid* guid);

struct API_Coord {
    double x, y;
};
struct API_Box {
    double xMin, yMin, xMax, yMax;
};
struct API_RGBColor {
    double f_red, f_green, f_blue;
};

constexpr size_t API_NameLen = 256;

// ---- environment and menus ---------------------------------------------------------------
struct API_ServerApplicationInfo {
    Int32 mainVersion;
    Int32 releaseVersion;
    GS::UniString language;
};
struct API_AddonInfo {
    GS::UniString name;
    GS::UniString description;
};
// The environment record of CheckEnvironment: ArchiCAD 21 hands host strings, ArchiCAD 20
// 8-bit buffers behind a record version (1).
struct API_EnvirParams21 {
    API_ServerApplicationInfo serverInfo;
    API_AddonInfo addOnInfo;
};
struct API_EnvirParams20 {
    Int32 recordVersion;
    Int32 mainVersion;
    char addOnName[API_NameLen];
    char addOnDescription[API_NameLen * 4];
};
#if defined(ACAPI_HOST_VERSION) && ACAPI_HOST_VERSION == 20
using API_EnvirParams = API_EnvirParams20;
#else
using API_EnvirParams = API_EnvirParams21;
#endif

enum APIMenuCodeID : Int32 {
    MenuCode_UserDef = 0,
    MenuCode_Extras = 1,
    MenuCode_Design = 2,
    MenuCode_Document = 3,
    MenuCode_Options = 4,
};
using GSFlags = Int32;

struct API_MenuItemRef {
    short menuResID;
    Int32 itemIndex;
};
struct API_MenuParams {
    API_MenuItemRef menuItemRef;
    Int32 reserved;
};
using APIMenuCommandProc = GSErrCode (*)(const API_MenuParams* menuParams);

// ---- attributes ------------------------------------------------------------------------------
enum API_AttrTypeID : Int32 {
    API_ZombieAttrID = 0,
    API_PenID = 1,
    API_LayerID = 2,
    API_LinetypeID = 3,
    API_FilltypeID = 4,
    API_CompWallID = 5,
    API_MaterialID = 6,
    API_CityID = 7,
    API_LayerCombID = 8,
    API_ZoneCatID = 9,
    API_FontID = 10,
    API_ProfileID = 11,
    API_PenTableID = 12,
    API_DimStandID = 13,
    API_ModelViewOptionsID = 14,
    API_MEPSystemID = 15,
    API_OperationProfileID = 16,
    API_BuildingMaterialID = 17,
    API_MarkUpStyleID = 18,
};

struct API_Attr_Head {
    API_AttrTypeID typeID;
    Int16 index;
    Int16 flags;  // composites: the element kinds they serve (1 walls, 2 slabs, 4 roofs, 8 shells)
    char name[API_NameLen];  // 8-bit text with the host's default character code
    API_Guid guid;
    GS::UniString* uniStringNamePtr;  // when set, the name is read from and written here
};

struct API_PenType {
    API_Attr_Head head;
    API_RGBColor rgb;
    double width;
};

enum API_FillSubtype : UInt32 {
    APIFill_Vector = 0,
    APIFill_Symbol = 1,
    APIFill_Solid = 2,
    APIFill_Empty = 3,
    APIFill_LinearGradient = 4,
    APIFill_RadialGradient = 5,
    APIFill_Image = 6,
};

struct API_FilltypeType {
    API_Attr_Head head;
    API_FillSubtype subType;
    UInt64 bitPattern;
    double hXSpac, hYSpac;
    double hAngle;  // radians
    Int32 linNumb, hotNumb, arcNumb, filNumb;
    double percent;
    Int16 textureStatus;
    double textureXSize, textureYSize, textureRotAng;
    API_Coord c1, c2;
    GS::UniString* textureName;  // image fills; filled by the host when set
};

struct API_CompWallType {
    API_Attr_Head head;
    double totalThick;
    Int16 nComps;
};

struct API_MaterialType {  // a surface
    API_Attr_Head head;
    Int16 mtype;
    Int16 transpPc;
    Int16 ambientPc, diffusePc;
    Int16 specularPc;
    Int16 shine;
    API_RGBColor surfaceRGB;
    API_RGBColor specularRGB;
    API_RGBColor emissionRGB;
    Int16 emissionAtt;
    Int16 ifill;  // vectorial hatch fill, -1 none
    Int16 fillCol;
    Int16 transpAtt;
    GS::UniString* textureFile;  // released by the caller when the host set it
};

struct API_BuildingMaterialType {
    API_Attr_Head head;
    GS::UniString* id;
    GS::UniString* manufacturer;
    GS::UniString* description;
    Int32 connPriority;  // element priority
    Int16 cutFill;
    Int16 cutFillPen;
    Int16 cutFillBackgroundPen;
    Int16 cutSurface;
    double thermalConductivity;
    double density;
    double heatCapacity;
    bool showUncutLines;
    bool excludedFromCollisionDetection;
};

union API_Attribute {
    API_Attr_Head header;
    API_PenType pen;
    API_FilltypeType filltype;
    API_CompWallType compWall;
    API_MaterialType material;
    API_BuildingMaterialType buildingMaterial;
};

struct API_FillLine {
    double lFreq, lDir, lOffsetLine;
    API_Coord lOffset;
    UInt16 lPartNumb;
    Int32 lPartOffs;
};
struct API_SFill_Line {
    API_Coord c1, c2;
};
struct API_SFill_Arc {
    API_Coord begC, origC;
    double angle;
};
struct API_SFill_SolidFill {
    Int32 nCoords, nSubPolys, nArcs;
};
struct API_PolyArc {
    Int32 begIndex, endIndex;
    double arcAngle;
};
struct API_CWallComponent {  // 16 bytes
    Int16 buildingMaterial;
    Int16 framePen;
    Int16 flagBits;  // 2 core, 32 finish
    double fillThick;
};
struct API_CWallLineComponent {  // 32 bytes
    Int16 ltypeInd;
    Int16 linePen;
    Int32 reserved1;
    double reserved[3];
};
static_assert(sizeof(API_CWallComponent) == 16, "one composite layer entry is 16 bytes");
static_assert(sizeof(API_CWallLineComponent) == 32, "one separator line entry is 32 bytes");
enum : Int16 { APICWallComp_Core = 2, APICWallComp_Finish = 32 };

struct API_AttributeDef {
    API_FillLine** fill_lineItems;
    double** fill_lineLength;
    API_Coord** sfill_HotSpots;
    API_SFill_Line** sfill_Lines;
    API_SFill_Arc** sfill_Arcs;
    API_SFill_SolidFill** sfill_SolidFills;
    API_Coord** sfill_SolidFill_Coords;
    Int32** sfill_SolidFill_SubPolys;
    API_PolyArc** sfill_SolidFill_PolyArcs;
    API_CWallComponent** cwall_compItems;
    API_CWallLineComponent** cwall_compLItems;
};

// ---- elements --------------------------------------------------------------------------------
enum API_ElemTypeID : Int32 {
    API_ZombieElemID = 0,
    API_WallID = 1,
    API_ColumnID = 2,
    API_BeamID = 3,
    API_WindowID = 4,
    API_DoorID = 5,
    API_ObjectID = 6,
    API_LampID = 7,
    API_SlabID = 8,
    API_RoofID = 9,
    API_MeshID = 10,
    API_DimensionID = 11,
    API_TextID = 14,
    API_LabelID = 16,
    API_ZoneID = 17,
    API_SectElemID = 29,
    API_DrawingID = 30,
    API_ShellID = 43,
};

enum API_ModelElemStructureType : Int32 {
    API_BasicStructure = 0,
    API_CompositeStructure = 1,
    API_ProfileStructure = 2,
};

struct API_Elem_Head {
    API_ElemTypeID typeID;
    API_Guid guid;
    Int16 floorInd;
    Int16 layer;
    bool hasMemo;
};

struct API_WallType {
    API_Elem_Head head;
    API_ModelElemStructureType modelElemStructureType;
    Int16 composite;
    Int16 buildingMaterial;
    double thickness;
};
struct API_SlabType {
    API_Elem_Head head;
    API_ModelElemStructureType modelElemStructureType;
    Int16 composite;
    Int16 buildingMaterial;
    double thickness;
};
struct API_ShellBaseType {
    API_ModelElemStructureType modelElemStructureType;
    Int16 composite;
    Int16 buildingMaterial;
    double thickness;
};
struct API_RoofType {
    API_Elem_Head head;
    API_ShellBaseType shellBase;
};
struct API_ShellType {
    API_Elem_Head head;
    API_ShellBaseType shellBase;
};
struct API_SectElemType {  // the picture of an element in a section or elevation
    API_Elem_Head head;
    API_ElemTypeID parentID;
    API_Guid parentGuid;
};
struct API_ObjectType {
    API_Elem_Head head;
    Int32 libInd;
};
struct API_Polygon {
    Int32 nCoords, nSubPolys, nArcs;
};
struct API_DrawingType {
    API_Elem_Head head;
    char name[API_NameLen];
    API_Box bounds;
    API_Polygon poly;  // the frame; its points are the memo's coords (from 1), ends its pends
    GSHandle drawingData;
};

union API_Element {
    API_Elem_Head header;
    API_WallType wall;
    API_SlabType slab;
    API_RoofType roof;
    API_ShellType shell;
    API_SectElemType sectElem;
    API_ObjectType object;
    API_DrawingType drawing;
};

struct API_AddParType;
struct API_ElementMemo {
    API_AddParType** params;  // library-part parameters of objects
    API_Coord** coords;
    Int32** pends;
};

// ---- selection -------------------------------------------------------------------------------
enum API_SelTypeID : Int32 { API_SelEmpty = 0, API_SelElems = 1, API_MarqueePoly = 2 };
struct API_Region {
    API_Coord** coords;
    Int32 nCoords;
};
struct API_SelectionInfo {
    API_SelTypeID typeID;
    Int32 sel_nElem;
    Int32 sel_nElemEdit;
    API_Region marquee;
};
enum API_NeigID : Int32 { APINeig_None = 0, APINeig_Wall = 1, APINeig_Elem = 100 };
struct API_Neig {
    API_NeigID neigID;
    API_Guid guid;
    Int32 inIndex;
    Int32 flags;
};

// ---- IFC -----------------------------------------------------------------------------------------
struct API_IFCAttribute {
    GS::UniString attributeName;
    GS::UniString attributeType;
    GS::UniString attributeValue;
    bool hasValue;
};

enum API_IFCPropertyType : Int32 {
    API_IFCPropertySingleValueType = 0,
    API_IFCPropertyListValueType = 1,
    API_IFCPropertyBoundedValueType = 2,
    API_IFCPropertyEnumeratedValueType = 3,
    API_IFCPropertyTableValueType = 4,
};
enum API_IFCPropertyAnyValueType : Int32 {
    API_IFCPropertyAnyValueIntegerType = 0,
    API_IFCPropertyAnyValueRealType = 1,
    API_IFCPropertyAnyValueBooleanType = 2,
    API_IFCPropertyAnyValueLogicalType = 3,
    API_IFCPropertyAnyValueStringType = 4,
};
struct API_IFCPropertyAnyValue {
    API_IFCPropertyAnyValueType primitiveType;
    Int64 intValue;
    double doubleValue;
    bool boolValue;
    GS::UniString stringValue;
};
struct API_IFCPropertyValue {
    GS::UniString valueType;  // "IfcLabel", "IfcBoolean", ...
    API_IFCPropertyAnyValue value;
};
struct API_IFCPropertyHeadType {
    API_IFCPropertyType propertyType;
    GS::UniString propertySetName;
    GS::UniString propertyName;
    GS::UniString propertyDescription;
};
struct API_IFCPropertySingleValue {
    API_IFCPropertyValue nominalValue;
};
struct API_IFCProperty {
    API_IFCPropertyHeadType head;
    API_IFCPropertySingleValue singleValue;
};

// ---- databases and goodies ---------------------------------------------------------------
enum API_DatabaseTypeID : Int32 {
    APIWind_FloorPlanID = 1,
    APIWind_SectionID = 2,
    APIWind_DetailID = 3,
    APIWind_3DModelID = 4,
    APIWind_LayoutID = 5,
    APIWind_DrawingID = 6,
    APIWind_MyTextID = 7,
    APIWind_MyDrawID = 8,
    APIWind_ElevationID = 9,
    APIWind_InteriorElevationID = 10,
    APIWind_WorksheetID = 11,
    APIWind_DocumentFrom3DID = 12,
};
struct API_DatabaseInfo {
    API_DatabaseTypeID typeID;
    Int32 index;
    API_Guid databaseUnId;
    char title[API_NameLen];
    char ref[API_NameLen];
};
struct API_WindowInfo {
    API_DatabaseTypeID typeID;
    Int32 index;
    API_Guid databaseUnId;
};

enum API_DatabaseID : Int32 {
    APIDb_GetCurrentDatabaseID = APIFourCC("GCDB"),
    APIDb_ChangeCurrentDatabaseID = APIFourCC("CHDB"),
    APIDb_GetContainingDatabaseID = APIFourCC("GCTD"),
    APIDb_NewDatabaseID = APIFourCC("NDAT"),
    APIDb_StartDrawingDataID = APIFourCC("BIDF"),
    APIDb_StopDrawingDataID = APIFourCC("EIDF"),
    APIDb_GetElementInfoStringID = APIFourCC("GEIS"),
};
enum API_GoodiesID : Int32 {
    APIAny_UI2ElemPriorityID = APIFourCC("U2EP"),
    APIAny_Elem2UIPriorityID = APIFourCC("E2UP"),
    APIAny_OpenParametersID = APIFourCC("OPAR"),
    APIAny_GetActParametersID = APIFourCC("GPAR"),
    APIAny_CloseParametersID = APIFourCC("CPAR"),
    APIAny_InitMDCLParameterListID = APIFourCC("ICLP"),
    APIAny_AddMDCLParameterID = APIFourCC("ACLP"),
    APIAny_FreeMDCLParameterListID = APIFourCC("FCLP"),
    APIAny_GetElemTypeNameID = APIFourCC("GETN"),
};
enum API_AutomateID : Int32 { APIDo_ChangeWindowID = APIFourCC("CHWD") };
enum API_EnvironmentID : Int32 { APIEnv_GetSpecFolderID = APIFourCC("GSPF") };

enum API_ElemFilterFlags : Int32 { APIFilt_None = 0 };
enum API_ElemVariationID : Int32 { APIVarId_Generic = 0 };

using GSResModule = Int32;

#include "acapi/APIdefs_LibParts.h"

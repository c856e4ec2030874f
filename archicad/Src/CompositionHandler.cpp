#include "CompositionHandler.h"

#include <cstring>
#include <string>

#include "AttributeNames.h"
#include "BuildVersion.h"
#include "IfcRecordStore.h"
#include "MaterialHandler.h"
#include "PageData.h"
#include "Report.h"
#include "browserlink/jsonnumbers.h"

namespace {

using rapidjson::Value;

constexpr Int16 kFramePen = 27;
constexpr Int16 kInnerLinePen = 67;

// "layers_above_wrap" and "layers_below_wrap" of "plugin_data"."revit", 0 when not given.
void ReadCoreBounds(const Value& data, UInt32& above, UInt32& below) {
    above = below = 0;
    const Value* pluginData = JsonObject(data, "plugin_data");
    const Value* revit = pluginData != nullptr ? JsonObject(*pluginData, "revit") : nullptr;
    const Value* aboveValue = revit != nullptr ? JsonMember(*revit, "layers_above_wrap") : nullptr;
    const Value* belowValue = revit != nullptr ? JsonMember(*revit, "layers_below_wrap") : nullptr;
    if (aboveValue != nullptr && belowValue != nullptr && getJsonUint(*aboveValue, above))
        getJsonUint(*belowValue, below);
    WriteReport("layersAboveCore %u\nlayersBelowCore %u", above, below);
}

// One thickness per layer at least, each a JSON number.
bool ReadThicknesses(const Value& list, size_t layers, std::vector<double>& thicknesses) {
    if (list.Size() < layers) {
        WriteReport("There are %u thicknesses for %u layers.", list.Size(), static_cast<unsigned>(layers));
        return false;
    }
    for (const Value& v : list.GetArray()) {
        if (!v.IsNumber()) {
            WriteReport("A thickness is not a number.");
            return false;
        }
    }
    for (const Value& v : list.GetArray()) {
        WriteReport("Thickness %f ", v.GetDouble());
        thicknesses.push_back(v.GetDouble());
    }
    return true;
}

// The "MaterialFunction" of a layer entry with its whole key chain, else nullptr.
const Value* LayerFunction(const Value& entry, const Value*& nazev) {
    const Value* data = JsonObject(entry, "data");
    nazev = data != nullptr ? JsonString(*data, "nazev") : nullptr;
    const Value* vazba = JsonObject(entry, "vazba");
    const Value* pluginData = vazba != nullptr ? JsonObject(*vazba, "plugin_data") : nullptr;
    const Value* revit = pluginData != nullptr ? JsonObject(*pluginData, "revit") : nullptr;
    const Value* function = revit != nullptr ? JsonString(*revit, "MaterialFunction") : nullptr;
    return nazev != nullptr ? function : nullptr;
}

// The layers in the order of the page; a missing building material is created by the
// material handler from the layer entry and looked for once more.
bool CollectLayers(CommunicationAutomaton& automaton, const Value& entries, const std::vector<double>& thicknesses,
                   UInt32 above, UInt32 below, std::vector<CompositeLayerRecord>& layers) {
    const UInt32 count = entries.Size();
    bool created = false;
    for (UInt32 i = 0; i < count;) {
        WriteReport("Layer %d / %d", static_cast<int>(i), static_cast<int>(count));
        const Value& entry = entries[i];
        const Value* nazev = nullptr;
        const Value* function = LayerFunction(entry, nazev);
        if (function == nullptr) {
            WriteReport("The layer in not completely defined.");
            return false;
        }
        const GS::UniString name = HostText(nazev->GetString());
        const std::string nameBytes = HostBytes(name);
        if (!CheckAttributeName(nameBytes.c_str())) return false;
        Int16 index = 0;
        if (SearchAttributeByName(automaton, API_BuildingMaterialID, nameBytes.c_str(), index)) {
            layers.push_back({name, index, thicknesses[i],
                              CompositeLayerFlags(i, count, above, below, *function)});
            created = false;
            ++i;
            continue;
        }
        if (created) {
            WriteReport("The building material \"%s\" is still missing after its creation.", nameBytes.c_str());
            return false;
        }
        std::string scratchReply;
        const AutomatonState state = parseMaterial(automaton, entry, scratchReply);
        if (state == FAIL) return false;
        if (state == ASK) WriteReport("TODO: User ask,but should not happen.");
        created = true;
    }
    return true;
}

// A handle of count entries of T (at least one), cleared.
template <typename T>
T** AllocateEntries(size_t count) {
    return reinterpret_cast<T**>(
        BMAllocateHandle(static_cast<GSSize>((count > 0 ? count : 1) * sizeof(T)), ALLOCATE_CLEAR, 0));
}

template <typename T>
void KillEntries(T**& handle) {
    GSHandle h = reinterpret_cast<GSHandle>(handle);
    if (h != nullptr) BMKillHandle(&h);
    handle = nullptr;
}

}  // namespace

Int16 CompositeLayerFlags(UInt32 i, UInt32 count, UInt32 above, UInt32 below, const Value& materialFunction) {
    if (above <= i && i < count - below) return APICWallComp_Core;
    if (JsonStringEqualsIgnoringCase(materialFunction, "Finish1") ||
        JsonStringEqualsIgnoringCase(materialFunction, "Finish2"))
        return APICWallComp_Finish;
    return 0;
}

Int16 CompositeUsageBits(const Value& useWith) {
    static const struct {
        const char* word;
        Int16 bit;
    } kUses[] = {{"Walls", 1}, {"Slabs", 2}, {"Roofs", 4}, {"Shells", 8}};
    Int16 usage = 0;
    if (!useWith.IsArray()) return usage;
    for (const Value& v : useWith.GetArray()) {
        if (!v.IsString()) continue;
        WriteReport("%s", v.GetString());
        Int16 bit = 0;
        for (const auto& use : kUses)
            if (JsonStringEqualsIgnoringCase(v, use.word)) bit = use.bit;
        if (bit == 0) {
            WriteReport("Bad use for type");
            usage = 0;
        }
        usage = static_cast<Int16>(usage | bit);
    }
    return usage;
}

AutomatonState onComposition(CommunicationAutomaton& automaton, const Value& document, Int16& compositeIndex) {
    const Value* data = JsonObject(document, "data");
    const Value* nazev = data != nullptr ? JsonString(*data, "nazev") : nullptr;
    const Value* entries = data != nullptr ? JsonMember(*data, "bim_materials") : nullptr;
    const Value* thicknessList = data != nullptr ? JsonMember(*data, "MaterialsThicknesses") : nullptr;
    if (nazev == nullptr || entries == nullptr || !entries->IsArray() || thicknessList == nullptr ||
        !thicknessList->IsArray())
        return FAIL;
    // Every name that reaches the host, before the first host call.
    if (!CheckNameHoldsNoNul(*nazev, "\"data\".\"nazev\"")) return FAIL;
    for (rapidjson::SizeType i = 0; i < entries->Size(); ++i)
        if (!CheckMaterialNames((*entries)[i], "\"data\".\"bim_materials\"[" + std::to_string(i) + "].")) return FAIL;

    UInt32 above = 0, below = 0;
    ReadCoreBounds(*data, above, below);

    const GS::UniString name = HostText(nazev->GetString());
    const std::string nameBytes = HostBytes(name);
    if (!CheckAttributeName(nameBytes.c_str())) return FAIL;
    NameAnswer answer = NoAnswer;
    const bool exists = SearchAttributeByName(automaton, API_CompWallID, nameBytes.c_str(), compositeIndex);
    const Int16 existing = compositeIndex;
    if (exists && !ReadNameAnswer(document, answer)) return ASK;

    if (entries->Size() > kMaxCompositeLayers) {
        WriteReport("A composite holds at most %u layers.", static_cast<unsigned>(kMaxCompositeLayers));
        return FAIL;
    }
    std::vector<double> thicknesses;
    if (!ReadThicknesses(*thicknessList, entries->Size(), thicknesses)) return FAIL;

    std::vector<CompositeLayerRecord> layers;
    if (!CollectLayers(automaton, *entries, thicknesses, above, below, layers)) return FAIL;

    StoreIFCRecordByVTID(ParseIFCParameters(document));

    const Value* dataBim = JsonObject(*data, "data_bim");
    const Value* common = dataBim != nullptr ? JsonObject(*dataBim, "CommonVANTREL") : nullptr;
    const Value* useWith = common != nullptr ? JsonMember(*common, "UseWith") : nullptr;
    const Int16 usage = useWith != nullptr ? CompositeUsageBits(*useWith) : 0;

    const CreateNamed create = [&](const GS::UniString& compositeName) {
        return CreateComposite(compositeName, thicknesses, layers, compositeIndex, usage);
    };
    const int result = ApplyNameAnswer(answer, API_CompWallID, existing, name, create(name), create);
    return result == Created ? END : FAIL;
}

int CreateComposite(const GS::UniString& name, const std::vector<double>& thicknesses,
                    const std::vector<CompositeLayerRecord>& layers, Int16& compositeIndex, Int16 usage) {
    const std::string nameBytes = HostBytes(name);
    if (!CheckAttributeName(nameBytes.c_str()) || layers.size() > kMaxCompositeLayers ||
        thicknesses.size() < layers.size())
        return CreationFailed;
    const size_t n = layers.size();

    API_Attribute composite = ClearedAttribute(API_CompWallID);
    CHCopyC(nameBytes.c_str(), composite.header.name);
    composite.compWall.nComps = static_cast<Int16>(n);
    double total = 0;
    for (double t : thicknesses) total += t;
    composite.compWall.totalThick = total / 1000;

    API_AttributeDef defs;
    std::memset(&defs, 0, sizeof defs);
    defs.cwall_compItems = AllocateEntries<API_CWallComponent>(n);
    defs.cwall_compLItems = AllocateEntries<API_CWallLineComponent>(n + 1);
    const auto release = [&defs] {
        KillEntries(defs.cwall_compItems);
        KillEntries(defs.cwall_compLItems);
    };
    if (defs.cwall_compItems == nullptr || defs.cwall_compLItems == nullptr) {
        WriteReport("No memory for the layers of the composite.");
        release();
        return CreationFailed;
    }

    for (size_t i = 0; i < n; ++i) {
        API_Attribute material = ClearedAttribute(API_BuildingMaterialID);
        GS::UniString materialName = layers[i].name;
        material.header.uniStringNamePtr = &materialName;
        if (ACAPI_Attribute_Get(&material) != NoError) {
            WriteReport("Material nebyl nalezen podle jmena!");
            release();
            return CreationFailed;
        }
        API_CWallComponent& layer = (*defs.cwall_compItems)[i];
        layer.buildingMaterial = material.header.index;
        layer.framePen = kFramePen;
        layer.flagBits = layers[i].flags;
        layer.fillThick = thicknesses[i] / 1000;
        (*defs.cwall_compLItems)[i].linePen = kInnerLinePen;
    }
    (*defs.cwall_compLItems)[0].linePen = kFramePen;
    (*defs.cwall_compLItems)[n].linePen = kFramePen;
    composite.header.flags = usage;

    WriteReport("Achieving to create sandwitch \"%s\"", nameBytes.c_str());
    const GSErrCode err = ACAPI_Attribute_CreateExt(&composite, &defs);
    release();
    if (err == APIERR_ATTREXIST || err == APIERR_NAMEALREADYUSED) {
        WriteReport_Err("ACAPI_Attribute_CreateExt", err);
        return NameTaken;
    }
    if (err != NoError) return CreationFailed;

    API_Attr_Head head;
    std::memset(&head, 0, sizeof head);
    head.typeID = API_CompWallID;
    CHCopyC(nameBytes.c_str(), head.name);
    const GSErrCode searchErr = ACAPI_Attribute_Search(&head);
    if (searchErr != NoError) {
        WriteReport("ACAPI_Attribute_Search.. err=%d", searchErr);
        return CreationFailed;
    }
    compositeIndex = head.index;
    return Created;
}

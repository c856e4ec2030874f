// The composition handler (an insert into the step's scratch Keeper, an apply into the
// global one).
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "browserlink/jsonnumbers.h"
#include "commandceiling.h"
#include "commandfloor.h"
#include "commandroof.h"
#include "commandslab.h"
#include "commandverticalcover.h"
#include "commandwall.h"
#include "favoritenames.h"
#include "favoritewriters.h"
#include "handlers.h"
#include "layerstate.h"
#include "log.h"
#include "material.h"

namespace {

using rapidjson::Value;

enum class ExistingNameAction { Ask = 0, Overwrite = 1, CreateUniqueName = 2 };

std::string text(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

ExistingNameAction readAction(const Value& document) {
    const Value* options = JsonObject(document, "options");
    const Value* action = options ? JsonString(*options, "action") : nullptr;
    if (!action) return ExistingNameAction::Ask;
    const std::string value = text(*action);
    if (value == "overwrite") {
        LogFormat("overwrite");
        return ExistingNameAction::Overwrite;
    }
    if (value == "createUniqueName") {
        LogFormat("createUniqueName");
        return ExistingNameAction::CreateUniqueName;
    }
    return ExistingNameAction::Ask;
}

// The MaterialType of a complete layer object; null when the layer is not complete.
const Value* layerMaterialType(const Value& layer) {
    const Value* data = JsonObject(layer, "data");
    if (!data || !JsonString(*data, "nazev")) return nullptr;
    const Value* vazba = JsonObject(layer, "vazba");
    const Value* pluginData = vazba ? JsonObject(*vazba, "plugin_data") : nullptr;
    const Value* allplan = pluginData ? JsonObject(*pluginData, "allplan") : nullptr;
    return allplan ? JsonString(*allplan, "MaterialType") : nullptr;
}

// True when one of the favourites the insert would write under name exists: the lookup of
// the composition type, and the numbered names of coverings on both faces of a wall.
bool insertFavoriteExists(const std::wstring& name, const std::wstring& type, const LayerGroups& g) {
    bool exists = favoriteExists(name, type, g.slab, g.wall, g.roof, g.IC1, g.ceiling, g.floor, g.EC1);
    if (type != L"Wall") return exists;
    std::wstring found;
    const auto look = [&](const wchar_t* prefix) { exists |= searchForSt(VerticalCover, prefix + name, found); };
    if (!g.IC2.empty()) {
        look(L"IC1 ");
        look(L"IC2 ");
    }
    if (!g.EC2.empty()) look(L"EC1 ");
    return exists;
}

// One row of the write-and-keep tables.
struct WriteRow {
    LayerGroup group;
    std::shared_ptr<CommandBase> Keeper::*slot;
    std::shared_ptr<CommandBase> (*make)(const LayerList& layers, const LayerRecord& wallRecord);
    bool (*write)(const std::shared_ptr<CommandBase>& command, const std::wstring& name);
    const wchar_t* prefix;         // before the favourite name
    LayerGroup pairedGroup;        // when this group is not empty ...
    const wchar_t* pairedPrefix;   // ... this prefix instead
    const char* emptyLine;         // logged for an empty group (null: nothing)
    const char* firstLine = nullptr;  // logged before the row
    size_t maxLayers = 0;             // a longer group is cut (0: no limit)
};

template <class Command>
std::shared_ptr<CommandBase> makeCommand(const LayerList& layers, const LayerRecord&) {
    auto command = std::make_shared<Command>();
    command->layers = layers;
    return command;
}
template <>
std::shared_ptr<CommandBase> makeCommand<CommandWall>(const LayerList& layers, const LayerRecord& wallRecord) {
    auto command = std::make_shared<CommandWall>();
    command->layers = layers;
    command->wallRecord = wallRecord;
    return command;
}

constexpr LayerGroup kNone = LayerGroup::none;

const WriteRow kWallRows[] = {
    {LayerGroup::wall, &Keeper::wall, makeCommand<CommandWall>, writeWallFavorite, L"", kNone, nullptr, "No core"},
    {LayerGroup::IC1, &Keeper::verticalCover, makeCommand<CommandVerticalCover>, writeVerticalCoverFavorite, L"IC ",
     LayerGroup::IC2, L"IC1 ", "No vertical-cover interior"},
    {LayerGroup::IC2, &Keeper::verticalCover, makeCommand<CommandVerticalCover>, writeVerticalCoverFavorite, L"IC2 ",
     kNone, nullptr, "No vertical-cover interior"},
    {LayerGroup::EC1, &Keeper::verticalCover, makeCommand<CommandVerticalCover>, writeVerticalCoverFavorite, L"EC ",
     LayerGroup::EC2, L"EC1 ", "No vertical-covering exterior"},
    // The prefix of a single exterior group, not one numbered 2.
    {LayerGroup::EC2, &Keeper::verticalCover, makeCommand<CommandVerticalCover>, writeVerticalCoverFavorite, L"EC ",
     kNone, nullptr, nullptr},
};
const WriteRow kSlabRows[] = {
    {LayerGroup::slab, &Keeper::slab, makeCommand<CommandSlab>, writeSlabFavorite, L"", kNone, nullptr, "No slab"},
    {LayerGroup::floor, &Keeper::floor, makeCommand<CommandFloor>, writeFloorFavorite, L"", kNone, nullptr,
     "No floor-covering"},
    {LayerGroup::ceiling, &Keeper::ceiling, makeCommand<CommandCeiling>, writeCeilingFavorite, L"", kNone, nullptr,
     "No ceiling-covering"},
};
const WriteRow kRoofRows[] = {
    {LayerGroup::slab, &Keeper::slab, makeCommand<CommandSlab>, writeSlabFavorite, L"", kNone, nullptr, "No slab"},
    {LayerGroup::roof, &Keeper::roof, makeCommand<CommandRoof>, writeRoofFavorite, L"", kNone, nullptr,
     "No roof covering", "Its roof", 5},
    {LayerGroup::ceiling, &Keeper::ceiling, makeCommand<CommandCeiling>, writeCeilingFavorite, L"", kNone, nullptr,
     "No ceiling-covering"},
};

struct WriteTable {
    const wchar_t* type;
    const char* line;
    const WriteRow* rows;
    size_t count;
};
const WriteTable kWriteTables[] = {
    {L"Wall", "Its wall", kWallRows, std::size(kWallRows)},
    {L"Slab", "Its slab or ceiling", kSlabRows, std::size(kSlabRows)},
    {L"Ceiling", "Its slab or ceiling", kSlabRows, std::size(kSlabRows)},
    {L"Roof", "Its slab or ceiling", kRoofRows, std::size(kRoofRows)},
};

// Makes, keeps and writes each non-empty group of the type's table; true when at least one
// favourite was written and every one that was tried is in place.
bool writeAndKeep(const std::wstring& type, const LayerGroups& groups, const LayerRecord& wallRecord,
                  const std::wstring& name, Keeper& keeper) {
    bool written = false, allStored = true;
    for (const WriteTable& table : kWriteTables) {
        if (type != table.type) continue;
        LogFormat("%s", table.line);
        for (size_t r = 0; r < table.count; ++r) {
            const WriteRow& row = table.rows[r];
            LayerList layers = groups[row.group];
            if (layers.empty()) {
                if (row.emptyLine) LogFormat("%s", row.emptyLine);
                continue;
            }
            if (row.firstLine) LogFormat("%s", row.firstLine);
            if (row.maxLayers && layers.size() > row.maxLayers) layers.resize(row.maxLayers);
            keeper.*row.slot = row.make(layers, wallRecord);
            const bool paired = row.pairedGroup != kNone && !groups[row.pairedGroup].empty();
            const bool stored = row.write(keeper.*row.slot, (paired ? row.pairedPrefix : row.prefix) + name);
            written = true;
            allStored = allStored && stored;
        }
    }
    return written && allStored;
}

constexpr LayerGroup kGroupOrder[] = {LayerGroup::slab, LayerGroup::wall, LayerGroup::roof,
                                      LayerGroup::IC1,  LayerGroup::IC2,  LayerGroup::ceiling,
                                      LayerGroup::floor, LayerGroup::EC1, LayerGroup::EC2};

}  // namespace

AutomatonState onComposition(CommunicationAutomaton& automaton, rapidjson::Document& document, Keeper& keeper) {
    LogFormat("Composition");
    const Value* data = JsonObject(document, "data");
    const Value* nazev = data ? JsonString(*data, "nazev") : nullptr;
    const Value* materials = nazev ? JsonMember(*data, "bim_materials") : nullptr;
    if (!materials || !materials->IsArray()) return FAIL;
    const Value* thicknesses = JsonMember(*data, "MaterialsThicknesses");
    if (!thicknesses || !thicknesses->IsArray()) return FAIL;
    const Value* dataBim = JsonObject(*data, "data_bim");
    const Value* typeValue = dataBim ? JsonString(*dataBim, "type") : nullptr;
    if (!typeValue) return FAIL;
    // Every name that reaches the host or a file name, before the first host call.
    if (!CheckNameHoldsNoNul(*nazev, "\"data\".\"nazev\"")) return FAIL;
    for (rapidjson::SizeType i = 0; i < materials->Size(); ++i)
        if (!checkMaterialNames((*materials)[i], "\"data\".\"bim_materials\"[" + std::to_string(i) + "].")) return FAIL;

    const std::wstring type = utf8ToWString(text(*typeValue));
    const std::wstring name = utf8ToWString(text(*nazev));
    const ExistingNameAction action = readAction(document);

    if (const Value* pluginData = JsonObject(*data, "plugin_data")) {
        const Value* revit = JsonObject(*pluginData, "revit");
        const Value* above = revit ? JsonMember(*revit, "layers_above_wrap") : nullptr;
        const Value* below = revit ? JsonMember(*revit, "layers_below_wrap") : nullptr;
        if (above && below) {
            uint32_t aboveCore = 0, belowCore = 0;
            if (!getJsonUint(*above, aboveCore)) aboveCore = 0;
            else if (!getJsonUint(*below, belowCore)) belowCore = 0;
            LogFormat("layersAboveCore %u\nlayersBelowCore %u", aboveCore, belowCore);
        }
    }

    LayerRecord wallRecord;
    if (const Value* common = JsonObject(*dataBim, "CommonVANTREL")) {
        if (const Value* v = JsonString(*common, "ShortDescription")) {
            wallRecord.shortDescription = utf8ToWString(text(*v));
            LogFormat("ShortDescription recieved");
        }
    }
    if (const Value* pset = JsonObject(*dataBim, "Pset_ManufacturerTypeInformation")) {
        if (const Value* v = JsonString(*pset, "Manufacturer")) {
            wallRecord.manufacturer = utf8ToWString(text(*v));
            LogFormat("Manufacturer recieved");
        }
    }

    const rapidjson::SizeType layerCount = materials->Size();
    // Every layer needs its thickness, and every entry is a number.
    bool thicknessesRead = thicknesses->Size() >= layerCount;
    for (const Value& t : thicknesses->GetArray()) thicknessesRead = thicknessesRead && t.IsNumber();
    if (!thicknessesRead) {
        LogFormat("Error: MaterialsThicknesses does not give a number for every layer.");
        return FAIL;
    }
    LayerList layers(layerCount);
    for (const Value& t : thicknesses->GetArray()) LogFormat("Thickness %f ", t.GetDouble());

    LayerState state = LayerState::Start;
    LayerGroups groups;
    for (rapidjson::SizeType i = 0; i < layerCount; ++i) {
        LogFormat("Layer %d / %d", static_cast<int>(i), static_cast<int>(layerCount));
        const Value& layer = (*materials)[i];
        const Value* materialTypeValue = layerMaterialType(layer);
        if (!materialTypeValue) {
            LogFormat("The layer in not completely defined.");
            return FAIL;
        }
        const std::string materialType = text(*materialTypeValue);
        std::string reply;
        if (parseMaterial(automaton, layer, reply, layers[i]) == FAIL) return FAIL;
        LogFormat("%u, color %u", static_cast<unsigned>(i), static_cast<unsigned>(layers[i].colorIndex));
        LogFormat("%d. Material type %s", static_cast<int>(i), materialType.c_str());
        layers[i].thickness = minimumLayerThickness((*thicknesses)[i].GetDouble(), materialType);
        state = nextLayerState(automaton, materialType, state);
        if (state == LayerState::Error) return FAIL;
        addToLayerGroup(materialType, state, layers[i], groups);
    }

    wallRecord.compositionName = name;
    for (LayerGroup g : kGroupOrder) {
        LayerList& group = groups[g];
        LogFormat("vec size %d", static_cast<int>(group.size()));
        if (!group.empty()) group.front().optionalText = OptionalText{true, name};
    }

    std::wstring favoriteName = numberedFavoriteName(name, 0);
    if (insertFavoriteExists(favoriteName, type, groups)) {
        if (action == ExistingNameAction::Ask) return ASK;
        if (action == ExistingNameAction::CreateUniqueName) {
            std::wstring unique;
            for (int32_t n = 1; n <= 10 && unique.empty(); ++n) {
                const std::wstring candidate = numberedFavoriteName(favoriteName, n);
                if (!insertFavoriteExists(candidate, type, groups)) unique = candidate;
            }
            // Never written over: a new name was asked for.
            if (unique.empty()) {
                LogFormat("Error: every numbered name of the composition is taken.");
                return FAIL;
            }
            favoriteName = unique;
        }
    }

    return writeAndKeep(type, groups, wallRecord, favoriteName, keeper) ? END : FAIL;
}

AutomatonState onApply(CommunicationAutomaton& automaton, rapidjson::Document& document) {
    // The global Keeper's commands as they were, put back unless the apply ends in END: a
    // failed apply keeps nothing (and no Keeper of its own logs in an apply).
    static constexpr std::shared_ptr<CommandBase> Keeper::*kSlots[] = {
        &Keeper::roof, &Keeper::wall, &Keeper::floor, &Keeper::verticalCover, &Keeper::ceiling, &Keeper::slab};
    struct Rollback {
        Keeper& keeper;
        std::shared_ptr<CommandBase> saved[std::size(kSlots)];
        bool kept = false;
        explicit Rollback(Keeper& k) : keeper(k) {
            for (size_t i = 0; i < std::size(kSlots); ++i) saved[i] = keeper.*kSlots[i];
        }
        ~Rollback() {
            if (!kept)
                for (size_t i = 0; i < std::size(kSlots); ++i) keeper.*kSlots[i] = saved[i];
        }
    } rollback(GlobalKeeper());
    const AutomatonState state = onComposition(automaton, document, rollback.keeper);
    LogFormat("Applying");
    if (state == FAIL || state == ASK) return state;
    rollback.kept = true;
    return END;
}

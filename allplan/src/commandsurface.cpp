#include "commandsurface.h"

#include "commandframe.h"
#include "log.h"

std::vector<AttributeMap> favoriteAttributeMaps(const std::vector<LayerRecord>& layers,
                                                const std::wstring& kindName) {
    std::vector<AttributeMap> maps;
    maps.reserve(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        maps.push_back(toAttributeMap(buildAttributeRecord(layers[i], kindName, layers.size(), i + 1)));
    return maps;
}

std::vector<AttributeMap> SurfaceCommand::getFavoriteAttributeMaps() const {
    return favoriteAttributeMaps(layers, kind_.kindName);
}

CNOI_FreeAttributeSetList SurfaceCommand::getFreeAttributeSets() const {
    CNOI_FreeAttributeSetList sets;
    sets.reserve(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        sets.push_back(buildFreeAttributeSet(layers[i], kind_.macroType, kind_.kindName, layers.size(), i + 1));
    return sets;
}

bool SurfaceCommand::execute() {
    runCommandFrame(
        static_cast<bool>(target), [this](const CNOI_SmartPtr<CNOI_Database>& database) { work(database); },
        CommandEndLine::Info, __FILE__, __LINE__);
    return true;
}

void SurfaceCommand::work(const CNOI_SmartPtr<CNOI_Database>& database) {
    CNOI_SmartPtr<CNOI_DBObject> surface;
    for (const auto& object : target->GetFinishObjects()) {
        if (object && object->GetNOIClassName() == kind_.surfaceClass) surface = object;
    }
    if (!surface) {
        LogMessage(kind_.missingLine);
        surface = kind_.createSurface();
        applyCommonStyle(surface);
        addOwnedObject(target, surface);
    }
    surface->GetFreeAttributesStyle()->SetAttributeSets(getFreeAttributeSets());
    target->Update();
    LogInfo("Command Write next line.", __FILE__, __LINE__);
    writeObject(database, target);
    LogInfo("Write without exception.", __FILE__, __LINE__);
}

#include "commandroof.h"

#include <cwchar>
#include <limits>

#include "commandframe.h"
#include "freeattributes.h"
#include "log.h"

void createRoofSlabObject(const CNOI_SmartPtr<CNOI_Database>& database, CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab) {
    CNOI_ArchRoofSlab::CNOI_ClassFactory::createObject(database, slab);
}

CNOI_SmartPtrList<CNOI_ArchRoofSlab> ownedRoofSlabs(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    CNOI_SmartPtrList<CNOI_ArchRoofSlab> slabs;
    for (const auto& owned : object->GetOwnedObjects())
        if (auto slab = CNOI_DynamicCast<CNOI_ArchRoofSlab>(owned)) slabs.push_back(slab);
    return slabs;
}

CNOI_SmartPtr<CNOI_ArchRoofSlab> firstOwnedRoofSlab(const CNOI_SmartPtr<CNOI_DBObject>& object) {
    const auto slabs = ownedRoofSlabs(object);
    return slabs.empty() ? CNOI_SmartPtr<CNOI_ArchRoofSlab>() : slabs.front();
}

void detachOwnedRoofSlabs(const CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab) {
    if (!slab || !firstOwnedRoofSlab(slab)) {
        LogMessage("Nothing to do here");
        return;
    }
    CNOI_SmartPtrList<CNOI_DBObject> kept;
    for (const auto& owned : slab->GetOwnedObjects())
        if (owned && !owned->IsKindOf(CNOI_ArchRoofSlab::ExtractRuntimeClass())) kept.push_back(owned);
    slab->SetOwnedObjects(kept);
}

void buildRoofAttributeRecord(AttributeRecord& record, const LayerRecord& layer, uint32_t elementId) {
    const auto& architecture = layer.architectureStyle;
    wchar_t code[50];
    std::swprintf(code, 50, L"0309RfC%010zu", static_cast<size_t>(elementId));

    record.stringAttributes.emplace_back(508, architecture->Material());
    record.stringAttributes.emplace_back(571, layer.structuralAnalysisMaterial);
    record.enumAttributes.emplace_back(49, architecture->BillingCategory());
    record.stringAttributes.emplace_back(334, L"");
    record.stringAttributes.emplace_back(335, L"");
    record.stringAttributes.emplace_back(83, layer.codeText);
    record.intAttributes.emplace_back(600, 1);
    record.doubleAttributes.emplace_back(112, 0.0);
    record.doubleAttributes.emplace_back(113, 0.0);
    record.doubleAttributes.emplace_back(169, 0.0);
    record.intAttributes.emplace_back(171, 0);
    record.intAttributes.emplace_back(115, 0);
    record.intAttributes.emplace_back(114, 21);
    record.intAttributes.emplace_back(345, 1);
    record.intAttributes.emplace_back(346, 1);
    record.intAttributes.emplace_back(347, 1);
    record.intAttributes.emplace_back(141, layer.commonStyle->Layer());
    record.intAttributes.emplace_back(349, 0);
    record.intAttributes.emplace_back(133, 0);
    record.enumAttributes.emplace_back(120, 1);
    record.intAttributes.emplace_back(110, architecture->Priority());
    record.doubleAttributes.emplace_back(230, 1.0);
    record.stringAttributes.emplace_back(202, L"m\u00B2");
    record.stringAttributes.emplace_back(10, code);
    record.enumAttributes.emplace_back(209, 0);
    record.stringAttributes.emplace_back(498, L"Poly roof covering");
    if (layer.optionalText.isSet) record.stringAttributes.emplace_back(1311, layer.optionalText.text);
}

CNOI_SmartPtr<CNOI_FreeAttributeSet> buildRoofFreeAttributeSet(const LayerRecord& layer, uint32_t macroType,
                                                               uint32_t layerNumber, uint32_t elementId) {
    AttributeRecord record;
    buildRoofAttributeRecord(record, layer, elementId);
    const int32_t number = layerNumber > uint32_t(std::numeric_limits<int32_t>::max())
                               ? std::numeric_limits<int32_t>::max()
                               : static_cast<int32_t>(layerNumber);
    return buildFreeAttributeSetFromRecord(record, macroType, number);
}

void applyRoofFreeAttributes(const CNOI_SmartPtr<CNOI_ArchRoofSlab>& slab, const LayerRecord& layer,
                             uint32_t layerNumber) {
    CNOI_SmartPtr<CNOI_FreeAttributesStyle> style = slab->GetFreeAttributesStyle();
    if (!style) {
        style = CNOI_FreeAttributesStyle::CreateObj();
        slab->SetFreeAttributesStyle(style);
    }
    const uint32_t elementId = slab->GetNOI_UUID().ElementId();
    const CNOI_FreeAttributeSetList sets = {buildRoofFreeAttributeSet(layer, 4, layerNumber, elementId)};
    style->SetAttributeSets(sets);

    std::wstring text;
    for (const auto& set : sets)
        for (const auto& attribute : set->GetAllAttributes()) text += attribute->ToString() + L"\n";
    LogMessage(text);
}

bool CommandRoof::execute() {
    runCommandFrame(
        static_cast<bool>(target), [this](const CNOI_SmartPtr<CNOI_Database>& database) { work(database); },
        CommandEndLine::Message, __FILE__, __LINE__);
    return true;
}

void CommandRoof::work(const CNOI_SmartPtr<CNOI_Database>& database) {
    CNOI_SmartPtr<CNOI_ArchRoofSlab> previous = target;
    uint32_t layerNumber = 1;
    for (const LayerRecord& layer : layers) {
        CNOI_SmartPtr<CNOI_ArchRoofSlab> slab;
        if (layerNumber == 1)
            slab = target;
        else
            createRoofSlabObject(database, slab);
        detachOwnedRoofSlabs(slab);
        slab->SetGeometry(target->GetGeometry());
        if (slab != target) addOwnedObject(previous, slab);
        slab->SetAreaPaintStyle(layer.areaPaintStyle);
        applyArchitectureStyle(slab, layer.architectureStyle);
        slab->Style()->Thickness(layer.thickness);
        slab->Style()->BottomEnding(layer.eavesEndingType);
        slab->Style()->TopEnding(layer.ridgeEndingType);
        slab->GetCommonStyle()->Set(layer.commonStyle);
        writeObject(database, target);
        applyRoofFreeAttributes(slab, layer, layerNumber);
        ++layerNumber;
        previous = slab;
    }
    target->Update();
    LogInfo("Command Write.", __FILE__, __LINE__);
    writeObject(database, target);
    LogInfo("Write without exception.", __FILE__, __LINE__);
}

// A layer's free attributes: the attribute record, the host's free-attribute set, the
// attribute map of a favourite and the value-to-text rule of every attribute text.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "allplan/noi_attributes.h"
#include "layerrecord.h"

// Attribute number to value text, by ascending number; one map is one layer's set.
using AttributeMap = std::map<int32_t, std::wstring>;

// Attribute number to its position in a sorted set; a number not held has position 0.
using AttributeOrderTable = std::map<int32_t, int32_t>;
// The fixed order of a layer's free attributes (508 first, 1311 last).
const AttributeOrderTable& attributeOrderTable();
int32_t attributeOrderPosition(const AttributeOrderTable& order, int32_t number);
// True when a's position is smaller than b's.
bool attributeOrderLess(const AttributeOrderTable& order, const CNOI_SmartPtr<CNOI_FreeAttribute>& a,
                        const CNOI_SmartPtr<CNOI_FreeAttribute>& b);

// The attributes of layer number index (from 1) of layerCount layers of a target of the
// kind named ("Ceiling surface", "Floor surface", "Vertical surface", "Slab").
AttributeRecord buildAttributeRecord(const LayerRecord& layer, const std::wstring& kindName,
                                     uint64_t layerCount, uint64_t index);
// The record as one host set: layer number index, the macro type, program type 11,
// category 100, the attributes in the fixed order.
CNOI_SmartPtr<CNOI_FreeAttributeSet> buildFreeAttributeSet(const LayerRecord& layer, uint32_t macroType,
                                                           const std::wstring& kindName, uint64_t layerCount,
                                                           uint64_t index);
// Any record as one host set: its attributes made list by list (enum, double, int,
// string; empty ones skipped) and sorted stably in the fixed order.
CNOI_SmartPtr<CNOI_FreeAttributeSet> buildFreeAttributeSetFromRecord(const AttributeRecord& record,
                                                                     uint32_t macroType, int32_t layerNumber);
AttributeMap toAttributeMap(const AttributeRecord& record);

// The value as a wide output stream in the classic locale writes it (a double as "%g").
std::wstring toWString(int32_t value);
std::wstring toWString(double value);
std::wstring toWString(const std::wstring& value);
std::wstring toWString(uint32_t value);
std::wstring toWString(uint64_t value);

// A double truncated toward zero into 32 bits; out of range saturates, NaN gives 0.
int32_t truncateToInt32(double value);

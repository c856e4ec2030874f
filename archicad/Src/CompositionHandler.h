// The composition handler: a composition of the page becomes a composite whose layers are
// building materials, with its IFC record kept in the add-on preferences.
#pragma once

#include <vector>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"
#include "browserlink/communicationautomaton.h"

// One layer as the handler collects it.
struct CompositeLayerRecord {
    GS::UniString name;   // the building material's name
    Int16 materialIndex;  // as found by name
    double thickness;     // millimetres
    Int16 flags;          // APICWallComp_Core, APICWallComp_Finish or 0
};

// The most layers a composite holds (its layer count is 16-bit).
constexpr size_t kMaxCompositeLayers = 32767;

// The automaton's COMPOSITION handler: ASK, FAIL or END. compositeIndex receives the index of
// the composite of that name when one exists, and of the new composite when one is created;
// it is meaningful only after END.
AutomatonState onComposition(CommunicationAutomaton& automaton, const rapidjson::Value& document,
                             Int16& compositeIndex);

// The layer flags of layer i of count with the numbers of layers above and below the core:
// core when above <= i < count - below (32-bit unsigned), else finish for "Finish1" and
// "Finish2" in any letter case (the whole JSON string: "Finish1\u0000x" is no finish).
Int16 CompositeLayerFlags(UInt32 i, UInt32 count, UInt32 above, UInt32 below,
                          const rapidjson::Value& materialFunction);
// The usage bits of "UseWith" (walls 1, slabs 2, roofs 4, shells 8); a word that is none of
// them clears the bits gathered so far.
Int16 CompositeUsageBits(const rapidjson::Value& useWith);

// Created (the index is written), NameTaken or CreationFailed (AttributeNames.h). Every
// layer's thickness is thicknesses[i]; the total is the sum of all thicknesses.
int CreateComposite(const GS::UniString& name, const std::vector<double>& thicknesses,
                    const std::vector<CompositeLayerRecord>& layers, Int16& compositeIndex, Int16 usage);

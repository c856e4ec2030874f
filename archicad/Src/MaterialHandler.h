// The material handler: a material of the page becomes a building material with its cut
// fill, the nearest existing pen for that fill, and a surface.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "acapi/ACAPinc.h"
#include "browserlink/communicationautomaton.h"

// What the handler collects for one building material.
struct BuildingMaterialRecord {
    GS::UniString manufacturer;
    GS::UniString description;
    GS::UniString identifier;
    bool collisionFlag = false;  // excluded from collision detection
    Int32 intersectionPriority = 0;
};

struct PhysicalValues {
    double thermalConductivity = 0;
    double density = 0;
    double heatCapacity = 0;
};

// The automaton's MATERIAL handler, and the composition handler's helper for a layer entry.
// Empties reply; gives ASK, FAIL or END.
AutomatonState parseMaterial(CommunicationAutomaton& automaton, const rapidjson::Value& document,
                             std::string& reply);

// False, with the line naming the field, when a name of the material object that the handler
// gives the host (the building material's, its fill's or its surface's) holds a NUL; at is
// the object's path in the message ("" for the message itself).
bool CheckMaterialNames(const rapidjson::Value& document, const std::string& at);
// The index of the existing pen whose colour is nearest (1 when no pen can be read).
Int16 FindClosestPen(const API_RGBColor& color);
// A surface of the name (8-bit text) and colour, created or existing; index is -1 unless true.
bool CreateSurface(CommunicationAutomaton& automaton, const char* name, const API_RGBColor& color,
                   Int16& index);
// The fill "Pozadí", created or existing; index is written only on true.
bool CreateEmptyFill(CommunicationAutomaton& automaton, Int16& index);
// Created, NameTaken or CreationFailed (AttributeNames.h).
int CreateBuildingMatreial(CommunicationAutomaton& automaton, const GS::UniString& name, Int16 fill,
                           Int16 pen, Int16 surface, const BuildingMaterialRecord& record,
                           const PhysicalValues& physical);

// The input function that runs the kept commands on the objects the user selects.
#pragma once

#include <string>

#include "allplan/ifw_input.h"
#include "allplan/noi_arch.h"
#include "src/keeper.h"

class CObjectSelectConsumer : public CObjectSelect {
public:
    explicit CObjectSelectConsumer(const Keeper& keeper);  // takes a copy of the commands
    ~CObjectSelectConsumer() override;
    bool OnCancelFunction(int reason) override;
    void ExecuteSelectionFunction(int selectionMode, int reserved) override;
    std::string FunctionName() const override { return "CObjectSelectConsumer"; }

    Keeper keeper;
};

// Fills list with the objects the finished selection marked; errors go to the host's
// error dialog.
void SelectObjectsByActiveFlag(CNOI_DBObjectList& list, bool flag);
// Runs the kept commands on the listed objects: a wall's command on every wall, the
// floor, ceiling and vertical-cover commands on every room, the roof's on every roof
// slab whose first attribute set has layer number 1. The slab command never runs.
void ApplyKeptCommands(const CNOI_DBObjectList& list, const Keeper& keeper);
// True when the object's first free-attribute set has layer number 1.
bool IsRoofSlabOnLayerOne(const CNOI_SmartPtr<CNOI_DBObject>& object);
CNOI_DocumentWrapper GetActiveViewDocument();
std::wstring GetActiveDocumentFileName();

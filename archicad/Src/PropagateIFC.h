// "Add Non-graphical Information": the stored IFC records written onto every element of
// their composites, one undoable command per element. PropagateIFCData is in ZunPlugin.h.
#pragma once

#include "IfcRecord.h"
#include "acapi/ACAPinc.h"

// Writes the record onto the element; returns 0.
struct CChangeIFCCommand {
    API_Guid element;
    Int32 elementType;
    IfcPropertyRecord record;

    GSErrCode operator()() const;
};

// The confirmation alert; gives the button pressed (1: go on).
short ConfirmAddNonGraphicalInfo();

// One CChangeIFCCommand as an undoable command.
void ApplyCachedIfcToElement(const API_Guid& element, API_ElemTypeID type, const IfcPropertyRecord& record);

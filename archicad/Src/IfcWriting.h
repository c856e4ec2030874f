// The IFC data of a composition written onto one element: the name and description as IFC
// attributes, the other values as IFC properties in fixed property sets.
#pragma once

#include "IfcRecord.h"
#include "acapi/ACAPinc.h"

// Writes every value whose flag is set; the common values go to "Pset_WallCommon" for a wall
// and to "Pset_SlabCommon" for the other types. Every host result is reported.
void WriteIFCPropertiesToElement(const API_Guid& element, API_ElemTypeID type, const IfcPropertyRecord& record);

// Sets the value of the element's IFC attribute of that name (the last of that name, which
// keeps its type), or of a new attribute of that name and type.
void SetIFCAttribute(const API_Guid& element, const GS::UniString& name, const GS::UniString& type,
                     const GS::UniString& value);

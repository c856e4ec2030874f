// "apply": the composition's composite and IFC data on the recorded selection, in one
// undoable command.
#pragma once

#include <rapidjson/document.h>

#include "IfcRecord.h"
#include "acapi/ACAPinc.h"
#include "browserlink/communicationautomaton.h"

// Gives the composite to every wall, slab, roof and shell of the recorded selection that
// the composite serves (a section element stands for the element it shows) and writes the
// record onto it. Returns 0.
struct CApplyOnSelection {
    Int16 compositeIndex;
    IfcPropertyRecord record;

    Int16 operator()() const;
};

// The automaton's APPLY handler: the composite as an insert finds or makes it, then the
// apply. ASK and FAIL of the composition pass through; FAIL also when the host refuses the
// undoable command.
AutomatonState onApply(CommunicationAutomaton& automaton, const rapidjson::Value& document);

// The Allplan handler set of the browser link.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "browserlink/communicationautomaton.h"
#include "keeper.h"
#include "layerrecord.h"

// A composition insert (keeper: the step's scratch Keeper) or, from onApply, an apply
// into the global Keeper.
AutomatonState onComposition(CommunicationAutomaton& automaton, rapidjson::Document& document,
                             Keeper& keeper);
AutomatonState onApply(CommunicationAutomaton& automaton, rapidjson::Document& document);
// One material object (a material message, or a layer of a composition) into the record:
// END when "data"."nazev" is a text, FAIL otherwise; never ASK.
AutomatonState parseMaterial(CommunicationAutomaton& automaton, const rapidjson::Value& document,
                             std::string& reply, LayerRecord& record);

// Runs one handler; what it raises (text that is not valid UTF-8 among it) is logged and
// becomes FAIL, so that nothing leaves the step.
template <class Handler>
AutomatonState runGuarded(Handler&& handler);
AutomatonState failFromCurrentException();

template <class Handler>
AutomatonState runGuarded(Handler&& handler) {
    try {
        return handler();
    } catch (...) {
        return failFromCurrentException();
    }
}

// Makes the scratch objects of each step and calls the handlers above.
class AllplanHandlers : public HostHandlers {
public:
    AutomatonState onComposition(CommunicationAutomaton& automaton,
                                 rapidjson::Document& document) override;
    AutomatonState onApply(CommunicationAutomaton& automaton, rapidjson::Document& document) override;
    AutomatonState parseMaterial(CommunicationAutomaton& automaton, rapidjson::Document& document,
                                 std::string& reply) override;
};

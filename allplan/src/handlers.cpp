#include "handlers.h"

#include <exception>

#include "allplan/mfc.h"
#include "allplan/noi_base.h"
#include "log.h"

AutomatonState failFromCurrentException() {
    try {
        throw;
    } catch (const InvalidUtf8Text&) {
        LogFormat("Error: a text of the page is not valid UTF-8.");
    } catch (const std::exception& e) {
        LogFormat("Error: the handler failed: %s", e.what());
    } catch (CNOI_AppException* e) {
        LogMessage(L"Error: the handler failed: " + e->PrintReport());
        delete e;
    } catch (CException* e) {
        LogFormat("Error: the handler failed with a class-library exception.");
        e->Delete();
    } catch (...) {
        LogFormat("Error: the handler failed.");
    }
    return FAIL;
}

AutomatonState AllplanHandlers::onComposition(CommunicationAutomaton& automaton,
                                              rapidjson::Document& document) {
    return runGuarded([&] {
        Keeper scratch;
        return ::onComposition(automaton, document, scratch);
    });
}

AutomatonState AllplanHandlers::onApply(CommunicationAutomaton& automaton, rapidjson::Document& document) {
    return runGuarded([&] { return ::onApply(automaton, document); });
}

AutomatonState AllplanHandlers::parseMaterial(CommunicationAutomaton& automaton,
                                              rapidjson::Document& document, std::string& reply) {
    return runGuarded([&] {
        LayerRecord scratch;
        return ::parseMaterial(automaton, document, reply, scratch);
    });
}

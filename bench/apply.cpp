// Times an ArchiCAD apply of a composition on the recorded selection in the simulated host
// (the add-on's handler against the host's function table in this process) over 1,000 and
// 10,000 recorded walls, slabs and roofs, two ways: the composite made by the apply (a new
// name), and the composite found (its name exists and the message carries the page's
// answer "overwrite"). After every apply each element must carry the composite and the
// composition's IFC data; the elements are cleared between applies. Prints the fastest of
// three runs and the ratios; the goal is linear growth, 10,000 elements within 12x of
// 1,000. Exits 1 when an apply failed or an element missed its composite or IFC data.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <rapidjson/document.h>

#include "ApplyOnSelection.h"
#include "ElementComposite.h"
#include "ZunPlugin.h"
#include "acapi/hosttable.h"
#include "browserlink/browserlauncher.h"
#include "hostmodel.h"
#include "scenario_parts.h"

namespace {

const API_ElemTypeID kTypes[] = {API_WallID, API_SlabID, API_RoofID};

std::string message(const std::string& name, bool overwrite) {
    return "{\"type\":\"skladby\",\"command\":\"apply\",\"data\":{\"nazev\":\"" + name +
           "\",\"popis\":\"x\",\"bim_materials\":[{\"data\":{\"nazev\":\"Beton\"},\"vazba\":{\"plugin_data\":"
           "{\"revit\":{\"MaterialFunction\":\"Structure\"}}}}],\"MaterialsThicknesses\":[200],\"data_bim\":"
           "{\"CommonVANTREL\":{\"UseWith\":[\"Walls\",\"Slabs\",\"Roofs\"],\"ShortDescription\":\"s\"},"
           "\"Common\":{\"ThermalTransmittance\":0.25,\"Combustible\":1}}}" +
           (overwrite ? ",\"options\":{\"action\":\"overwrite\"}}" : "}");
}

// Takes the composite and the IFC data off every element.
void clearElements(achost::HostModel& model) {
    for (achost::HostElement& e : model.elements) {
        const CompositeFields fields = CompositeFieldsOf(e.record);
        *fields.structure = API_BasicStructure;
        *fields.composite = 0;
        e.ifcAttributes.clear();
        e.ifcProperties.clear();
    }
}

bool hasAttribute(const achost::HostElement& e, const std::string& name, const std::string& value) {
    return std::any_of(e.ifcAttributes.begin(), e.ifcAttributes.end(), [&](const achost::HostIfcAttribute& a) {
        return a.name == name && a.hasValue && a.value == value;
    });
}

bool hasProperty(const achost::HostElement& e, const std::string& set, const std::string& name) {
    return std::any_of(e.ifcProperties.begin(), e.ifcProperties.end(),
                       [&](const achost::HostIfcProperty& p) { return p.set == set && p.name == name; });
}

// The elements that lack the composite of that name or its IFC data.
int elementsMissed(achost::HostModel& model, const std::string& name) {
    const achost::HostAttribute* composite = model.attributeByName(API_CompWallID, name);
    if (!composite) return static_cast<int>(model.elements.size());
    int missed = 0;
    for (achost::HostElement& e : model.elements) {
        const CompositeFields fields = CompositeFieldsOf(e.record);
        const std::string common = e.record.header.typeID == API_WallID ? "Pset_WallCommon" : "Pset_SlabCommon";
        const bool good = *fields.structure == API_CompositeStructure &&
                          *fields.composite == composite->record.header.index && hasAttribute(e, "Name", name) &&
                          hasProperty(e, " Vantrel_Properties", "ShortDescription") &&
                          hasProperty(e, common, "ThermalTransmittance") && hasProperty(e, common, "Combustible");
        if (!good) ++missed;
    }
    return missed;
}

struct Times {
    double made = 1e9, found = 1e9;  // seconds, the fastest run
    bool done = true;
};

// Seconds for one apply of the message, checked on every element.
double timedApply(achost::HostModel& model, const std::string& name, bool overwrite, bool& done) {
    clearElements(model);
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(message(name, overwrite).c_str());
    const auto start = std::chrono::steady_clock::now();
    const AutomatonState state = onApply(BoundCommunicationAutomaton(), document);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const int missed = elementsMissed(model, name);
    if (state != END || missed > 0) {
        std::printf("the apply over %zu elements (composite %s) ended in state %d, %d elements missed\n",
                    model.elements.size(), overwrite ? "found" : "made", static_cast<int>(state), missed);
        done = false;
    }
    return took.count();
}

Times timeApplies(int count) {
    achost::HostModel model;
    model.defaultCode = CC_UTF8;
    rapidjson::Document root;
    root.Parse<rapidjson::kParseIterativeFlag>(R"({"model": {"attributes": {"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
                  "surfaces": [{"name": "Šedá"}], "buildingMaterials": [{"name": "Beton"}]}}})");
    achost::loadModel(model, root);
    for (int i = 0; i < count; ++i) {
        achost::HostElement e;
        e.record.header.typeID = kTypes[i % 3];
        e.record.header.guid = model.newGuid();
        model.elements.push_back(e);
        model.selection.push_back(e.record.header.guid);
    }
    SetImportedFuncAddrs(&model.table());
    InitSelectionList();
    SnapshotSelection();
    Times times;
    for (int run = 1; run <= 3; ++run) {
        const std::string name = "Bench #VTID " + std::to_string(run);
        times.made = std::min(times.made, timedApply(model, name, false, times.done));
        times.found = std::min(times.found, timedApply(model, name, true, times.done));
    }
    InitSelectionList();
    SetImportedFuncAddrs(nullptr);
    return times;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace

int main() {
    const Times small = timeApplies(1000);
    const Times large = timeApplies(10000);
    std::printf("Apply on the recorded selection (fastest of 3, ms)\n%-8s %16s %16s\n", "elements", "composite made",
                "composite found");
    std::printf("%-8d %16.2f %16.2f\n%-8d %16.2f %16.2f\n", 1000, small.made * 1e3, small.found * 1e3, 10000,
                large.made * 1e3, large.found * 1e3);
    std::printf("10,000 / 1,000 elements: made %.2fx, found %.2fx (goal at most 12x)\n", ratio(large.made, small.made),
                ratio(large.found, small.found));
    if (!small.done || !large.done) {
        std::printf("FAILED: the work was not done\n");
        return 1;
    }
    return 0;
}

// Times an apply of a composition on the recorded selection in the simulated ArchiCAD host
// (the add-on's handler against the host's function table in this process) over 1,000 and
// 10,000 recorded walls, slabs and roofs, and prints the ratio; the goal is linear growth,
// 10,000 elements within 12x of 1,000.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <rapidjson/document.h>

#include "ApplyOnSelection.h"
#include "ZunPlugin.h"
#include "acapi/hosttable.h"
#include "browserlink/browserlauncher.h"
#include "hostmodel.h"
#include "scenario_parts.h"

namespace {

const API_ElemTypeID kTypes[] = {API_WallID, API_SlabID, API_RoofID};

// The fastest of a few applies over count recorded elements, in seconds.
double timeApply(int count) {
    achost::HostModel model;
    model.defaultCode = CC_UTF8;
    rapidjson::Document root;
    root.Parse(R"({"model": {"attributes": {"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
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
    double best = 1e9;
    for (int run = 1; run <= 3; ++run) {
        const std::string message =
            "{\"type\":\"skladby\",\"command\":\"apply\",\"data\":{\"nazev\":\"Bench #VTID " + std::to_string(run) +
            "\",\"popis\":\"x\",\"bim_materials\":[{\"data\":{\"nazev\":\"Beton\"},\"vazba\":{\"plugin_data\":"
            "{\"revit\":{\"MaterialFunction\":\"Structure\"}}}}],\"MaterialsThicknesses\":[200],\"data_bim\":"
            "{\"CommonVANTREL\":{\"UseWith\":[\"Walls\",\"Slabs\",\"Roofs\"],\"ShortDescription\":\"s\"},"
            "\"Common\":{\"ThermalTransmittance\":0.25,\"Combustible\":1}}}}";
        rapidjson::Document document;
        document.Parse(message.c_str());
        const auto start = std::chrono::steady_clock::now();
        const AutomatonState state = onApply(BoundCommunicationAutomaton(), document);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (state != END) std::printf("the apply over %d elements failed\n", count);
        best = std::min(best, took.count());
    }
    InitSelectionList();
    SetImportedFuncAddrs(nullptr);
    return best;
}

}  // namespace

int main() {
    const double small = timeApply(1000);
    const double large = timeApply(10000);
    std::printf("Apply on the recorded selection\n%-8s %14s\n", "elements", "time (ms)");
    std::printf("%-8d %14.2f\n%-8d %14.2f\n", 1000, small * 1e3, 10000, large * 1e3);
    std::printf("10,000 / 1,000 elements: %.2fx (goal at most 12x)\n", small > 0 ? large / small : 0.0);
    return 0;
}

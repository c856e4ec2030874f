// Scenarios of applies and "Add Non-graphical Information" through the real add-on in the
// simulated host: running them and reading their state.
#pragma once

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "scenario.h"

namespace hostapply {

using rapidjson::Value;

const char* const kOk = "purejson|{\"command\":\"OK\"}";
const char* const kFailed = "purejson|{\"command\":\"FAILED\"}";

inline std::string guid(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "{00000000-0000-4000-8000-%012d}", n);
    return text;
}

struct HostRun {
    rapidjson::Document state;

    const Value& element(int n) const {
        for (const Value& e : state["elements"].GetArray())
            if (guid(n) == e["guid"].GetString()) return e;
        throw std::runtime_error("no element " + guid(n));
    }
    std::vector<std::string> replies(rapidjson::SizeType command = 0) const {
        return strings(state["commands"][command]["replies"]);
    }
    const Value& undoSteps() const { return state["undoSteps"]; }
    std::vector<std::string> lines() const { return strings(state["debugLines"]); }
    bool logged(const std::string& line) const {
        const std::vector<std::string> l = lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    // The IFC attribute of that name, or null.
    const Value* attribute(int n, const char* name) const {
        const Value* found = nullptr;
        for (const Value& a : element(n)["ifcAttributes"].GetArray())
            if (std::string(a["name"].GetString()) == name) found = &a;
        return found;
    }
    static std::vector<std::string> strings(const Value& list) {
        std::vector<std::string> out;
        for (const Value& v : list.GetArray()) out.emplace_back(v.GetString(), v.GetStringLength());
        return out;
    }
};

// model, steps and alert answers are JSON texts of the scenario format; the host runs with
// the UTF-8 character code, so that the undo name reads back as written.
inline HostRun run(const std::string& model, const std::string& steps, const std::string& more = "",
        const std::string& configuration = "\"ResourceNo = 32500\"") {
    const std::string scenario = "{\"host\": {\"version\": 21, \"charCode\": \"utf-8\"}, \"install\": "
                                 "{\"configuration\": [" + configuration + "]}, \"model\": " + model +
                                 ", \"steps\": " + steps + more + "}";
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    options.browserPath = LUMIVIEW_PATH;
    HostRun r;
    const std::string text = achost::runScenario(scenario, options);
    r.state.Parse(text.c_str());
    EXPECT_TRUE(r.state.IsObject()) << text;
    if (!r.state.IsObject()) throw std::runtime_error("no state");
    EXPECT_FALSE(r.state["addOn"].HasMember("error"));
    EXPECT_EQ(r.state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(r.state["memory"]["livePointers"].GetInt(), 0);
    return r;
}

// A JSON string literal of a text (for page lines inside the steps' JSON).
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline std::string libraryCommand(const std::vector<std::string>& page) {
    std::string lines;
    for (const std::string& line : page) lines += (lines.empty() ? "" : ",") + quoted(line);
    return "{\"menu\": 32500, \"page\": [" + lines + "]}";
}

const std::string kLayer =
    R"({"data":{"nazev":"Beton"},"vazba":{"plugin_data":{"revit":{"MaterialFunction":"Structure"}}}})";

// An apply of the composition "Stěna ETICS #VTID 41" for walls, slabs and roofs.
inline std::string applyMessage(const std::string& options = "", const std::string& name = "Stěna ETICS #VTID 41") {
    return "purejson|{\"type\":\"skladby\",\"command\":\"apply\"," + options + "\"data\":{\"nazev\":\"" + name +
           "\",\"popis\":\"Obvodová stěna\",\"bim_materials\":[" + kLayer +
           "],\"MaterialsThicknesses\":[250],\"data_bim\":{\"CommonVANTREL\":{\"UseWith\":[\"Walls\",\"Slabs\","
           "\"Roofs\"],\"ShortDescription\":\"ETICS\"},\"Pset_ManufacturerTypeInformation\":{\"Manufacturer\":"
           "\"VANTREL\"},\"Common\":{\"ThermalTransmittance\":0.25,\"Combustible\":0}}}}";
}

const char* const kAttributes = R"("attributes": {"pens": [{"color": "#000000"}], "fills": [{"name": "Plná"}],
  "surfaces": [{"name": "Šedá"}], "buildingMaterials": [{"name": "Beton", "cutFill": 1, "cutSurface": 1}]})";

// Walls 1 and 3 (3 basic), slab 2 of composite 1 and roof 4; 1 and 4 selected.
const std::string kPropagateModel = std::string("{") + kAttributes + R"(,
  "elements": [
    {"guid": "{00000000-0000-4000-8000-000000000001}", "type": "wall"},
    {"guid": "{00000000-0000-4000-8000-000000000002}", "type": "slab", "structure": "composite", "composite": 1},
    {"guid": "{00000000-0000-4000-8000-000000000003}", "type": "wall", "structure": "basic"},
    {"guid": "{00000000-0000-4000-8000-000000000004}", "type": "roof"}],
  "selection": ["{00000000-0000-4000-8000-000000000001}", "{00000000-0000-4000-8000-000000000004}"]})";

}  // namespace hostapply

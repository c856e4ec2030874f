// The ArchiCAD add-on's handlers on the simulated host, in the same process: built once per
// build (FUZZ_BUILD_VERSION 21 or 20, linked with that build's objects). The host is made
// once, with a project that holds pens, fills, surfaces, building materials and composites,
// walls, slabs, roofs and shells (basic and composite), a section element, an element in
// another database, a column, an unreadable and a deleted element, stored IFC records, and
// the recorded selection of all of them; after every input it is put back to that state
// (host_snapshot.h), so that nothing carries over and every input's leaks are checked.
//
// The input's steps (fuzz_support.h):
//   0xFE switch...  the host's failure switches: each byte picks one of kFailureSwitches, a
//                   call and the error it answers (no byte: all off), as a scenario's
//                   "fail" step;
//   0xFD v text     the stored preference block: v bit 0 version 2 (else 1), bit 1 a NUL
//                   at its end; then its bytes;
//   0xFC answer     "Add Non-graphical Information", the confirmation answered 1 ("Yes")
//                   or 2 ("No") by the answer byte's lowest bit;
//   0xFB element... a library command's selection snapshot: the host's selection becomes
//                   the elements the bytes pick (no byte: none), which the recorded
//                   selection gets appended;
//   otherwise       a pipe message to the add-on's automaton.
// Checks: every reply is well-formed, no undoable command is left open, the add-on leaves
// no host memory allocated, and a preference block that it writes is a terminated JSON
// array.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "acapi/hosttable.h"
#include "browserlink/browserlauncher.h"
#include "browserlink/communicationautomaton.h"
#include "fuzz_support.h"
#include "host_snapshot.h"
#include "hostmodel.h"
#include "scenario_parts.h"
#include "ZunPlugin.h"

#ifndef FUZZ_BUILD_VERSION
#error "FUZZ_BUILD_VERSION (21 or 20) must be defined"
#endif

namespace {

using fuzzsupport::check;

// One stored IFC record in the preferences' form, with every value given.
std::string storedRecord(const std::string& name) {
    std::string r = "{\"Name\": \"" + name + "\"";
    for (const char* key : {"Description", "ArticleNumber", "Manufacturer", "ModelLabel", "ModelReference",
                            "AcousticRating"})
        r += std::string(",\"") + key + "\":\"" + key + " text\"";
    r += ",\"Combustible\": true,\"FireRating\":\"EI 60\",\"SurfaceSpreadOfFlame\":\"A1\","
         "\"ThermalTransmittance\": 0.25,\"ShortDescription\":\"short\"";
    for (const char* key : {"Name", "Description", "ArticleNumber", "Manufacturer", "ModelLabel", "ModelReference",
                            "AcousticRating", "Combustible", "FireRating", "SurfaceSpreadOfFlame",
                            "ThermalTransmittance", "ShortDescription"})
        r += std::string(",\"") + key + "Flag\": true";
    return r + "}";
}

std::string guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{6C1B5A3E-%04X-4000-8000-%012X}", n, n);
    return text;
}

constexpr int kElementCount = 14;

// The project of every run (the scenario's "model").
std::string projectJson() {
    const std::string preferences = "[" + storedRecord("Stěna #VTID 1") + "," + storedRecord("Strop #VTID 2") + "," +
                                    storedRecord("Bez čísla") + "]";
    rapidjson::StringBuffer escaped;
    rapidjson::Writer<rapidjson::StringBuffer> writer(escaped);
    writer.String(preferences.c_str(), static_cast<rapidjson::SizeType>(preferences.size()));
    std::string elements;
    const char* const kElements[kElementCount] = {
        R"("type": "wall")",
        R"("type": "wall", "structure": "composite", "composite": 1)",
        R"("type": "slab", "structure": "composite", "composite": 2)",
        R"("type": "roof", "structure": "composite", "composite": 2)",
        R"("type": "shell", "structure": "composite", "composite": 3)",
        R"("type": "column")",
        R"("type": "section", "database": "Řez A", "parentType": "wall", "parentGuid": "{6C1B5A3E-0001-4000-8000-000000000001}")",
        R"("type": "wall", "database": "Detail 1", "structure": "composite", "composite": 1)",
        R"("type": "wall", "unreadable": true)",
        R"("type": "slab", "deleted": true)",
        R"("type": "slab")",
        R"("type": "wall", "structure": "composite", "composite": 1, "ifcAttributes": [{"name": "Name", "type": "IfcText", "value": "old"}, {"name": "Name", "type": "IfcLabel", "value": "older"}])",
        R"("type": "roof", "structure": "profile")",
        R"("type": "shell")",
    };
    std::string selection;
    for (int i = 0; i < kElementCount; ++i) {
        elements += std::string(i ? "," : "") + "{\"guid\": \"" + guid(i + 1) + "\", " + kElements[i] + "}";
        selection += std::string(i ? "," : "") + "\"" + guid(i + 1) + "\"";
    }
    return R"({"model": {"attributes": {
        "pens": [{"color": "#000000"}, {"color": "#FF0000"}, {"color": "#00FF00"}, {"color": "#0000FF"},
                 {"color": "#808080", "deleted": true}, {"color": "#FF8000"}],
        "fills": [{"name": "Plná výplň", "subtype": 2}, {"name": "Šrafa", "subtype": 0}],
        "surfaces": [{"name": "Omítka", "color": "#F0F0E6"}, {"name": "Povrch #FF8000", "color": "#FF8000"}],
        "buildingMaterials": [{"name": "Beton"}, {"name": "Cihla"}, {"name": "EPS", "cutFill": 2}],
        "composites": [
            {"name": "Stěna #VTID 1", "flags": 1, "layers": [{"buildingMaterial": 2, "thickness": 0.3, "flags": 2}]},
            {"name": "Strop #VTID 2", "flags": 6, "layers": [{"buildingMaterial": 1, "thickness": 0.2, "flags": 2},
                                                            {"buildingMaterial": 3, "thickness": 0.1, "flags": 32}]},
            {"name": "Skořepina", "flags": 8, "layers": [{"buildingMaterial": 1, "thickness": 0.1}]},
            {"name": "Stará", "flags": 15, "deleted": true, "layers": [{"buildingMaterial": 1, "thickness": 0.1}]}]},
        "databases": [{"title": "Řez A", "type": "section"}, {"title": "Detail 1", "type": "detail"}],
        "elements": [)" +
           elements + R"(],
        "selection": [)" +
           selection + R"(],
        "preferences": {"version": 2, "text": )" +
           escaped.GetString() + "}}}";
}

// What a byte of a fail step can switch on: a host call and the error it answers (NoError:
// the switch's own, APIERR_GENERAL), as a scenario's "fail" step lists them.
struct FailureSwitch {
    const char* call;
    GSErrCode error;
};
const FailureSwitch kFailureSwitches[] = {
    {"ACAPI_Attribute_Search fill", NoError},
    {"ACAPI_Attribute_Search composite", NoError},
    {"ACAPI_Attribute_Search surface", NoError},
    {"ACAPI_Attribute_Search buildingMaterial", NoError},
    {"ACAPI_Attribute_Get pen", NoError},
    {"ACAPI_Attribute_Get composite", NoError},
    {"ACAPI_Attribute_Get buildingMaterial", NoError},
    {"ACAPI_Attribute_GetNum pen", NoError},
    {"ACAPI_Attribute_Create fill", NoError},
    {"ACAPI_Attribute_Create surface", NoError},
    {"ACAPI_Attribute_Create buildingMaterial", NoError},
    {"ACAPI_Attribute_CreateExt composite", NoError},
    {"ACAPI_Attribute_Delete composite", NoError},
    {"ACAPI_Attribute_Delete buildingMaterial", NoError},
    {"ACAPI_Element_Get", NoError},
    {"ACAPI_Element_Get wall", NoError},
    {"ACAPI_Element_Get slab", NoError},
    {"ACAPI_Element_Get section", NoError},
    {"ACAPI_Element_Get {6C1B5A3E-0001-4000-8000-000000000001}", NoError},
    {"ACAPI_Element_Change", NoError},
    {"ACAPI_Element_Change roof", NoError},
    {"ACAPI_Element_Change {6C1B5A3E-0002-4000-8000-000000000002}", NoError},
    {"ACAPI_Element_GetElemList wall", NoError},
    {"ACAPI_Element_GetElemList slab", NoError},
    {"ACAPI_Element_GetElemList roof", NoError},
    {"ACAPI_Element_GetElemList shell", NoError},
    {"ACAPI_Element_GetIFCAttributes", NoError},
    {"ACAPI_Element_SetIFCAttribute", NoError},
    {"ACAPI_Element_SetIFCProperty", NoError},
    {"ACAPI_Element_SetIFCProperty shell", NoError},
    {"ACAPI_GetPreferences", NoError},
    {"ACAPI_CallUndoableCommand", NoError},
    {"APIDb_GetCurrentDatabaseID", NoError},
    {"APIDb_GetContainingDatabaseID", NoError},
    {"APIDb_ChangeCurrentDatabaseID", NoError},
    {"BMAllocateHandle", NoError},
    {"BMAllocatePtr", NoError},
    // The answers that the handlers tell apart.
    {"ACAPI_Attribute_Create fill", APIERR_ATTREXIST},
    {"ACAPI_Attribute_Create surface", APIERR_ATTREXIST},
    {"ACAPI_Attribute_Create buildingMaterial", APIERR_NAMEALREADYUSED},
    {"ACAPI_Attribute_CreateExt composite", APIERR_NAMEALREADYUSED},
    {"ACAPI_Attribute_Get buildingMaterial", APIERR_DELETED},
    {"ACAPI_Element_Change", APIERR_BADDATABASE},
};
constexpr size_t kSwitchCount = sizeof kFailureSwitches / sizeof kFailureSwitches[0];

struct Fuzzer {
    achost::HostModel host;
    std::vector<API_Guid> elements;  // in the project's order
    const achost::HostSnapshot* start = nullptr;
    fuzzsupport::Connection connection;

    Fuzzer() {
        host.hostVersion = FUZZ_BUILD_VERSION;
        // The page's UTF-8 as the ArchiCAD 21 build keeps it; a Czech ArchiCAD 20.
        host.defaultCode = FUZZ_BUILD_VERSION == 20 ? CC_EastEurope : CC_UTF8;
        rapidjson::Document scenario;
        const std::string text = projectJson();
        check(!scenario.Parse<rapidjson::kParseIterativeFlag>(text.c_str()).HasParseError());
        achost::loadModel(host, scenario);
        for (const achost::HostElement& e : host.elements) elements.push_back(e.record.header.guid);
        check(elements.size() == kElementCount);
        check(SetImportedFuncAddrs(&host.table()) == NoError);
        snapshotSelection();
        start = new achost::HostSnapshot(host);
    }

    void snapshotSelection() {
        InitSelectionList();
        SnapshotSelection();
    }

    void switchFailures(const fuzzsupport::Step& step) {
        rapidjson::Document list(rapidjson::kArrayType);
        rapidjson::Document::AllocatorType& allocator = list.GetAllocator();
        for (size_t i = 0; i < step.argumentCount(); ++i) {
            const FailureSwitch& chosen = kFailureSwitches[step.arguments()[i] % kSwitchCount];
            rapidjson::Value entry(rapidjson::StringRef(chosen.call));
            if (chosen.error != NoError) {
                rapidjson::Value coded(rapidjson::kObjectType);
                coded.AddMember("call", entry, allocator);
                coded.AddMember("error", chosen.error, allocator);
                entry = coded;
            }
            list.PushBack(entry, allocator);
        }
        achost::setFailingCalls(host, list);
    }

    void storePreferences(const fuzzsupport::Step& step) {
        const uint8_t settings = step.argumentCount() > 0 ? step.arguments()[0] : 3;
        const char* text = step.text() + (step.argumentCount() > 0 ? 2 : 1);
        host.hasPreferences = true;
        host.preferencesVersion = (settings & 1) != 0 ? 2 : 1;
        host.preferences.assign(text, step.text() + step.size);
        if ((settings & 2) != 0) host.preferences.push_back('\0');
    }

    void addNonGraphicalInformation(const fuzzsupport::Step& step) {
        host.alertAnswers = {static_cast<short>(step.argumentCount() > 0 && (step.arguments()[0] & 1) != 0 ? 2 : 1)};
        API_MenuParams params{};
        params.menuItemRef.menuResID = 32300;
        params.menuItemRef.itemIndex = 1;
        check(AdditionalFunctionsMenuHandler(&params) == NoError);
        check(!host.inUndoScope);
    }

    void select(const fuzzsupport::Step& step) {
        host.selection.clear();
        for (size_t i = 0; i < step.argumentCount(); ++i)
            host.selection.push_back(elements[step.arguments()[i] % elements.size()]);
        SnapshotSelection();
    }

    // A block the add-on wrote: version 2, a JSON array and one NUL at its end.
    void checkStoredBlock(const std::vector<char>& before, bool had) const {
        if (host.hasPreferences == had && host.preferences == before) return;
        const std::vector<char>& block = host.preferences;
        check(host.preferencesVersion == 2 && !block.empty() && block.back() == '\0');
        check(std::strlen(block.data()) + 1 == block.size());
        rapidjson::Document stored;
        check(!stored.Parse<rapidjson::kParseIterativeFlag>(block.data()).HasParseError() && stored.IsArray());
    }

    void run(const uint8_t* data, size_t size) {
        CommunicationAutomaton addOn(BoundCommunicationAutomaton().handlers());
        bool selected = false;
        std::vector<char> block = host.preferences;
        bool hadBlock = host.hasPreferences;
        fuzzsupport::forEachStep(data, size, [&](const fuzzsupport::Step& step) {
            switch (step.kind()) {
                case 0xFE: switchFailures(step); break;
                case 0xFD:
                    storePreferences(step);
                    block = host.preferences;
                    hadBlock = true;
                    break;
                case 0xFC: addNonGraphicalInformation(step); break;
                case 0xFB:
                    select(step);
                    selected = true;
                    break;
                default:
                    connection.serve(addOn, step.text(), step.size);
                    check(!host.inUndoScope);
                    checkStoredBlock(block, hadBlock);
                    block = host.preferences;
                    hadBlock = host.hasPreferences;
                    break;
            }
        });
        check(host.liveHandles() == 0 && host.livePointers() == 0);
        start->restore(host);
        if (selected) snapshotSelection();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fuzzer* fuzzer = new Fuzzer;  // lives for the whole process
    fuzzer->run(data, size);
    return 0;
}

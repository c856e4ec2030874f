// Composition messages of the library page, as the tests send them.
#pragma once

#include <string>
#include <vector>

struct TestLayer {
    std::string materialType;
    double thickness;
    std::string name = "Layer";
};

// The JSON of a composition ("data" and, when action is given, "options"."action").
inline std::string compositionJson(const std::string& command, const std::string& type, const std::string& name,
                                   const std::vector<TestLayer>& layers, const std::string& action = "",
                                   const std::string& thicknesses = "") {
    std::string materials, sizes;
    for (size_t i = 0; i < layers.size(); ++i) {
        const TestLayer& l = layers[i];
        if (i) {
            materials += ",";
            sizes += ",";
        }
        materials += R"({"data":{"nazev":")" + l.name + R"(","id":)" + std::to_string(100 + i) +
                     R"(,"color":"#FF8000","plugin_data":{"Allplan":{"paintStyle":{"Id":30)" + std::to_string(i) +
                     R"(},"architectureStyle":{"Priority":)" + std::to_string(200 + i) +
                     R"(},"commonStyle":{"Layer":3601},"forRoof":{"eavesEndingType":2}}}},"vazba":{"plugin_data":{"allplan":{"MaterialType":")" +
                     l.materialType + R"("}}}})";
        char number[32];
        std::snprintf(number, sizeof number, "%g", l.thickness);
        sizes += number;
    }
    std::string json = R"({"command":")" + command + R"(","type":"skladby","data":{"nazev":")" + name +
                       R"(","bim_materials":[)" + materials + R"(],"MaterialsThicknesses":[)" +
                       (thicknesses.empty() ? sizes : thicknesses) +
                       R"(],"data_bim":{"type":")" + type +
                       R"(","CommonVANTREL":{"ShortDescription":"Popis"},"Pset_ManufacturerTypeInformation":{"Manufacturer":"Vantrel"}},)" +
                       R"("plugin_data":{"revit":{"layers_above_wrap":1,"layers_below_wrap":"2"}}})";
    if (!action.empty()) json += R"(,"options":{"action":")" + action + R"("})";
    return json + "}";
}

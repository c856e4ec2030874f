// In-process tests that set the host model up in the scenario's form: its attributes or
// whole "model", failure switches, and the host's log read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "addontest.h"
#include "hostmodel.h"
#include "scenario_parts.h"

namespace actest {

class ModelTest : public AddOnTest {
protected:
    // The scenario's "model" member.
    void loadModel(const std::string& modelJson) {
        rapidjson::Document root;
        root.Parse(("{\"model\": " + modelJson + "}").c_str());
        ASSERT_TRUE(root.IsObject()) << modelJson;
        achost::loadModel(model, root);
    }
    // The project's attributes in the scenario's form.
    void load(const std::string& attributes) { loadModel("{\"attributes\": " + attributes + "}"); }
    // The failure switches of a "fail" step.
    void failing(const std::string& calls) {
        rapidjson::Document list;
        list.Parse(calls.c_str());
        achost::setFailingCalls(model, list);
    }

    std::vector<achost::HostAttribute>& list(int type) { return model.attributes[type]; }
    template <typename T>
    std::vector<T> block(const achost::HostAttribute& a, size_t slot) const {
        std::vector<T> items(a.blocks[slot].size() / sizeof(T));
        if (!items.empty()) std::memcpy(items.data(), a.blocks[slot].data(), items.size() * sizeof(T));
        return items;
    }

    // The host's log in UTF-8, line by line; with a logMark, only the part after its first
    // appearance.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const std::string text = achost::hostBytesToUtf8(model.debugText());
        size_t start = 0;
        if (!logMark.empty()) {
            start = text.find(logMark);
            start = start == std::string::npos ? 0 : start + logMark.size();
        }
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        if (start < text.size()) out.push_back(text.substr(start));  // a line without its end
        return out;
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }

    std::string logMark;
};

}  // namespace actest

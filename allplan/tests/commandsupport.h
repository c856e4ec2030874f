// A fresh host state and log folder for the command tests, layer records and the log
// read back as its texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allplan/hoststate.h"
#include "layerrecord.h"
#include "log.h"
#include "testsupport.h"

// A layer with its own material, thickness and drawing layer.
inline LayerRecord layerOf(const std::wstring& material, double thickness, int drawingLayer = 3) {
    LayerRecord layer;
    layer.architectureStyle->Material(material);
    layer.architectureStyle->Priority(200);
    layer.architectureStyle->Craft(7);
    layer.architectureStyle->BillingCategory(5);
    layer.commonStyle->Layer(drawingLayer);
    layer.commonStyle->Pen(4);
    layer.thickness = thickness;
    layer.codeText = L"C-" + material;
    layer.structuralAnalysisMaterial = L"S-" + material;
    layer.eavesEndingType = 2;
    layer.ridgeEndingType = 3;
    return layer;
}

struct CommandFixture : ::testing::Test {
    TempLogFolder temp{"commands"};
    allplanhost::HostState& host = allplanhost::State();

    void SetUp() override { allplanhost::ResetState(); }
    void TearDown() override { allplanhost::ResetState(); }

    // Each log entry as "info: <text>" (source position dropped) or "message: <text>".
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (const std::string& line : temp.logLines()) {
            const std::string info = "[info] Message: ", message = "[message] ";
            if (line.rfind(info, 0) == 0)
                out.push_back("info: " + line.substr(info.size(), line.rfind(", ") - info.size()));
            else if (line.rfind(message, 0) == 0)
                out.push_back("message: " + line.substr(message.size()));
            else if (!out.empty())
                out.back() += "\n" + line;  // a message of several lines
        }
        return out;
    }
    size_t logCount(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : log()) n += e == entry;
        return n;
    }
    // The one error dialog of a failed command.
    void expectOneFailure(const std::wstring& reportStart) {
        ASSERT_EQ(host.errorDialogs.size(), 1u);
        EXPECT_EQ(host.errorDialogs[0].text, L"An error occured during updating objects");
        EXPECT_EQ(host.errorDialogs[0].resourceModule, L"NemAll_IFW_Controls");
        EXPECT_EQ(host.errorDialogs[0].report.rfind(reportStart, 0), 0u)
            << WideToUtf8(host.errorDialogs[0].report);
        EXPECT_TRUE(host.currentResourceModule.empty());
        EXPECT_EQ(host.commits, 0);
        EXPECT_EQ(host.databasesOpened, host.databasesClosed);
    }
};

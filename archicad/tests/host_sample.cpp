// The sample scenario of the README runs in the simulated host and serves its page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "scenario.h"

namespace {

TEST(Sample, RunsAndServesItsPage) {
    std::ifstream in(SAMPLE_PATH, std::ios::binary);
    ASSERT_TRUE(in) << SAMPLE_PATH;
    std::ostringstream scenario;
    scenario << in.rdbuf();
    rapidjson::Document input;
    input.Parse(scenario.str().c_str());
    ASSERT_TRUE(input.IsObject());

    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    options.browserPath = LUMIVIEW_PATH;
    rapidjson::Document state;
    state.Parse(achost::runScenario(scenario.str(), options).c_str());
    ASSERT_TRUE(state.IsObject());
    ASSERT_FALSE(state["addOn"].HasMember("error")) << state["addOn"]["error"].GetString();
    EXPECT_EQ(state["addOn"]["registerInterface"].GetInt(), 0);

    const rapidjson::Value& steps = input["steps"];
    const rapidjson::Value& commands = state["commands"];
    ASSERT_EQ(commands.Size(), steps.Size());
    for (rapidjson::SizeType i = 0; i < steps.Size(); ++i) {
        EXPECT_TRUE(commands[i]["handled"].GetBool()) << i;
        if (steps[i].HasMember("page")) {
            EXPECT_EQ(commands[i]["replies"].Size(), steps[i]["page"].Size()) << i;
        }
    }
    EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(state["memory"]["livePointers"].GetInt(), 0);
}

}  // namespace

// The sample scenario of the README runs in the simulated host and serves its page.
#include <string>

#include "scenariotest.h"

namespace {

using actest::HostScenario;

TEST_P(HostScenario, SampleRunsAndServesItsPage) {
    const std::string scenario = actest::ReadFile(SAMPLE_PATH);
    rapidjson::Document input;
    input.Parse(scenario.c_str());
    ASSERT_TRUE(input.IsObject());

    const actest::State state = run(scenario);
    ASSERT_EQ(state.addOnError(), "");
    EXPECT_EQ(state["host"]["version"].GetInt(), build().version);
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
    // The building library in English: the browser gets the build's version.
    ASSERT_FALSE(state.arguments(0).empty());
    EXPECT_NE(state.arguments(0)[0].find(build().browserQuery("en", "0")), std::string::npos);
    EXPECT_EQ(state["memory"]["liveHandles"].GetInt(), 0);
    EXPECT_EQ(state["memory"]["livePointers"].GetInt(), 0);
}

}  // namespace

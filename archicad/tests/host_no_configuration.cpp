// The real add-on in the simulated host with an empty configuration file.
#include "scenariotest.h"

namespace {

using actest::HostScenario;

TEST_P(HostScenario, NoConfigurationRegistersNothing) {
    const actest::State state = run(R"({"install": {"configuration": [], "browser": false}})");
    ASSERT_EQ(state.addOnError(), "");
    EXPECT_EQ(state["addOn"]["registerInterface"].GetInt(), 0);
    EXPECT_EQ(state["addOn"]["initialize"].GetInt(), 0);
    EXPECT_EQ(state["menus"].Size(), 0u);
    EXPECT_EQ(state["menuHandlers"].Size(), 0u);
}

}  // namespace

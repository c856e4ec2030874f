// The real add-on in the simulated host with an empty configuration file.
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "scenario.h"

namespace {

TEST(NoConfiguration, NoConfigurationRegistersNothing) {
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    rapidjson::Document state;
    state.Parse(achost::runScenario(R"({"install": {"configuration": [], "browser": false}})", options).c_str());
    ASSERT_TRUE(state.IsObject());
    EXPECT_EQ(state["addOn"]["registerInterface"].GetInt(), 0);
    EXPECT_EQ(state["addOn"]["initialize"].GetInt(), 0);
    EXPECT_EQ(state["menus"].Size(), 0u);
    EXPECT_EQ(state["menuHandlers"].Size(), 0u);
}

}  // namespace

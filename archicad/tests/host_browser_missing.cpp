// A library command of the real add-on whose browser program cannot be started.
#include <string>

#include "scenariotest.h"

namespace {

using actest::HostScenario;

TEST_P(HostScenario, LibraryCommandWithoutItsBrowserReturns) {
    const actest::State state = run(R"({
      "install": {"configuration": ["ResourceNo = 32500"], "browser": false},
      "steps": [{"menu": 32500, "item": 1, "page": []}]
    })");
    ASSERT_EQ(state.addOnError(), "");
    const rapidjson::Value& command = state["commands"][0];
    EXPECT_TRUE(command["handled"].GetBool());
    EXPECT_EQ(command["result"].GetInt(), 0);
    const std::string debug = state.debug();
    EXPECT_NE(debug.find("Menu 32500\n"), std::string::npos);
    EXPECT_NE(debug.find("CreateProcess failed, GLE="), std::string::npos);
    EXPECT_EQ(debug.find("Pipes connected"), std::string::npos);
}

}  // namespace

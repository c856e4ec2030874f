// A library command of the real add-on whose browser program cannot be started.
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "scenario.h"

namespace {

TEST(BrowserMissing, TheLibraryCommandReturns) {
    achost::RunOptions options;
    options.addOnPath = ADDON_PATH;
    rapidjson::Document state;
    state.Parse(achost::runScenario(R"({
      "install": {"configuration": ["ResourceNo = 32500"], "browser": false},
      "steps": [{"menu": 32500, "item": 1, "page": []}]
    })", options).c_str());
    ASSERT_TRUE(state.IsObject());
    const rapidjson::Value& command = state["commands"][0];
    EXPECT_TRUE(command["handled"].GetBool());
    EXPECT_EQ(command["result"].GetInt(), 0);
    const std::string debug = state["debugOutput"].GetString();
    EXPECT_NE(debug.find("Menu 32500\n"), std::string::npos);
    EXPECT_NE(debug.find("CreateProcess failed, GLE="), std::string::npos);
    EXPECT_EQ(debug.find("Pipes connected"), std::string::npos);
}

}  // namespace

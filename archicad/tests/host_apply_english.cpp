// "Add Non-graphical Information" in English (a process of its own: the add-on reads its
// configuration once per process).
#include "host_apply_run.h"

namespace {

using namespace hostapply;

TEST(HostPropagate, EnglishConfirmation) {
    const HostRun r = run(kPropagateModel, "[{\"menu\": 32400}]", ", \"alertAnswers\": [2]",
                      "\"Language = en\", \"ResourceNo = 32500\"");
    ASSERT_EQ(r.state["alerts"].Size(), 1u);
    const Value& alert = r.state["alerts"][0];
    EXPECT_EQ(std::string(alert["title"].GetString()), "Add Non-graphical Information");
    EXPECT_EQ(std::string(alert["smallText"].GetString()),
              "The Add non-graphical information function will copy all non-graphical information saved in ZUN "
              "building library to all constructions with VTID code in their name. This function will override "
              "user-defined information. Do you want to continue?");
    EXPECT_EQ(HostRun::strings(alert["buttons"]), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(r.undoSteps().Size(), 0u);
}

}  // namespace

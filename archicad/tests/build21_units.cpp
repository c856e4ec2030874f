// What only the ArchiCAD 21 build has: the environment record of host strings and the text
// pass that copies.
#include <gtest/gtest.h>

#include <string>

#include "BuildVersion.h"
#include "addontest.h"

namespace {

using actest::AddOnTest;

TEST_F(AddOnTest, CheckEnvironmentWritesTheNameAndDescription) {
    API_EnvirParams envir;
    EXPECT_EQ(CheckEnvironment(&envir), APIAddon_Normal);
    // No configuration file here: the Czech resource 31000.
    EXPECT_EQ(achost::toUtf8(envir.addOnInfo.name), "VANTREL BIM Plug-in");
    EXPECT_NE(achost::toUtf8(envir.addOnInfo.description).find("VANTREL"), std::string::npos);
}

TEST_F(AddOnTest, ToUniStringKeepsTheText) {
    const GS::UniString czech("Příliš žluťoučký kůň", CC_UTF8);
    EXPECT_EQ(ToUniString(czech), czech);
    EXPECT_TRUE(ToUniString(GS::UniString()).IsEmpty());
    EXPECT_TRUE(model.conversions.empty());  // no host conversion is asked
}

}  // namespace

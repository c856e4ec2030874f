// In-process tests of one ArchiCAD build's functions against the simulated host's function
// table. The test file is compiled once per build (TEST_BUILD_VERSION 21 or 20) and linked
// with that build's objects; Pick(a21, a20) states an expectation where the builds differ.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "acapi/hosttable.h"
#include "buildtexts.h"
#include "hostmodel.h"

#ifndef TEST_BUILD_VERSION
#error "TEST_BUILD_VERSION (21 or 20) must be defined for the add-on's unit tests"
#endif

namespace actest {

constexpr int kBuildVersion = TEST_BUILD_VERSION;

template <typename T>
T Pick(T for21, T for20) {
    return kBuildVersion == 20 ? for20 : for21;
}

class AddOnTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SetImportedFuncAddrs(&model.table()), NoError); }
    void TearDown() override { SetImportedFuncAddrs(nullptr); }

    std::string debug() const { return model.debugText(); }
    // What this build's text pass makes of a text in the host's current default code:
    // of 8-bit text (UTF-8 bytes read in that code, as page texts and literals are), and of
    // a host string of these characters (given in UTF-8).
    std::string hostText(const std::string& bytes) const {
        return HostText(kBuildVersion, bytes, model.defaultCode);
    }
    std::string passedText(const std::string& characters) const {
        return PassedText(kBuildVersion, characters, model.defaultCode);
    }

    API_Guid addWall(bool unreadable = false) {
        achost::HostElement e;
        e.record.header.typeID = API_WallID;
        e.record.header.guid = model.newGuid();
        e.unreadable = unreadable;
        model.elements.push_back(e);
        return e.record.header.guid;
    }

    achost::HostModel model;
};

}  // namespace actest

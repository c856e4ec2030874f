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

// The host's default code in which this build keeps the page's texts as they were sent:
// UTF-8 for the ArchiCAD 21 build, Windows-1250 for the ArchiCAD 20 build (whose text pass
// repairs the page's UTF-8 read as Windows-1250).
constexpr GSCharCode kIntactCode = kBuildVersion == 20 ? CC_EastEurope : CC_UTF8;

// What this build's text pass makes of 8-bit text (UTF-8 bytes as the page sends them, or
// bytes as the add-on wrote them) in the model's current default code: the text as the host
// keeps it (UTF-8), and its bytes in that code (as the add-on logs and writes it).
inline std::string HostTextOf(const achost::HostModel& model, const std::string& bytes) {
    return HostText(kBuildVersion, bytes, model.defaultCode);
}
inline std::string HostBytesOf(const achost::HostModel& model, const std::string& bytes) {
    return achost::utf8ToHostBytes(HostTextOf(model, bytes));
}

class AddOnTest : public ::testing::Test {
protected:
    // The host acts as the ArchiCAD this build is for.
    AddOnTest() { model.hostVersion = kBuildVersion; }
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

// GetConfiguration reads the file once per process: its own test program.
#include <thread>

#include <gtest/gtest.h>

#include "browserlink/configuration.h"
#include "testsupport.h"

TEST(ConfigurationOnce, LaterChangesOfTheFileAreNotSeen) {
    TempInstall install;
    BoundSink bound("ac-conf", 21);
    install.write("ac-conf/configuration-21.dat", "Language = en\nResourceNo = 32500,32522\n");
    std::string fromThreads[2];
    std::thread a([&] { fromThreads[0] = GetLanguage(); });
    std::thread b([&] { fromThreads[1] = GetLanguage(); });
    a.join();
    b.join();
    EXPECT_EQ(fromThreads[0], "en");
    EXPECT_EQ(fromThreads[1], "en");
    install.write("ac-conf/configuration-21.dat", "Language = cs\n");
    EXPECT_EQ(GetLanguage(), "en");
    EXPECT_TRUE(ConfigHas("ResourceNo", "32522"));
}

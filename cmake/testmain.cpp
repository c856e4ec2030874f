// The main function of every test program. On Linux each test program serves its pipes in
// a new folder of its own (VANTREL_PIPE_DIR), so that test runs at once never meet on the
// pipe, whatever folder the caller named; the folder is removed at the end. (Windows names
// its pipes without a folder and leaves the setting unread.)
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/os.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path pipes = platform::createPrivateFolder("vantrel-test-pipes-");
    if (pipes.empty()) {
        std::fprintf(stderr, "cannot create a pipe folder: %s\n",
                     platform::errorText(platform::lastErrorCode()).c_str());
        return 1;
    }
    platform::setEnvironmentVariable("VANTREL_PIPE_DIR", pipes.string());
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(pipes, ignored);
    return result;
}

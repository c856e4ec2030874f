#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "browserlink/configuration.h"
#include "browserlink/settings.h"
#include "browserlink/host.h"
#include "events.h"
#include "platform/os.h"

TEST(AllplanEvents, EventTable) {
    struct Case {
        int id;
        EventKind kind;
        int number;
    };
    const Case cases[] = {
        {34000, EventKind::Library, 0},   {34027, EventKind::Library, 27}, {34099, EventKind::Library, 99},
        {34100, EventKind::NoAction, 0},  {34101, EventKind::WebTool, 1},  {34104, EventKind::WebTool, 4},
        {34107, EventKind::WebTool, 7},   {34108, EventKind::NoAction, 0}, {33999, EventKind::NoAction, 0},
        {0, EventKind::NoAction, 0},      {-34000, EventKind::NoAction, 0}, {35000, EventKind::NoAction, 0},
        {std::numeric_limits<int>::min(), EventKind::NoAction, 0},
        {std::numeric_limits<int>::max(), EventKind::NoAction, 0},
    };
    for (const Case& c : cases) {
        EventAction a = eventAction(c.id);
        EXPECT_EQ(static_cast<int>(a.kind), static_cast<int>(c.kind)) << c.id;
        if (c.kind != EventKind::NoAction) {
            EXPECT_EQ(a.number, c.number) << c.id;
        }
    }
}

TEST(AllplanEvents, IntToString) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(27), "27");
    EXPECT_EQ(IntToString(-5), "-5");
    EXPECT_EQ(IntToString(1234567), "1234567");
}

// The configuration is read once per process: this is the only test that reads it.
TEST(AllplanEvents, CommandLineForAGroupInEnglish) {
    namespace fs = std::filesystem;
    const fs::path install =
        fs::temp_directory_path() / ("vantrel-allplan-cmdline-" + std::to_string(platform::currentProcessId()));
    fs::create_directories(install / "allplan-conf");
    std::ofstream(install / "allplan-conf" / "configuration-2020.dat") << "Language = en\n";
    const std::string previous = platform::environmentVariable("VANTREL_INSTALL_DIR");
    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR",
                                     platform::toSystemCodePage(install.wstring()) + platform::folderSeparator());

    BindBrowserLinkHost(BrowserLinkHost{nullptr, nullptr, nullptr, "allplan-conf", 2020});
    const std::string line = LibraryCommandLine(5);
    EXPECT_EQ(GetLanguage(), "en");
    const std::string program = "\"" + BrowserProgramPath() + "\"  --url=";
    EXPECT_EQ(line.rfind(program, 0), 0u) << line;
    EXPECT_NE(line.find("/www/bimplugin/?pluginapp=allplan&pluginappversion=2020&os=windows&build=rev1.51"
                        "&defaultlang=en&groups=5 --pipe=BrowserPipeName --pluginapp=archicad --lang=en"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.substr(line.size() - 9), "--lang=en");
    // The group is taken modulo 100.
    EXPECT_NE(LibraryCommandLine(105).find("&groups=5 "), std::string::npos);

    platform::setEnvironmentVariable("VANTREL_INSTALL_DIR", previous);
    std::error_code ignored;
    fs::remove_all(install, ignored);
}

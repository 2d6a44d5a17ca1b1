#include "AppTestSupport.h"

#include "shell/startup/DemoWire.h"
#include "core/StationConfig.h"

#include <cstring>
#include <filesystem>
#include <memory>

// The demo's wire: a configuration the demo itself left empty gets the lines that name the
// sample capture file, the user gets a file for saved searches, and what the user has written,
// saved or captured since is kept.
TEST(DemoWireTest, AnEmptyConfigurationGetsTheWireAndTheUsersFilesAreKept)
{
    TestHome home;
    home.MakeFolder("USERS/DEMO");
    const std::string config = home.Path("USERS/DEMO/$CONFIG.QV");
    TestHome::Write(config, "");
    ASSERT_TRUE(DemoWire::LayOut(home.Path(), home.Path("USERS/DEMO/")));
    EXPECT_TRUE(std::filesystem::exists(home.Path("USERS/DEMO/$search2.dat")));
    const std::string capture = DemoWire::CaptureFile(home.Path());
    ASSERT_TRUE(std::filesystem::exists(capture));
    EXPECT_EQ(std::filesystem::file_size(capture) % 256, 0u) << "whole blocks";

    auto station = std::make_unique<STATION_CONFIG>();
    std::snprintf(station->szUserFolder, sizeof station->szUserFolder, "%s", home.Path("USERS/DEMO/").c_str());
    ASSERT_TRUE(StationConfigLoad(*station));
    EXPECT_STREQ(station->values.szCapturePath, "W:\\WIRE\\WIRE.CAP");
    EXPECT_EQ(station->values.nWireCategoryCount, 4);
    EXPECT_EQ(station->values.nWirePriorityCount, 3);

    TestHome::Write(config, "x 4.5\r\n");
    TestHome::Write(capture, "captured since");
    TestHome::Write(home.Path("USERS/DEMO/$search2.dat"), "searches");
    ASSERT_TRUE(DemoWire::LayOut(home.Path(), home.Path("USERS/DEMO/")));
    EXPECT_EQ(TestHome::Read(config), "x 4.5\r\n");
    EXPECT_EQ(TestHome::Read(capture), "captured since");
    EXPECT_EQ(TestHome::Read(home.Path("USERS/DEMO/$search2.dat")), "searches");
}

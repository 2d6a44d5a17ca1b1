/*
 * Checks how the wire ring size and share mode reach the application from the system ini file. One
 * test starts without the keys and finds defaults both in memory and on disk; the other puts
 * values in the cache and loads them directly.
 */
#include "AppTestSupport.h"

#include "core/settings/CIniCache.h"

namespace
{

class WireSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is in capitals while the test signs in as "ann", so the user name has to be
        // matched to the upper-case folder.
        home.MakeFolder("USERS/ANN");
        home.MakeFolder("System");
        TestHome::Write(home.Path("USERS/ANN/$CONFIG.QV"), "x 4.5\r\n");
        test.app->m_iniCache.m_strSystemFile = SystemIni();
    }
    std::string SystemIni() const { return home.Path("System/System.ini"); }

    TestHome home;
    TestApp test{home.Path()};
};

TEST_F(WireSettingsTest, RingSizeAndShareModeComeWithTheConfigurationAndAreCreated)
{
    CQVApp& app = *test.app;
    ASSERT_EQ(app.SetUpUserFolders("ann"), 0);
    EXPECT_EQ(app.m_nWireRingSize, 1024);
    EXPECT_EQ(app.m_nWireShareMode, 0);
    // The values are flushed and then read through a second cache, which sees the file itself and
    // not the application's memory. A "?" would mean that a key was never written.
    app.m_iniCache.FlushFile(SystemIni(), false);
    CIniCache disk;
    EXPECT_EQ(disk.GetStringFromFile("Wires", "Ring Size", "?", SystemIni(), false), "1024");
    EXPECT_EQ(disk.GetStringFromFile("Wires", "Share Mode", "?", SystemIni(), false), "0");
}

TEST_F(WireSettingsTest, StationValuesAreTakenAndAnUnusableRingSizeFallsBack)
{
    CQVApp& app = *test.app;
    const struct
    {
        const char* ringSize;
        int nExpected;
    } cases[] = {{"1500", 1500}, {"0", 1024}, {"70000", 1024}};
    // 1500 is taken as it is, while 0 and 70000 both fall back to 1024. The share mode of 2 must
    // survive in all three cases, so a rejected ring size does not reset its neighbour.
    for (const auto& c : cases)
    {
        app.m_iniCache.PutSystemString("Wires", "Ring Size", c.ringSize);
        app.m_iniCache.PutSystemString("Wires", "Share Mode", "2");
        app.LoadWireSettings();
        EXPECT_EQ(app.m_nWireRingSize, c.nExpected) << c.ringSize;
        EXPECT_EQ(app.m_nWireShareMode, 2);
    }
}

} // namespace

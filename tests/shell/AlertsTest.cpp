/*
 * Checks the alert scanner by placing files of chosen ages in a temporary folder and calling
 * CheckAlerts by hand, with no timer involved. Results are read from the scanner's fields, from
 * the files left in the folder and from the beeps, which a callback records instead of sounding. A
 * separate test covers the heartbeat file writer.
 */
#include "shell/frame/CMainFrameAlerts.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class AlertsTest : public ::testing::Test
{
protected:
    AlertsTest() : folder(dir.Path("ALERT/")), alerts(folder, [this](int f, int ms) { beeps.push_back({f, ms}); }) {}

    // An alert file with a last-write time a number of seconds in the past.
    void Drop(const std::string& name, const std::string& text, int nAgeSeconds = 0)
    {
        TestFolder::Write(folder + name, text);
        // The age is set after writing because writing stamps the file with the current time.
        // Explicit ages also keep files made in quick succession apart.
        fs::last_write_time(folder + name, fs::file_time_type::clock::now() - std::chrono::seconds(nAgeSeconds));
    }
    // Lists regular files only, without entering subfolders. The order is whatever the directory
    // gives, so compare exact lists only when at most one file is expected.
    std::vector<std::string> Remaining() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The order matters: folder is built from dir, and alerts takes folder and a callback that
    // writes to beeps, so alerts must come last.
    TestFolder dir;
    std::string folder;
    std::vector<std::pair<int, int>> beeps;
    CMainFrameAlerts alerts;
};

TEST_F(AlertsTest, OneScanKeepsOnlyTheNewestFileAndShowsItsFirstLine)
{
    Drop("old.txt", "Old\n", 300);
    Drop("newest.txt", "Transmitter down\r\nSecond line\r\n", 0);
    // Written last but not the newest, so the scan has to go by write time rather than by order of
    // creation.
    Drop("older.txt", "Older\n", 100);
    dir.Path("ALERT/sub/");

    alerts.CheckAlerts();

    EXPECT_EQ(Remaining(), std::vector<std::string>{"newest.txt"});
    EXPECT_TRUE(fs::is_directory(folder + "sub"));
    EXPECT_EQ(alerts.m_bAlertActive, 1);
    EXPECT_EQ(alerts.m_strAlertText, "Transmitter down");
    // No scan runs between these two calls, so the argument alone decides whether the text or a
    // blank comes back.
    EXPECT_EQ(alerts.PaneText(200), "Transmitter down");
    EXPECT_EQ(alerts.PaneText(400), "");
    EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{1000, 100}, {400, 100}}));
}

TEST_F(AlertsTest, PopupTextIsTheRestRunTogetherWithCarriageReturnsExpanded)
{
    // The leading line feed makes the first line empty, so the alert is active with no pane text.
    // In the rest, line feeds vanish and join the lines, while the lone carriage return becomes
    // \r\n.
    Drop("a.txt", "\nBody one\rstill one\nBody two\n");
    alerts.CheckAlerts();
    EXPECT_EQ(alerts.m_bAlertActive, 1);
    EXPECT_EQ(alerts.m_strAlertText, "");

    std::string text;
    ASSERT_TRUE(alerts.ReadAlertFile(text));
    EXPECT_EQ(ExpandAlertLineBreaks(text), "Body one\r\nstill oneBody two");

    fs::remove(folder + "a.txt");
    EXPECT_FALSE(alerts.ReadAlertFile(text));
}

TEST_F(AlertsTest, ClearedAlertStaysClearedUntilAFileOfAnotherName)
{
    alerts.SetRepeat(false);
    Drop("a.txt", "First\n", 10);
    alerts.CheckAlerts();
    alerts.ClearAlert();
    beeps.clear();

    // The same name with newer time and text stays quiet: a cleared alert is remembered by file
    // name.
    Drop("a.txt", "Rewritten\n", 5);
    alerts.CheckAlerts();
    EXPECT_EQ(alerts.m_bAlertActive, 0);
    EXPECT_TRUE(beeps.empty());

    Drop("b.txt", "Another\n", 0);
    alerts.CheckAlerts();
    EXPECT_EQ(alerts.m_strAlertText, "Another");
    EXPECT_EQ(beeps.size(), 2u);
}

TEST_F(AlertsTest, ClearForAllUsersDeletesTheFileAndEmptyFolderClears)
{
    Drop("a.txt", "Alert\n");
    alerts.CheckAlerts();
    alerts.ClearAlertForAllUsers();
    EXPECT_TRUE(Remaining().empty());
    EXPECT_EQ(alerts.m_bAlertActive, 0);
    EXPECT_EQ(alerts.m_strAlertPopupFile, "");
    EXPECT_EQ(alerts.m_strCurrentAlertFile, folder + "a.txt");
}

TEST_F(AlertsTest, BeepsFollowSoundAndRepeat)
{
    struct Case
    {
        bool bSound, bRepeat;
        size_t nBeepsAfterTwoScans;
    };
    // A sounding scan adds two beeps, so two scans give 4 with repeat, 2 without it, and 0 with
    // sound off.
    for (const Case& c : {Case{true, true, 4}, Case{true, false, 2}, Case{false, true, 0}})
    {
        // A new scanner for each case starts with no memory of a.txt from the case before.
        CMainFrameAlerts scanner(folder, [this](int f, int ms) { beeps.push_back({f, ms}); });
        scanner.SetSound(c.bSound);
        scanner.SetRepeat(c.bRepeat);
        beeps.clear();
        Drop("a.txt", "Alert\n");
        scanner.CheckAlerts();
        scanner.CheckAlerts();
        EXPECT_EQ(beeps.size(), c.nBeepsAfterTwoScans) << c.bSound << c.bRepeat;
    }
}

TEST(HeartBeatFileTest, OverwritesTheFirstEightBytesOnly)
{
    TestFolder dir;
    const std::string path = dir.Path("beat.txt");
    TestFolder::Write(path, "abcdefghijklmnopqrst");
    // The time is zero-padded to eight characters, so 07:05:09 replaces a to h and the text from i
    // onwards survives. The writer therefore must not truncate an existing file.
    WriteHeartBeatFile(path, 7, 5, 9);
    EXPECT_EQ(TestFolder::Read(path), "07:05:09ijklmnopqrst");

    const std::string fresh = dir.Path("new.txt");
    WriteHeartBeatFile(fresh, 23, 59, 0);
    EXPECT_EQ(TestFolder::Read(fresh), "23:59:00");

    // A path that cannot be opened is passed over without an exception, and no file appears.
    WriteHeartBeatFile(dir.Path("missing/beat.txt"), 1, 2, 3);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("missing/beat.txt")));
}

} // namespace

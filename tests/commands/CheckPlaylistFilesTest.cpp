#include "PlayWaveTestSupport.h"

#include "automation/commands/CCommandCheck.h"
#include "automation/playlist/CPlaylist.h"

#include <algorithm>
#include <filesystem>

namespace
{

// A Check line whose trace the test reads.
class RecordingCheck : public CCommandCheck
{
public:
    void LogEvent(int, const std::string& text, int) override { log.push_back(text); }
    bool Logged(const std::string& part) const
    {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> log;
};

// Stored playlists whose Play Wave lines name cuts of the play folder, checked from a deck line.
class CheckPlaylistFilesTest : public PlayWaveFixture
{
protected:
    CheckPlaylistFilesTest()
    {
        RegisterPlayCommands(&play);
        shared = folder.Path("home/USERS/PUBLIC/FILES/");
        std::filesystem::create_directories(shared);
        std::filesystem::create_directories(audio);
    }
    ~CheckPlaylistFilesTest() override { RegisterPlayCommands(nullptr); }

    // Saves a playlist of Play Wave lines (the names as stored) at path, legacy or tagged.
    void SavePlaylist(const std::string& path, const std::vector<std::string>& names, bool bTagged)
    {
        CPlaylist stored(services);
        stored.m_bTaggedFormat = bTagged;
        int nLine = 2;
        for (const std::string& name : names)
        {
            auto pLine = CreatePlaylistCommand(kTypePlayWave);
            ASSERT_TRUE(pLine->SetFileName(name));
            stored.ReplaceLine(nLine, std::move(pLine));
            nLine += 3;
        }
        ASSERT_EQ(stored.Save(path), 1);
    }

    // Runs a Check of the playlist (passing goes on, failing jumps to line 8) on deck line 0.
    RecordingCheck& RunCheck(const std::string& playlist)
    {
        auto pCheck = std::make_unique<RecordingCheck>();
        RecordingCheck& check = *pCheck;
        Deck().Playlist().ReplaceLine(0, std::move(pCheck));
        check.m_f.bCheckPlaylistFiles = 1;
        check.m_f.strFileName = playlist;
        check.m_f.bMustExist = 1;
        check.m_f.bIfFails = 1;
        check.m_f.bGoto = 1;
        check.m_f.nGotoLine = 7;
        check.m_f.bExecute = 0;
        Deck().Playlist().m_nCurrentCommand = 0;
        check.Process(0);
        return check;
    }

    std::string shared;
};

TEST_F(CheckPlaylistFilesTest, PlayLinesAreAskedForTheFileTheyWouldPlay)
{
    // A bare name and a date-macro name (10 March: "news0310.wav"), both in the play folder only.
    Cut("intro.wav");
    Cut("news0310.wav");
    SavePlaylist(shared + "hour.ply", {"intro.wav", "news!M!D.wav"}, false);

    RecordingCheck& passed = RunCheck("hour.ply");
    EXPECT_TRUE(passed.Logged("Tests Passed advancing to the next command."));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);

    // A playlist picked with Browse keeps its whole path and is read from there.
    const std::string elsewhere = folder.Path("picked/hour.ply");
    std::filesystem::create_directories(folder.Path("picked"));
    std::filesystem::copy_file(shared + "hour.ply", elsewhere);
    std::filesystem::remove(shared + "hour.ply");
    EXPECT_TRUE(RunCheck(elsewhere).Logged("Tests Passed advancing to the next command."));

    // The first play line whose cut is gone fails the playlist.
    std::filesystem::remove(audio + "news0310.wav");
    RecordingCheck& failed = RunCheck(elsewhere);
    EXPECT_TRUE(failed.Logged("does not exist."));
    EXPECT_TRUE(failed.Logged("Tests Failed so going to 8."));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 7);
}

TEST_F(CheckPlaylistFilesTest, OnlyLegacyPlaylistsCanBeChecked)
{
    Cut("intro.wav");
    SavePlaylist(shared + "tagged.ply", {"intro.wav"}, true);
    EXPECT_TRUE(RunCheck("tagged.ply").Logged("Tests Failed so going to 8."));
    EXPECT_TRUE(RunCheck("absent.ply").Logged("Tests Failed so going to 8."));
}

TEST_F(CheckPlaylistFilesTest, StartStopTestFollowsTheCutsDatesAndDayParts)
{
    // Monday 10 March 2025 10:00 is day-part hour 1 * 24 + 10.
    const struct
    {
        const char* name;
        TEST_CUT cut;
        int expected;
    } cases[] = {
        {"open.wav", {}, 0},
        {"later.wav", {1000, "03/11/2025 00:00:00", "", {}}, 1},
        {"ended.wav", {1000, "", "03/09/2025 23:59:59", {}}, 1},
        {"valid.wav", {1000, "03/01/2025 00:00:00", "03/31/2025 00:00:00", {}}, 0},
        {"hourOff.wav", {1000, "", "", {34}}, 1},
        {"otherHour.wav", {1000, "", "", {35}}, 0},
    };
    auto pCheck = std::make_unique<RecordingCheck>();
    RecordingCheck& check = *pCheck;
    Deck().Playlist().ReplaceLine(0, std::move(pCheck));
    check.m_f.bMustExist = 0;
    check.m_f.bCheckStartStop = 1;
    check.m_f.StartStopTime = CTime(2025, 3, 10, 10, 0, 0);
    for (const auto& c : cases)
        EXPECT_EQ(check.TestFile(Cut(c.name, c.cut)), c.expected) << c.name;
    EXPECT_TRUE(check.Logged("hourOff.wav fails the Start/Stop date tests."));
}

TEST_F(CheckPlaylistFilesTest, MarketronNameIsTheNextSuchWeekdayInTheMusicImportFolder)
{
    const std::string imports = folder.Path("imports/");
    std::filesystem::create_directories(imports);
    ini.PutString("Automation", "DefaultImportMusicPath", imports + "*.log");
    auto pCheck = std::make_unique<RecordingCheck>();
    RecordingCheck& check = *pCheck;
    Deck().Playlist().ReplaceLine(0, std::move(pCheck));
    check.m_f.nNameMode = 1;
    // Today is Monday 10 March 2025: Monday itself is a week ahead.
    const struct
    {
        int nDayOfWeek;
        const char* name;
    } cases[] = {{2, "03172025.plk"}, {3, "03112025.plk"}, {1, "03162025.plk"}, {7, "03152025.plk"}};
    for (const auto& c : cases)
    {
        check.m_f.nDayOfWeek = c.nDayOfWeek;
        EXPECT_EQ(check.MarketronFileName(), imports + c.name) << c.nDayOfWeek;
    }

    // The line tests that file.
    check.m_f.nDayOfWeek = 3;
    check.m_f.bMustExist = 1;
    check.m_f.bIfFails = 1;
    check.Process(0);
    EXPECT_TRUE(check.Logged("03112025.plk does not exist."));
    TestFolder::Write(imports + "03112025.plk", "log");
    check.Process(0);
    EXPECT_TRUE(check.Logged("Tests Passed advancing to the next command."));
}

} // namespace

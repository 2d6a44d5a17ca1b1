// The schedule-music import: random picks from a music folder kept apart by file, artist and
// title, the history that carries the picks from one run to the next, and taking a pick back.
#include "ImportTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "import/CScheduleMusicImport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace
{

std::string HistoryLine(int n)
{
    return "f" + std::to_string(n) + ".wav;a" + std::to_string(n) + ";t" + std::to_string(n);
}

class ScheduleMusicTest : public ImportFixture
{
protected:
    ScheduleMusicTest()
    {
        music = folder.Path("music/");
        std::filesystem::create_directories(music);
        services.UserFolder = [this] { return folder.Path("user/"); };
        ini.PutString("Music Schedule", "Folder", music);
    }

    // A song of two seconds with its artist and title in its header.
    void Song(const std::string& name, const std::string& artist, const std::string& title, int nLengthMs = 2000)
    {
        TEST_CUT cut;
        cut.nLengthMs = nLengthMs;
        const std::string path = music + name;
        WriteTestCut(path, cut);
        CAudioFileHeader header;
        ASSERT_TRUE(header.Read(path, AUDIO_METADATA_SETTINGS()));
        header.Artist = artist;
        header.Description = title;
        ASSERT_TRUE(header.Write(path, false, AUDIO_METADATA_SETTINGS()));
    }

    void Separations(int nFile, int nArtist, int nTitle)
    {
        ini.PutInt("Music Schedule", "Filename Separation", nFile);
        ini.PutInt("Music Schedule", "Artist Separation", nArtist);
        ini.PutInt("Music Schedule", "Description Separation", nTitle);
    }

    // Fills one Scheduled Music Sweep of the length; the files placed after it, in order.
    std::vector<std::string> Run(int nSeconds)
    {
        Deck().Playlist().Clear();
        PutBreak(0, kTypeScheduledMusic, 10, 0, 0, nSeconds, "Music");
        CScheduleMusicImport import(services, ImportHooks());
        import.LoadSettings(Deck(), kImportScheduleMusic);
        import.m_nYear = 2025;
        import.m_nMonth = 3;
        import.m_nDay = 11;
        RunToEnd(import);
        std::vector<std::string> placed;
        for (int nLine = 1; Type(nLine) == kTypePlayWave; ++nLine)
            placed.push_back(std::filesystem::path(FileAt(nLine)).filename().string());
        return placed;
    }

    std::string HistoryPath() const { return folder.Path("user/ScheduleMusic/History.log"); }

    std::string music;
};

TEST_F(ScheduleMusicTest, HistoryLinesAreSplitAtTheirFirstTwoSemicolons)
{
    const std::string path = folder.Path("history.log");
    WriteFile("history.log", "D:\\Music\\A.wav;Artist A;Song A\r\n"
                             "only;one\r\n"
                             "B.wav;Artist B;Song; with; more\r\n"
                             ";;\r\n");
    CScheduleMusicHistory history;
    history.Read(path);
    EXPECT_EQ(history.Files(), (std::vector<std::string>{"D:\\Music\\A.wav", "B.wav", ""}));
    EXPECT_EQ(history.Artists(), (std::vector<std::string>{"Artist A", "Artist B", ""}));
    EXPECT_EQ(history.Titles(), (std::vector<std::string>{"Song A", "Song; with; more", ""}));
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.LastFilePick("B.wav"), 1);
    EXPECT_EQ(history.LastFilePick("C.wav"), CScheduleMusicHistory::kNeverPicked);

    CScheduleMusicHistory missing;
    missing.Read(folder.Path("none.log"));
    EXPECT_EQ(missing.Count(), 0);
}

TEST_F(ScheduleMusicTest, SeparationsCountPicksSinceTheLatestOneOfEachText)
{
    CScheduleMusicHistory history;
    const CScheduleMusicHistory::SEPARATION separation{3, 2, 1};
    history.Accept("a.wav", "Band", "Song", 100);
    struct CASE
    {
        const char* file;
        const char* artist;
        const char* title;
        bool bSeparated;
    };
    const CASE right_after[] = {
        {"a.wav", "Other", "Other", false}, // file picked 1 ago, 3 needed
        {"b.wav", "Band", "Other", false},  // artist 1 ago, 2 needed
        {"b.wav", "Other", "Song", true},   // title 1 ago, 1 is enough
        {"b.wav", "Other", "Other", true},
    };
    for (const CASE& c : right_after)
    {
        SCOPED_TRACE(c.file + std::string("/") + c.artist + "/" + c.title);
        EXPECT_EQ(history.IsSeparated(c.file, c.artist, c.title, separation), c.bSeparated);
    }
    history.Accept("x.wav", "", "", 100);
    history.Accept("y.wav", "", "", 100);
    EXPECT_TRUE(history.IsSeparated("a.wav", "Band", "Song", separation));

    // The pick taken back gives its file the index it had before, so the next test sees the
    // history as it was.
    history.Accept("a.wav", "Band", "Song", 100);
    EXPECT_EQ(history.LastFilePick("a.wav"), 3);
    history.UndoLast();
    EXPECT_EQ(history.LastFilePick("a.wav"), 0);
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.Files(), (std::vector<std::string>{"a.wav", "x.wav", "y.wav"}));
    EXPECT_TRUE(history.IsSeparated("a.wav", "Band", "Song", separation));
}

TEST_F(ScheduleMusicTest, AFullHistoryDropsItsOldestEntriesAndIsWrittenWhole)
{
    std::string text;
    for (int n = 0; n < 1000; ++n)
        text += HistoryLine(n) + "\r\n";
    WriteFile("full.log", text);
    CScheduleMusicHistory history;
    history.Read(folder.Path("full.log"));
    history.Accept("new1.wav", "n1", "s1", 1000);
    history.Accept("new2.wav", "n2", "s2", 1000);
    ASSERT_EQ(history.Size(), 1000u);
    EXPECT_EQ(history.Files().front(), "f2.wav");

    const std::string written = folder.Path("out/ScheduleMusic/History.log");
    ASSERT_TRUE(history.Write(written));
    const std::string bytes = ReadAll(written);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1000);
    EXPECT_EQ(bytes.substr(0, HistoryLine(2).size() + 2), HistoryLine(2) + "\r\n");
    EXPECT_NE(bytes.find("\r\nnew1.wav;n1;s1\r\nnew2.wav;n2;s2\r\n"), std::string::npos);
    // Nothing but the history is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("out/ScheduleMusic")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ScheduleMusicTest, PicksKeepTheFileSeparationAndAreRememberedInTheHistory)
{
    for (int n = 0; n < 12; ++n)
        Song("song" + std::to_string(n) + ".wav", "Artist " + std::to_string(n), "Title " + std::to_string(n));
    Separations(10, 0, 0);
    const std::vector<std::string> placed = Run(80);
    ASSERT_GE(placed.size(), 30u);
    std::map<std::string, size_t> lastAt;
    for (size_t n = 0; n < placed.size(); ++n)
    {
        if (const auto found = lastAt.find(placed[n]); found != lastAt.end())
        {
            EXPECT_GE(n - found->second, 10u) << placed[n] << " came again at pick " << n + 1;
        }
        lastAt[placed[n]] = n;
    }

    // The history file holds the picks in order, with the artist and title of each; the last
    // pick may be one that did not fit the break and was not placed.
    std::vector<std::string> history;
    {
        std::istringstream in(ReadAll(HistoryPath()));
        for (std::string line; std::getline(in, line);)
            history.push_back(line);
    }
    ASSERT_GE(history.size(), placed.size());
    ASSERT_LE(history.size(), placed.size() + 1);
    for (size_t n = 0; n < placed.size(); ++n)
    {
        const std::string number = placed[n].substr(4, placed[n].size() - 8);
        EXPECT_EQ(Lower(history[n]), Lower(music + placed[n] + ";Artist " + number + ";Title " + number + "\r"));
    }

    // The next run starts from that history: its first pick is ten picks after the tenth last
    // entry, so it is none of the last nine.
    std::vector<std::string> recent;
    for (size_t n = history.size() - 9; n < history.size(); ++n)
        recent.push_back(Lower(history[n].substr(music.size(), history[n].find(';') - music.size())));
    const std::vector<std::string> next = Run(2);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(std::find(recent.begin(), recent.end(), Lower(next.front())), recent.end()) << next.front();
}

TEST_F(ScheduleMusicTest, ArtistAndTitleSeparationsHoldAcrossFiles)
{
    // Four files by two artists, each title twice: with artist separation 2 the artists take
    // turns; a title separation of 3 cannot be kept by four files, so the break stays short.
    Song("a1.wav", "A", "One");
    Song("a2.wav", "A", "Two");
    Song("b1.wav", "B", "One");
    Song("b2.wav", "B", "Two");
    Separations(0, 2, 0);
    const std::vector<std::string> placed = Run(20);
    ASSERT_GE(placed.size(), 6u);
    for (size_t n = 1; n < placed.size(); ++n)
        EXPECT_NE(placed[n][0], placed[n - 1][0]) << "pick " << n + 1;

    std::filesystem::remove(HistoryPath());
    Separations(0, 0, 3);
    EXPECT_EQ(Run(20).size(), 2u);
}

TEST_F(ScheduleMusicTest, ASingleFileWithSeparationsOfOneIsPickedEveryTime)
{
    Song("only.wav", "Solo", "Song");
    Separations(1, 1, 1);
    const std::vector<std::string> placed = Run(10);
    EXPECT_GE(placed.size(), 5u);
    for (const std::string& name : placed)
        EXPECT_EQ(Lower(name), "only.wav");
}

// A pick that would run the sweep past its end is taken back and another tried; the ones taken
// back are not counted as produced.
TEST_F(ScheduleMusicTest, PicksTakenBackForOverrunningTheSweepAreNotCounted)
{
    Song("long1.wav", "One", "First", 5000);
    Song("long2.wav", "Two", "Second", 5000);
    Separations(0, 0, 0);
    ini.PutInt("Music Schedule", "BreakTolerance", 0);
    ini.PutInt("Automation", "ScheduleMusicBreakTolerance", 0);
    ini.PutInt("Music Schedule", "Max Retries For Unusable Cuts", 5);
    const auto produced = [this](int nSeconds, int& nPlaced) {
        Deck().Playlist().Clear();
        PutBreak(0, kTypeScheduledMusic, 10, 0, 0, nSeconds, "Music");
        CScheduleMusicImport import(services, ImportHooks());
        import.LoadSettings(Deck(), kImportScheduleMusic);
        import.m_nYear = 2025;
        import.m_nMonth = 3;
        import.m_nDay = 11;
        RunToEnd(import);
        nPlaced = 0;
        for (int nLine = 1; Type(nLine) == kTypePlayWave; ++nLine)
            ++nPlaced;
        return import.CartsProduced();
    };
    // 5 s fills a 5 s sweep exactly; in a 7 s sweep every second song would end 3 s late and is
    // taken back, five times over.
    int nExact = 0, nOverrun = 0;
    const int nProducedExact = produced(5, nExact);
    const int nProducedOverrun = produced(7, nOverrun);
    EXPECT_EQ(nExact, 1);
    EXPECT_EQ(nOverrun, 1);
    EXPECT_EQ(nProducedOverrun, nProducedExact);
}

TEST_F(ScheduleMusicTest, AFolderThatCannotBeListedPlacesNothing)
{
    ini.PutString("Music Schedule", "Folder", folder.Dir().string() + "/no such folder/");
    PutBreak(0, kTypeScheduledMusic, 10, 0, 0, 10, "Music");
    CScheduleMusicImport import(services, ImportHooks());
    import.LoadSettings(Deck(), kImportScheduleMusic);
    import.m_nYear = 2025;
    import.m_nMonth = 3;
    import.m_nDay = 11;
    for (int n = 0; n < 20; ++n)
        EXPECT_FALSE(import.Step(0));
    EXPECT_EQ(Type(1), kTypeSkip);
}

} // namespace

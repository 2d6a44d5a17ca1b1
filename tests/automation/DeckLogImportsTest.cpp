/*
 * Runs a deck's traffic, music and web log imports and its playlist build against a stub, and
 * checks what the deck does around each call. The deck hands its folder or request to the stub,
 * the stub records it and puts three Label lines into the deck's playlist, and the tests then read
 * the playlist, display, settings and files. The fixture connects the stub and the folder hooks in
 * its constructor, so a test has only its own settings and stub answers to fill in before it calls
 * the deck. The recorded calls add up over a test and are cleared between imports.
 */
#include "DeckTestSupport.h"

#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckLogImport.h"

#include <fstream>

namespace
{

// The log import as a deck sees it: it records what it was handed and what the deck showed
// meanwhile, and places Label lines from the top through the playlist's own insert.
class StubLogImport : public IDeckLogImport
{
public:
    std::string RunLogImport(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request) override
    {
        calls.push_back("log " + std::to_string(request.nKind) + " " + request.strImportFolder);
        // Read while the deck is still inside its import call, because the deck selects another
        // line once the import returns.
        nCurrentLineDuring = deck.Playlist().m_nCurrentCommand;
        PlaceLines(deck);
        return logPath;
    }
    bool ChooseWebAlias(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice) override
    {
        calls.push_back("alias deck " + std::to_string(deck.GetDeckIndex()));
        // A refusal leaves the choice as the deck passed it in.
        if (!bChooseAlias)
            return false;
        choice = alias;
        return true;
    }
    void RunWebLogImport(CMallowbyView& deck, const WEB_LOG_IMPORT_REQUEST& request) override
    {
        // Kept as a copy, so the test can check the request after the deck's call has ended.
        web = request;
        calls.push_back("web");
        PlaceLines(deck);
    }
    void RunBuildPlaylist(CMallowbyView& deck) override
    {
        // The name is taken at the time of the call, which shows whether the deck cleared it
        // before or after building.
        calls.push_back("build, rotation '" + deck.m_strRotationName + "'");
        PlaceLines(deck);
    }

    void PlaceLines(CMallowbyView& deck)
    {
        for (int n = 0; n < 3; ++n)
        {
            deck.Playlist().InsertLine(n, kTypeLabel, false, true);
            // The cast to a reference throws if the inserted line is not a label, so a wrong
            // insert fails the test here.
            dynamic_cast<CCommandLabel&>(*deck.Playlist().GetLine(n)).m_strName = "Imported " + std::to_string(n);
        }
    }

    std::vector<std::string> calls;
    // -1 is no line index, so it marks that no log import has run.
    int nCurrentLineDuring = -1;
    std::string logPath;
    bool bChooseAlias = true;
    WEB_LOG_ALIAS_CHOICE alias;
    WEB_LOG_IMPORT_REQUEST web;
};

class DeckLogImportsTest : public DeckFixture
{
protected:
    DeckLogImportsTest()
    {
        services.pLogImport = &import;
        hooks.UserFolder = [this] { return folder.Path("USERS/jo/"); };
        hooks.DefaultPlayFolder = [this] { return folder.Path("audio/"); };
        ini.PutString("Audit Playlist", "Audit Playlist Path 0", folder.Path("audit"));
    }

    StubLogImport import;
};

} // namespace

TEST_F(DeckLogImportsTest, AnImportRunsFromTheLastLineSelectsLineTwoAndAuditsThePlaylistAndTheLog)
{
    ini.PutBool("Audit Playlist", "Audit Imports", true);
    ini.PutString("Automation", "ImportTrafficDefaultPath", folder.Path("traffic/"));
    const std::string logPath = folder.Path("logs/TRAFFIC.LOG");
    std::filesystem::create_directories(folder.Path("logs"));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // import runs.
    std::ofstream(logPath) << "10:00:00 SPOT1\n";
    import.logPath = logPath;
    Deck().Playlist().m_strName = "Morning.ply";

    Deck().OnImportLog(IDeckLogImport::kTraffic);
    EXPECT_EQ(import.calls, std::vector<std::string>{"log 1 " + folder.Path("traffic/")});
    // The deck has already moved to index 2399 when the stub is called, and it ends on index 1,
    // the second line.
    EXPECT_EQ(import.nCurrentLineDuring, 2399);
    ASSERT_FALSE(display.shown.empty());
    EXPECT_EQ(display.shown.front(), 2399);
    EXPECT_EQ(display.shown.back(), 1);
    EXPECT_EQ(display.nSelected, 1);
    EXPECT_EQ(display.redraws.back(), std::make_pair(0, 2399));
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
    EXPECT_EQ(activity, std::vector<std::string>{"Traffic Imported"});

    // The saved default file holds the imported lines.
    CPlaylist saved(services);
    // A second playlist reads the file back, so the check does not rest on the deck's own lines in
    // memory.
    ASSERT_TRUE(saved.Load(Deck().Playlist().DefaultFileName(), false, nullptr));
    EXPECT_EQ(saved.GetLine(2)->GetType(), kTypeLabel);

    // Two copies: the playlist under the import's word, the log under its own path.
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("audit/Morning.ply")))
        copies.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Sorted by character code, the capital T of
    // "Traffic" comes before a log path that starts in lower case.
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], "Traffic-Imported-jo-2025-03-10----00-00-00.ply");
    // The leading slash is dropped and the others become underscores: "/tmp/a/logs/TRAFFIC.LOG"
    // gives "tmp_a_logs_TRAFFIC.LOG".
    std::string expectedLogPrefix = logPath.substr(1);
    std::replace(expectedLogPrefix.begin(), expectedLogPrefix.end(), '/', '_');
    EXPECT_EQ(copies[1], expectedLogPrefix + "-jo-2025-03-10----00-00-00.ply");
    std::ifstream copy(folder.Path("audit/Morning.ply/") + copies[1]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "10:00:00 SPOT1\n");

    // A music import offers the default play folder, written when missing.
    import.calls.clear();
    Deck().OnImportLog(IDeckLogImport::kMusic);
    EXPECT_EQ(import.calls, std::vector<std::string>{"log 0 " + folder.Path("audio/")});
    EXPECT_EQ(ini.GetString("Automation", "ImportMusicDefaultPath", "", false), folder.Path("audio/"));
    EXPECT_EQ(activity.back(), "Music Imported");
}

TEST_F(DeckLogImportsTest, WebLogImportStoresTheAliasChoiceAndNamesItsReportAfterThePlaylistAndTime)
{
    ini.PutString("Automation", "ImportWebReportFilename", "/reports/ImportWebReport.TXT");
    ini.PutString("Automation", "ImportTrafficCartOffset", "7");
    import.alias = {"/src/carts", "/in/", "NAME;COMMENT"};
    Deck(1).Playlist().m_strName = "Morning";
    // Ticks are milliseconds: 3,600,000 + 120,000 + 3,000.
    clock.tick += 3723000; // 01:02:03

    Deck().OnImportWebLog();
    EXPECT_EQ(import.calls, (std::vector<std::string>{"alias deck 1", "web"}));
    // The alias ends at the first semicolon of "NAME;COMMENT", and the source folder gains a
    // closing slash that "/in/" already has.
    EXPECT_EQ(import.web.strAlias, "NAME");
    EXPECT_EQ(import.web.strSourceFolder, "/src/carts/");
    EXPECT_EQ(import.web.nCartOffset, 7);
    EXPECT_EQ(import.web.nCartLength, 1);
    // The playlist name, date and time go between the base name and the extension, which comes out
    // in lower case.
    EXPECT_EQ(import.web.strReportFileName, "/reports/ImportWebReport_Morning_03-10-2025.01-02-03.txt");
    // The settings section counts decks from 1, so deck index 1 is stored under "Deck 2".
    EXPECT_EQ(ini.GetString("Web Publish Automation Deck 2", "Import Alias", "", false), "NAME");
    EXPECT_EQ(ini.GetString("Web Publish Automation Deck 2", "Import Source Path", "", false), "/src/carts/");
    EXPECT_EQ(ini.GetString("Web Publish Automation Deck 2", "Import In Path", "", false), "/in/");
    EXPECT_EQ(ini.GetString("Automation", "ImportTrafficAmPmOffset", "", false), "1");

    // A cancelled choice imports nothing but still saves the deck.
    import.bChooseAlias = false;
    import.calls.clear();
    // With the old file gone, finding it again below proves that this call saved the deck.
    std::filesystem::remove(Deck().Playlist().DefaultFileName());
    Deck().OnImportWebLog();
    EXPECT_EQ(import.calls, std::vector<std::string>{"alias deck 1"});
    Deck().Playlist().WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(Deck().Playlist().DefaultFileName()));
}

TEST_F(DeckLogImportsTest, TheWebImportReportGoesToTheUsersFilesFolderByDefault)
{
    import.alias = {"/src/carts", "/in/", "NAME"};
    Deck(1).Playlist().m_strName = "Morning";
    clock.tick += 3723000; // 01:02:03

    Deck().OnImportWebLog();
    const std::string base = folder.Path("USERS/jo/") + "FILES/ImportWebReport.txt";
    // The setting keeps the plain base name. The stamped name goes into the request alone, so
    // stamps don't pile up from one import to the next.
    EXPECT_EQ(ini.GetString("Automation", "ImportWebReportFilename", "", false), base);
    EXPECT_EQ(import.web.strReportFileName,
              folder.Path("USERS/jo/") + "FILES/ImportWebReport_Morning_03-10-2025.01-02-03.txt");
}

TEST_F(DeckLogImportsTest, BuildPlaylistDropsTheRotationNameAndRefreshesTheTimesFromTheEnd)
{
    Deck().m_strRotationName = "/rot/Hits.rpl";
    Deck().OnBuildPlaylist();
    // The empty quotes show that the rotation name was already gone when the build began.
    EXPECT_EQ(import.calls, std::vector<std::string>{"build, rotation ''"});
    EXPECT_EQ(Deck().Playlist().GetLine(0)->GetType(), kTypeLabel);
    EXPECT_EQ(display.redraws.back(), std::make_pair(0, 2399));
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
    EXPECT_EQ(Deck().m_strLastTitle.find("Rotation:"), std::string::npos);
}

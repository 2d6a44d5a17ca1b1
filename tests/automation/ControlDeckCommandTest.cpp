/*
 * Runs Control Deck lines on one deck and checks what they do to that deck or to a second one.
 * Each test puts a line into the own deck's playlist, sets its target and operation, and runs it
 * with a single Step. The outcome shows in the target's playlist and in the line the own deck goes
 * to next: the following line, the fail line, or the same line when it stops itself. The second
 * deck is created on first use and keeps its state for the rest of the test. Lines are stored from
 * zero, while the editor shows them from one.
 */
#include "DeckTestSupport.h"

#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandControlDeck.h"
#include "automation/commands/CCommandControlDeckDlg.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckLogImport.h"

#include <algorithm>
#include <filesystem>

namespace
{

constexpr int kTypeControlDeck = 45;

// Records the imports asked for; places nothing.
class RecordingLogImport : public IDeckLogImport
{
public:
    // The answer is the path that was asked for, and the import test then expects that file to
    // have been renamed.
    std::string RunLogImport(CMallowbyView&, const LOG_IMPORT_REQUEST& request) override
    {
        requests.push_back(request);
        return request.strLogPath;
    }
    bool ChooseWebAlias(CMallowbyView&, WEB_LOG_ALIAS_CHOICE&) override { return false; }
    void RunWebLogImport(CMallowbyView&, const WEB_LOG_IMPORT_REQUEST&) override {}
    void RunBuildPlaylist(CMallowbyView&) override {}

    std::vector<LOG_IMPORT_REQUEST> requests;
};

// Deck 1 (index 0) runs the Control Deck lines; deck 2 (index 1) is the other deck, opened on
// first use as the application would open it.
class ControlDeckCommandTest : public DeckFixture
{
protected:
    ControlDeckCommandTest()
    {
        // Must exist before any line saves or loads, since playlists named without a folder are
        // looked for here.
        std::filesystem::create_directories(folder.Path("home/USERS/PUBLIC/FILES"));
        // Index 0 is the deck under test, 1 the other deck, and any other index gives null.
        // Repeated calls for 1 return the same deck, so changes made through Other() are what the
        // line meets when it runs.
        services.OpenDeck = [this](int nDeck) -> CMallowbyView* {
            if (nDeck == 0)
                return &Deck();
            if (nDeck != 1)
                return nullptr;
            if (!pOther)
            {
                pOther = std::make_unique<CMallowbyView>(services, hooks, 1);
                pOther->SetDisplay(&otherDisplay);
                pOther->Create();
            }
            return pOther.get();
        };
        services.pLogImport = &import;
        Deck().Playlist().m_bTechLog = 1;
    }
    // pOther is declared before otherDisplay and would be destroyed after it, although the deck
    // holds a pointer to that display. Resetting it here ends the deck while its display still
    // exists.
    ~ControlDeckCommandTest() override { pOther.reset(); }

    // The cast relies on Put creating a line of the Control Deck type. Targets are deck indexes
    // from zero, so nTarget 1 means the other deck.
    CCommandControlDeck& PutControl(int nLine, int nTarget, int nOperation)
    {
        auto& line = static_cast<CCommandControlDeck&>(Put(nLine, kTypeControlDeck));
        line.m_nTargetDeck = nTarget;
        line.m_nOperation = nOperation;
        return line;
    }
    // Runs the own deck's current line once, as its timer would.
    void Step()
    {
        // Starts the deck only if it is stopped, as it is at first or after a line that stopped
        // its own deck, and then runs exactly one line.
        CPlaylist& playlist = Deck().Playlist();
        if (!playlist.m_bRunning)
            playlist.Start();
        playlist.Step();
    }
    CMallowbyView& Other() { return *services.OpenDeck(1); }

    std::unique_ptr<CMallowbyView> pOther;
    FakeDeckDisplay otherDisplay;
    RecordingLogImport import;
};

TEST_F(ControlDeckCommandTest, StopHoldsTheOwnDeckAndPassesOnForAnother)
{
    PutControl(0, 0, CCommandControlDeck::kStop);
    Step();
    EXPECT_FALSE(Deck().Playlist().m_bRunning);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0);

    // Started first, so that the stop has something to change.
    Other().Playlist().Start();
    PutControl(1, 1, CCommandControlDeck::kStop);
    // The first line left the own deck standing on 0, so the test moves it to the second line by
    // hand.
    Deck().Playlist().m_nCurrentCommand = 1;
    Step();
    EXPECT_FALSE(Other().Playlist().m_bRunning);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 2);
}

TEST_F(ControlDeckCommandTest, FailedLoadClearsTheTargetAndSendsTheOwnDeckToTheFailLine)
{
    // A name other than the default, so that the reset to "New Playlist" shows.
    Other().Playlist().m_strName = "Morning";
    CCommandControlDeck& line = PutControl(0, 1, CCommandControlDeck::kLoad);
    line.m_strPlaylistName = "absent";
    line.m_nFailLine = 7;
    Step();
    EXPECT_EQ(Other().Playlist().m_strName, "New Playlist");
    EXPECT_FALSE(Other().Playlist().m_bRunning);
    // The default file is written by the deck's play-state writer.
    Other().Playlist().WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(Other().Playlist().DefaultFileName()));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 7);
}

TEST_F(ControlDeckCommandTest, MoveDownStopsAtTheLastLine)
{
    Other().Playlist().m_nCurrentCommand = 2397;
    Other().Playlist().Start();
    CCommandControlDeck& line = PutControl(0, 1, CCommandControlDeck::kMoveDown);
    line.m_nLineNumber = 5;
    Step();
    EXPECT_EQ(Other().Playlist().m_nCurrentCommand, 2399);
    EXPECT_FALSE(Other().Playlist().m_bRunning);
    EXPECT_EQ(otherDisplay.nSelected, 2399);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);
}

TEST_F(ControlDeckCommandTest, BadDeckTakesTheFailLine)
{
    CCommandControlDeck& line = PutControl(0, 60, CCommandControlDeck::kStop);
    line.m_nFailLine = 4;
    Step();
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 4);
}

TEST_F(ControlDeckCommandTest, ImportedLogIsRenamedOutOfTheWay)
{
    const std::string logs = folder.Path("logs/");
    std::filesystem::create_directories(logs);
    ini.PutString("Automation", "DefaultImportMusicPath", logs + "*.log");
    // The same log is imported twice. The first pass leaves 0612.qv behind, so the second has to
    // use 0612_1.qv instead of overwriting it.
    for (const char* expected : {"0612.qv", "0612_1.qv"})
    {
        TestFolder::Write(logs + "0612.log", "log");
        CCommandControlDeck& line = PutControl(0, 1, CCommandControlDeck::kImportMusic);
        line.m_strPlaylistName = "0612.log";
        // The previous pass moved the deck on, so it goes back to the line just put in.
        Deck().Playlist().m_nCurrentCommand = 0;
        Step();
        EXPECT_TRUE(std::filesystem::exists(logs + expected)) << expected;
        EXPECT_FALSE(std::filesystem::exists(logs + "0612.log"));
    }
    ASSERT_EQ(import.requests.size(), 2u);
    // The line gave only the file name; the folder came from the import path setting, without its
    // "*.log" pattern.
    EXPECT_EQ(import.requests[0].strLogPath, logs + "0612.log");
    EXPECT_EQ(import.requests[0].nKind, IDeckLogImport::kMusic);
}

TEST_F(ControlDeckCommandTest, LoadAndStartAtLabelOnItsOwnDeck)
{
    CPlaylist source(services);
    source.ReplaceLine(5, CreatePlaylistCommand(kTypeLabel));
    static_cast<CCommandLabel&>(*source.GetLine(5)).m_strName = "News";
    ASSERT_EQ(source.Save(folder.Path("home/USERS/PUBLIC/FILES/show.ply")), 1);
    // The deck loads over the playlist that holds this very line, so the reference is not used
    // after Step.
    CCommandControlDeck& line = PutControl(0, 0, CCommandControlDeck::kLoadAndStartAtLabel);
    line.m_strPlaylistName = "show";
    line.m_strLabelName = "News";
    Step();
    EXPECT_EQ(Deck().Playlist().GetLine(5)->GetType(), kTypeLabel);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 5);
    EXPECT_TRUE(Deck().Playlist().m_bRunning);
}

TEST_F(ControlDeckCommandTest, SaveWritesOnlyAPlaylistWithLinesAndFailsToTheFailLine)
{
    const std::string shared = folder.Path("home/USERS/PUBLIC/FILES/");
    CCommandControlDeck& empty = PutControl(0, 1, CCommandControlDeck::kSave);
    empty.m_strPlaylistName = "kept";
    Step();
    EXPECT_FALSE(std::filesystem::exists(shared + "kept.ply"));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);

    Other().Playlist().ReplaceLine(3, CreatePlaylistCommand(kTypeComment));
    CCommandControlDeck& save = PutControl(1, 1, CCommandControlDeck::kSave);
    save.m_strPlaylistName = "kept";
    Step();
    // A separate playlist reads the file back, so the check does not depend on what the other deck
    // holds in memory.
    CPlaylist reread(services);
    ASSERT_TRUE(reread.Load(shared + "kept.ply", false, nullptr));
    EXPECT_EQ(reread.GetLine(3)->GetType(), kTypeComment);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 2);

    // A folder where the file should go makes the save fail.
    std::filesystem::create_directories(shared + "blocked.ply");
    CCommandControlDeck& blocked = PutControl(2, 1, CCommandControlDeck::kSave);
    blocked.m_strPlaylistName = "blocked";
    blocked.m_nFailLine = 9;
    Step();
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 9);
}

TEST_F(ControlDeckCommandTest, StartAtAMissingLabelTakesTheNextLine)
{
    // With the label missing, the target starts one line below where it stood, but never past the
    // last line: 4 gives 5, 2398 gives 2399, and 2399 stays.
    const struct
    {
        int nCurrent;
        int nExpected;
    } cases[] = {{4, 5}, {2397, 2398}, {2398, 2399}, {2399, 2399}};
    for (const auto& c : cases)
    {
        // The pass before left the target running, so it is stopped to make the last check mean
        // something.
        Other().Playlist().Stop();
        Other().Playlist().m_nCurrentCommand = c.nCurrent;
        CCommandControlDeck& line = PutControl(0, 1, CCommandControlDeck::kStartAtLabel);
        line.m_strLabelName = "Nowhere";
        Deck().Playlist().m_nCurrentCommand = 0;
        Step();
        EXPECT_EQ(Other().Playlist().m_nCurrentCommand, c.nExpected) << c.nCurrent;
        EXPECT_TRUE(Other().Playlist().m_bRunning);
    }
}

TEST_F(ControlDeckCommandTest, VoiceTrackLoadWithoutItsFileStartsTheTargetAfterTheLine)
{
    // A marker line: if it is still there afterwards, the failed load has not cleared the target,
    // unlike the failed load of an ordinary name.
    Other().Playlist().ReplaceLine(0, CreatePlaylistCommand(kTypeComment));
    Other().Playlist().m_nCurrentCommand = 20;
    CCommandControlDeck& line = PutControl(6, 1, CCommandControlDeck::kLoadAndStartAtLabel);
    line.m_strPlaylistName = "!VT";
    line.m_strLabelName = "News";
    Deck().Playlist().m_nCurrentCommand = 6;
    Step();
    EXPECT_EQ(Other().Playlist().GetLine(0)->GetType(), kTypeComment);
    EXPECT_EQ(Other().Playlist().m_nCurrentCommand, 7);
    EXPECT_TRUE(Other().Playlist().m_bRunning);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 7);
}

TEST_F(ControlDeckCommandTest, BadOperationIsTracedAndTheDeckGoesOn)
{
    class RecordingControlDeck : public CCommandControlDeck
    {
    public:
        void LogEvent(int, const std::string& text, int) override { log.push_back(text); }
        std::vector<std::string> log;
    };
    auto pLine = std::make_unique<RecordingControlDeck>();
    RecordingControlDeck& line = *pLine;
    Deck().Playlist().ReplaceLine(0, std::move(pLine));
    line.m_nTargetDeck = 1;
    line.m_nOperation = 99;
    Step();
    // Looks through the whole log, since the line may record other events as well.
    EXPECT_NE(std::find(line.log.begin(), line.log.end(), "Bad operation in ControlDeck command: 99."),
              line.log.end());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);
}

TEST_F(ControlDeckCommandTest, EditorShowsTheCountOfMovesAndStoresLinesFromZero)
{
    CCommandControlDeck& line = PutControl(0, 1, CCommandControlDeck::kMoveDown);
    line.m_nLineNumber = 5;
    std::string shown;
    // Stands in for the modal editor and runs inside Edit. The text is noted before the operation
    // changes, because it shows the original 5.
    services.RunEditor = [&shown](CCommandDlg& dialog) {
        auto& editor = static_cast<CCommandControlDeckDlg&>(dialog);
        shown = editor.m_strLine;
        editor.OnOperationChanged(CCommandControlDeck::kStartAtLine);
        editor.m_strLine = "12";
        editor.m_strFailLine = "30";
        return editor.OnOK();
    };
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(shown, "5");
    EXPECT_EQ(line.m_nOperation, CCommandControlDeck::kStartAtLine);
    // The typed 12 and 30 are stored one lower, whereas the 5 shown earlier was a count of moves
    // and was not shifted.
    EXPECT_EQ(line.m_nLineNumber, 11);
    EXPECT_EQ(line.m_nFailLine, 29);
    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, "2 Stop And Restart at line 12");

    // The dated build takes no name, and shows the channel filter.
    CCommandControlDeckDlg editor(0, CCommandControlDeck::kBuildPlaylist, 1, "x.log", 0, 0, 0, "", "", 8);
    // The dialog was built with the name "x.log", so the empty name afterwards shows that the
    // change of format clears it.
    editor.OnFormatChanged(1);
    EXPECT_TRUE(editor.m_strName.empty());
    EXPECT_FALSE(editor.Layout().bName);
    EXPECT_TRUE(editor.Layout().bChannelFilterShown);
    // Typed lines count from 1, so 0 stands for no line and OnOK refuses it.
    editor.m_strFailLine = "0";
    EXPECT_FALSE(editor.OnOK());
}

} // namespace

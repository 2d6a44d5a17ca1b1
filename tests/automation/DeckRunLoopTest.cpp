/*
 * Drives an automation deck tick by tick on a fake clock and checks its run loop: which lines a
 * tick runs under its time and line budgets, and how starting, stopping, pausing and stepping
 * change the deck. Small test lines spend clock time, wait, play or throw, while replaced hooks
 * answer questions and record what the deck asks, logs or sends. Settings go into the ini store
 * before the deck is created, because it reads them then; tests that change them in a loop reset
 * pDeck first. One group checks the start-before-end dialog on its own.
 */
#include "DeckTestSupport.h"

#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/deck/CStartBeforeEndDlg.h"
#include "automation/commands/CommandTypes.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <stdexcept>
#include <sstream>

namespace
{
// A line that takes the given time of the deck's clock and goes on.
class SpendingLine : public CPlaylistCommand
{
public:
    SpendingLine(DeckClock& clock, int nSpendMs) : m_clock(clock), m_nSpendMs(nSpendMs) {}
    int Process(int) override
    {
        // The cost goes onto the fake clock, so a tick can overspend its budget without the test
        // really waiting.
        m_clock.tick += static_cast<uint64_t>(m_nSpendMs);
        m_bDone = 1;
        Advance();
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypeComment; }
    void GetName(std::string& text) const override { text = "Spend"; }

private:
    DeckClock& m_clock;
    int m_nSpendMs;
};

// A line still in progress that takes the given time of the deck's clock at every step.
class WaitingLine : public CPlaylistCommand
{
public:
    WaitingLine(DeckClock& clock, int nSpendMs) : m_clock(clock), m_nSpendMs(nSpendMs) {}
    int Process(int) override
    {
        m_clock.tick += static_cast<uint64_t>(m_nSpendMs);
        // m_bDone is not set and Advance is not called, so the deck stays on this line and the
        // counter shows how often it was processed.
        ++nSteps;
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypeComment; }
    void GetName(std::string& text) const override { text = "Wait"; }

    int nSteps = 0;

private:
    DeckClock& m_clock;
    int m_nSpendMs;
};

// A play line of a 3:00 item that plays until the test ends it, noting the offset it was given.
class PlayingLine : public CPlaylistCommand
{
public:
    int Process(int) override
    {
        if (bFinished)
        {
            m_bDone = 1;
            Advance();
        }
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play"; }
    int64_t GetLengthMs(int) override { return 180000; }
    void SetStartOffset(int nMs) override { nOffsetMs = nMs; }

    bool bFinished = false;
    // -1 means that no offset has been handed over; 0 could be a real offset.
    int nOffsetMs = -1;
};

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the "\r\n" that the log tests compare. A file that cannot be opened gives
    // an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DeckRunLoopTest : public DeckFixture
{
protected:
    void PutSpending(int nLine, int nSpendMs)
    {
        Deck().Playlist().ReplaceLine(nLine, std::make_unique<SpendingLine>(clock, nSpendMs));
    }
    // Deck() makes a deck when there is none, so after pDeck.reset() even this query creates a new
    // one.
    int Current() { return Deck().Playlist().m_nCurrentCommand; }
    PlayingLine& PutPlaying(int nLine)
    {
        auto pLine = std::make_unique<PlayingLine>();
        // The reference stays good after the move, but it dangles once this line is replaced or
        // the deck is reset.
        PlayingLine& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }
};
} // namespace

TEST_F(DeckRunLoopTest, EmptySettingsGiveTheColumnsAndWriteTheThrottlingKeys)
{
    // Both values lie outside the accepted range: 500 comes back as 1000 and 20000 as 10000, in
    // the deck and in the rewritten keys.
    ini.PutInt("Automation Throttling DO NOT MODIFY", "PlayStateUpdateIntervalMS", 500);
    ini.PutInt("Automation Throttling DO NOT MODIFY", "DisplayUpdateIntervalMS", 20000);
    CMallowbyView& deck = Deck();
    std::vector<std::string> headings;
    // The map leads from a shown position to an index into the column table, so this collects the
    // headings in screen order.
    for (int n = 0; n < deck.m_nColumnCount; ++n)
        headings.push_back(CMallowbyView::kColumnTable[static_cast<size_t>(deck.m_nColumnMap[static_cast<size_t>(n)])].pszHeading);
    EXPECT_EQ(headings, (std::vector<std::string>{"SEQ#", "Start Time", "End Time", "Command", "Description", "Parameters",
                                                   "Outcue", "Artist", "Start Date/Time", "Stop Date/Time", "Intro",
                                                   "Intro Type", "Outro", "Outro Type", "Length", "Status"}));
    EXPECT_EQ(deck.m_nColumnWidths[1], 1);
    EXPECT_EQ(deck.m_nPlayStateUpdateIntervalMS, 1000);
    EXPECT_EQ(deck.m_nDisplayUpdateIntervalMS, 10000);
    EXPECT_EQ(deck.m_nMaxMSPerTimeSlice, 4);

    // The keys are looked for in the file itself, so what the cache still holds has to be written
    // out first.
    ini.FlushAll();
    const std::string text = ReadText(ini.m_strDefaultFile);
    // Each entry is sought as a substring, so one that ends in a comma or an equals sign leaves
    // the rest of the value open.
    for (const char* line : {"MaxBurstLines=500", "MaxContLines=500", "MaxMSPerTimeSlice=4",
                             "PlayStateUpdateIntervalMS=1000", "DisplayUpdateIntervalMS=10000", "Sorrendo IP=0.0.0.0",
                             "Play-or-Record=Play", "Column_Width_Status=400", "Record Command Codec Number=2",
                             "Record Command Day Saturday=Yes", "Import Alias=WebDefault", "Audit Playlist Path 0=",
                             "Font=Tahoma,", "UserSelectableFonts=No", "Master Enable=No", "Enable1=No", "Format1=TBE",
                             "Port1=", "Url Mode=Live365", "file-based-output-album-offset=1",
                             "file-based-output-name=Output.txt", "prepend-time-to-filename=Yes",
                             "Program ID=2113929216", "Default Song Title=SXM", "Include New Line Terminator=Yes",
                             "Delimiter=02"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(DeckRunLoopTest, ColumnOrderKeysAndOddSettingValues)
{
    // The common section's 3 turns into 4 in the deck's own section, which gets its key as the
    // deck resolves its columns.
    ini.PutInt("Automation Column Order", "Command", 3);
    ini.PutString("Automation Deck 1", "Play-or-Record", "record");
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxMSPerTimeSlice", 0);
    ini.PutInt("Automation", "Display Audio Info In App Title Bar For Deck", 1);
    CMallowbyView& deck = Deck();
    // Position 4 from the common section; Description, resolved later, takes position 4 from
    // it, and the gap left at 3 hides every column after it.
    EXPECT_EQ(ini.GetInt("Automation Column Order Deck 1", "Command", -1, false), 4);
    // Command and Description both claimed position 4, and the later one keeps it. Positions 0 to
    // 2 are filled, so the count ends at 3.
    EXPECT_EQ(deck.m_nColumnMap[4], 5);
    EXPECT_EQ(deck.m_nColumnCount, 3);
    // A stored zero gives 500 ms, not the 4 ms that a missing key gives.
    EXPECT_EQ(deck.m_nMaxMSPerTimeSlice, 500);
    EXPECT_TRUE(deck.m_bRecordMode);
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Play-or-Record", "", false), "Record");
    EXPECT_TRUE(deck.m_bDisplayAudioInfoInTitle);
}

TEST_F(DeckRunLoopTest, AnOverspentTickLeavesADebtThatLaterTicksPayBack)
{
    PutSpending(0, 20);
    Deck().OnStart();
    ASSERT_TRUE(Deck().IsRunning());
    Tick();
    // The 20 ms line, then the next line, after which the budget is checked.
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Deck().m_nTimeBudget, -4);
    // The budget now goes -4, 0, 4: each tick adds one slice of 4 ms after deciding whether lines
    // may run. The third tick starts at 0 and so still runs nothing; the fourth starts at 4 and
    // does.
    Tick();
    EXPECT_EQ(Current(), 2) << "no line runs while the budget is negative";
    EXPECT_EQ(Deck().m_nTimeBudget, 0);
    Tick();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Deck().m_nTimeBudget, 4);
    Tick();
    EXPECT_GT(Current(), 2);
}

TEST_F(DeckRunLoopTest, TheLineBudgetBoundsATickAndRefills)
{
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxBurstLines", 30);
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxContLines", 20);
    Deck().OnStart();
    Tick(); // the constructor's 50 lines
    // Neither setting limits the first tick, because a new deck starts with a budget of 50 lines.
    // After that the budget is refilled by 20, so the next tick ends at 50 + 20 = 70.
    EXPECT_EQ(Current(), 50);
    EXPECT_EQ(Deck().m_nLineBudget, 20);
    Tick();
    EXPECT_EQ(Current(), 70);
    EXPECT_EQ(Deck().m_nLineBudget, 20);
}

TEST_F(DeckRunLoopTest, PendingInputPutsOffOneTickButAFloodOfItNeverHoldsTheDeck)
{
    int nEngineSteps = 0;
    // The play engine's clock is replaced by one that counts its readings, which shows that the
    // engine is stepped even on a tick that runs no line.
    services.playEngine.channel.TickMs = [&] {
        ++nEngineSteps;
        return clock.tick;
    };
    Deck().OnStart();
    display.bInputPending = true; // input arrives before every tick
    std::vector<int> positions;
    for (int n = 0; n < 6; ++n)
    {
        const int nSteps = nEngineSteps;
        Tick();
        positions.push_back(Current());
        EXPECT_GT(nEngineSteps, nSteps) << "the play engine steps on tick " << n;
    }
    EXPECT_EQ(positions[0], 0) << "the first tick gives way to the input";
    // Tick 0 was put off, so ticks 1, 3 and 5 have to make progress; the even ticks after the
    // first are left open.
    for (size_t n = 1; n < positions.size(); n += 2)
        EXPECT_GT(positions[n], positions[n - 1]) << "never two ticks put off in a row: tick " << n;
    display.bInputPending = false;
    const int nBefore = Current();
    Tick();
    EXPECT_GT(Current(), nBefore);
}

TEST_F(DeckRunLoopTest, ThrottlingValuesThatCannotWorkFallBackToTheDefaults)
{
    struct Case
    {
        const char* key;
        int value;
        int expected;
    };
    std::vector<std::string> traces;
    hooks.WriteTrace = [&traces](const std::string& text) { traces.push_back(text); };
    for (const Case& c : {Case{"MaxBurstLines", -3, 500}, Case{"MaxBurstLines", 0, 500}, Case{"MaxBurstLines", 7, 7},
                          Case{"MaxContLines", -1, 500}, Case{"MaxContLines", 0, 500}, Case{"MaxContLines", 9, 9},
                          Case{"MaxMSPerTimeSlice", -5, 4}, Case{"MaxMSPerTimeSlice", 0, 500},
                          Case{"MaxMSPerTimeSlice", 12, 12}})
    {
        // A deck reads its throttling keys when it is created, so each case needs a new one. The
        // traces are cleared after the old deck has gone.
        pDeck.reset();
        traces.clear();
        ini.PutInt("Automation Throttling DO NOT MODIFY", c.key, c.value);
        CMallowbyView& deck = Deck();
        const int values[] = {deck.m_nMaxBurstLines, deck.m_nMaxContLines, deck.m_nMaxMSPerTimeSlice};
        const std::string key = c.key;
        const int got = values[key == "MaxBurstLines" ? 0 : key == "MaxContLines" ? 1 : 2];
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.value;
        // A replaced value is traced once. Zero for MaxMSPerTimeSlice is the exception: it stands
        // for 500 ms and counts as no error, so it leaves no trace.
        EXPECT_EQ(traces.size(), c.value < 0 || (c.value == 0 && key != "MaxMSPerTimeSlice") ? 1u : 0u)
            << c.key << "=" << c.value;
        // The deck still runs its lines, tick after tick.
        display.nSelected = 0;
        // A start begins at the selected row; without the reset to 0 just above, each round would
        // begin where the last deck stopped.
        deck.OnStart();
        for (int nTick = 0; nTick < 3; ++nTick)
        {
            const int nBefore = Current();
            Tick();
            EXPECT_GT(Current(), nBefore) << c.key << "=" << c.value << " tick " << nTick;
        }
        deck.OnStop();
        // Puts a working value back, so a later case meets only its own bad key and the count of
        // one trace holds. MaxBurstLines, for example, stays at 7 once its own cases are over.
        ini.PutInt("Automation Throttling DO NOT MODIFY", c.key, c.expected);
    }
}

TEST_F(DeckRunLoopTest, AStoppedDeckRewritesItsPlayStateOnlyWhenItChanged)
{
    Tick();
    // The play state is written in the background, so without this wait the file might not be
    // there yet.
    Deck().Playlist().WaitForPlayState();
    const std::string path = Deck().Playlist().PlayStateFileName();
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string first = ReadText(path);
    // Each write replaces the file, so an unchanged inode means nothing was written.
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    for (int n = 0; n < 5; ++n)
        Tick();
    Deck().Playlist().WaitForPlayState();
    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // On a stopped deck the selected row becomes the current line at the next tick, and that is a
    // change the play state must record.
    display.nSelected = 9;
    Tick();
    Deck().Playlist().WaitForPlayState();
    EXPECT_EQ(Current(), 9);
    EXPECT_EQ(ReadText(path), Deck().Playlist().PlayStateLine()) << "the file follows the change";
    EXPECT_NE(ReadText(path), first);
}

TEST_F(DeckRunLoopTest, StopDuringTheStopStartDelayCallsOffTheWaitingStart)
{
    ini.PutInt("Automation Throttling DO NOT MODIFY", "Min Time Delay Between Stop And Start MS", 200);
    Deck().OnStart();
    Tick();
    Deck().OnStop();
    Deck().OnStart();
    ASSERT_FALSE(Deck().IsRunning());
    // This stop finds the deck not running, yet it must cancel the start that is still waiting.
    // The ten ticks outlast the delay, so a start that was kept would show.
    Deck().OnStop();
    for (int n = 0; n < 10; ++n)
        Tick();
    EXPECT_FALSE(Deck().IsRunning());
}

TEST_F(DeckRunLoopTest, StopHandsTheServerTextOverWithoutWaiting)
{
    std::vector<std::string> posted;
    services.PostPlayoutServer = [&posted](const PLAYOUT_SERVERS&, const std::string& text) { posted.push_back(text); };
    ini.PutString("Automation Deck 1", "Sorrendo IP", "127.0.0.1");
    Deck().OnStart();
    Deck().OnStop();
    EXPECT_EQ(posted, std::vector<std::string>{"C 1 1 0 StopAllOperations\n"});
    EXPECT_TRUE(sent.empty()) << "the waiting sender is not used";
}

TEST_F(DeckRunLoopTest, AFailingTickIsTracedAndTheDeckRunsOn)
{
    struct ThrowingLine : SpendingLine
    {
        using SpendingLine::SpendingLine;
        int Process(int n) override
        {
            if (bThrow)
            {
                // Cleared before the throw, so the line fails once and the second tick can process
                // it normally.
                bThrow = false;
                throw std::runtime_error("disk gone");
            }
            return SpendingLine::Process(n);
        }
        bool bThrow = true;
    };
    std::vector<std::string> traces;
    hooks.WriteTrace = [&traces](const std::string& text) { traces.push_back(text); };
    // The line spends 0 ms, so the time budget cannot be what holds the deck back on the second
    // tick.
    Deck().Playlist().ReplaceLine(0, std::make_unique<ThrowingLine>(clock, 0));
    Deck().OnStart();
    Tick();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("disk gone"), std::string::npos);
    EXPECT_TRUE(Deck().IsRunning());
    Tick();
    EXPECT_GT(Current(), 0) << "the busy mark was cleared";
}

TEST_F(DeckRunLoopTest, WhileTheProgramClosesTheTimerDoesNothing)
{
    bool bClosing = false;
    hooks.IsAppClosing = [&bClosing] { return bClosing; };
    Deck().OnStart();
    bClosing = true;
    Tick();
    EXPECT_EQ(Current(), 0);
    bClosing = false;
    Tick();
    EXPECT_GT(Current(), 0);
}

TEST_F(DeckRunLoopTest, TheFullRedrawComesAfterTheInfoCacheAge)
{
    // The age limit counts minutes: one step of 60000 ms is too soon, and the second makes 120000
    // ms and brings the redraw.
    ini.PutInt("Automation", "infocache_display_age_limit", 2);
    Tick();
    const int nFirst = display.nFullRedraws;
    EXPECT_GE(nFirst, 1);
    Tick(60000);
    EXPECT_EQ(display.nFullRedraws, nFirst);
    Tick(60000);
    EXPECT_EQ(display.nFullRedraws, nFirst + 1);
}

TEST_F(DeckRunLoopTest, StartWithinTheStopStartDelayWaitsForALaterTick)
{
    ini.PutInt("Automation Throttling DO NOT MODIFY", "Min Time Delay Between Stop And Start MS", 200);
    Deck().OnStart();
    Tick();
    Deck().OnStop();
    const uint64_t stopped = clock.tick;
    Deck().OnStart();
    EXPECT_FALSE(Deck().IsRunning());
    // The limit of 1000 ms ends the loop when the deck never starts, so the test fails instead of
    // hanging.
    while (!Deck().IsRunning() && clock.tick < stopped + 1000)
        Tick();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(clock.tick, stopped + 250) << "the first tick after the delay ran out";
}

TEST_F(DeckRunLoopTest, DuplicatePlaylistQuestion)
{
    struct Case
    {
        std::string name;
        bool bAnswerYes;
        size_t nQuestions;
        bool bRunning;
    };
    // "New Playlist" is exempt from the question even though deck 3 reports the same name.
    // "Morning" is asked about, and a no leaves the deck stopped.
    for (const Case& c : {Case{"New Playlist", false, 0, true}, Case{"Morning", false, 1, false},
                          Case{"Morning", true, 1, true}})
    {
        pDeck.reset();
        questions.clear();
        bAnswerYes = c.bAnswerYes;
        // The hook holds a reference to this round's case, so it is set anew each round and must
        // not be called after the loop.
        hooks.GetRunningPlaylistName = [&c](int nDeck, std::string& name) {
            name = c.name;
            return nDeck == 3;
        };
        Deck().Playlist().m_strName = c.name;
        Deck().OnStart();
        EXPECT_EQ(questions.size(), c.nQuestions) << c.name;
        EXPECT_EQ(Deck().IsRunning(), c.bRunning) << c.name;
    }
}

TEST_F(DeckRunLoopTest, SingleStepRunsOneLineAndAJumpStopsAtItsTarget)
{
    Deck();
    // A cast to a reference throws std::bad_cast if the line made for kTypeGoto has another class,
    // so a wrong line cannot go unnoticed.
    auto& jump = dynamic_cast<CCommandGoto&>(Put(3, kTypeGoto));
    jump.m_nTarget = 9;
    Deck().OnStep();
    Tick();
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Deck().IsRunning());
    display.nSelected = 3;
    Deck().OnStep();
    Tick();
    Tick();
    EXPECT_EQ(Current(), 9);
    EXPECT_FALSE(Deck().IsRunning());
}

TEST_F(DeckRunLoopTest, StopSendsStopAllOperationsOnlyToAConfiguredServer)
{
    struct Case
    {
        std::string address;
        size_t nSent;
    };
    // The all-zero address is what the settings hold by default and means that no server is
    // configured, so nothing may be sent to it.
    for (const Case& c : {Case{"127.0.0.1", 1}, Case{"0.0.0.0", 0}})
    {
        pDeck.reset();
        sent.clear();
        ini.PutString("Automation Deck 1", "Sorrendo IP", c.address);
        display.nSelected = 7;
        Deck().OnStart();
        // The selection is moved away so that the 7 checked below can come only from the stop.
        display.nSelected = -1;
        Deck().OnStop();
        ASSERT_EQ(sent.size(), c.nSent) << c.address;
        if (c.nSent)
        {
            EXPECT_EQ(sent[0].second, "C 1 8 0 StopAllOperations\n");
        }
        EXPECT_EQ(display.nSelected, 7) << "the stop position is selected";
        EXPECT_EQ(activity.back(), "Stopped: User pressed F4 Stop");
    }
}

TEST_F(DeckRunLoopTest, DontResetEditCursorLeavesTheSelection)
{
    ini.PutBool("Automation", "Dont Reset Edit Cursor To Stop Position", true);
    Deck().OnStart();
    Tick();
    display.nSelected = 1234;
    Deck().OnStop();
    EXPECT_EQ(display.nSelected, 1234);
}

TEST_F(DeckRunLoopTest, LockedDeckStartsOnlyAfterThePassword)
{
    ini.PutBool("Automation Deck 1", "Deck Lockdown", true);
    ini.PutString("Automation Deck 1", "Deck Lockdown Password", "secret");
    std::vector<std::string> asked;
    bool bOk = false;
    // The hook is given the stored password and reports whether it was entered. A refusal is not
    // remembered: the second start asks again.
    hooks.AskPassword = [&](const std::string& heading, const std::string&, const std::string& password) {
        asked.push_back(heading + "|" + password);
        return bOk;
    };
    Deck().OnStart();
    EXPECT_FALSE(Deck().IsRunning());
    bOk = true;
    Deck().OnStart();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(asked, (std::vector<std::string>{"WARNING - THIS DECK IS LOCKED!|secret", "WARNING - THIS DECK IS LOCKED!|secret"}));
}

TEST_F(DeckRunLoopTest, ADeckThatWasRunningRestartsWhenItsWindowIsCreated)
{
    Deck().OnStart();
    Tick();
    // Saved while the deck runs, and the deck is then dropped without a stop, so the file still
    // says running and the next deck takes that up.
    ASSERT_TRUE(Deck().Playlist().SavePlayState());
    pDeck.reset();
    Deck().ShowInitialState();
    EXPECT_TRUE(Deck().IsRunning());
}

TEST_F(DeckRunLoopTest, StartBeforeEndOnALineThatPlaysNothingOnlyRefreshesTheTitle)
{
    bool bAsked = false;
    // The hook answers yes when asked, so a deck that asked here would fail the first check and
    // could go on to start.
    hooks.AskStartBeforeEnd = [&](int, int64_t, int&) { return bAsked = true; };
    Put(0, kTypeGoto);
    Deck().OnStartBeforeEnd();
    EXPECT_FALSE(bAsked);
    EXPECT_FALSE(Deck().IsRunning());
}

TEST(StartBeforeEndDlgTest, ResultOfEachChoice)
{
    struct Case
    {
        int nChoice;
        std::string field;
        int nLength;
        int nExpected;
    };
    // Results are seconds before the item's end: 30 s from the start of 180 gives 180 - 30 = 150,
    // and ending at 10:02:00 when it is 10:00:30 gives 90. Out of range, 300 is cut to 180, and
    // 180 - 240 is raised to 0.
    const Case cases[] = {
        {CStartBeforeEndDlg::kPlayLast5, "", 180, 5},
        {CStartBeforeEndDlg::kPlayFromStart, "00:00:30", 180, 150},
        {CStartBeforeEndDlg::kPlayFromEnd, "00:01:10", 180, 70},
        {CStartBeforeEndDlg::kResumeAndEndAt, "10:02:00", 180, 90},
        // An item whose length is not known yet keeps the offset asked for.
        {CStartBeforeEndDlg::kPlayLast5, "", 0, 5},
        {CStartBeforeEndDlg::kPlayFromEnd, "00:01:10", 0, 70},
        // Nothing starts before the item's beginning or after its end.
        {CStartBeforeEndDlg::kPlayFromEnd, "00:05:00", 180, 180},
        {CStartBeforeEndDlg::kPlayFromStart, "00:04:00", 180, 0},
        {CStartBeforeEndDlg::kResumeAndEndAt, "09:00:00", 180, 0},
    };
    for (const Case& c : cases)
    {
        // The time passed here, 10:03:00, only fills the resume field; OnOk is given the current
        // time separately.
        CStartBeforeEndDlg dialog(nullptr, c.nLength, (10 * 3600 + 3 * 60) * 1000, false);
        EXPECT_EQ(dialog.m_strResume, "10:03:00");
        dialog.Choose(c.nChoice);
        if (c.nChoice == CStartBeforeEndDlg::kPlayFromStart)
            dialog.m_strFromStart = c.field;
        if (c.nChoice == CStartBeforeEndDlg::kPlayFromEnd)
            dialog.m_strFromEnd = c.field;
        if (c.nChoice == CStartBeforeEndDlg::kResumeAndEndAt)
            dialog.m_strResume = c.field;
        ASSERT_TRUE(dialog.OnOk((10 * 3600 + 30) * 1000));
        EXPECT_EQ(dialog.m_nResultSeconds, c.nExpected) << c.nChoice << " " << c.field << " of " << c.nLength;
    }
}

TEST(StartBeforeEndDlgTest, FieldsComeFromAndGoBackToTheSettings)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    ini.PutInt("Automation", "StartBeforeSeconds", 75);
    CStartBeforeEndDlg dialog(&ini, 180, 0, true);
    EXPECT_EQ(dialog.m_nChoice, CStartBeforeEndDlg::kResumeAndEndAt) << "video mode";
    EXPECT_EQ(dialog.m_strFromEnd, "00:01:15");
    EXPECT_EQ(dialog.m_strFromStart, "00:00:10");
    dialog.m_strFromStart = "1:2:3";
    dialog.m_strResume = "later";
    // "later" cannot be read as a time and belongs to the chosen option, so OnOk refuses before it
    // stores even the valid fields.
    EXPECT_FALSE(dialog.OnOk(0));
    EXPECT_EQ(ini.GetInt("Automation", "StartBeforeStartSeconds", -1, false), -1) << "nothing written";
    dialog.Choose(CStartBeforeEndDlg::kPlayLast5);
    // With another option chosen, the unreadable resume field no longer matters. The from-start
    // field is stored although it was not chosen: "1:2:3" becomes 3600 + 120 + 3 = 3723.
    ASSERT_TRUE(dialog.OnOk(0));
    EXPECT_EQ(ini.GetInt("Automation", "StartBeforeStartSeconds", -1, false), 3723);
}

TEST_F(DeckRunLoopTest, StartAndStopGoToTheDecksActivityLogOfTheYear)
{
    // With no hook to take the entries, the deck writes the log file itself, and that file is what
    // this test reads.
    hooks.LogDeckActivity = nullptr;
    hooks.ActivityLogFolder = [this] { return folder.Path("logs/"); };
    // Index 1 is the second deck, hence the 2 in the log's name; the plain Deck() below returns
    // this same deck. The 65000 ms added in between show as 00:01:05.
    Deck(1).OnStart();
    clock.tick += 65000;
    Deck().OnStop();
    EXPECT_EQ(ReadText(folder.Path("logs/Activity-2025-Log-2.Log")),
              "03/10/2025 00:00:00 \"New Playlist\" Started: User presses F3 Start\r\n"
              "03/10/2025 00:01:05 \"New Playlist\" Stopped: User pressed F4 Stop\r\n");

    // A log that cannot be written loses the line, and the deck runs on.
    hooks.ActivityLogFolder = [this] { return folder.Path("") + "missing/folder/"; };
    pDeck.reset();
    Deck(1).OnStart();
    EXPECT_TRUE(Deck().IsRunning());

    // No logs folder known: nothing is written beside the running program.
    hooks.ActivityLogFolder = [] { return std::string(); };
    pDeck.reset();
    Deck(1).OnStart();
    EXPECT_TRUE(Deck().IsRunning());
    // With an empty folder the bare file name would be relative to the working directory, so a
    // stray log would appear there.
    EXPECT_FALSE(std::filesystem::exists("Activity-2025-Log-2.Log"));
}

TEST_F(DeckRunLoopTest, ADeckThatStopsByItselfShowsWhereItStoppedNotAnOldClick)
{
    Deck();
    display.nSelected = 5;
    Deck().OnStep(); // runs line 6 and stops after it, without StopDeck
    display.nSelected = 40; // clicked while the deck ran
    Tick();
    ASSERT_FALSE(Deck().IsRunning());
    EXPECT_EQ(Current(), 6);
    EXPECT_EQ(display.nSelected, 6);
    // A stopped deck takes the selected row as its current line, so a selection left at the
    // clicked row 40 would now move the deck there.
    Tick();
    EXPECT_EQ(Current(), 6) << "F3 starts where the deck stopped";
}

TEST_F(DeckRunLoopTest, AStopLineKeepsTheUsersRowWhenTheStopPositionIsNotToBeSelected)
{
    ini.PutBool("Automation", "Dont Reset Edit Cursor To Stop Position", true);
    Put(3, kTypeStop);
    display.nSelected = 0;
    Deck().OnStart();
    display.nSelected = 40; // clicked while the deck ran
    Tick();
    ASSERT_FALSE(Deck().IsRunning());
    EXPECT_EQ(display.nSelected, 40) << "the stop line ends the deck as F4 does: the selection stays";
}

TEST_F(DeckRunLoopTest, TheRunControlsFollowAStartFromElsewhereAtTheNextTick)
{
    ini.PutInt("Automation Throttling DO NOT MODIFY", "DisplayUpdateIntervalMS", 10000);
    Deck();
    Tick(); // the display refresh is now 10 s away
    // This goes past the deck's own OnStart, so only the next tick can notice that the running
    // state changed.
    Deck().Playlist().Start(); // as another deck's Control Deck line starts it
    const int nBefore = display.nControlUpdates;
    Tick();
    EXPECT_GT(display.nControlUpdates, nBefore) << "F4 must be offered at once";
    const int nRunning = display.nControlUpdates;
    Tick();
    EXPECT_EQ(display.nControlUpdates, nRunning) << "nothing changed, nothing refreshed";
}

TEST_F(DeckRunLoopTest, ARowPickedOnAStoppedDeckBecomesTheCurrentLine)
{
    Deck();
    Tick();
    EXPECT_EQ(display.nSelected, 0);
    display.nSelected = 10; // the user's click
    Tick();
    EXPECT_EQ(Current(), 10);
    EXPECT_EQ(display.nSelected, 10);
    Deck().OnStart();
    Tick();
    EXPECT_GT(Current(), 10) << "F3 starts where the user pointed";
}

TEST_F(DeckRunLoopTest, TheDecksNowPlayingOutputsComeFromItsRdsAndSxmSettings)
{
    struct Case
    {
        std::string port;
        int nPort;
        int nBaud;
    };
    // The text is port and baud rate. Without a port number the rate falls back to 9600 although
    // 19200 is written, and the port stays closed although both enable keys are on.
    for (const Case& c : {Case{"3,19200", 3, 19200}, Case{",19200", 0, 9600}, Case{"3", 3, 9600}})
    {
        pDeck.reset();
        ini.PutBool("RDS", "Master Enable", true);
        ini.PutBool("RDS", "Enable1", true);
        ini.PutString("RDS", "Port1", c.port);
        ini.PutString("SXM", "Delimiter", "3a");
        const NOW_PLAYING_DECK_SETTINGS& settings = Deck().m_nowPlaying;
        EXPECT_EQ(settings.nPort, c.nPort) << c.port;
        EXPECT_EQ(settings.nBaud, c.nBaud) << c.port;
        EXPECT_EQ(settings.bOpenPort, c.nPort != 0) << c.port;
        // The delimiter is read as hexadecimal text, so "3a" gives 0x3A.
        EXPECT_EQ(settings.sxm.cDelimiter, 0x3A);
    }

    // The file-based output: an empty folder is the user's "RDS" folder, an empty name the
    // user's name.
    hooks.UserName = [] { return std::string("ANN"); };
    hooks.UserFolder = [this] { return folder.Path("home/USERS/ANN/"); };
    struct FileCase
    {
        const char* pszFolder;
        const char* pszName;
        std::string folder;
        std::string name;
    };
    // A folder given without its closing slash gets one, so "/out" becomes "/out/".
    for (const FileCase& c : {FileCase{"", "", folder.Path("home/USERS/ANN/RDS/"), "ANN"},
                              FileCase{"/out", "Now.txt", "/out/", "Now.txt"}})
    {
        pDeck.reset();
        ini.PutBool("RDS", "enable-file-based-output", true);
        ini.PutString("RDS", "file-based-output-path", c.pszFolder);
        ini.PutString("RDS", "file-based-output-name", c.pszName);
        const NOW_PLAYING_DECK_SETTINGS& settings = Deck().m_nowPlaying;
        EXPECT_EQ(settings.strFilePath, c.folder) << c.pszFolder;
        EXPECT_EQ(settings.strFileName, c.name) << c.pszName;
    }
}

TEST_F(DeckRunLoopTest, TheNamedDeckPublishesItsDevicesInTheTitleBar)
{
    ini.PutInt("Automation", "Display Audio Info In App Title Bar For Deck", 1);
    ini.PutInt("Automation", "Min Time Between Automation Title Bar Updates In Seconds", 10);
    std::string title = "before";
    std::vector<std::string> published;
    hooks.GetTitleBarText = [&title] { return title; };
    hooks.SetTitleBarText = [&](const std::string& text) {
        title = text;
        published.push_back(text);
    };
    Deck();
    Tick();
    EXPECT_EQ(published, std::vector<std::string>{" // 1:       00:00:00 //"})
        << "a deck without sound cards lists its first device, set to none, as idle";
    title = "changed elsewhere";
    Tick();
    EXPECT_EQ(published.size(), 1u) << "not again before the minimum time";
    // This uses up the minimum time set above. The deck's text is the same as before, yet it is
    // published again over the title set elsewhere.
    clock.tick += 10000;
    Tick();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[1], " // 1:       00:00:00 //");
}

TEST_F(DeckRunLoopTest, APausedDeckRunsNoLineAndF3ResumesItWhereItWas)
{
    Deck().OnStart();
    Tick();
    const int nAt = Current();
    Deck().m_bPaused = true; // as a Pause line leaves it
    Tick();
    Tick();
    EXPECT_EQ(Current(), nAt);
    EXPECT_TRUE(Deck().IsRunning());
    activity.clear();
    // A paused deck still counts as running, so F3 lifts the pause instead of starting the
    // playlist again, though it logs the same entry as a start.
    Deck().OnStart();
    EXPECT_FALSE(Deck().m_bPaused);
    EXPECT_EQ(Current(), nAt) << "a resume does not start again from the selection";
    EXPECT_EQ(activity, std::vector<std::string>{"Started: User presses F3 Start"});
    Tick();
    EXPECT_GT(Current(), nAt);
    Deck().m_bPaused = true;
    Deck().OnStop();
    EXPECT_FALSE(Deck().IsRunning());
    EXPECT_FALSE(Deck().m_bPaused) << "a stop ends the pause too";
}

TEST_F(DeckRunLoopTest, FadeToStopActsOnlyOnAPlayingLine)
{
    ini.PutInt("TalkOver", "FadeToStopMaxTimeInSeconds", 2);
    PutPlaying(0);
    Deck().OnFadeToStop();
    EXPECT_EQ(Deck().Playlist().m_bStopPending, 0) << "a stopped deck has nothing to fade";
    Deck().OnStart();
    Tick();
    ASSERT_EQ(Current(), 0);
    Deck().OnFadeToStop();
    EXPECT_EQ(Deck().Playlist().m_bStopPending, 1);
    EXPECT_EQ(Deck().m_nFadeToStopMaxTimeSeconds, 2);

    Deck().StopDeck(kByF4Stop);
    // Cleared by hand, because the same playlist is used again and the mark left by the fade would
    // spoil the last check.
    Deck().Playlist().m_bStopPending = 0;
    Put(0, kTypeLabel);
    Deck().OnStart();
    // No tick has passed since the start, so the deck is still on the Label line.
    Deck().OnFadeToStop();
    EXPECT_EQ(Deck().Playlist().m_bStopPending, 0) << "a logic line plays nothing";
}

TEST_F(DeckRunLoopTest, TheStopPasswordGuardsF4AndTheLockAsksAfterIt)
{
    ini.PutBool("Automation Deck 1", "Stop Lockdown", true);
    ini.PutString("Automation Deck 1", "Stop Password", "halt");
    ini.PutBool("Automation Deck 1", "Deck Lockdown", true);
    ini.PutString("Automation Deck 1", "Deck Lockdown Password", "lock");
    std::vector<std::string> asked;
    std::vector<bool> answers;
    hooks.AskPassword = [&](const std::string& heading, const std::string& text, const std::string& password) {
        asked.push_back(heading + "|" + password);
        EXPECT_NE(text.find("You are about to stop this automation deck."), std::string::npos);
        // Answers are used up in order, and a question beyond the last one is refused, so an
        // unexpected question keeps the deck running.
        const bool bOk = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return bOk;
    };
    Deck().Playlist().Start(); // started without the lock's question
    answers = {false};
    Deck().OnStop();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(asked, std::vector<std::string>{"WARNING!|halt"}) << "a refused stop password ends there";
    asked.clear();
    answers = {true, false};
    Deck().OnStop();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(asked, (std::vector<std::string>{"WARNING!|halt", "WARNING - THIS DECK IS LOCKED!|lock"}));
    asked.clear();
    answers = {true, true};
    Deck().OnStop();
    EXPECT_FALSE(Deck().IsRunning());
}

TEST_F(DeckRunLoopTest, StartBeforeEndOnAPlayLineStartsItThatFarBeforeItsEnd)
{
    int nLengthAsked = -1;
    bool bOk = false;
    hooks.AskStartBeforeEnd = [&](int nLengthSeconds, int64_t, int& nSeconds) {
        nLengthAsked = nLengthSeconds;
        // Filled in even when the hook returns false, so the first call also checks that the value
        // of a cancelled question is ignored.
        nSeconds = 150;
        return bOk;
    };
    PlayingLine& line = PutPlaying(7);
    display.nSelected = 7;
    Deck().OnStartBeforeEnd();
    EXPECT_EQ(nLengthAsked, 180);
    EXPECT_FALSE(Deck().IsRunning()) << "cancelled";
    EXPECT_EQ(line.nOffsetMs, -1);
    bOk = true;
    Deck().OnStartBeforeEnd();
    // The 150 s reach the line in milliseconds, still counted from its end; they are not turned
    // into the position 180 - 150 = 30 s.
    EXPECT_EQ(line.nOffsetMs, 150000);
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(Current(), 7);
}

TEST_F(DeckRunLoopTest, WithoutBlockReleaseEveryStepChecksTheTimeBudget)
{
    for (const bool bBlockRelease : {false, true})
    {
        pDeck.reset();
        ini.PutBool("Automation Throttling DO NOT MODIFY", "BlockReleaseToOsBetweenCommands", bBlockRelease);
        // This line does not finish, so only a budget can end the tick. With block release on, 50
        // steps of 2 ms take 100 ms of the clock in one tick.
        auto pLine = std::make_unique<WaitingLine>(clock, 2);
        WaitingLine& line = *pLine;
        Deck().Playlist().ReplaceLine(0, std::move(pLine));
        Deck().OnStart();
        Tick();
        // Off: 2, 4, then 6 ms reaches the 5 ms budget. On: a line in progress is stepped again
        // without a look at the clock until the 50 lines of the budget are used.
        EXPECT_EQ(line.nSteps, bBlockRelease ? 50 : 3) << bBlockRelease;
        EXPECT_EQ(Current(), 0);
    }
}

TEST_F(DeckRunLoopTest, ThePasteCountdownRunsThePasteOnceWhenItEnds)
{
    int nPastes = 0;
    hooks.RunPaste = [&nPastes] { ++nPastes; };
    // The first tick leaves 1, the second runs the paste, and the third shows that an ended
    // countdown does not fire again.
    Deck().m_nPasteCountdown = 2;
    Tick();
    EXPECT_EQ(nPastes, 0);
    EXPECT_EQ(Deck().m_nPasteCountdown, 1);
    Tick();
    EXPECT_EQ(nPastes, 1);
    Tick();
    EXPECT_EQ(nPastes, 1);
}

TEST_F(DeckRunLoopTest, AnEditedRecordLineLeavesItsDefaultsInTheDeckAndItsSettings)
{
    DECK_RECORD_DEFAULTS defaults;
    ASSERT_TRUE(Deck().GetRecordDefaults(defaults));
    defaults.strPath = "E:\\Rec\\";
    defaults.nStartCommand = 7;
    defaults.nEncoder = 2;
    defaults.bDays[0] = false;
    defaults.bDays[1] = true;
    const int nVbrRate = defaults.nVbrRate;
    defaults.nVbrRate = nVbrRate + 1; // not one of the values an edit keeps
    Deck().SetRecordDefaults(defaults);
    DECK_RECORD_DEFAULTS back;
    Deck().GetRecordDefaults(back);
    EXPECT_EQ(back.strPath, "E:\\Rec\\");
    EXPECT_EQ(back.nStartCommand, 7);
    EXPECT_EQ(back.nEncoder, 2);
    EXPECT_FALSE(back.bDays[0]);
    EXPECT_TRUE(back.bDays[1]);
    EXPECT_EQ(back.nVbrRate, nVbrRate);
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Record Command Path", "", false), "E:\\Rec\\");
    EXPECT_EQ(ini.GetInt("Automation Deck 1", "Record Command Starting Custom Command Number", 0, false), 7);
    EXPECT_EQ(ini.GetInt("Automation Deck 1", "Record Command Board Number", 0, false), 2);
    // The fallback is the opposite of the expected value, so a key that was not written fails the
    // check. Day 0 is Sunday and day 1 is Monday.
    EXPECT_FALSE(ini.GetBool("Automation Deck 1", "Record Command Day Sunday", true, false));
    EXPECT_TRUE(ini.GetBool("Automation Deck 1", "Record Command Day Monday", false, false));
}

TEST_F(DeckRunLoopTest, TheFirstTraceLineAfterAStartCountsTheRunningTimeFromThatStart)
{
    ini.PutString("Log", "1", "Yes");
    struct
    {
        const char* what;
        std::function<void()> before; // on the deck, before the trace is read
        std::function<void()> start;
    } cases[] = {
        {"F3 on a new deck", {}, [this] { Deck().OnStart(); }},
        {"Ctrl+P on a new deck", {}, [this] { Deck().OnStep(); }},
        {"a deck back from a crash",
         [this] {
             // The play state is written by hand and the deck dropped, so the next deck finds a
             // file that says it was running.
             TestFolder::Write(Deck().Playlist().PlayStateFileName(), "New Playlist,1,1,0,0,,,,");
             pDeck.reset();
         },
         [this] { Deck().ShowInitialState(); }},
        {"F3 an hour after the first start and stop",
         [this] {
             Deck().OnStart();
             Tick();
             Deck().OnStop();
             clock.tick += 3600000;
         },
         [this] { Deck().OnStart(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pDeck.reset();
        std::filesystem::remove_all(folder.Path("logs"));
        std::filesystem::create_directories(folder.Path("logs"));
        // Moves well away from the clock's earlier values, so a running time counted from zero or
        // from a previous round would not read 0:00:00:00.
        clock.tick += 5 * 3600000;
        if (c.before)
            c.before();
        // Deck() creates the deck where the preparation left none. Closing the log completes its
        // file, so the sizes taken next mark exactly where the new text begins.
        Deck().TechLog().Close();
        std::map<std::string, size_t> before;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("logs")))
            before[entry.path().string()] = ReadText(entry.path().string()).size();
        c.start();
        Deck().TechLog().Close();
        std::string added;
        // Only text added since the sizes were taken is collected. A file that is new since then
        // has no entry, for which the map gives 0, so it is read whole.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("logs")))
            if (entry.path().extension() == ".LOG")
                added += ReadText(entry.path().string()).substr(before[entry.path().string()]);
        const std::string first = added.substr(0, added.find('\r'));
        std::smatch match;
        // The match points into the string first, which must therefore outlive the use of
        // match[1]. The group captures the second time on the line, the running time, and skips
        // the spaces that pad it.
        ASSERT_TRUE(std::regex_search(first, match, std::regex(R"(^\d+-\d\d:\d\d:\d\d- *(\d+:\d\d:\d\d:\d\d) )")))
            << "[" << first << "]";
        EXPECT_EQ(match[1], "0:00:00:00") << first;
    }
}

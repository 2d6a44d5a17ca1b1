// An automation deck of the running program playing on while what it plays changes: a cut
// replaced on disk between two plays, a whole playlist loaded by a Load and Start, the time of
// day set on, a sound card that stops asking for data.
#include "ProgramFixture.h"
#include "SyncWatch.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/playlist/CPlayStateWriter.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "platform/FileShare.h"
#include "platform/Processes.h"
#include "program/AutomationHooks.h"

#include <QMenuBar>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{

class DeckPlayoutProgramTest : public ProgramFixture
{
protected:
    // The null device's outputs that played something.
    std::vector<NULL_OUTPUT_RECORD> Played() const
    {
        std::vector<NULL_OUTPUT_RECORD> played;
        for (const NULL_OUTPUT_RECORD& output : PlayedOutputs())
            if (!output.played.empty())
                played.push_back(output);
        return played;
    }
    // The text of the user's log files in that folder: the confirmation log in "Confirm/".
    std::string Logs(const std::string& folder) const
    {
        std::string text;
        for (const std::string& path : FilesIn(UserFolder(folder), ".LOG"))
            text += Read(path);
        return text;
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t nCount = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++nCount;
        return nCount;
    }
    // The deck's playlist: the cuts "CUTn" (marker 1000 * (n + 1)), a Scheduled Break (which
    // saves the playlist) after the third, then Stop.
    void WriteCutsWithABreak(int nCuts, int nLengthMs)
    {
        constexpr int kScheduledBreakType = 30;
        constexpr int kStopType = 11;
        std::vector<RecordBuffer> lines;
        for (int n = 0; n < nCuts; ++n)
        {
            lines.push_back(PlayWaveLine(MakeCut("Audio/CUT" + std::to_string(n) + ".wav", nLengthMs,
                                                 static_cast<int16_t>(1000 * (n + 1)))));
            if (n == 2)
                lines.push_back(TaggedLine(kScheduledBreakType, [](RecordBuffer&, int&) {}));
        }
        lines.push_back(TaggedLine(kStopType, [](RecordBuffer&, int&) {}));
        WriteDeckPlaylist(0, lines);
    }
    // Milliseconds of audio the output played (16-bit mono).
    static double PlayedMs(const NULL_OUTPUT_RECORD& output)
    {
        return static_cast<double>(output.played.size()) / 2 * 1000 / kRate;
    }
    // Deck 1 plays CUT0..CUT2 of 0.6 s, logged in the one confirmation log; once CUT0's entry is
    // in, another workstation holds that log as an append does until the guard goes. Deck 1's
    // view once CUT1 is on air, or null.
    CMallowbyDeckView* PlayWhileAnotherHoldsTheLog(std::shared_ptr<void>& holder)
    {
        constexpr int kLengthMs = 600;
        std::vector<RecordBuffer> lines;
        for (int n = 0; n < 3; ++n)
            lines.push_back(PlayWaveLine(MakeCut("Audio/CUT" + std::to_string(n) + ".wav", kLengthMs,
                                                 static_cast<int16_t>(1000 * (n + 1)))));
        lines.push_back(TaggedLine(kStopLineType, [](RecordBuffer&, int&) {}));
        WriteDeckPlaylist(0, lines);
        if (!Start())
            return nullptr;
        CMallowbyDeckView* pView = OpenedDeck();
        if (!pView || !Press(&pView->Window(), QKeySequence(Qt::Key_F3)) ||
            !AdvanceUntil([this] { return !Played().empty(); }, 1000))
            return nullptr;
        Advance(2 * CMallowbyView::kTimerIntervalMs);
        theApp.FinishNowPlaying();
        const std::vector<std::string> logs = FilesIn(UserFolder("Confirm/"), ".LOG");
        if (logs.size() != 1 || Logs("Confirm/").find("CUT0") == std::string::npos)
            return nullptr;
        const int fd = ::open(logs.front().c_str(), O_RDWR);
        if (fd < 0 || LockFileRegion(fd, 0, uint64_t{1} << 60) != 0)
            return nullptr;
        holder = std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
        if (!AdvanceUntil([this] { return Played().size() == 2; }, 2000))
            return nullptr;
        Advance(2 * CMallowbyView::kTimerIntervalMs);
        return pView;
    }
    // Lets the other workstation's hold go, plays deck 1 to its end and gives the as-run log once
    // every entry is written, after checking that it holds each of CUT0..CUT2 once.
    std::string AsRunOnceTheLogIsFree(std::shared_ptr<void>& holder, CMallowbyView& deck)
    {
        holder.reset();
        EXPECT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 5000));
        theApp.FinishNowPlaying();
        const std::string asRun = Logs("Confirm/");
        for (const char* name : {"CUT0", "CUT1", "CUT2"})
            EXPECT_EQ(Count(asRun, name), 1u) << name << " in\n" << asRun;
        return asRun;
    }
    static constexpr int kStopLineType = 11;
};

constexpr int kLoadLineType = 16;

// The samples of a cut as first written and as replaced, one pair for each case.
int16_t OldMarker(size_t nCase)
{
    return static_cast<int16_t>(1000 + 1000 * nCase);
}
int16_t NewMarker(size_t nCase)
{
    return static_cast<int16_t>(10000 + 1000 * nCase);
}

} // namespace

// Each kind of play line plays its cut, NEXT, its cut again, NEXT. While the first NEXT plays,
// the cut is replaced by a copy with other samples and an end-of-music outro of 1.0 s that kept
// the old file's time. Its second play is the new file, and the NEXT after it starts 1,000 ms
// before its end, within the deck's tick: the line checks the cut's header as it starts, though
// the metadata read at the first play is younger than the play age.
TEST_F(DeckPlayoutProgramTest, ACutReplacedBetweenTwoPlaysOverlapsByItsNewOutroOnEveryKindOfPlayLine)
{
    struct CASE
    {
        const char* kind;
        int nType;
        const char* cut;
        // The rotation list that names the cut, or none.
        const char* rotation;
    };
    const CASE cases[] = {{"Play Wave", kTypePlayWave, "CUTW", nullptr},
                          {"Play By Name/Code", kTypePlayName, "CUTN", nullptr},
                          {"Play Rotation", kTypePlayRotation, "CUTR", "ROTR"},
                          {"Play Wave Rotation", kTypePlayWaveRotation, "CUTV", "ROTV"},
                          {"Schedule Rotation", kTypeScheduleRotation, "CUTS", "ROTS"}};
    const std::string next = MakeCut("Audio/NEXT.wav", 2000, 30000);
    std::vector<RecordBuffer> lines;
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        const CASE& c = cases[n];
        const std::string cut = MakeCut(std::string("Audio/") + c.cut + ".wav", 3000, OldMarker(n));
        const std::string rotation = c.rotation ? Home(std::string("Audio/") + c.rotation + ".rpl") : std::string();
        if (c.rotation)
            std::ofstream(rotation, std::ios::binary) << "[" << c.cut << ".wav]\r\n";
        const RecordBuffer line = TaggedLine(c.nType, [&](RecordBuffer& body, int& position) {
            if (c.nType == kTypePlayName)
                PutTaggedString(body, position, 0, c.cut);
            else if (c.nType == kTypePlayRotation)
                PutTaggedString(body, position, 0, c.rotation);
            else
                PutTaggedString(body, position, 0, c.rotation ? rotation : cut);
            if (c.nType == kTypeScheduleRotation)
                PutTaggedString(body, position, 1, cut);
        });
        lines.insert(lines.end(), {line, PlayWaveLine(next), line, PlayWaveLine(next)});
    }
    lines.push_back(TaggedLine(kStopLineType, [](RecordBuffer&, int&) {}));
    WriteDeckPlaylist(0, lines);
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        ASSERT_TRUE(AdvanceUntil([&] { return deck.Playlist().m_nCurrentCommand == static_cast<int>(4 * n + 1); }, 10000))
            << cases[n].kind;
        const std::string cut = Home(std::string("Audio/") + cases[n].cut + ".wav");
        const auto oldTime = std::filesystem::last_write_time(cut);
        MakeCut(std::string("Audio/") + cases[n].cut + ".wav", 3000, NewMarker(n), 1000);
        std::filesystem::last_write_time(cut, oldTime);
    }
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 15000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 4 * std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(cases[n].kind);
        const NULL_OUTPUT_RECORD* pPlayed = &played[4 * n];
        EXPECT_TRUE(PlayedWholeCut(pPlayed[0], OldMarker(n), 3000));
        EXPECT_TRUE(PlayedWholeCut(pPlayed[2], NewMarker(n), 3000)) << "the second play is the new file";
        const double dFirstGap = pPlayed[1].dStartMs - pPlayed[0].dStartMs;
        const double dSecondGap = pPlayed[3].dStartMs - pPlayed[2].dStartMs;
        EXPECT_GE(dFirstGap, 3000);
        EXPECT_LE(dFirstGap, 3000 + CMallowbyView::kTimerIntervalMs);
        EXPECT_GE(dSecondGap, 2000);
        EXPECT_LE(dSecondGap, 2000 + CMallowbyView::kTimerIntervalMs)
            << "NEXT started " << dSecondGap << " ms after the cut";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// ON AIR, then a Load and Start of NEW.ply, a whole playlist (its first line NEXT, then a Stop,
// then play lines). The deck's ticks make the new lines a slice at a time while ON AIR plays, so
// no tick makes them all; NEXT starts 1,000 ms before ON AIR ends (its outro), within the
// deck's tick, and ON AIR plays whole, without a gap.
TEST_F(DeckPlayoutProgramTest, ALoadAndStartWhileACutPlaysOverlapsItsOutroWithTheNewFirstCut)
{
    const std::string onAir = MakeCut("Audio/ONAIR.wav", 8000, 1000, 1000);
    const std::string next = MakeCut("Audio/NEXT.wav", 2000, 9000);
    std::vector<RecordBuffer> lines = {PlayWaveLine(next), TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})};
    while (lines.size() < kPlaylistLines)
        lines.push_back(PlayWaveLine(Home("Audio/OTHER" + std::to_string(lines.size()) + ".wav")));
    WritePlaylistFile(Home("USERS/PUBLIC/FILES/NEW.ply"), lines);
    WriteDeckPlaylist(0, {PlayWaveLine(onAir), TaggedLine(kLoadLineType, [](RecordBuffer& body, int& position) {
                              PutTaggedString(body, position, 0, "NEW.ply");
                          })});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    // The program's own Play Wave lines, counted as they are made.
    int nMade = 0;
    PlaylistCommandMaker made = RegisterPlaylistCommand(kTypePlayWave, {});
    RegisterPlaylistCommand(kTypePlayWave, [&nMade, made](int nType) {
        ++nMade;
        return made(nType);
    });
    int nMostInAStep = 0;
    int nStepsMaking = 0;
    for (int n = 0; n < 1000 && deck.Playlist().m_strName != "NEW.ply"; ++n)
    {
        const int nBefore = nMade;
        Advance(kStepMs);
        nMostInAStep = std::max(nMostInAStep, nMade - nBefore);
        nStepsMaking += nMade > nBefore ? 1 : 0;
    }
    RegisterPlaylistCommand(kTypePlayWave, made);
    ASSERT_EQ(deck.Playlist().m_strName, "NEW.ply");
    EXPECT_EQ(nMade, kPlaylistLines - 1);
    EXPECT_GT(nStepsMaking, 1);
    EXPECT_LT(nMostInAStep, kPlaylistLines / 2) << "a tick made " << nMostInAStep << " lines";

    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(PlayedWholeCut(played[0], 1000, 8000));
    EXPECT_EQ(played[0].nGapFrames, 0);
    EXPECT_TRUE(PlayedWholeCut(played[1], 9000, 2000));
    const double dGap = played[1].dStartMs - played[0].dStartMs;
    EXPECT_GE(dGap, 7000);
    EXPECT_LE(dGap, 7000 + CMallowbyView::kTimerIntervalMs) << "NEXT started " << dGap << " ms after ON AIR";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Two cuts with the lines of a log between them: a Delay For of 2 s, a cut that is not there, a
// time marker already passed, and those together. The second cut starts where the first ends
// plus the delay, in the deck's tick that reaches it: the lines between cost no tick of silence.
TEST_F(DeckPlayoutProgramTest, TheLinesBetweenTwoCutsHoldTheDeckForTheirOwnTimeAndNotATickMore)
{
    const RecordBuffer delay = TaggedLine(kTypeDelayFor, [](RecordBuffer& body, int& position) {
        PutTaggedWord(body, position, 2, 2);
    });
    const RecordBuffer missing = PlayWaveLine(Home("Audio/NOTHERE.wav"));
    // The fixture's day starts at noon: a marker at one past midnight has passed.
    const RecordBuffer passed = TaggedLine(kTypeWaitUntil, [](RecordBuffer& body, int& position) {
        PutTaggedWord(body, position, 0, 0);
        PutTaggedWord(body, position, 1, 1);
    });
    struct CASE
    {
        const char* between;
        std::vector<RecordBuffer> lines;
        int nHeldMs;
    };
    const CASE cases[] = {{"Delay For", {delay}, 2000},
                          {"missing cut", {missing}, 0},
                          {"passed Wait Until", {passed}, 0},
                          {"Delay For, missing cut, passed Wait Until", {delay, missing, passed}, 2000}};
    const std::string first = MakeCut("Audio/FIRST.wav", 3000, 1000);
    const std::string second = MakeCut("Audio/SECOND.wav", 2000, 5000);
    std::vector<RecordBuffer> lines;
    for (const CASE& c : cases)
    {
        lines.push_back(PlayWaveLine(first));
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        lines.push_back(PlayWaveLine(second));
    }
    lines.push_back(TaggedLine(kStopLineType, [](RecordBuffer&, int&) {}));
    WriteDeckPlaylist(0, lines);
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 40000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 2 * std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(cases[n].between);
        EXPECT_TRUE(PlayedWholeCut(played[2 * n], 1000, 3000));
        EXPECT_TRUE(PlayedWholeCut(played[2 * n + 1], 5000, 2000));
        const double dSilence = played[2 * n + 1].dStartMs - (played[2 * n].dStartMs + 3000);
        EXPECT_GE(dSilence, cases[n].nHeldMs);
        EXPECT_LT(dSilence, cases[n].nHeldMs + CMallowbyView::kTimerIntervalMs)
            << "the second cut started " << dSilence << " ms after the first ended";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A 30-second cut on air. The time of day is set 10 s on: the cut plays on, once, and is logged
// once. Then the card stops asking for data for 6 s: the deck logs the stall, plays the cut on
// from where its time has got to and does not log it as a new airing.
TEST_F(DeckPlayoutProgramTest, AClockSetForwardIsNoStallAndAStalledCardPlaysTheSameAiringOn)
{
    PutUserSetting("Confirmation Log", "1", "New");
    PutUserSetting("Log", "1", "Yes");
    PutUserSetting("Log", "Verbose Play Command Logging", "1");
    const std::string cut = MakeCut("Audio/LONG.wav", 30000, 1000);
    WriteDeckPlaylist(0, {PlayWaveLine(cut), TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !Played().empty(); }, 2000));
    Advance(2000);

    MoveTimeOfDay(10);
    Advance(8000);
    deck.TechLog().Close();
    theApp.FinishNowPlaying();
    EXPECT_EQ(Played().size(), 1u) << "the cut was started again";
    EXPECT_EQ(Count(TechLogText(), "Audio card is not asking for data"), 0u);
    EXPECT_EQ(Count(Logs("Confirm/"), "LONG"), 1u);

    NullDevice().StallOutputs(true);
    Advance(6000);
    NullDevice().StallOutputs(false);
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 30000));
    deck.TechLog().Close();
    theApp.FinishNowPlaying();
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_LE(PlayedMs(played[1]), 30000 - PlayedMs(played[0])) << "the cut plays on, not from its start";
    const std::string trace = TechLogText();
    EXPECT_EQ(Count(trace, "Audio card is not asking for data for " + cut), 1u) << trace;
    EXPECT_EQ(Count(trace, "Restarting " + cut + " at "), 1u) << trace;
    const std::string confirmed = Logs("Confirm/");
    EXPECT_EQ(Count(confirmed, "LONG"), 1u) << confirmed;
    EXPECT_EQ(Count(confirmed, "RESUMED"), 0u) << confirmed;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The end of one day's log and of the next: FIRST, then a Load and Start of DAY2.ply (SECOND,
// then a Load and Start of DAY3.ply), whose THIRD ends the run; each a whole playlist of 2,400
// lines, no cut overlapping the next. Each new first cut follows the last cut's last frame
// within the deck's tick, as a cut within one playlist does.
TEST_F(DeckPlayoutProgramTest, ALoadAndStartAfterACutWithoutOverlapStartsTheNewFirstCutWithinTheTick)
{
    MakeCut("Audio/FIRST.wav", 3000, 1000);
    MakeCut("Audio/SECOND.wav", 3000, 5000);
    MakeCut("Audio/THIRD.wav", 2000, 9000);
    const auto LoadLine = [](const char* name) {
        return TaggedLine(kLoadLineType, [name](RecordBuffer& body, int& position) {
            PutTaggedString(body, position, 0, name);
        });
    };
    const auto DayPlaylist = [&](const char* first, RecordBuffer second) {
        std::vector<RecordBuffer> lines = {PlayWaveLine(Home(std::string("Audio/") + first)), std::move(second)};
        while (lines.size() < kPlaylistLines)
            lines.push_back(PlayWaveLine(Home("Audio/OTHER" + std::to_string(lines.size()) + ".wav")));
        return lines;
    };
    WritePlaylistFile(Home("USERS/PUBLIC/FILES/DAY2.ply"), DayPlaylist("SECOND.wav", LoadLine("DAY3.ply")));
    WritePlaylistFile(Home("USERS/PUBLIC/FILES/DAY3.ply"),
                      DayPlaylist("THIRD.wav", TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})));
    WriteDeckPlaylist(0, {PlayWaveLine(Home("Audio/FIRST.wav")), LoadLine("DAY2.ply")});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 15000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1 << " of " << deck.Playlist().m_strName;
    ASSERT_EQ(deck.Playlist().m_strName, "DAY3.ply");

    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 3u);
    const struct
    {
        int16_t nMarker;
        int nLengthMs;
    } cuts[] = {{1000, 3000}, {5000, 3000}, {9000, 2000}};
    for (size_t n = 0; n < played.size(); ++n)
        EXPECT_TRUE(PlayedWholeCut(played[n], cuts[n].nMarker, cuts[n].nLengthMs)) << n;
    for (size_t n = 1; n < played.size(); ++n)
    {
        const double dGap = played[n].dStartMs - (played[n - 1].dStartMs + cuts[n - 1].nLengthMs);
        EXPECT_GE(dGap, 0) << "hand-over " << n;
        EXPECT_LE(dGap, CMallowbyView::kTimerIntervalMs) << "hand-over " << n << ": " << dGap << " ms of silence";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Six cuts of 0.6 s, one after the other, a Scheduled Break (which saves the playlist) between
// the third and the fourth; for two seconds from the first cut's start on, the play-state writer
// is held before each write, as a disk busy with another program holds a sync. The deck does not
// wait for it: every cut follows the one before within the deck's tick, and the deck's thread
// syncs none of the deck's files (play state, playlist, as-run log) itself. The as-run entries of
// the cuts that started meanwhile wait for their play state, and come, in order, once it is on
// disk.
TEST_F(DeckPlayoutProgramTest, APlayStateWriteHeldForTwoSecondsHoldsNoCut)
{
    PutUserSetting("Confirmation Log", "1", "New");
    constexpr int kCuts = 6;
    constexpr int kLengthMs = 600;
    WriteCutsWithABreak(kCuts, kLengthMs);

    // The deck's own files synced on the deck's thread once the deck runs. The hooks share their
    // state with the test, so a writer still holding a copy never reaches the test's locals.
    struct DECK_THREAD_SYNCS
    {
        std::thread::id deckThread = std::this_thread::get_id();
        std::vector<std::string> folders;
        std::atomic<bool> bWatching = false;
        std::mutex lock;
        std::vector<std::string> paths;
    };
    const auto pSyncs = std::make_shared<DECK_THREAD_SYNCS>();
    pSyncs->folders = {UserFolder("SYSDAT/"), UserFolder("Confirm/")};
    sync_watch::onSync = [pSyncs](const std::string& path) {
        if (!pSyncs->bWatching || std::this_thread::get_id() != pSyncs->deckThread)
            return;
        for (const std::string& folder : pSyncs->folders)
            if (path.starts_with(folder))
            {
                std::lock_guard hold(pSyncs->lock);
                pSyncs->paths.push_back(path);
            }
    };
    struct HOLD
    {
        std::mutex lock;
        std::condition_variable changed;
        bool bReleased = false;
        int nHeld = 0;
        void Release()
        {
            {
                std::lock_guard hold(lock);
                bReleased = true;
            }
            changed.notify_all();
        }
    };
    const auto pHold = std::make_shared<HOLD>();
    // Whatever way the test ends: the writer let go, then the program ended, then the hooks gone.
    const auto cleanUp = qScopeGuard([this, pHold] {
        pHold->Release();
        CPlayStateWriter::HoldBeforeEachWrite({});
        EndProgram();
        sync_watch::onSync = nullptr;
    });
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    deck.Playlist().WaitForPlayState();

    // Only the play states are held: the as-run entries have a writer of their own, which runs on.
    CPlayStateWriter::HoldBeforeEachWrite([pHold, states = UserFolder("SYSDAT/")](const std::string& path) {
        if (!path.starts_with(states))
            return;
        std::unique_lock hold(pHold->lock);
        ++pHold->nHeld;
        pHold->changed.notify_all();
        pHold->changed.wait(hold, [&pHold] { return pHold->bReleased; });
    });
    pSyncs->bWatching = true;
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    Advance(2000);
    const std::string whileHeld = Logs("Confirm/");
    {
        std::lock_guard hold(pHold->lock);
        EXPECT_GT(pHold->nHeld, 0) << "the writer was held";
    }
    pHold->Release();
    CPlayStateWriter::HoldBeforeEachWrite({});
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    deck.Playlist().WaitForPlayState();
    theApp.FinishNowPlaying();
    Advance(2 * CMallowbyView::kTimerIntervalMs);

    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), static_cast<size_t>(kCuts));
    for (int n = 0; n < kCuts; ++n)
        EXPECT_TRUE(PlayedWholeCut(played[n], static_cast<int16_t>(1000 * (n + 1)), kLengthMs)) << n;
    for (int n = 1; n < kCuts; ++n)
    {
        const double dGap = played[n].dStartMs - (played[n - 1].dStartMs + kLengthMs);
        EXPECT_GE(dGap, 0) << "cut " << n;
        EXPECT_LE(dGap, CMallowbyView::kTimerIntervalMs) << "cut " << n << " started " << dGap << " ms late";
    }
    EXPECT_EQ(whileHeld.find("CUT"), std::string::npos) << "an entry went out before its play state: " << whileHeld;
    {
        std::lock_guard hold(pSyncs->lock);
        EXPECT_TRUE(pSyncs->paths.empty()) << "the deck's thread synced " << pSyncs->paths.front();
    }
    const std::string asRun = Logs("Confirm/");
    size_t nAt = 0;
    for (int n = 0; n < kCuts; ++n)
    {
        const size_t nFound = asRun.find("CUT" + std::to_string(n), nAt);
        EXPECT_NE(nFound, std::string::npos) << "CUT" << n << " logged in order";
        nAt = nFound == std::string::npos ? nAt : nFound;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Six cuts of 0.6 s with a Scheduled Break (which saves the playlist) after the third, on a disk
// that cannot take the deck's playlist file. The box that says so waits for the user for 1.5 s
// while the deck plays on: every cut still follows the one before within the deck's tick.
TEST_F(DeckPlayoutProgramTest, AFailedPlaylistSaveBoxHoldsNoCutWhileItIsOpen)
{
    constexpr int kCuts = 6;
    constexpr int kLengthMs = 600;
    WriteCutsWithABreak(kCuts, kLengthMs);
    const auto pFailing = std::make_shared<std::atomic<bool>>(false);
    sync_watch::failSync = [pFailing](const std::string& path) {
        return *pFailing && path.find("$PLAY30.DAT") != std::string::npos;
    };
    const auto cleanUp = qScopeGuard([this] {
        EndProgram();
        sync_watch::failSync = nullptr;
    });
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    deck.Playlist().WaitForPlayState();

    // The box is open while the program's time moves on under it, as a modal box's own loop does.
    int nBoxes = 0;
    theApp.m_uiHooks.MessageBoxCaptioned = [this, &nBoxes](const std::string& message, const std::string& caption) {
        messages.push_back(caption + ": " + message);
        if (nBoxes++ == 0)
            Advance(1500);
    };
    *pFailing = true;
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    deck.Playlist().WaitForPlayState();
    Advance(2 * CMallowbyView::kTimerIntervalMs);

    ASSERT_GT(nBoxes, 0) << "the failed save was never shown";
    EXPECT_NE(messages.front().find("Unable to Save to"), std::string::npos) << messages.front();
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), static_cast<size_t>(kCuts));
    for (int n = 1; n < kCuts; ++n)
    {
        const double dGap = played[n].dStartMs - (played[n - 1].dStartMs + kLengthMs);
        EXPECT_GE(dGap, 0) << "cut " << n;
        EXPECT_LE(dGap, CMallowbyView::kTimerIntervalMs) << "cut " << n << " started " << dGap << " ms late";
    }
}

// Two decks write one shared as-run log, on a disk that cannot take their play-state files (a
// folder stands where each file goes): deck 2's for the whole run, deck 1's until its second
// cut has played. Deck 1 plays ACUT0..ACUT3 and deck 2, started 300 ms later, BCUT0..BCUT3, 0.6 s
// each. No entry waits for a play state that is not on disk past one more try of it: after a
// normal close the log holds every cut once, in the order they went on air.
TEST_F(DeckPlayoutProgramTest, AsRunEntriesOfTwoDecksKeepAiringOrderWhileTheirPlayStatesCannotBeWritten)
{
    constexpr int kCuts = 4;
    constexpr int kLengthMs = 600;
    PutUserSetting("Automation", "MaxAutomates", "2");
    PutUserSetting("Confirmation Log", "AllDecks", "New");
    std::map<int16_t, std::string> names;
    for (int nDeck : {0, 1})
    {
        std::vector<RecordBuffer> lines;
        for (int n = 0; n < kCuts; ++n)
        {
            const std::string name = std::string(1, static_cast<char>('A' + nDeck)) + "CUT" + std::to_string(n);
            const auto nMarker = static_cast<int16_t>(1000 * (n + 1) + 500 * nDeck);
            names[nMarker] = name;
            lines.push_back(PlayWaveLine(MakeCut("Audio/" + name + ".wav", kLengthMs, nMarker)));
        }
        lines.push_back(TaggedLine(kStopLineType, [](RecordBuffer&, int&) {}));
        WriteDeckPlaylist(nDeck, lines);
        std::filesystem::create_directories(UserFolder("SYSDAT/WinPlayState" + std::to_string(nDeck) + ".DAT"));
    }
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pFirst = OpenedDeck();
    ASSERT_NE(pFirst, nullptr);
    CMallowbyDeckView* pSecond = GetDeckView(theApp, 1);
    ASSERT_NE(pSecond, nullptr);

    ASSERT_TRUE(Press(&pFirst->Window(), QKeySequence(Qt::Key_F3)));
    Advance(300);
    ASSERT_TRUE(Press(&pSecond->Window(), QKeySequence(Qt::Key_F3)));
    Advance(1000);
    std::filesystem::remove(UserFolder("SYSDAT/WinPlayState0.DAT"));
    ASSERT_TRUE(AdvanceUntil([&] { return !pFirst->Deck().IsRunning() && !pSecond->Deck().IsRunning(); }, 10000));
    std::vector<NULL_OUTPUT_RECORD> played = Played();
    EndProgram();

    ASSERT_EQ(played.size(), names.size());
    std::sort(played.begin(), played.end(),
              [](const NULL_OUTPUT_RECORD& a, const NULL_OUTPUT_RECORD& b) { return a.dStartMs < b.dStartMs; });
    std::vector<std::string> aired;
    for (const NULL_OUTPUT_RECORD& output : played)
        for (const auto& [nMarker, name] : names)
            if (PlayedWholeCut(output, nMarker, kLengthMs))
                aired.push_back(name);
    ASSERT_EQ(aired.size(), names.size()) << "every cut played whole";
    const std::vector<std::string> logs = FilesIn(UserFolder("Confirm/"), ".LOG");
    ASSERT_EQ(logs.size(), 1u) << "one log for all decks";
    std::vector<std::string> logged;
    std::istringstream lines(Read(logs.front()));
    for (std::string line; std::getline(lines, line);)
        for (const auto& [nMarker, name] : names)
            if (line.find(name) != std::string::npos)
                logged.push_back(name);
    EXPECT_EQ(logged, aired);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// While another workstation holds the confirmation log and an entry of deck 1 waits for it, the
// deck moves on to CUT1: the play state saying CUT1 started reaches the disk, as a restart would
// read it, and CUT1's entry follows once the log is free, not given up.
TEST_F(DeckPlayoutProgramTest, APlayStateReachesTheDiskWhileAnotherWorkstationHoldsTheAsRunLog)
{
    PutUserSetting("Confirmation Log", "1", "New");
    std::shared_ptr<void> holder;
    CMallowbyDeckView* pView = PlayWhileAnotherHoldsTheLog(holder);
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();

    deck.Playlist().WaitForPlayState();
    const std::string state = Read(UserFolder("SYSDAT/WinPlayState0.DAT"));
    const std::string first = state.substr(0, state.find('\n'));
    EXPECT_NE(first.find(",1,2,"), std::string::npos) << "running on line 2: " << state;
    EXPECT_EQ(state.find_first_not_of("\r\n", first.size()), std::string::npos) << "CUT1 started: " << state;
    EXPECT_EQ(Logs("Confirm/").find("CUT1"), std::string::npos) << "appended through another's lock";

    const std::string asRun = AsRunOnceTheLogIsFree(holder, deck);
    EXPECT_LT(asRun.find("CUT1"), asRun.find("CUT2")) << asRun;
}

// Two decks; while another workstation holds the shared confirmation log and an entry of deck 1
// waits for it, deck 2 is closed from its File menu and opened again by Ctrl+2 in deck 1: neither
// waits for the log, and every entry of deck 1 is appended once the log is free.
TEST_F(DeckPlayoutProgramTest, ADeckClosedAndOpenedWhileAnotherWorkstationHoldsTheAsRunLogWaitsNotForIt)
{
    PutUserSetting("Automation", "MaxAutomates", "2");
    PutUserSetting("Confirmation Log", "AllDecks", "New");
    WriteDeckPlaylist(1, {TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})});
    std::shared_ptr<void> holder;
    CMallowbyDeckView* pView = PlayWhileAnotherHoldsTheLog(holder);
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();

    CMallowbyDeckView* pSecond = GetDeckView(theApp, 1);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_TRUE(ClickMenuItem(pSecond->Window().MenuBar(), "&File", "&Close"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(GetDeckView(theApp, 1), nullptr) << "deck 2 closed";
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::CTRL | Qt::Key_2)));
    ASSERT_NE(GetDeckView(theApp, 1), nullptr) << "deck 2 open again";
    EXPECT_EQ(Logs("Confirm/").find("CUT1"), std::string::npos) << "appended through another's lock";

    const std::string asRun = AsRunOnceTheLogIsFree(holder, deck);
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 3u);
    for (size_t n = 1; n < played.size(); ++n)
        EXPECT_LE(played[n].dStartMs - (played[n - 1].dStartMs + 600), CMallowbyView::kTimerIntervalMs) << n;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Deck 2 is opened again on services without the program's play-state writer, so it writes its
// play states on one of its own, while deck 1's stay on the program's. Its as-run entries wait
// for the writer that numbered their state, not for the program's, whose numbers are not theirs:
// it plays DCUT0..DCUT3 and every entry is appended once, in order.
TEST_F(DeckPlayoutProgramTest, AnAsRunEntryWaitsForTheWriterThatNumberedItsPlayState)
{
    constexpr int kCuts = 4;
    constexpr int kLengthMs = 300;
    PutUserSetting("Automation", "MaxAutomates", "2");
    PutUserSetting("Confirmation Log", "AllDecks", "New");
    WriteDeckPlaylist(0, {TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})});
    std::vector<RecordBuffer> lines;
    for (int n = 0; n < kCuts; ++n)
        lines.push_back(PlayWaveLine(MakeCut("Audio/DCUT" + std::to_string(n) + ".wav", kLengthMs,
                                             static_cast<int16_t>(1000 * (n + 1)))));
    lines.push_back(TaggedLine(kStopLineType, [](RecordBuffer&, int&) {}));
    WriteDeckPlaylist(1, lines);
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pFirst = OpenedDeck();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(GetDeckView(theApp, 1), nullptr);
    ASSERT_TRUE(ClickMenuItem(GetDeckView(theApp, 1)->Window().MenuBar(), "&File", "&Close"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(GetDeckView(theApp, 1), nullptr) << "deck 2 closed";
    AUTOMATION_SERVICES& services = theApp.m_pAutomationHooks->m_services;
    services.pStateWriter = nullptr;
    const bool bOpened = Press(&pFirst->Window(), QKeySequence(Qt::CTRL | Qt::Key_2));
    services.pStateWriter = &theApp.m_playStateWriter;
    ASSERT_TRUE(bOpened);
    CMallowbyDeckView* pSecond = GetDeckView(theApp, 1);
    ASSERT_NE(pSecond, nullptr) << "deck 2 open again";

    ASSERT_TRUE(Press(&pSecond->Window(), QKeySequence(Qt::Key_F3)));
    // The clock steps with deck 2's writer caught up: a writer left behind folds the states it
    // has not written into one, under one number, and the count below would say nothing.
    ASSERT_TRUE(AdvanceUntil([&] {
        pSecond->Deck().Playlist().WaitForPlayState();
        return !pSecond->Deck().IsRunning();
    }, 5000));
    uint64_t nDeckStates = 0;
    pSecond->Deck().Playlist().AfterPlayState(
        [&](const std::shared_ptr<CPlayStateWriter>&, uint64_t nState) { nDeckStates = nState; });
    // Else the program's writer would have let the entries out, waited for or not.
    ASSERT_GT(nDeckStates, theApp.m_playStateWriter.Queued());
    theApp.FinishNowPlaying();

    const std::string asRun = Logs("Confirm/");
    size_t nAt = 0;
    for (int n = 0; n < kCuts; ++n)
    {
        const std::string name = "DCUT" + std::to_string(n);
        EXPECT_EQ(Count(asRun, name), 1u) << name << " in\n" << asRun;
        EXPECT_GE(asRun.find(name), nAt) << name << " in order";
        nAt = std::min(asRun.find(name), asRun.size());
    }
    EXPECT_EQ(Played().size(), static_cast<size_t>(kCuts));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A deck of the running program starts a compressed cut with the program's fill workers, which
// write the rest of its first fill: it plays the cut whole, without a gap.
TEST_F(DeckPlayoutProgramTest, ACompressedCutPlaysWholeOnADeckWithTheProgramsFillWorkers)
{
    constexpr int kMp3Rate = 44100;
    constexpr int kSeconds = 3;
    std::filesystem::create_directories(Home("Audio"));
    const std::string mp3 = Home("Audio/TUNE.mp3");
    CProcessHandle ffmpeg = RunProgram("ffmpeg -nostdin -hide_banner -loglevel quiet -y -f lavfi -i "
                                       "\"aevalsrc=sin(2*PI*(200+300*t)*t)|sin(2*PI*(500+200*t)*t):s=" +
                                           std::to_string(kMp3Rate) + ":d=" + std::to_string(kSeconds) +
                                           "\" -c:a libmp3lame \"" + mp3 + "\"",
                                       false);
    ASSERT_TRUE(ffmpeg && ffmpeg.Wait() == 0);
    WriteDeckPlaylist(0, {PlayWaveLine(mp3), TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    ASSERT_NE(theApp.m_pAutomationHooks, nullptr);
    EXPECT_NE(theApp.m_pAutomationHooks->m_services.playEngine.channel.pFillWorkers, nullptr);
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !pView->Deck().IsRunning(); }, 10000));
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].format.nSamplesPerSec, kMp3Rate);
    EXPECT_GE(played[0].played.size(), static_cast<size_t>(kMp3Rate) * 4 * kSeconds);
    EXPECT_EQ(played[0].nGapFrames, 0);
}

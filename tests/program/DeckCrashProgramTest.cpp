// The running program killed while its automation deck has a cut on air, then started again on
// the same station home: only that cut plays again, from its start, and the confirmation log
// marks it as resumed; the cuts that finished before the kill neither play nor log again, and
// the deck's trace of the killed run has its last start and finish. Killed at any step of a Load
// and Start's hand-over, the program started again runs the new playlist from its first line.
#include "ProgramFixture.h"
#include "SyncWatch.h"
#include "support/CrashChild.h"

#include "automation/playlist/CPlayStateWriter.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "shell/frame/CMainFrame.h"
#include "program/TerminationHandler.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <csignal>
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <regex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

// Named: the program's tests are compiled in batches, where file-local names would meet.
namespace deck_crash_program
{

constexpr const char* kCrashHomeVariable = "DECK_CRASH_PROGRAM_HOME";
constexpr const char* kCrashOnAir = "on air: DELTA";
constexpr int kCrashStopType = 11;
constexpr int kCrashLoadType = 16;
constexpr const char* kCrashHandingOver = "handing over";
// Where the hand-over child stops: the new lines shown, the play state rewritten for the
// hand-over, or the new default playlist file renamed into place.
constexpr const char* kCrashStopVariable = "DECK_CRASH_PROGRAM_STOP";
constexpr const char* kStopShown = "shown";
constexpr const char* kStopMarked = "marked";
constexpr const char* kStopRenamed = "renamed";
// The play state rewritten for the hand-over after the new default file's first write failed.
constexpr const char* kStopUnprepared = "marked after a failed write";
// The rename of the new default file refused (a folder in its place, as a shared folder can
// refuse it): killed once the hand-over has dealt with the refusal, or once the new first cut is
// on air, its state on disk. The killed run's disk is then as it was but for the refused rename.
constexpr const char* kStopRefused = "refused";
constexpr const char* kStopRefusedOnAir = "on air after a refused rename";
// No write of the new default file reaches the disk (a full disk): killed with the new first cut
// on air, every state queued on disk.
constexpr const char* kStopUnwritable = "on air with the new default file unwritable";
// The same, the deck then stopped with F4.
constexpr const char* kStopUnwritableStopped = "stopped with the new default file unwritable";
// The same, the deck single-stepped onto the Load line and the Load line stepped: the load starts
// the deck.
constexpr const char* kStopUnwritableStepped = "on air after a step of the load line, the new default file unwritable";
// The deck single-stepped onto the Load line and the Load line stepped, killed once the play
// state names the new lines' file; that file then cannot be read (its bytes spoilt).
constexpr const char* kStopMarkedStepped = "marked after a step of the load line, the new lines' file unreadable";
constexpr const char* kHandOverMark = "\nhanding over ";

// Called with the target after each rename this program makes, and with the file and what it
// holds before each sync; set only in a crash child.
std::function<void(const std::string& to)> afterRename;
std::function<void(const std::string& to)> renameRefused;
std::function<void(const std::string& path, const std::string& text)> beforeSync;

// Where the change-of-cut child stops: CHARLIE's started state being synced (not yet on disk),
// renamed into place (on disk), or its as-run entry written.
constexpr const char* kStopSyncing = "syncing";
constexpr const char* kStopOnDisk = "on disk";
constexpr const char* kStopEntered = "entered";
constexpr const char* kCrashChangingCut = "changing cut";

struct CRASH_CUT
{
    const char* name;
    int nLengthMs;
    int nOutroMs;
    int16_t nMarker;
};
// Each cut but the last overlaps the next by its outro.
const CRASH_CUT kCrashCuts[] = {{"ALPHA", 3000, 1000, 1000}, {"BRAVO", 3000, 1000, 5000}, {"CHARLIE", 4000, 1000, 9000},
                     {"DELTA", 2000, 0, 13000}};

// The comma-separated fields of a play-state line.
std::vector<std::string> FieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    for (size_t from = 0; from <= line.size();)
    {
        const size_t end = std::min(line.find(',', from), line.size());
        fields.push_back(line.substr(from, end - from));
        from = end + 1;
    }
    return fields;
}

// The same station for the killed run and the one after it.
class DeckCrashFixture : public ProgramFixture
{
protected:
    using ProgramFixture::ProgramFixture;

    void PutStation()
    {
        PutUserSetting("Confirmation Log", "1", "New");
        PutUserSetting("Log", "1", "Yes");
    }

    void PutPlaylist()
    {
        std::vector<RecordBuffer> lines;
        for (const CRASH_CUT& cut : kCrashCuts)
            lines.push_back(PlayWaveLine(
                MakeCut(std::string("Audio/") + cut.name + ".wav", cut.nLengthMs, cut.nMarker, cut.nOutroMs)));
        lines.push_back(TaggedLine(kCrashStopType, [](RecordBuffer&, int&) {}));
        WriteDeckPlaylist(0, lines);
    }

    // The lines of the files.
    static std::vector<std::string> LinesOf(const std::vector<std::string>& files)
    {
        std::vector<std::string> lines;
        for (const std::string& file : files)
        {
            const std::string text = Read(file);
            for (size_t from = 0; from < text.size();)
            {
                const size_t end = std::min(text.find('\n', from), text.size());
                lines.push_back(text.substr(from, end - from));
                from = end + 1;
            }
        }
        return lines;
    }
    std::vector<std::string> ConfirmationLines() const { return LinesOf(FilesIn(UserFolder("Confirm/"), ".LOG")); }

    static size_t CountHolding(const std::vector<std::string>& lines, const std::string& text)
    {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    // ON AIR, then a Load and Start of NEW.ply, whose first cut is NEXT.
    void PutLoadPlaylists()
    {
        WritePlaylistFile(Home("USERS/PUBLIC/FILES/NEW.ply"),
                          {PlayWaveLine(MakeCut("Audio/NEXT.wav", 2000, 9000)),
                           TaggedLine(kCrashStopType, [](RecordBuffer&, int&) {})});
        WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/ONAIR.wav", 3000, 1000, 1000)),
                              TaggedLine(kCrashLoadType, [](RecordBuffer& body, int& position) {
                                  PutTaggedString(body, position, 0, "NEW.ply");
                              })});
    }

    // Starts the program on the station and plays its playlist until the last cut has been on air
    // for half a second.
    void PlayUntilTheLastCutIsOnAir()
    {
        PutStation();
        PutPlaylist();
        ASSERT_TRUE(Start());
        CMallowbyDeckView* pView = OpenedDeck();
        ASSERT_NE(pView, nullptr);
        ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
        const size_t nLast = std::size(kCrashCuts) - 1;
        ASSERT_TRUE(AdvanceUntil(
            [&] {
                LetTheWritersCatchUp(pView->Deck());
                const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
                return outputs.size() == nLast + 1 && outputs[nLast].played.size() >= kRate / 2 * 2 &&
                       CountHolding(ConfirmationLines(), kCrashCuts[nLast].name) == 1;
            },
            20000));
    }

    // Waits until the play states and as-run entries the deck queued are on disk: the writers run
    // in real time, the test's clock faster. A killed run that did this at each step left on disk
    // what minutes of air between its cuts would have.
    void LetTheWritersCatchUp(CMallowbyView& deck)
    {
        deck.Playlist().WaitForPlayState();
        theApp.FinishNowPlaying();
    }

    // Waits until what the deck queued for the disk (play state, as-run entries, logs) is there.
    void WaitForTheWriters(CMallowbyView& deck)
    {
        LetTheWritersCatchUp(deck);
        Advance(2 * CMallowbyView::kTimerIntervalMs);
    }

    // The lines of the deck's tech log and of its activity log.
    std::vector<std::string> TechLogLines() const { return LinesOf(TechLogFiles()); }
    std::vector<std::string> ActivityLines() const
    {
        std::vector<std::string> files = FilesIn(UserFolder("Logs/"), ".Log");
        std::erase_if(files, [](const std::string& path) { return path.find("Activity-") == std::string::npos; });
        return LinesOf(files);
    }

    // The fields of the deck's play-state file.
    std::vector<std::string> PlayStateFields() const { return FieldsOf(Read(UserFolder("SYSDAT/WinPlayState0.DAT"))); }
};

class DeckCrashProgramChild : public DeckCrashFixture
{
protected:
    DeckCrashProgramChild() : DeckCrashFixture(std::getenv(kCrashHomeVariable) ? std::getenv(kCrashHomeVariable) : "") {}
};

class DeckCrashProgramTest : public DeckCrashFixture
{
};

class DeckCrashHandOverTest : public DeckCrashProgramTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace deck_crash_program

using namespace deck_crash_program;

// Every rename of this test program comes through here, so that a crash child can stop right
// after the program has renamed a file into place (the moments of a hand-over that a kill can
// split).
extern "C" int rename(const char* from, const char* to) noexcept
{
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (result == 0 && afterRename)
        afterRename(to);
    if (result != 0 && renameRefused)
        renameRefused(to);
    return result;
}

// And every sync, so that a crash child can stop while a file is written but not yet on disk.
std::function<void(const std::string& path)> sync_watch::onSync;
std::function<bool(const std::string& path)> sync_watch::failSync;

extern "C" int fsync(int fd)
{
    if (beforeSync || sync_watch::onSync || sync_watch::failSync)
    {
        char path[4096];
        const ssize_t nPath = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1);
        const std::string file = nPath > 0 ? std::string(path, static_cast<size_t>(nPath)) : std::string();
        if (sync_watch::onSync)
            sync_watch::onSync(file);
        if (sync_watch::failSync && sync_watch::failSync(file))
        {
            errno = EIO;
            return -1;
        }
        std::string text(4096, '\0');
        const ssize_t nText = ::pread(fd, text.data(), text.size(), 0);
        if (beforeSync && nPath > 0 && nText >= 0)
            beforeSync(file, text.substr(0, static_cast<size_t>(nText)));
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace deck_crash_program
{

// A play state that has the deck at CHARLIE (line 3) started, or further on.
bool CharlieStartedOrLater(const std::string& state)
{
    const std::vector<std::string> fields = FieldsOf(state.substr(0, state.find('\n')));
    const int nLine = fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;
    return nLine > 3 || (nLine == 3 && state.find("\nnot started") == std::string::npos);
}

// A play state that has the deck on the new playlist's first line, started (after a hand-over's
// mark, if any).
bool NewFirstLineOnAir(const std::string& state)
{
    const size_t at = state.find(kHandOverMark);
    const std::string deck = at == std::string::npos ? state : state.substr(state.find('\n', at + 1) + 1);
    return deck.starts_with("NEW.ply,1,1,") && deck.find("\nnot started") == std::string::npos;
}

} // namespace deck_crash_program

// Started by the test below: plays the playlist until the last cut has been on air for half a
// second, says so and waits to be killed.
TEST_F(DeckCrashProgramChild, Run)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the child of the crash test";
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheLastCutIsOnAir());
    CrashChild::Report(kCrashOnAir);
    for (;;)
        ::pause();
}

// Started by the termination test below: the same, then it ends as the program does on a
// termination signal, with the program's time standing still until the signal comes.
TEST_F(DeckCrashProgramChild, Terminated)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the child of the crash test";
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheLastCutIsOnAir());
    const auto termination = CloseOnTerminationSignals();
    CrashChild::Report(kCrashOnAir);
    while (!Frame().IsClosed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Started by the load test below: plays ON AIR into the Load and Start and stops at the step of
// the hand-over it is told, says so and waits to be killed there.
TEST_F(DeckCrashProgramChild, HandOver)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the child of the crash test";
    const std::string stop = std::getenv(kCrashStopVariable) ? std::getenv(kCrashStopVariable) : "";
    PutStation();
    PutLoadPlaylists();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    const auto StopHere = [] {
        CrashChild::Report(kCrashHandingOver);
        for (;;)
            ::pause();
    };
    if (stop == kStopShown)
        QObject::connect(pView->Window().Table()->model(), &QAbstractItemModel::dataChanged, [&deck, StopHere] {
            if (deck.Playlist().m_strName != "NEW.ply" || deck.IsRunning())
                return;
            // The states written before the hand-over began are on disk; nothing of it is.
            deck.Playlist().WaitForPlayState();
            StopHere();
        });
    const bool bUnwritable =
        stop == kStopUnwritable || stop == kStopUnwritableStopped || stop == kStopUnwritableStepped;
    if (stop == kStopUnprepared || bUnwritable)
        sync_watch::failSync = [pFailed = std::make_shared<std::atomic<bool>>(false),
                                bEvery = bUnwritable](const std::string& path) {
            // The new default file written beside the old one while ON AIR plays, or rewritten
            // through a file beside it.
            static const std::regex prepared(R"(.*/\$PLAY30\.DAT\.[0-9]+-[0-9]+(\.[^/]*)?)");
            return std::regex_match(path, prepared) && (bEvery || !pFailed->exchange(true));
        };
    const bool bRefused = stop == kStopRefused || stop == kStopRefusedOnAir;
    // Set before the keys are pressed: a step of the Load line loads at once, and the writer may
    // put the hand-over through before the key press returns.
    afterRename = [this, &deck, &stop, bRefused, StopHere, bInTheWay = false](const std::string& to) mutable {
        const bool bMarked = to.ends_with("/WinPlayState0.DAT") && Read(to).find(kHandOverMark) != std::string::npos;
        if ((stop == kStopMarked || stop == kStopUnprepared || stop == kStopMarkedStepped) && bMarked)
            StopHere();
        if (stop == kStopRenamed && to.ends_with("/$PLAY30.DAT") && deck.Playlist().m_strName == "NEW.ply")
            StopHere();
        if (bRefused && bMarked && !std::exchange(bInTheWay, true))
        {
            std::filesystem::rename(UserFolder("SYSDAT/$PLAY30.DAT"), Home("old default"));
            std::filesystem::create_directory(UserFolder("SYSDAT/$PLAY30.DAT"));
        }
    };
    const bool bStepped = stop == kStopUnwritableStepped || stop == kStopMarkedStepped;
    ASSERT_TRUE(Press(&pView->Window(), bStepped ? QKeySequence(Qt::CTRL | Qt::Key_P) : QKeySequence(Qt::Key_F3)));
    if (bStepped)
    {
        ASSERT_TRUE(AdvanceUntil([&deck] { return !deck.IsRunning() && deck.Playlist().m_nCurrentCommand == 1; }, 20000));
        ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::CTRL | Qt::Key_P)));
    }
    // Stopped once the hand-over's job has ended, before the next play state is written.
    const auto pRefused = std::make_shared<std::atomic<bool>>(false);
    renameRefused = [pRefused](const std::string& to) {
        if (to.ends_with("/$PLAY30.DAT"))
            pRefused->store(true);
    };
    if (stop == kStopRefused)
        CPlayStateWriter::HoldBeforeEachWrite([pRefused, StopHere](const std::string& path) {
            if (pRefused->load() && path.ends_with("/WinPlayState0.DAT"))
                StopHere();
        });
    // The writer runs in real time and a newer state replaces one not yet written: once on the new
    // playlist, the clock steps only with every state queued on disk, so the started one is seen.
    if (stop == kStopRefusedOnAir && AdvanceUntil([&deck, this] {
            if (deck.Playlist().m_strName != "NEW.ply")
                return false;
            deck.Playlist().WaitForPlayState();
            return NewFirstLineOnAir(Read(UserFolder("SYSDAT/WinPlayState0.DAT")));
        }, 20000))
        StopHere();
    if (bUnwritable && AdvanceUntil([&deck] { return NewFirstLineOnAir(deck.Playlist().PlayStateLine()); }, 20000))
    {
        if (stop == kStopUnwritableStopped)
        {
            ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F4)));
        }
        LetTheWritersCatchUp(deck);
        StopHere();
    }
    // The hooks above stop the run on the writer's thread: the clock steps only with the writer
    // caught up, however far behind a loaded machine leaves it.
    AdvanceUntil([&] {
        LetTheWritersCatchUp(deck);
        return false;
    }, 20000);
    afterRename = nullptr;
    renameRefused = nullptr;
    CPlayStateWriter::HoldBeforeEachWrite({});
    FAIL() << "the deck never got to " << stop << "; it is on line " << deck.Playlist().m_nCurrentCommand + 1;
}

// A kill at any step of a Load and Start's hand-over: once the new lines are shown but nothing is
// written, once the play state says a hand-over is under way (also after the first write of the
// new default playlist file failed), once the new default playlist file has been renamed into
// place but the play state not yet rewritten, after that rename was refused (at once, or with
// the new first cut on air), and with the new first cut on air when that file could not be
// written at all (no state names it then), also when the load line was single-stepped (also
// once the play state names that file, which cannot be read when the deck starts again). The
// first line of the play state still names the load line, running; the deck started again loads
// again or finds the new playlist in place or beside it, and runs it from its first line, as a first airing unless that cut was on air: the old
// playlist's cut never airs again; a file the play state named as coming into place is gone.
TEST_P(DeckCrashHandOverTest, AKillDuringALoadAndStartHandOverRunsTheNewPlaylistFromItsFirstLine)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    {
        CrashChild child("DeckCrashProgramChild.HandOver",
                         {{kCrashHomeVariable, Home()}, {kCrashStopVariable, GetParam()}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        ASSERT_TRUE(child.ReadLine(line)) << "the child ended before the hand-over";
        ASSERT_EQ(line, kCrashHandingOver);
        child.Kill();
    }
    const bool bOnAir = std::string(GetParam()) == kStopRefusedOnAir;
    if (std::filesystem::is_directory(UserFolder("SYSDAT/$PLAY30.DAT")))
    {
        std::filesystem::remove(UserFolder("SYSDAT/$PLAY30.DAT"));
        std::filesystem::rename(Home("old default"), UserFolder("SYSDAT/$PLAY30.DAT"));
    }
    const std::string state = Read(UserFolder("SYSDAT/WinPlayState0.DAT"));
    const std::vector<std::string> fields = PlayStateFields();
    ASSERT_GE(fields.size(), 3u) << state;
    EXPECT_EQ(fields[1], "1") << "running";
    EXPECT_EQ(fields[2], "2") << "on the load line";
    // The file the play state names as being renamed into place, if any.
    std::string handedOver;
    if (const size_t at = state.find(kHandOverMark); at != std::string::npos)
    {
        const size_t from = at + std::string(kHandOverMark).size();
        handedOver = state.substr(from, state.find('\n', from) - from);
    }
    const bool bUnwritable =
        std::string(GetParam()) == kStopUnwritable || std::string(GetParam()) == kStopUnwritableStepped;
    EXPECT_EQ(handedOver.empty(), std::string(GetParam()) == kStopShown || bUnwritable) << state;
    if (std::string(GetParam()) == kStopMarkedStepped)
    {
        ASSERT_TRUE(std::filesystem::exists(UserFolder("SYSDAT/") + handedOver)) << state;
        std::ofstream(UserFolder("SYSDAT/") + handedOver, std::ios::binary | std::ios::trunc) << "1niW\x05";
    }

    PutStation();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(AdvanceUntil([&] { return deck.Playlist().m_strName == "NEW.ply" && !deck.IsRunning(); }, 10000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1 << " of " << deck.Playlist().m_strName;
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u) << "only the new playlist's first cut plays";
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 9000, 2000));
    WaitForTheWriters(deck);
    const std::vector<std::string> confirmed = ConfirmationLines();
    EXPECT_EQ(CountHolding(confirmed, "RESUMED"), bOnAir ? 1u : 0u);
    EXPECT_LE(CountHolding(confirmed, "ONAIR"), 1u) << "the old playlist's cut aired again";
    EXPECT_GE(CountHolding(confirmed, "NEXT"), 1u);
    // With no file of the new lines on disk the state is the Load line's: NEXT, on air at the
    // kill, airs again from there as new.
    EXPECT_LE(CountHolding(confirmed, "NEXT") - CountHolding(confirmed, "RESUMED"), bUnwritable ? 2u : 1u)
        << "NEXT aired twice as new";
    if (!handedOver.empty())
    {
        EXPECT_FALSE(std::filesystem::exists(UserFolder("SYSDAT/") + handedOver)) << handedOver << " left behind";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, DeckCrashHandOverTest,
                         ::testing::Values(kStopShown, kStopMarked, kStopRenamed, kStopUnprepared, kStopRefused,
                                           kStopRefusedOnAir, kStopUnwritable, kStopUnwritableStepped,
                                           kStopMarkedStepped));

// A deck stopped on the new playlist's lines while their default file cannot be written (a full
// disk) comes back stopped after a kill: the state written in place of its own, the Load line's,
// says it does not run, and nothing airs.
TEST_F(DeckCrashProgramTest, ADeckStoppedWhileItsNewDefaultFileCannotBeWrittenComesBackStopped)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    {
        CrashChild child("DeckCrashProgramChild.HandOver",
                         {{kCrashHomeVariable, Home()}, {kCrashStopVariable, kStopUnwritableStopped}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        ASSERT_TRUE(child.ReadLine(line)) << "the child ended before the deck was stopped";
        ASSERT_EQ(line, kCrashHandingOver);
        child.Kill();
    }
    PutStation();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    Advance(1000);
    EXPECT_FALSE(deck.IsRunning()) << "on line " << deck.Playlist().m_nCurrentCommand + 1 << " of "
                                   << deck.Playlist().m_strName;
    Advance(5000);
    EXPECT_TRUE(PlayedOutputs().empty());
}

// Started by the change-of-cut test below: plays the four cuts and stops at the step of
// CHARLIE's start it is told, says so and waits to be killed there.
TEST_F(DeckCrashProgramChild, ChangeOfCut)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the child of the crash test";
    const std::string stop = std::getenv(kCrashStopVariable) ? std::getenv(kCrashStopVariable) : "";
    PutStation();
    PutPlaylist();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    const auto StopHere = [] {
        CrashChild::Report(kCrashChangingCut);
        for (;;)
            ::pause();
    };
    const auto IsState = [](const std::string& path) {
        return path.find("/WinPlayState0.DAT") != std::string::npos;
    };
    beforeSync = [&](const std::string& path, const std::string& text) {
        if (stop == kStopSyncing && IsState(path) && CharlieStartedOrLater(text))
            StopHere();
    };
    afterRename = [&](const std::string& to) {
        if (stop == kStopOnDisk && IsState(to) && CharlieStartedOrLater(Read(to)))
            StopHere();
    };
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    // The cuts before CHARLIE are in the as-run log when the kill comes, as after their minutes on
    // air: the clock steps only with the writers caught up. Killed once CHARLIE's entry is written,
    // only the as-run writer is waited for: the play state may still be on its way then, unless
    // the entry waited for it.
    if (AdvanceUntil([&] {
            if (stop == kStopEntered)
                theApp.FinishNowPlaying();
            else
                LetTheWritersCatchUp(pView->Deck());
            return stop == kStopEntered && CountHolding(ConfirmationLines(), "CHARLIE") > 0;
        }, 20000))
        StopHere();
    beforeSync = nullptr;
    afterRename = nullptr;
    FAIL() << "the deck never got to " << stop;
}

class DeckCrashChangeOfCutTest : public DeckCrashProgramTest, public ::testing::WithParamInterface<const char*>
{
};

// A kill at each step of CHARLIE's start: while its started state is being synced, once that
// state is on disk, and once its as-run entry is written. Started again, the deck plays on from
// what the disk says, and no cut is in the as-run log twice unless the second is marked RESUMED.
TEST_P(DeckCrashChangeOfCutTest, NoCutIsLoggedTwiceWithoutTheResumedMark)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    {
        CrashChild child("DeckCrashProgramChild.ChangeOfCut",
                         {{kCrashHomeVariable, Home()}, {kCrashStopVariable, GetParam()}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        ASSERT_TRUE(child.ReadLine(line)) << "the child ended before CHARLIE started";
        ASSERT_EQ(line, kCrashChangingCut);
        child.Kill();
    }
    PutStation();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 20000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;
    WaitForTheWriters(deck);
    const std::vector<std::string> confirmed = ConfirmationLines();
    for (const CRASH_CUT& cut : kCrashCuts)
    {
        std::vector<std::string> plain;
        for (const std::string& entry : confirmed)
            if (entry.find(cut.name) != std::string::npos && entry.find("RESUMED") == std::string::npos)
                plain.push_back(entry);
        EXPECT_LE(plain.size(), 1u) << cut.name << " logged twice as a first airing";
        EXPECT_GE(CountHolding(confirmed, cut.name), 1u) << cut.name << " never logged";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, DeckCrashChangeOfCutTest, ::testing::Values(kStopSyncing, kStopOnDisk, kStopEntered));

TEST_F(DeckCrashProgramTest, AfterAKillOnlyTheCutOnAirPlaysAgainFromItsStartMarkedResumed)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    {
        CrashChild child("DeckCrashProgramChild.Run", {{kCrashHomeVariable, Home()}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        ASSERT_TRUE(child.ReadLine(line)) << "the child ended before its last cut went on air";
        ASSERT_EQ(line, kCrashOnAir);
        child.Kill();
    }

    // What the killed program left: each cut logged once, and the deck's trace of the last
    // finish and the last start.
    std::vector<std::string> confirmed = ConfirmationLines();
    for (const CRASH_CUT& cut : kCrashCuts)
        EXPECT_EQ(CountHolding(confirmed, cut.name), 1u) << cut.name;
    const std::vector<std::string> trace = LinesOf(TechLogFiles());
    const auto Traced = [&trace](const std::string& start, const std::string& name) {
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
            return line.find(start) != std::string::npos && line.find(name + ".wav") != std::string::npos;
        });
    };
    EXPECT_TRUE(Traced("Finished playing", "CHARLIE"));
    EXPECT_TRUE(Traced("Play Wave", "DELTA"));

    // Started again, the deck goes on where it went down, and both its logs say why it started.
    PutStation();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 20000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;
    WaitForTheWriters(deck);
    EXPECT_EQ(CountHolding(TechLogLines(), std::string(kByResume) + " - Starting the playlist."), 1u);
    EXPECT_EQ(CountHolding(ActivityLines(), std::string("Started: ") + kByResume), 1u);
    EXPECT_EQ(CountHolding(ActivityLines(), "Started: "), 2u) << "the F3 before the kill, and the resume";
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u) << "only the cut on air plays again";
    const CRASH_CUT& last = kCrashCuts[std::size(kCrashCuts) - 1];
    EXPECT_TRUE(PlayedWholeCut(outputs[0], last.nMarker, last.nLengthMs));

    confirmed = ConfirmationLines();
    for (const CRASH_CUT& cut : kCrashCuts)
        EXPECT_EQ(CountHolding(confirmed, cut.name), cut.name == last.name ? 2u : 1u) << cut.name;
    EXPECT_EQ(CountHolding(confirmed, "RESUMED"), 1u);
    ASSERT_FALSE(confirmed.empty());
    const std::string& resumed = confirmed.back();
    EXPECT_NE(resumed.find(last.name), std::string::npos) << resumed;
    EXPECT_NE(resumed.find("RESUMED"), std::string::npos) << resumed;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A termination signal while a cut is on air ends the program as an agreed close does: the
// deck's tech log and its activity log each say once that the program's end stopped it, and the
// program started again resumes the deck, which both logs say once.
TEST_F(DeckCrashProgramTest, ASigtermWithACutOnAirIsLoggedAsTheStopAndTheNextStartAsTheResume)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    {
        CrashChild child("DeckCrashProgramChild.Terminated", {{kCrashHomeVariable, Home()}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        ASSERT_TRUE(child.ReadLine(line)) << "the child ended before its last cut went on air";
        ASSERT_EQ(line, kCrashOnAir);
        ::kill(child.Pid(), SIGTERM);
        // Its report pipe closes when it has ended.
        while (child.ReadLine(line))
        {
        }
    }
    const std::string stop = "The program was ended";
    EXPECT_EQ(CountHolding(TechLogLines(), "Stopping the playlist."), 1u);
    EXPECT_EQ(CountHolding(TechLogLines(), stop + " - Stopping the playlist."), 1u);
    EXPECT_EQ(CountHolding(ActivityLines(), "Stopped: "), 1u);
    EXPECT_EQ(CountHolding(ActivityLines(), "Stopped: " + stop), 1u);

    PutStation();
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(AdvanceUntil([&] { return !pView->Deck().IsRunning(); }, 20000));
    WaitForTheWriters(pView->Deck());
    EXPECT_EQ(CountHolding(TechLogLines(), std::string(kByResume) + " - Starting the playlist."), 1u);
    EXPECT_EQ(CountHolding(ActivityLines(), std::string("Started: ") + kByResume), 1u);
    EXPECT_EQ(CountHolding(ActivityLines(), "Stopped: Stop line"), 1u);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

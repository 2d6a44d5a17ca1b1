/*
 * Tests how a playlist line moves its deck on, formats its time columns and fires its secondary
 * events, and how a deck fades to a stop and takes memory for its channels. The first tests set
 * deck and line fields directly and move a fake clock by hand. The fade tests put a line that
 * really plays into the deck and drive lines, engine and audio device together in 50 ms ticks. The
 * engine services must be set before a test first asks for its playlist.
 */
#include "AutomationTestSupport.h"

#include "audio/PlayTestRig.h"
#include "audio/IAudioObjectOwner.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CFieldlessCommand.h"

#include <malloc.h>

namespace
{

class PlaylistCommandTest : public PlaylistFixture
{
};

TEST_F(PlaylistCommandTest, AdvanceGoesToTheNextLineOrTheMarkedJump)
{
    CPlaylist& playlist = Playlist();
    playlist.m_nCurrentCommand = 10;
    playlist.Start();
    CPlaylistCommand& line = *playlist.GetLine(10);
    // The flag marks m_nNextCommand as a jump target. Advance uses it up: the deck goes to 57, the
    // next line becomes 58 and the flag is cleared, so the following advance is an ordinary one.
    playlist.m_bJump = 1;
    playlist.m_nNextCommand = 57;
    line.Advance();
    EXPECT_EQ(playlist.m_nCurrentCommand, 57);
    EXPECT_EQ(playlist.m_nNextCommand, 58);
    EXPECT_EQ(playlist.m_bJump, 0);
    EXPECT_EQ(line.m_bRan, 1);

    CPlaylistCommand& atEnd = *playlist.GetLine(57);
    // Lines run from 0 to 2399, so 2400 is one past the end: the deck stops and both positions
    // stay where they were.
    atEnd.AdvanceToLine(2400);
    EXPECT_EQ(playlist.m_bRunning, 0);
    EXPECT_EQ(playlist.m_nCurrentCommand, 57);
    EXPECT_EQ(playlist.m_nNextCommand, 58);

    // A line run as another's secondary event, and a line of no playlist, move nothing.
    playlist.Start();
    atEnd.m_bRunningAsEvent = 1;
    atEnd.Advance();
    atEnd.AdvanceToLine(3);
    EXPECT_EQ(playlist.m_nCurrentCommand, 57);
    const std::unique_ptr<CPlaylistCommand> pDetached = CreatePlaylistCommand(62);
    pDetached->Advance();
    EXPECT_EQ(pDetached->Process(0), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 57);
}

TEST_F(PlaylistCommandTest, ColumnTexts)
{
    // 3:02:05 is 10925 seconds, which in minutes only is 182:05. Less than a whole second gives an
    // empty text, while FormatColumnTime shows zero as :00.
    const struct
    {
        int64_t ms;
        bool bMinutesOnly;
        const char* text;
    } lengths[] = {
        {59000, false, "     :59"},   {61000, false, "    1:01"}, {(3 * 3600 + 2 * 60 + 5) * 1000LL, true, "182:05"},
        {(3 * 3600 + 2 * 60 + 5) * 1000LL, false, " 3:02:05"}, {999, false, ""}, {61000, true, "  1:01"},
    };
    for (const auto& c : lengths)
        EXPECT_EQ(FormatColumnLength(c.ms, c.bMinutesOnly), c.text) << c.ms;
    EXPECT_EQ(FormatColumnTime(0), "     :00");
    EXPECT_EQ(FormatColumnTime(9 * 3600000LL + 5 * 60000), " 9:05:00");
}

TEST_F(PlaylistCommandTest, ALineWithoutTimesShowsItsEndTimeOnlyWhenForced)
{
    CPlaylist& playlist = Playlist();
    Put(5, 9); // a Goto
    playlist.m_nCurrentCommand = 4;
    playlist.Start();
    std::string text;
    playlist.GetLine(5)->FormatEndTime(text, 5, false);
    EXPECT_EQ(text, "");
    playlist.GetLine(5)->FormatEndTime(text, 5, true);
    EXPECT_EQ(text, " 9:00:00") << "the running line before it ends now";

    // Cached for the refresh interval, then computed again.
    clock.Advance(4000);
    // At four seconds the cached text still stands. At five it is computed again, and as the line
    // before is still taken to end now, the result moves on to 9:00:05.
    playlist.GetLine(5)->FormatEndTime(text, 5, true);
    EXPECT_EQ(text, " 9:00:00");
    clock.Advance(1000);
    playlist.GetLine(5)->FormatEndTime(text, 5, true);
    EXPECT_EQ(text, " 9:00:05");
    EXPECT_EQ(playlist.GetLine(0)->GetEndTime(0), 1) << "line 0 of a stopped deck: 1, never 0";
}

TEST_F(PlaylistCommandTest, SecondaryEventsFireOnTimeAndWhenTheLineEnds)
{
    std::vector<int> fired;
    services.NewCustomCommand = [&fired](int nEntry, CPlaylist* pPlaylist) {
        fired.push_back(nEntry);
        std::unique_ptr<CPlaylistCommand> pCommand = CreatePlaylistCommand(62);
        pCommand->m_pPlaylist = pPlaylist;
        return pCommand;
    };
    CPlaylist& playlist = Playlist();
    playlist.m_nCurrentCommand = 3;
    playlist.Start();
    CPlaylistCommand& line = *playlist.GetLine(3);
    // Event numbers count from 1 and entries from 0, so event 3 is recorded as entry 2 and event 8
    // as entry 7.
    line.m_nEventCommand[0] = 3;
    line.m_nEventTiming[0] = CPlaylistCommand::kEventAfterStart;
    // For this timing the time is a delay from the line's start: nothing fires at 29 seconds, the
    // event fires at 30.
    line.m_EventTime[0] = CTime(2000, 1, 1, 0, 0, 30);
    line.m_nEventCommand[4] = 8;
    line.m_nEventTiming[4] = CPlaylistCommand::kEventAbsolute;
    // The test's clock never gets near 23:00, so only the call that ends the line can fire this
    // event.
    line.m_EventTime[4] = CTime(2000, 1, 1, 23, 0, 0);
    line.BeginEvents();
    EXPECT_EQ(line.m_bDone, 0);

    clock.Advance(29000);
    line.RunEvents(3, false);
    EXPECT_TRUE(fired.empty());
    clock.Advance(1000);
    line.RunEvents(3, false);
    EXPECT_EQ(fired, (std::vector<int>{2}));
    EXPECT_EQ(line.m_nEventState[0], CPlaylistCommand::kEventDone);
    EXPECT_EQ(playlist.m_nCurrentCommand, 3) << "an event's own advance moves nothing";

    line.RunEvents(3, true);
    EXPECT_EQ(fired, (std::vector<int>{2, 7})) << "the pending event fires as the line ends";
    line.RunEvents(3, true);
    EXPECT_EQ(fired.size(), 2u);

    // Numbers outside 1..100 (a damaged file) name no event.
    line.m_nEventCommand[1] = -1;
    line.m_nEventCommand[2] = 101;
    line.m_nEventTiming[1] = line.m_nEventTiming[2] = CPlaylistCommand::kEventAfterStart;
    // Marked done and begun again, the line rearms its two valid events, so 2 and 7 are recorded a
    // second time while -1 and 101 add nothing.
    line.m_bDone = 1;
    line.BeginEvents();
    line.RunEvents(3, true);
    EXPECT_EQ(fired, (std::vector<int>{2, 7, 2, 7}));
}

// A play line of the test's own: it plays its cut on the deck's engine and ends when the
// engine falls silent.
class TestPlayLine : public CFieldlessCommand
{
public:
    // Called once a step, with m_bDone as its state: set, the call starts the cut; clear, it polls
    // the engine. The first poll that finds silence sets the flag again, leaving the line ready
    // for another run, and advances the deck.
    int Process(int nLine) override
    {
        if (m_bDone)
        {
            LogStart(nLine);
            m_bDone = 0;
            m_pPlaylist->m_PlayEngine.Play(s_path, 0, true, false);
            return 1;
        }
        if (m_pPlaylist->m_PlayEngine.IsPlaying())
            return 1;
        m_bDone = 1;
        Advance();
        return 1;
    }
    int GetType() const override { return 36; }
    void GetName(std::string& text) const override { text = "Play Wave"; }

    // Static because the factory registered for type 36 builds lines without arguments; the
    // fixture fills it in before any line plays.
    static std::string s_path;
};
std::string TestPlayLine::s_path;

class FadeToStopTest : public PlaylistFixture
{
protected:
    FadeToStopTest()
    {
        services.playEngine.channel = rig.Services();
        TestPlayLine::s_path = folder.Path("cut.wav");
        // 80000 samples at 8000 a second make a ten-second cut of constant level, long enough that
        // a fade ends well before it does.
        WriteWave(TestPlayLine::s_path, 1, 8000, std::vector<int16_t>(8000 * 10, 12000));
    }

    // A tick of the deck window: lines, then the engine, with the device moved on.
    void Tick()
    {
        // The rig, the deck's clock and the devices must all move by the same 50 ms, or playback
        // and deck time drift apart.
        rig.nTick += 50;
        clock.Advance(50);
        rig.devices.AdvanceClock(50);
        rig.Drain([this](unsigned nMessage, int nIdentifier) {
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                Playlist().m_PlayEngine.OnFillBuffers(nIdentifier);
        });
        // Lines step before the engine's timer, so silence reached in OnTimer is seen by the lines
        // only on the next tick.
        Playlist().Step();
        Playlist().OnTimer(50);
    }

    PlayTestRig rig;
};

TEST_F(FadeToStopTest, AFadeStopsTheDeckOnceTheEngineIsSilent)
{
    ScopedCommandClass play(36, [](int) { return std::make_unique<TestPlayLine>(); });
    CPlaylist& playlist = Playlist();
    playlist.m_PlayEngine.SetDevice(0, 0, &rig.owner);
    Put(0, 36);
    playlist.Start();
    // Twenty ticks play one second, leaving about nine seconds of the cut.
    for (int n = 0; n < 20; ++n)
        Tick();
    ASSERT_TRUE(playlist.m_PlayEngine.IsPlaying());

    playlist.FadeToStop(500, "test fade");
    EXPECT_EQ(playlist.m_bStopPending, 1);
    playlist.Stop();
    EXPECT_EQ(playlist.m_bRunning, 1) << "a stop during the fade is ignored";
    // A start during the fade does not cancel the pending stop either; the loop below still ends
    // with the deck stopped.
    playlist.Start();
    int nTicks = 0;
    for (; playlist.m_bRunning && nTicks < 400; ++nTicks)
    {
        const bool bWasPlaying = playlist.m_PlayEngine.IsPlaying();
        Tick();
        // The engine's state is taken before the tick, so the deck must stop on exactly the first
        // tick that begins in silence, neither earlier nor later.
        EXPECT_EQ(playlist.m_bRunning != 0, bWasPlaying) << "tick " << nTicks;
    }
    EXPECT_EQ(playlist.m_bRunning, 0);
    // Forty ticks are two seconds: ample for a 500 ms fade, which spans ten ticks, but far short
    // of the 180 or so the cut has left.
    EXPECT_LT(nTicks, 40) << "the fade ended well before the cut";
    // Stopping does not advance: the deck stays on the faded line, which is marked done and so
    // would start its cut afresh.
    EXPECT_EQ(playlist.m_nCurrentCommand, 0);
    EXPECT_EQ(playlist.GetLine(0)->m_bDone, 1);
}

TEST_F(FadeToStopTest, AFadeOnALineThatPlaysNothingDoesNothing)
{
    CPlaylist& playlist = Playlist();
    Put(0, 62);
    playlist.Start();
    playlist.FadeToStop(500, "test fade");
    EXPECT_EQ(playlist.m_bStopPending, 0);
    EXPECT_EQ(playlist.m_bRunning, 1);
}

using DeckChannelsTest = FadeToStopTest;

TEST_F(DeckChannelsTest, ADeckHasItsChannelsMemoryInFromItsStartNotFromItsOpening)
{
    if (!kPlainAllocator)
        GTEST_SKIP() << "the address sanitizer's allocator maps memory of its own";
    // Two slots with rings of 128 buffers of 32 KB: 8 MB, which fifty decks opened at the
    // program's start would otherwise take and write before any of them plays.
    PLAY_ENGINE_SETTINGS settings;
    settings.nAudioBuffers = 128;
    // Both slots are opened on device 0 below.
    settings.bAllowSameAudioDevice = true;
    services.playEngine.pSettings = &settings;
    CPlaylist& playlist = Playlist();
    // Gives free heap pages back to the system first; otherwise new allocations could reuse pages
    // already resident and hide the growth being measured.
    malloc_trim(0);
    const long nOpenKb = ResidentAnonymousKb();
    playlist.m_PlayEngine.SetDevice(0, 0, &rig.owner);
    playlist.m_PlayEngine.SetDevice(1, 0, &rig.owner);
    ASSERT_EQ(playlist.m_PlayEngine.GetDeviceCount(), 2);
    EXPECT_LT(ResidentAnonymousKb() - nOpenKb, 1024) << "opened";
    const long nStartKb = ResidentAnonymousKb();
    Put(0, 62);
    playlist.Start();
    // The bound is 4 MB, half of the two rings' 8 MB. The line at 0 plays nothing, so the growth
    // comes from the start itself.
    EXPECT_GE(ResidentAnonymousKb() - nStartKb, 2 * 2048) << "started";
}

} // namespace

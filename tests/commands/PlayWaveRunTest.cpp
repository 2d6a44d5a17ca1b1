// A Play Wave line run by its deck on the null device: the start, the reports, the deadline, the
// overlap with the next line, the fade, the playout server's lines and a sound card that stalls.
#include "PlayWaveTestSupport.h"
#include "peers/TcpPeer.h"
#include "peers/UnansweringServer.h"
#include "support/RefusedPort.h"

#include "automation/commands/CCommandBeHereAt.h"
#include "stationio/CMyAsyncSocket.h"
#include "stationio/ServerSend.h"

#include <fmt/printf.h>

#include <poll.h>

#include <map>

namespace
{

// The tests step a deck on the null device and watch a Play Wave line from its start to the deck's
// move to the next line. Start selects a line and starts the deck, Step and StepUntil then let the
// line work, and the results are read from its members, its log, the now-playing reports and the
// simulated tick. Loops over several cases drop the deck before calling UseDevices again, while
// the clock and the recorded reports carry on unless a test clears them. Server connections come
// from a pool owned by this fixture, which must outlive the deck.
class PlayWaveRunTest : public PlayWaveFixture
{
protected:
    PlayWaveRunTest()
    {
        play.GetTcpConnection = [this](const std::string& address, int nPort, bool bCreate, bool) -> CMyAsyncSocket* {
            // Counted before the lookup, so a request that gets no socket counts too, and zero
            // proves that the line never asked.
            ++nConnectionAsks;
            // Looking up an unknown address adds an empty entry. A request that may not create
            // then returns null, and a later one that may create fills the entry.
            std::unique_ptr<CMyAsyncSocket>& pSocket = pool[{address, nPort}];
            if (!pSocket && bCreate)
            {
                pSocket = std::make_unique<CMyAsyncSocket>();
                // The limit is copied when the socket is created, so a test must change
                // nWaitLimitMs before the first connection.
                pSocket->m_nWaitLimitMs = nWaitLimitMs;
                pSocket->Connect(address, nPort);
            }
            return pSocket.get();
        };
        // Deletes the socket but keeps its key, so the next request that may create one makes a
        // new connection. The caller's pointer is cleared because it would otherwise point at the
        // deleted socket.
        play.DropTcpConnection = [this](CMyAsyncSocket*& pSocket) {
            for (auto& [key, pOwned] : pool)
                if (pOwned.get() == pSocket)
                    pOwned.reset();
            pSocket = nullptr;
        };
    }
    // The pool is a member of this class and would be destroyed before the base class's deck.
    // Dropping the deck first ensures that no line outlives a socket it was handed as a plain
    // pointer.
    ~PlayWaveRunTest() override
    {
        pDeck.reset();
        pool.clear();
    }

    // OnStart takes its line from the selection, which is then set back to -1 so that it serves
    // this start alone.
    void Start(int nLine)
    {
        display.nSelected = nLine;
        Deck().OnStart();
        display.nSelected = -1;
    }

    // Only the time is set here; the skip and overlap options keep their defaults unless the
    // caller changes them through the returned line.
    CCommandBeHereAt& PutBeHereAt(int nLine, int nHour, int nMinute, int nSecond)
    {
        auto& line = dynamic_cast<CCommandBeHereAt&>(Put(nLine, kTypeBeHereAt));
        line.m_wHour = static_cast<uint16_t>(nHour);
        line.m_wMinute = static_cast<uint16_t>(nMinute);
        line.m_wSecond = static_cast<uint16_t>(nSecond);
        return line;
    }

    // Returns null once the engine no longer knows the play id, so callers that run past the cut's
    // end test the result and ask again on each step.
    tagPLAY_FILE* Channel(const CCommandPlayWave& line)
    {
        return Deck().Playlist().m_PlayEngine.FindChannel(line.m_nPlayId);
    }

    int Current() { return Deck().Playlist().m_nCurrentCommand; }

    std::map<std::pair<std::string, int>, std::unique_ptr<CMyAsyncSocket>> pool;
    int nConnectionAsks = 0;
    int nWaitLimitMs = 2000;
};

// Reads what the peer got until it holds n lines (bounded).
std::vector<std::string> ReadLines(const TcpPeer& peer, std::string& got, size_t n)
{
    // The text in got builds up over several calls, so n counts all lines since the connection
    // began, not just new ones. Waiting ends after 10 ms without data, which means fewer than n
    // lines can come back and callers must check the size.
    for (int tries = 0; tries < 2000 && std::count(got.begin(), got.end(), '\n') < static_cast<long>(n); ++tries)
    {
        peer.TakeArrived(got);
        pollfd wait{peer.Fd(), POLLIN, 0};
        if (std::count(got.begin(), got.end(), '\n') < static_cast<long>(n) && ::poll(&wait, 1, 10) <= 0)
            break;
    }
    std::vector<std::string> lines;
    size_t from = 0;
    // Each line keeps its newline, and an unfinished last line is left out. Since got is never
    // shortened, a later call returns the earlier lines again.
    for (size_t at = got.find('\n'); at != std::string::npos; at = got.find('\n', from))
    {
        lines.push_back(got.substr(from, at + 1 - from));
        from = at + 1;
    }
    return lines;
}

} // namespace

TEST_F(PlayWaveRunTest, AMissingFileIsReportedAndTheDeckMovesOnInTheSameCall)
{
    UseDevices();
    RecordingPlayWave& line = PutPlay(0, audio + "gone.wav");
    Start(0);
    CPlaylist& playlist = Deck().Playlist();
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(line.Logged("No valid file found to play. " + audio + "gone.wav"));
    EXPECT_TRUE(std::any_of(line.log.begin(), line.log.end(), [](const auto& entry) {
        return entry.first.rfind("Finished playing ", 0) == 0 && entry.second == 1;
    })) << "the finish is always logged";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].nDeck, 1);
    EXPECT_EQ(reports[0].code, "M");
    EXPECT_EQ(reports[0].status, "ERROR-MISSING");
    EXPECT_EQ(line.m_bDone, 1);
}

TEST_F(PlayWaveRunTest, ABeHereAtDeadlineTooCloseOrTooShortSkipsTheCut)
{
    struct CASE
    {
        int nSecondsAhead;
        bool bSkipIncomplete;
        int nCutMs;
        bool bExpired;
    };
    // Two seconds ahead is too close even when incomplete cuts are allowed. Ten seconds ahead, the
    // skip option rejects the 180 s cut but accepts one of 14 s, which would run only 4 s over.
    // Without the option even the 180 s cut starts.
    for (const CASE& c : {CASE{2, false, 180000, true}, CASE{10, true, 180000, true}, CASE{10, true, 14000, false},
                          CASE{10, false, 180000, false}})
    {
        reports.clear();
        pDeck.reset();
        UseDevices();
        const std::string cut = Cut("cut" + std::to_string(c.nCutMs) + ".wav", c.nCutMs);
        RecordingPlayWave& line = PutPlay(0, cut);
        const CTime deadline = Now() + c.nSecondsAhead;
        PutBeHereAt(1, deadline.GetHour(), deadline.GetMinute(), deadline.GetSecond()).m_bSkipIncomplete =
            c.bSkipIncomplete ? 1 : 0;
        Start(0);
        line.Process(0);
        // Only the code B counts as expired; a cut that starts leaves a report list that is empty
        // or begins with another code.
        const bool bExpired = !reports.empty() && reports[0].code == "B";
        EXPECT_EQ(bExpired, c.bExpired) << c.nSecondsAhead << " s ahead, cut " << c.nCutMs;
        if (bExpired)
        {
            EXPECT_EQ(reports[0].status, "ERROR-BeHereAt TIME EXPIRED");
            EXPECT_EQ(Current(), 1);
        }
        else
            EXPECT_NE(line.m_nPlayId, -1);
    }
}

TEST_F(PlayWaveRunTest, TheDeckMovesOnAtTheOverlapUnlessItStopsAfterTheLine)
{
    // With 10 s of length and 4 s of outro, the next line is due 6 s after the start.
    TEST_CUT first;
    first.nLengthMs = 10000;
    first.nOutroMs = 4000;
    first.nOutroType = kFadeEndOfMusic;
    for (bool bStopAfter : {false, true})
    {
        pDeck.reset();
        UseDevices();
        RecordingPlayWave& line = PutPlay(0, Cut("first.wav", first));
        PutPlay(1, Cut("second.wav", 8000));
        Start(0);
        Deck().Playlist().m_bStopAfterLine = bStopAfter ? 1 : 0;
        int64_t nEndTick = 0;
        // The end tick is noted on every step while the channel exists, because it can no longer
        // be read once the cut has ended. The last value seen is the one compared.
        ASSERT_TRUE(StepUntil([&] {
            if (tagPLAY_FILE* pFile = Channel(line))
                nEndTick = pFile->n64EndingTimeMS;
            return Current() != 0 || !Deck().IsRunning();
        }));
        const int64_t nAdvancedAt = static_cast<int64_t>(rig.nTick);
        // Stopping after the line cancels the overlap: the cut then plays to its full end instead
        // of giving up its last 4000 ms. That case also gets 300 ms of leeway rather than one
        // step.
        const int64_t nDue = bStopAfter ? nEndTick : nEndTick - 4000;
        EXPECT_GE(nAdvancedAt, nDue) << bStopAfter;
        EXPECT_LT(nAdvancedAt, nDue + (bStopAfter ? 300 : kStepMs)) << bStopAfter;
        if (!bStopAfter)
        {
            EXPECT_EQ(line.nAdvanceTimeMsBeforeEnd, 4000);
            EXPECT_TRUE(line.Logged("Advancing because of time nAdvanceTimeMsBeforeEnd: 4000"));
            // The line's start, then the next line's once the deck has moved on.
            ASSERT_GE(reports.size(), 1u);
            for (const NOW_PLAYING_REPORT& report : reports)
                EXPECT_EQ(report.code, "");
        }
    }
}

TEST_F(PlayWaveRunTest, TheDefaultBeHereAtFadesTheCutAndOverlappingMovesOnAtTheFade)
{
    for (bool bOverlap : {false, true})
    {
        pDeck.reset();
        UseDevices();
        RecordingPlayWave& line = PutPlay(0, Cut("long.wav", 60000));
        // The clock runs on from the case before.
        const CTime start = Now();
        const CTime deadline = start + 20;
        PutBeHereAt(1, deadline.GetHour(), deadline.GetMinute(), deadline.GetSecond()).m_bAllowOverlapping =
            bOverlap ? 1 : 0;
        Start(0);
        // Both conditions are needed: without overlapping the line stays current while it fades,
        // with it the deck moves on at the fade's start.
        ASSERT_TRUE(StepUntil([&] { return line.m_bFading || Current() != 0; }));
        // The fade starts 17 s into the 20 s before the deadline and lasts 5 s, so it runs past
        // the deadline and ends no earlier than second 22.
        EXPECT_GE(Now(), start + 17);
        EXPECT_LT(Now(), start + 18);
        EXPECT_TRUE(line.Logged("BeHereAt time reached. Final nFadeInMS: 5000"));
        if (bOverlap)
        {
            EXPECT_NE(Current(), 0) << "moves on at the fade's start, through the Be Here At line";
            EXPECT_TRUE(line.Logged("Advancing because of BeHereOverlapping: 1."));
            continue;
        }
        std::string status;
        line.GetStatusText(0, status);
        // The time left is that of the fade, not of the 60 s cut, in both the status text and
        // GetTimeRemainingMS.
        EXPECT_EQ(status, "00:05 Fading to a stop for BeHereAt time.");
        EXPECT_EQ(line.GetTimeRemainingMS(), 5000);
        ASSERT_TRUE(StepUntil([&] { return Current() != 0; }, 200));
        EXPECT_GE(Now(), start + 22);
        EXPECT_TRUE(line.Logged("Finished playing " + audio + "long.wav"));
    }
}

TEST_F(PlayWaveRunTest, ThePlayoutServerHearsCurrentNextAndPrevious)
{
    TcpPeer listener = TcpPeer::Listen();
    UseDevices();
    Deck().m_servers = {"127.0.0.1", listener.Port(), "0.0.0.0", 0};
    // Starting at index 4 shows that the server is told line numbers counted from 1: the cut goes
    // out as 5 and the next one as 6.
    RecordingPlayWave& line = PutPlay(4, Cut("X.wav", 2000));
    RecordingPlayWave& next = PutPlay(5, Cut("Y.wav", 60000));
    Start(4);
    // The step makes the line connect and send. The listening socket queues the connection, so it
    // can be accepted afterwards on the same thread.
    Step();
    TcpPeer server = listener.Accept();
    ASSERT_TRUE(server.IsValid());
    std::string got;
    std::vector<std::string> lines = ReadLines(server, got, 2);
    ASSERT_EQ(lines.size(), 2u) << got;
    const std::string base = audio;
    // The file name goes out with the extension .rtf in place of .wav.
    EXPECT_EQ(lines[0], fmt::sprintf("C 1 5 %lld DisplayFilename Filename=%sX.rtf;Status=Current;Delay=0;\n",
                                     static_cast<long long>(line.GetCommandId()), base));
    EXPECT_EQ(lines[1], fmt::sprintf("C 1 6 %lld DisplayFilename Filename=%sY.rtf;Status=Next;Delay=30;\n",
                                     static_cast<long long>(next.GetCommandId()), base));
    ASSERT_TRUE(StepUntil([&] { return Current() != 4; }));
    // Four lines are asked for but three are enough: behind the Previous line the next cut may
    // already have sent lines of its own.
    lines = ReadLines(server, got, 4);
    ASSERT_GE(lines.size(), 3u) << got;
    EXPECT_EQ(lines[2], fmt::sprintf("C 1 5 %lld DisplayFilename Filename=%sX.rtf;Status=Previous;Delay=0;\n",
                                     static_cast<long long>(line.GetCommandId()), base));
}

TEST_F(PlayWaveRunTest, NoServerALabelNextOrARefusedServerNeverHoldTheLine)
{
    UseDevices();
    // No server: nothing is asked of the pool.
    Deck().m_servers = {"0.0.0.0", 60100, "0.0.0.0", 0};
    RecordingPlayWave& line = PutPlay(0, Cut("a.wav", 1000));
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return Current() != 0; }));
    EXPECT_EQ(nConnectionAsks, 0);

    // A Label below: no Next line.
    pDeck.reset();
    TcpPeer listener = TcpPeer::Listen();
    UseDevices();
    Deck().m_servers = {"127.0.0.1", listener.Port(), "0.0.0.0", 0};
    PutPlay(0, Cut("b.wav", 1000));
    Put(1, kTypeLabel);
    Start(0);
    Step();
    TcpPeer server = listener.Accept();
    std::string got;
    ASSERT_TRUE(StepUntil([&] { return Current() != 0; }));
    // The second line is already Previous, which shows that no Next line went out between the two.
    const std::vector<std::string> lines = ReadLines(server, got, 2);
    ASSERT_EQ(lines.size(), 2u) << got;
    EXPECT_NE(lines[0].find("Status=Current"), std::string::npos);
    EXPECT_NE(lines[1].find("Status=Previous"), std::string::npos);

    // A refused port: the line plays and finishes all the same.
    pDeck.reset();
    // The sockets can go now because the deck that used them has just been dropped.
    pool.clear();
    reports.clear();
    UseDevices();
    Deck().m_servers = {"127.0.0.1", RefusedPort(), "0.0.0.0", 0};
    RecordingPlayWave& refused = PutPlay(0, Cut("c.wav", 1000));
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return Current() != 0; }));
    EXPECT_TRUE(refused.Logged("Finished playing " + audio + "c.wav"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, "");
    (void)line;
}

TEST_F(PlayWaveRunTest, AServerThatNeverAnswersCostsEachCutOneSend)
{
    UnansweringServer server;
    ASSERT_NE(server.Port(), 0);
    // Each send to the silent server waits until this limit, so a short one keeps the test quick.
    // It is set before the first socket is made, as the pool copies it at that moment.
    nWaitLimitMs = 100;
    // The socket's own send, and the program's sender that reconnects once.
    for (const bool bReconnecting : {false, true})
    {
        pDeck.reset();
        pool.clear();
        reports.clear();
        UseDevices();
        Deck().m_servers = {"127.0.0.1", server.Port(), "0.0.0.0", 0};
        RecordingPlayWave& first = PutPlay(0, Cut("a.wav", 1000));
        RecordingPlayWave& second = PutPlay(1, Cut("b.wav", 1000));
        std::vector<std::string> sent;
        play.SendString = [&](CMyAsyncSocket& socket, const std::string& text) {
            // The text is noted before the send, so a try that times out is counted as well.
            sent.push_back(text);
            return bReconnecting ? SendToServerWithReconnect(socket, text, std::chrono::milliseconds(nWaitLimitMs))
                                 : socket.SendString(text);
        };
        Start(0);
        ASSERT_TRUE(StepUntil([&] { return Current() > 1; }, 200)) << bReconnecting;
        // Each cut tries the server once: no second try, new socket, Next or Previous line after
        // a send that timed out, and the next cut tries again.
        const auto triesOf = [&](int nLine) {
            const std::string prefix = fmt::sprintf("C 1 %d ", nLine + 1);
            return std::count_if(sent.begin(), sent.end(), [&](const std::string& text) { return text.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(triesOf(0), 1) << bReconnecting;
        EXPECT_EQ(triesOf(1), 1) << bReconnecting;
        EXPECT_EQ(sent.size(), 2u) << bReconnecting;
        ASSERT_FALSE(sent.empty());
        EXPECT_NE(sent[0].find("Status=Current"), std::string::npos);
        EXPECT_TRUE(first.Logged("Finished playing " + audio + "a.wav"));
        EXPECT_TRUE(second.Logged("Finished playing " + audio + "b.wav"));
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const auto& r) { return r.code.empty(); }), 2)
            << "both cuts played";
    }
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    play.SendString = nullptr;
}

TEST_F(PlayWaveRunTest, ANestedCallDuringASendChangesNothing)
{
    TcpPeer listener = TcpPeer::Listen();
    UseDevices();
    Deck().m_servers = {"127.0.0.1", listener.Port(), "0.0.0.0", 0};
    RecordingPlayWave& line = PutPlay(0, Cut("a.wav", 5000));
    std::vector<int> nested;
    int nPlayIdInSend = 0;
    // Calls the line again from inside its own send. The nested call must return 0 and must not
    // change the play id, or the outer call would carry on with a cut that is no longer its own.
    play.SendString = [&](CMyAsyncSocket& socket, const std::string& text) {
        nPlayIdInSend = line.m_nPlayId;
        nested.push_back(line.Process(0));
        EXPECT_EQ(line.m_nPlayId, nPlayIdInSend);
        return socket.SendString(text);
    };
    Start(0);
    Step();
    // Without at least one nested call the loop below would pass without testing anything.
    ASSERT_FALSE(nested.empty());
    for (int result : nested)
        EXPECT_EQ(result, 0);
    EXPECT_EQ(line.m_bDone, 0);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const auto& r) { return r.code.empty(); }), 1);
}

TEST_F(PlayWaveRunTest, AStalledCardIsPulsedAndTheCutRestartsWhereTheLineHasGot)
{
    UseDevices();
    RecordingPlayWave& line = PutPlay(0, Cut("long.wav", 60000));
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return line.m_bStartReported; }));
    const int nFirstId = line.m_nPlayId;
    const int64_t nFirstEnd = Channel(line)->n64EndingTimeMS;
    // Some of the cut must have played before the stall; otherwise a restart from the beginning
    // would look the same as one from the current position.
    for (int n = 0; n < 40; ++n)
        Step();
    rig.devices.StallOutputs(true);
    // A restart gets a new play id, which is how the test notices it.
    ASSERT_TRUE(StepUntil([&] { return line.m_nPlayId != nFirstId; }, 200));
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0], std::make_pair(250, 1000));
    EXPECT_TRUE(line.Logged("Audio card is not asking for data for " + audio + "long.wav on device 1"));
    EXPECT_EQ(line.m_nRestartCount, 1);
    rig.devices.StallOutputs(false);
    // The new play must hold a device before its end time is compared.
    ASSERT_TRUE(StepUntil([&] { return line.m_bStartReported && Channel(line) && Channel(line)->nDeviceSlot >= 0; }));
    // Resumed where the line's time has got to: the restart ends when the first play would have.
    EXPECT_NEAR(static_cast<double>(Channel(line)->n64EndingTimeMS), static_cast<double>(nFirstEnd), 300.0);

    // A card that never comes back: four restarts, and the fifth stall ends the line.
    rig.devices.StallOutputs(true);
    ASSERT_TRUE(StepUntil([&] { return Current() != 0; }, 2000));
    // The count goes on from the first restart although the card had recovered in between. One
    // earlier restart and three more make four; the fifth stall is pulsed too but brings no
    // restart, hence five pulses.
    EXPECT_EQ(line.m_nRestartCount, 4);
    EXPECT_EQ(pulses.size(), 5u);
    // The clock starts at 10:00:00 and the cut lasts 60 s, so an end before 10:00:50 cannot be the
    // cut's own.
    EXPECT_LT(Now(), CTime(2025, 3, 10, 10, 0, 50)) << "ended by the stalls, not by the cut's end";
}

TEST_F(PlayWaveRunTest, ACutOutOfDateOrRefusedByTheCardIsReportedAndSkipped)
{
    struct CASE
    {
        const char* name;
        bool bExpired;
        bool bCardRefuses;
        const char* code;
        const char* status;
    };
    for (const CASE& c : {CASE{"old.wav", true, false, "D", "ERROR-DATE"},
                          CASE{"busy.wav", false, true, "P", "ERROR-PLAY FAILURE"}})
    {
        pDeck.reset();
        reports.clear();
        UseDevices();
        settings.bObeyStartAndStopDates = c.bExpired;
        TEST_CUT cut;
        cut.nLengthMs = 5000;
        if (c.bExpired)
            cut.strStopDate = "01/01/2020 00:00:00";
        RecordingPlayWave& line = PutPlay(0, Cut(c.name, cut));
        // The number is large enough that trying again does not help within the steps allowed. It
        // is set back to 0 at the end of each case so that no refusals are left over.
        if (c.bCardRefuses)
            rig.devices.FailNextOpens(1000);
        Start(0);
        ASSERT_TRUE(StepUntil([&] { return Current() != 0; }, 100)) << c.name;
        ASSERT_FALSE(reports.empty()) << c.name;
        EXPECT_EQ(reports[0].code, c.code) << c.name;
        EXPECT_EQ(reports[0].status, c.status) << c.name;
        EXPECT_EQ(line.m_bDone, 1) << c.name;
        rig.devices.FailNextOpens(0);
    }
}

TEST_F(PlayWaveRunTest, TheStatusShowsTheTimeLeftThenWhenTheCutPlayed)
{
    UseDevices();
    RecordingPlayWave& line = PutPlay(0, Cut("ten.wav", 10000));
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return line.m_bStartReported; }));
    for (int n = 0; n < 20; ++n)
        Step();
    std::string status;
    line.GetStatusText(0, status);
    // Worked out from the engine's end tick and the simulated time, so the expected text does not
    // depend on how long a step is. Whole seconds are cut, not rounded: 8900 ms would show as
    // 00:08.
    const int64_t nLeftMs = Channel(line)->n64EndingTimeMS - static_cast<int64_t>(rig.nTick);
    ASSERT_GT(nLeftMs, 8000);
    EXPECT_EQ(status, fmt::sprintf("00:%02d Playing Time remaining.", static_cast<int>(nLeftMs / 1000))) << nLeftMs;
    EXPECT_EQ(line.GetTimeRemainingMS(), nLeftMs);

    ASSERT_TRUE(StepUntil([&] { return Current() != 0; }));
    line.GetStatusText(0, status);
    // This is the time the cut started, as the deck moves on about ten seconds later.
    EXPECT_EQ(status, "Played 10:00:00");
    EXPECT_EQ(line.GetTimeRemainingMS(), 0);
}

TEST_F(PlayWaveRunTest, ACutPastItsEndByMoreThanTheNegativeTimerFinishesTheLine)
{
    // The line may run 100 ms below zero before it finishes by itself, so this 1000 ms cut is
    // given up shortly after 1100 ms. That is too soon for the stall watch to pulse the card.
    engineSettings.nMaxAudioNegativeTimerMS = 100;
    UseDevices();
    RecordingPlayWave& line = PutPlay(0, Cut("one.wav", 1000));
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return line.m_bStartReported; }));
    // The card stops taking data, so the cut never ends by itself.
    rig.devices.StallOutputs(true);
    ASSERT_TRUE(StepUntil([&] { return Current() != 0; }, 100));
    EXPECT_TRUE(line.Logged("Advancing because play must have finished. nTimeRemainingMS: "));
    EXPECT_TRUE(pulses.empty()) << "finished before the stall watch";
    rig.devices.StallOutputs(false);
}

TEST_F(PlayWaveRunTest, StopEndsTheCutAndTheLine)
{
    UseDevices();
    RecordingPlayWave& line = PutPlay(0, Cut("long.wav", 60000));
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return line.m_bStartReported; }));
    // The id is kept because Stop sets the line's own to -1, and the channel has to be looked up
    // afterwards.
    const int nPlayId = line.m_nPlayId;
    line.Stop(0);
    EXPECT_EQ(line.m_bDone, 1);
    EXPECT_EQ(line.m_nPlayId, -1);
    EXPECT_EQ(line.GetTimeRemainingMS(), 0);
    // The line is done as soon as Stop returns, but the engine's channel is checked only after one
    // more step.
    Step();
    EXPECT_EQ(Deck().Playlist().m_PlayEngine.FindChannel(nPlayId), nullptr);
}

// The channel lines on a playlist over a real channel set: what they switch, how they wait,
// their records and their columns.
#include "ChannelCommandsTestSupport.h"

#include "commands/CCommandForceInputChannel.h"
#include "commands/CCommandLatchChannel.h"
#include "commands/CCommandNetworkChannel.h"
#include "commands/CCommandPulseAndWait.h"
#include "commands/CCommandPulseChannel.h"
#include "commands/CCommandWaitForChannel.h"
#include "commands/CCommandWaitForClosure.h"
#include "core/TaggedRecord.h"

namespace
{

constexpr int kLatch = CCommandLatchChannel::kType;
constexpr int kPulse = CCommandPulseChannel::kType;
constexpr int kPulseAndWait = CCommandPulseAndWait::kType;
constexpr int kWaitForChannel = CCommandWaitForChannel::kType;
constexpr int kWaitForClosure = CCommandWaitForClosure::kType;
constexpr int kForce = CCommandForceInputChannel::kType;
constexpr int kNetworkOn = CCommandNetworkOn::kType;
constexpr int kNetworkOff = CCommandNetworkOff::kType;

using ChannelCommandsTest = ChannelCommandsFixture;

CInputWaitCommand& Window(CInputWaitCommand& line, int nNotBeforeHour, int nNotBeforeMinute, int nIfAfterHour,
                          int nIfAfterMinute, int nGotoLine)
{
    line.m_window.bWindowOn = 1;
    line.m_window.nNotBefore[0] = nNotBeforeHour;
    line.m_window.nNotBefore[1] = nNotBeforeMinute;
    line.m_window.nIfAfter[0] = nIfAfterHour;
    line.m_window.nIfAfter[1] = nIfAfterMinute;
    line.m_window.nGotoLine = nGotoLine;
    return line;
}

} // namespace

TEST_F(ChannelCommandsTest, OutputLinesSwitchTheUnitAndAnUnknownCodeSwitchesNothing)
{
    MakeChannels();
    AttachView();
    auto& latch = PutLine<CCommandLatchChannel>(0, kLatch);
    latch.m_strChannelCode = "B1-A";
    latch.m_nState = 1;
    PutLine<CCommandNetworkChannel>(1, kNetworkOff).m_nChannelIndex = 0;
    auto& pulse = PutLine<CCommandPulseChannel>(2, kPulse);
    pulse.m_nChannelIndex = 1;
    pulse.m_nState = 1;
    pulse.m_nLengthMs = 100;
    auto& unknown = PutLine<CCommandLatchChannel>(3, kLatch);
    unknown.m_strChannelCode = "B9-Z";
    unknown.m_nState = 1;
    Put(4, kTypeWaitForHotKey);

    StartAt(0, At(12, 0, 0));
    for (int n = 0; n < 5; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 4) << "none of the lines waits";
    // Latch Hi on channel 1, Network Off on channel 1, the pulse's start on channel 2.
    EXPECT_EQ(Outputs(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}, {2, 1}}));
    EXPECT_TRUE(Logged("channel code B9-Z not found"));

    // The pulse ends after its 100 ms on the unit's 25 ms timer, not before (the unit is sent
    // the end without a report).
    CSteppedPulseTimer& zirTimer = *timers.made.at(0);
    for (int n = 0; n < 3; ++n)
        zirTimer.Step();
    EXPECT_TRUE(channel->GetOutputState(1));
    zirTimer.Step();
    EXPECT_FALSE(channel->GetOutputState(1));
    EXPECT_TRUE(channel->GetOutputState(0) == false && Outputs().size() == 3u);
}

TEST_F(ChannelCommandsTest, OldRecordsFindTheirChannelsByCodeAndKeepTheirLayout)
{
    MakeChannels();
    auto& latch = PutLine<CCommandLatchChannel>(0, kLatch);
    latch.m_strChannelCode = "B1-A";
    latch.m_nChannelIndex = 7; // a table since reordered: the index is not trusted on reading
    latch.m_nState = 1;
    auto& pulse = PutLine<CCommandPulseChannel>(1, kPulse);
    pulse.m_nChannelIndex = 4;
    pulse.m_nLengthMs = 1234;
    auto& wait = PutLine<CCommandWaitForChannel>(2, kWaitForChannel);
    wait.m_strChannelCode = "B1-C";
    wait.m_nChannelIndex = 9;
    auto& pulseAndWait = PutLine<CCommandPulseAndWait>(3, kPulseAndWait);
    pulseAndWait.m_nOutput = 3;
    pulseAndWait.m_nInput = 5;
    pulseAndWait.m_nLengthMs = 2500;
    auto& force = PutLine<CCommandForceInputChannel>(4, kForce);
    force.m_nTarget = 3;
    force.m_nSource = CChannel::kHiIndex;

    // The byte layouts that other programs read.
    RecordBuffer record;
    int at = 0;
    pulseAndWait.WriteOldRecord(record, at);
    ASSERT_EQ(record.size(), 52u);
    EXPECT_EQ(record[2], 0x03);
    EXPECT_EQ(record[3], 0x65);
    EXPECT_EQ(std::string(record.begin() + 4, record.begin() + 9), std::string("B1-D\0", 5));
    EXPECT_EQ(record[16] | record[17] << 8, 2);
    EXPECT_EQ(record[22] | record[23] << 8, 2);
    EXPECT_EQ(record[26] | record[27] << 8, 50);
    record.clear();
    at = 0;
    force.WriteOldRecord(record, at);
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[1], 254);
    EXPECT_EQ(std::count(record.begin() + 2, record.end(), 0), 50);

    const std::string path = folder.Path("old.lst");
    ASSERT_EQ(Playlist().Save(path), 1);
    CPlaylist loaded(services);
    ASSERT_EQ(loaded.Load(path, false, nullptr), 1);
    auto& latchRead = static_cast<CCommandLatchChannel&>(*loaded.GetLine(0));
    EXPECT_EQ(latchRead.m_strChannelCode, "B1-A");
    EXPECT_EQ(latchRead.m_nChannelIndex, 0);
    auto& pulseRead = static_cast<CCommandPulseChannel&>(*loaded.GetLine(1));
    EXPECT_EQ(pulseRead.m_nChannelIndex, 4);
    EXPECT_EQ(pulseRead.m_nLengthMs, 1230) << "the old record keeps hundredths";
    EXPECT_EQ(static_cast<CCommandWaitForChannel&>(*loaded.GetLine(2)).m_nChannelIndex, 2);
    auto& pulseAndWaitRead = static_cast<CCommandPulseAndWait&>(*loaded.GetLine(3));
    EXPECT_EQ(pulseAndWaitRead.m_nOutput, 3);
    EXPECT_EQ(pulseAndWaitRead.m_nInput, 5);
    EXPECT_EQ(pulseAndWaitRead.m_nLengthMs, 2500);
    auto& forceRead = static_cast<CCommandForceInputChannel&>(*loaded.GetLine(4));
    EXPECT_EQ(forceRead.m_nTarget, 3);
    EXPECT_EQ(forceRead.m_nSource, 254);

    // The reloaded latch acts on B1-A.
    loaded.GetLine(0)->Process(0);
    EXPECT_EQ(Outputs(), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(ChannelCommandsTest, TaggedRecordsCutTheLengthToSixteenBitsAndNetworkLinesSaveTheirCode)
{
    MakeChannels();
    bool bTagged = true;
    services.pUseNewPlaylistFileFormat = &bTagged;
    PutLine<CCommandPulseAndWait>(0, kPulseAndWait).m_nLengthMs = 70000;
    // A network line never edited runs on the first output but keeps the code last confirmed.
    CCommandNetworkOn::s_strLastCode = "B1-C";
    auto& network = PutLine<CCommandNetworkOn>(1, kNetworkOn);
    CCommandNetworkOn::s_strLastCode.clear();
    EXPECT_EQ(network.m_nChannelIndex, 0);
    EXPECT_EQ(Parameters(1), "OutputB1-A: No Alias Configured");
    network.Process(1);
    EXPECT_EQ(Outputs(), (std::vector<std::pair<int, int>>{{1, 1}}));

    const std::string path = folder.Path("tagged.lst");
    ASSERT_EQ(Playlist().Save(path), 1);
    CPlaylist loaded(services);
    ASSERT_EQ(loaded.Load(path, false, nullptr), 1);
    EXPECT_EQ(static_cast<CCommandPulseAndWait&>(*loaded.GetLine(0)).m_nLengthMs, 4464);
    auto& networkRead = static_cast<CCommandNetworkChannel&>(*loaded.GetLine(1));
    EXPECT_EQ(networkRead.m_nChannelIndex, 2);
    networkRead.m_bDone = 1;
    networkRead.Process(1);
    EXPECT_EQ(Outputs().back(), std::make_pair(3, 1));
}

TEST_F(ChannelCommandsTest, PulseAndWaitTestsTheInputFromTheThirdCallWithTheStretch)
{
    MakeChannels();
    Put(1, kTypeWaitForHotKey);
    for (const int nAgoMs : {1500, 2500})
    {
        auto& line = PutLine<CCommandPulseAndWait>(0, kPulseAndWait);
        line.m_nOutput = 0;
        line.m_nPulseState = 1;
        line.m_nInput = 4;
        line.m_nWaitState = 0; // shown, but the line waits for Hi all the same
        EXPECT_EQ(Parameters(0),
                  "OutputB1-A: No Alias Configured Hi  for 500 milliseconds and wait for channel B1-E: No Alias "
                  "Configured to go Low.");
        StartAt(0, At(12, 0, 0));
        // The input went Hi and back to Lo nAgoMs before the third call.
        const uint64_t nTestTick = clock.tick + 100;
        clock.tick = nTestTick - static_cast<uint64_t>(nAgoMs);
        channel->SetInputState(4, true, true);
        channel->SetInputState(4, false, true);
        clock.tick = nTestTick - 100;
        Playlist().Step();
        EXPECT_EQ(Outputs().back(), std::make_pair(1, 1)) << "pulsed on the first call";
        clock.Advance(50);
        Playlist().Step();
        ASSERT_EQ(Playlist().m_nCurrentCommand, 0);
        clock.Advance(50);
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, nAgoMs <= 2000 ? 1 : 0) << nAgoMs;
        Playlist().Stop();
    }
}

TEST_F(ChannelCommandsTest, WaitForChannelWaitsForItsWindowAndJumpsWhenItHasPassed)
{
    MakeChannels();
    AttachView();
    auto& line = static_cast<CCommandWaitForChannel&>(Window(PutLine<CCommandWaitForChannel>(10, kWaitForChannel), 10, 0, 10, 30, 41));
    line.m_strChannelCode = "B1-A";
    line.m_nChannelIndex = 0;
    line.m_window.nState = 1;
    Put(11, kTypeWaitForHotKey);
    Put(41, kTypeWaitForHotKey);
    EXPECT_EQ(Parameters(10), "B1-A: No Alias Configured to go Hi . Not before 10:00:00. If after 10:30:00 then goto 42.");

    StartAt(10, At(9, 50, 0));
    Playlist().Step();
    EXPECT_EQ(line.GetTimeRemainingMS(), 1500000);

    clock.now = At(9, 59, 59);
    channel->SetInputState(0, true, true);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 10) << "the input is not looked at before the window";
    EXPECT_EQ(Status(10), "Waiting for BEFORE time to expire.");
    clock.now = At(10, 0, 0);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 11);
    EXPECT_TRUE(Logged("Channel 1 was sensed as hi. Times checked: 0, 0, 0, "));
    Playlist().Stop();

    channel->SetInputState(0, false, true);
    clock.Advance(5000); // past the stretch
    StartAt(10, At(10, 15, 0));
    Playlist().Step();
    EXPECT_EQ(Status(10), "Waiting for channel B1-A to go Hi.");
    clock.now = At(10, 30, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 41);
    EXPECT_TRUE(Logged("Time is after 10:30:00 time. Going to line 41"));
}

TEST_F(ChannelCommandsTest, WindowsOverMidnightDifferBetweenTheTwoWaitLines)
{
    MakeChannels();
    Window(PutLine<CCommandWaitForChannel>(0, kWaitForChannel), 23, 30, 0, 15, 20).m_window.nState = 1;
    Window(PutLine<CCommandWaitForClosure>(1, kWaitForClosure), 23, 30, 0, 15, 20);
    Put(20, kTypeWaitForHotKey);
    for (CInputWaitCommand* pLine : {static_cast<CInputWaitCommand*>(Playlist().GetLine(0)),
                                     static_cast<CInputWaitCommand*>(Playlist().GetLine(1))})
    {
        pLine->m_strChannelCode = "B1-B";
        pLine->m_nChannelIndex = 1;
    }

    // Wait For Channel: tests at 00:10, jumps at 00:16 and at once when started at 01:10.
    StartAt(0, At(0, 10, 0));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(Status(0), "Waiting for channel B1-B to go Hi.");
    clock.now = At(0, 16, 0);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 20);
    Playlist().Stop();
    StartAt(0, At(1, 10, 0));
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 20);
    Playlist().Stop();

    // Wait For Closure: tests through hour 1, then waits for 23:30.
    StartAt(1, At(1, 10, 0));
    Playlist().Step();
    clock.now = At(1, 59, 59);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(Status(1), "Waiting for channel B1-B to go Hi.");
    clock.now = At(2, 0, 0);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(Status(1), "Waiting for BEFORE time to expire.");
}

TEST_F(ChannelCommandsTest, WaitLinesFollowMovedLinesAndShiftedHours)
{
    MakeChannels();
    auto& line = Window(PutLine<CCommandWaitForClosure>(0, kWaitForClosure), 23, 30, 8, 0, 12);
    struct CASE
    {
        int nGoto, nFrom, nDelta, nExpected;
    };
    for (const CASE& c : {CASE{12, 10, 3, 15}, CASE{9, 10, 3, 9}, CASE{20, 0, -50, 0}})
    {
        line.m_window.nGotoLine = c.nGoto;
        line.OnLinesMoved(c.nFrom, c.nDelta);
        EXPECT_EQ(line.m_window.nGotoLine, c.nExpected) << c.nGoto << " " << c.nFrom << " " << c.nDelta;
    }
    line.ShiftHours(2);
    EXPECT_EQ(line.m_window.nNotBefore[0], 23);
    EXPECT_EQ(line.m_window.nNotBefore[1], 30);
    EXPECT_EQ(line.m_window.nIfAfter[0], 10);
}

TEST_F(ChannelCommandsTest, AForcedInputReleasesAWaitAtOnceAndAMissingCodeKeepsWaiting)
{
    MakeChannels();
    AttachView();
    auto& force = PutLine<CCommandForceInputChannel>(0, kForce);
    force.m_nTarget = 3;
    force.m_nSource = CChannel::kHiIndex;
    EXPECT_EQ(Parameters(0), "Channel B1-D:No Alias Configured To HI:");
    auto& wait = PutLine<CCommandWaitForChannel>(1, kWaitForChannel);
    wait.m_strChannelCode = "B1-D";
    wait.m_nChannelIndex = 3;
    wait.m_window.nState = 1;
    auto& missing = PutLine<CCommandWaitForChannel>(2, kWaitForChannel);
    missing.m_strChannelCode = "B9-Z";
    missing.m_nChannelIndex = -1;
    missing.m_window.nState = 1;

    StartAt(0, At(12, 0, 0));
    Playlist().Step();
    ASSERT_EQ(Playlist().m_nCurrentCommand, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2) << "the wait saw the forced Hi on its first call";
    const std::string log =
        TestFolder::Read(folder.Path("logs/") + "Channel/2025/03/10_ChannelLog.log");
    EXPECT_NE(log.find("Force Channel 3 to 254"), std::string::npos) << log;

    // Input 1 is Lo and the missing code is not taken for it; the line names the code.
    channel->SetInputState(0, true, true);
    for (int n = 0; n < 3; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
    EXPECT_EQ(Status(2), "channel code B9-Z not found");
    EXPECT_TRUE(Logged("channel code B9-Z not found"));
}

TEST_F(ChannelCommandsTest, HiddenLogicParametersShowTheOutputAliasOnly)
{
    MakeChannels("[Automation]\nOutputB1-C=Studio light\n");
    auto& latch = PutLine<CCommandLatchChannel>(0, kLatch);
    latch.m_nChannelIndex = 2;
    latch.m_nState = 1;
    auto& pulse = PutLine<CCommandPulseChannel>(1, kPulse);
    pulse.m_nChannelIndex = 2;
    pulse.m_nLengthMs = 250;
    PutLine<CCommandPulseAndWait>(2, kPulseAndWait).m_nOutput = 2;
    EXPECT_EQ(Parameters(0), "OutputB1-C: Studio light Hi ");
    EXPECT_EQ(Parameters(1), "OutputB1-C: Studio light Low for 250 milliseconds");
    bHideLogicParameters = true;
    for (int nLine : {0, 1, 2})
        EXPECT_EQ(Parameters(nLine), "Studio light") << nLine;
}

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
#include "core/records/TaggedRecord.h"

namespace
{

// The type number selects the class when a line is put into the playlist, and it is the first word
// of a tagged record.
constexpr int kLatch = CCommandLatchChannel::kType;
constexpr int kPulse = CCommandPulseChannel::kType;
constexpr int kPulseAndWait = CCommandPulseAndWait::kType;
constexpr int kWaitForChannel = CCommandWaitForChannel::kType;
constexpr int kWaitForClosure = CCommandWaitForClosure::kType;
constexpr int kForce = CCommandForceInputChannel::kType;
constexpr int kNetworkOn = CCommandNetworkOn::kType;
constexpr int kNetworkOff = CCommandNetworkOff::kType;

using ChannelCommandsTest = ChannelCommandsFixture;

// Switches the window on and sets its hours, minutes and target; seconds keep their present
// values. The target counts lines from 0, while the display counts from 1. The base reference
// returned lets callers chain a further setting or cast back to the concrete line.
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

// Expected record bytes, spelt out little-endian by hand so that the lines' writers are checked
// against the layout and not against themselves.
struct Bytes
{
    // Each method appends and returns the same object, so a record's bytes can be written as one
    // chain in file order.
    RecordBuffer b;
    Bytes& Byte(unsigned v)
    {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first: 0x2101 becomes 01 21. The narrowing in Byte drops anything above 16 bits.
    Bytes& Word(unsigned v) { return Byte(v & 0xFF).Byte(v >> 8); }
    // Four bytes, low word first: 2340 is 0x0924 and becomes 24 09 00 00.
    Bytes& Int(uint32_t v) { return Word(v & 0xFFFF).Word(v >> 16); }
    // The closing NUL is part of the value and counts in an item's length, so "B1-A" takes five
    // bytes.
    Bytes& Text(const std::string& text)
    {
        b.insert(b.end(), text.begin(), text.end());
        return Byte(0);
    }
};

// A tagged item: tag, length, value.
RecordBuffer Item(unsigned nTag, const Bytes& value)
{
    Bytes item;
    // The length covers the value alone, not the four bytes of tag and length. Item(0, W({1})) is
    // 00 00 02 00 01 00.
    item.Word(nTag).Word(static_cast<unsigned>(value.b.size()));
    item.b.insert(item.b.end(), value.b.begin(), value.b.end());
    return item.b;
}

// Puts the type and the body's length in front of the items, in the order given. The length leaves
// out these four bytes: two items with four-byte values are 8 bytes each, so the length is 16 and
// the record 20 bytes.
RecordBuffer Tagged(int nType, const std::vector<RecordBuffer>& items)
{
    Bytes record;
    size_t nBody = 0;
    for (const RecordBuffer& item : items)
        nBody += item.size();
    record.Word(static_cast<unsigned>(nType)).Word(static_cast<unsigned>(nBody));
    for (const RecordBuffer& item : items)
        record.b.insert(record.b.end(), item.begin(), item.end());
    return record.b;
}

// A 52-byte old record, zero but for the pieces placed at their offsets.
RecordBuffer Old(const std::vector<std::pair<size_t, Bytes>>& pieces)
{
    RecordBuffer record(52, 0);
    // The copy overwrites in place and does not grow the record, so offset plus piece must stay
    // within 52 bytes. Where pieces overlap, the later one wins.
    for (const auto& [offset, piece] : pieces)
        std::copy(piece.b.begin(), piece.b.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    return record;
}

Bytes W(std::initializer_list<unsigned> words)
{
    Bytes bytes;
    for (unsigned word : words)
        bytes.Word(word);
    return bytes;
}

// Eight reserved words 0x2101..0x2108 as tagged items from the first tag on.
std::vector<RecordBuffer> ReservedItems(unsigned nFirstTag)
{
    std::vector<RecordBuffer> items;
    for (unsigned n = 0; n < 8; ++n)
        items.push_back(Item(nFirstTag + n, W({0x2101 + n})));
    return items;
}

// Fields that are zero are still written as items, so the expected records must list them:
// ZeroItems(2, 9) gives tags 2 to 10.
std::vector<RecordBuffer> ZeroItems(unsigned nFirstTag, unsigned nCount)
{
    std::vector<RecordBuffer> items;
    for (unsigned n = 0; n < nCount; ++n)
        items.push_back(Item(nFirstTag + n, W({0})));
    return items;
}

// Fills the reserved fields with values that are all different, so a dropped or swapped field
// changes the bytes. The words match those of ReservedItems. It is a template because it serves
// both the latch and the network lines.
template <typename Line>
void SetReserved(Line& line)
{
    line.m_reserved.nByteValue = 0x11;
    for (unsigned n = 0; n < 8; ++n)
        line.m_reserved.words[n] = static_cast<uint16_t>(0x2101 + n);
    line.m_reserved.nWordValue = 0x3344;
}

// Takes the first list by value and appends to that copy, which lets calls be nested inside the
// expected records.
std::vector<RecordBuffer> Concat(std::vector<RecordBuffer> first, const std::vector<RecordBuffer>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

TEST_F(ChannelCommandsTest, OutputLinesSwitchTheUnitAndAnUnknownCodeSwitchesNothing)
{
    MakeChannels();
    AttachView();
    auto& latch = PutLine<CCommandLatchChannel>(0, kLatch);
    latch.m_strChannelCode = "B1-A";
    latch.m_nState = 1;
    // Indexes count from 0, but Outputs() reports channel numbers from 1: index 0 off appears as
    // {1, 0} and the pulse's index 1 as {2, 1}.
    PutLine<CCommandNetworkChannel>(1, kNetworkOff).m_nChannelIndex = 0;
    auto& pulse = PutLine<CCommandPulseChannel>(2, kPulse);
    pulse.m_nChannelIndex = 1;
    pulse.m_nState = 1;
    pulse.m_nLengthMs = 100;
    auto& unknown = PutLine<CCommandLatchChannel>(3, kLatch);
    // No channel has this code. The line must log that and let the playlist go on, without falling
    // back to some channel.
    unknown.m_strChannelCode = "B9-Z";
    unknown.m_nState = 1;
    // Gives the playlist a line to rest on, so the fifth step does not run past the lines under
    // test.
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
    // Three steps make 75 ms, when the output must still be on; the fourth reaches 100 ms and
    // switches it off.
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
    // The code is left alone here: for a pulse line the index leads, and the old record's code is
    // derived from it when writing.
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

    const std::string path = folder.Path("old.lst");
    ASSERT_EQ(Playlist().Save(path), 1);
    // The second playlist shares the services, so its lines look up codes in the same channel set,
    // and running one of them shows in the same Outputs().
    CPlaylist loaded(services);
    ASSERT_EQ(loaded.Load(path, false, nullptr), 1);
    auto& latchRead = static_cast<CCommandLatchChannel&>(*loaded.GetLine(0));
    EXPECT_EQ(latchRead.m_strChannelCode, "B1-A");
    EXPECT_EQ(latchRead.m_nChannelIndex, 0);
    auto& pulseRead = static_cast<CCommandPulseChannel&>(*loaded.GetLine(1));
    EXPECT_EQ(pulseRead.m_nChannelIndex, 4);
    // The old record splits the length into seconds and hundredths: 1234 ms is stored as 1 and 23,
    // which reads back as 1230.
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
    // The services hold a pointer to this flag, so it has to stay alive through the save and the
    // load below.
    bool bTagged = true;
    services.pUseNewPlaylistFileFormat = &bTagged;
    PutLine<CCommandPulseAndWait>(0, kPulseAndWait).m_nLengthMs = 70000;
    // A network line never edited runs on the first output but keeps the code last confirmed.
    CCommandNetworkOn::s_strLastCode = "B1-C";
    auto& network = PutLine<CCommandNetworkOn>(1, kNetworkOn);
    CCommandNetworkOn::s_strLastCode.clear();
    EXPECT_EQ(network.m_nChannelIndex, 0);
    EXPECT_EQ(Parameters(1), "OutputB1-A: No Alias Configured");
    // The line now holds index 0 and code B1-C, which disagree. Running goes by the index and
    // switches channel 1; saving writes the code, so the reloaded line has index 2 and switches
    // channel 3.
    network.Process(1);
    EXPECT_EQ(Outputs(), (std::vector<std::pair<int, int>>{{1, 1}}));

    const std::string path = folder.Path("tagged.lst");
    ASSERT_EQ(Playlist().Save(path), 1);
    CPlaylist loaded(services);
    ASSERT_EQ(loaded.Load(path, false, nullptr), 1);
    // 70000 does not fit a 16-bit word: 70000 - 65536 leaves 4464.
    EXPECT_EQ(static_cast<CCommandPulseAndWait&>(*loaded.GetLine(0)).m_nLengthMs, 4464);
    auto& networkRead = static_cast<CCommandNetworkChannel&>(*loaded.GetLine(1));
    EXPECT_EQ(networkRead.m_nChannelIndex, 2);
    // Processing the line must switch the output even though it is already marked done.
    networkRead.m_bDone = 1;
    networkRead.Process(1);
    EXPECT_EQ(Outputs().back(), std::make_pair(3, 1));
}

TEST_F(ChannelCommandsTest, PulseAndWaitTestsTheInputFromTheThirdCallWithTheStretch)
{
    MakeChannels();
    Put(1, kTypeWaitForHotKey);
    // The two ages lie on either side of the 2000 ms for which a past Hi still counts: at 1500 the
    // wait is released, at 2500 it is not.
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
        // The input change is stamped with the clock's tick, so the clock is set back to the
        // moment of the change and then brought forward to the first call. The calls come at
        // nTestTick - 100, - 50 and exactly nTestTick.
        clock.tick = nTestTick - static_cast<uint64_t>(nAgoMs);
        channel->SetInputState(4, true, true);
        channel->SetInputState(4, false, true);
        clock.tick = nTestTick - 100;
        Playlist().Step();
        EXPECT_EQ(Outputs().back(), std::make_pair(1, 1)) << "pulsed on the first call";
        clock.Advance(50);
        Playlist().Step();
        // With the 1500 ms case the Hi is just 1450 ms old here and would count, yet the line
        // stays: the second call does not test the input.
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
    // Window returns the common base, so the result is cast back to reach the concrete line.
    // Target 41 appears as 42 in the displayed text, but as 41 in the log.
    auto& line = static_cast<CCommandWaitForChannel&>(Window(PutLine<CCommandWaitForChannel>(10, kWaitForChannel), 10, 0, 10, 30, 41));
    line.m_strChannelCode = "B1-A";
    line.m_nChannelIndex = 0;
    line.m_window.nState = 1;
    Put(11, kTypeWaitForHotKey);
    Put(41, kTypeWaitForHotKey);
    EXPECT_EQ(Parameters(10), "B1-A: No Alias Configured to go Hi . Not before 10:00:00. If after 10:30:00 then goto 42.");

    StartAt(10, At(9, 50, 0));
    Playlist().Step();
    // 1500000 ms is 25 minutes, from 9:50 to 10:15, the middle of the window from 10:00 to 10:30.
    EXPECT_EQ(line.GetTimeRemainingMS(), 1500000);

    clock.now = At(9, 59, 59);
    // The input stays Hi across the start of the window, so the step at exactly 10:00:00 releases
    // the line without a new change.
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
    // Without the advance, the Hi from the first run would still count and release the line at
    // 10:15 instead of leaving it to wait.
    clock.Advance(5000); // past the stretch
    StartAt(10, At(10, 15, 0));
    Playlist().Step();
    EXPECT_EQ(Status(10), "Waiting for channel B1-A to go Hi.");
    // One second past the limit, with the input Lo, the line goes to its target instead of the
    // next line.
    clock.now = At(10, 30, 1);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 41);
    EXPECT_TRUE(Logged("Time is after 10:30:00 time. Going to line 41"));
}

// Both lines get the same window, 23:30 to 00:15 with target 20, and then different results for
// the hour after it has passed.
TEST_F(ChannelCommandsTest, WindowsOverMidnightDifferBetweenTheTwoWaitLines)
{
    MakeChannels();
    Window(PutLine<CCommandWaitForChannel>(0, kWaitForChannel), 23, 30, 0, 15, 20).m_window.nState = 1;
    // The closure line gets no state, yet its status below says Hi: its wait does not depend on
    // that field.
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
    // 00:10 lies inside the window because its start belongs to the evening before. Comparing
    // times of day alone would take 00:10 for earlier than 23:30 and keep waiting.
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(Status(0), "Waiting for channel B1-B to go Hi.");
    clock.now = At(0, 16, 0);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 20);
    Playlist().Stop();
    // The window ended at 00:15, so a start at 01:10 jumps on the first step instead of waiting
    // for 23:30.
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
    // 23 + 2 does not wrap round to 1 in the morning; the hour stays at 23. The end hour has room,
    // so 8 becomes 10.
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
    // This source is a fixed level, not another input, so the target reads Hi whatever its own
    // unit reports.
    force.m_nSource = CChannel::kHiIndex;
    EXPECT_EQ(Parameters(0), "Channel B1-D:No Alias Configured To HI:");
    auto& wait = PutLine<CCommandWaitForChannel>(1, kWaitForChannel);
    wait.m_strChannelCode = "B1-D";
    wait.m_nChannelIndex = 3;
    wait.m_window.nState = 1;
    auto& missing = PutLine<CCommandWaitForChannel>(2, kWaitForChannel);
    missing.m_strChannelCode = "B9-Z";
    // A code that no channel has goes with index -1. The line keeps the code so that its status
    // can name it.
    missing.m_nChannelIndex = -1;
    missing.m_window.nState = 1;

    StartAt(0, At(12, 0, 0));
    Playlist().Step();
    ASSERT_EQ(Playlist().m_nCurrentCommand, 1);
    // The force took effect on the previous step, so this one finds input index 3 Hi and passes at
    // once.
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2) << "the wait saw the forced Hi on its first call";
    const std::string log =
        TestFolder::Read(folder.Path("logs/") + "Channel/2025/03/10_ChannelLog.log");
    // The log gives the raw indexes, 3 and 254, where the displayed text says B1-D and HI.
    EXPECT_NE(log.find("Force Channel 3 to 254"), std::string::npos) << log;

    // Input 1 goes Hi and the missing code is not taken for it; the line names the code.
    channel->SetInputState(0, true, true);
    for (int n = 0; n < 3; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
    EXPECT_EQ(Status(2), "channel code B9-Z not found");
    EXPECT_TRUE(Logged("channel code B9-Z not found"));
}

TEST_F(ChannelCommandsTest, HiddenLogicParametersShowTheOutputAliasOnly)
{
    // The settings text gives a single output an alias, and all three lines below use that output,
    // index 2.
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
    // The lines are not rebuilt after the flag changes, so the text must consult it on each call.
    // State, length and code then disappear and the alias alone remains.
    bHideLogicParameters = true;
    for (int nLine : {0, 1, 2})
        EXPECT_EQ(Parameters(nLine), "Studio light") << nLine;
}

// Compares each line type with bytes laid out by hand, in both formats, and then has fresh lines
// read those bytes and write them again. The first comparison pins the layout, the second shows
// that reading mirrors writing.
TEST_F(ChannelCommandsTest, EveryLineWritesAndReadsItsRecordsByteForByte)
{
    MakeChannels();
    // In the old format the eight words form one block at offset 12; in the tagged format each
    // word is an item with its own tag.
    const Bytes reservedWords = W({0x2101, 0x2102, 0x2103, 0x2104, 0x2105, 0x2106, 0x2107, 0x2108});
    struct CASE
    {
        const char* name;
        int nType;
        std::function<void(CPlaylistCommand&)> set;
        RecordBuffer old;
        RecordBuffer tagged;
    };
    const std::vector<CASE> cases = {
        {"latch", kLatch,
         [](CPlaylistCommand& line) {
             auto& latch = static_cast<CCommandLatchChannel&>(line);
             latch.m_nState = 1;
             // The latch's tagged record holds both the code and the index. Most of the fields get
             // different non-zero values, so one written to another's place is noticed.
             latch.m_nChannelIndex = 2;
             latch.m_strChannelCode = "B1-C";
             SetReserved(latch);
         },
         Old({{0, W({1, 2})}, {4, Bytes().Text("B1-C")}, {10, W({0x11})}, {12, reservedWords}, {28, W({0x3344})}}),
         Tagged(kLatch, Concat({Item(0, Bytes().Byte(1)), Item(1, Bytes().Text("B1-C")), Item(2, Bytes().Int(2)),
                                Item(3, Bytes().Byte(0x11))},
                               Concat(ReservedItems(4), {Item(12, W({0x3344}))})))},
        {"pulse", kPulse,
         [](CPlaylistCommand& line) {
             auto& pulse = static_cast<CCommandPulseChannel&>(line);
             pulse.m_nState = 1;
             pulse.m_nChannelIndex = 4;
             // 2340 ms is stored in the old format as 2 seconds and 34 hundredths, once at offset
             // 16 and again at 24. The tagged format keeps the milliseconds, in four bytes. No
             // code is set here, so "B1-E" has to come from index 4.
             pulse.m_nLengthMs = 2340;
         },
         Old({{0, W({1, 4})}, {4, Bytes().Text("B1-E")}, {16, W({2, 34})}, {24, W({2, 34})}}),
         Tagged(kPulse, {Item(0, W({1})), Item(1, Bytes().Int(4)), Item(2, Bytes().Int(2340))})},
        {"pulse and wait", kPulseAndWait,
         [](CPlaylistCommand& line) {
             auto& pulse = static_cast<CCommandPulseAndWait&>(line);
             pulse.m_nPulseState = 1;
             // In the old record the channel words have 0x65 as their high byte: output 3 is
             // 0x6503 and input 5 is 0x6505. Reading has to recover the bare index. The tagged
             // record stores the plain 3 and 5.
             pulse.m_nOutput = 3;
             // The old record holds this length twice, with unequal spacing: seconds at 16 and 22,
             // hundredths at 18 and 26, so 2 and 50. A plain pulse line spaces them differently.
             pulse.m_nLengthMs = 2500;
             pulse.m_nWaitState = 1;
             pulse.m_nInput = 5;
         },
         Old({{0, W({1, 0x6503})},
              {4, Bytes().Text("B1-D")},
              {16, W({2, 50})},
              {22, W({2})},
              {26, W({50})},
              {30, W({1, 0x6505})},
              {34, Bytes().Text("B1-F")}}),
         Tagged(kPulseAndWait, {Item(0, W({1})), Item(1, W({3})), Item(2, W({2500})), Item(3, W({1})), Item(4, W({5}))})},
        {"wait for channel", kWaitForChannel,
         [](CPlaylistCommand& line) {
             auto& wait = static_cast<CCommandWaitForChannel&>(line);
             // Starts from an all-zero window, so that the expected bytes do not depend on what a
             // new line is given by default.
             wait.m_window = {};
             Window(wait, 23, 30, 0, 15, 41);
             wait.m_window.nNotBefore[2] = 5;
             wait.m_window.nIfAfter[2] = 45;
             // Each of the two times has a fourth number after hour, minute and second. It is
             // stored with them, in the order 23, 30, 5, 7 and 0, 15, 45, 8, and must survive the
             // round trip.
             wait.m_nNotBeforeFourth = 7;
             wait.m_nIfAfterFourth = 8;
             wait.m_window.nState = 1;
             // The tagged record has no item for the index, so a reader finds the channel again by
             // its code.
             wait.m_nChannelIndex = 2;
             wait.m_strChannelCode = "B1-C";
         },
         Old({{0, W({1, 0x6502})}, {4, Bytes().Text("B1-C")}, {10, W({1, 23, 30, 5, 7, 0, 15, 45, 8, 41})}}),
         Tagged(kWaitForChannel, {Item(0, W({1})), Item(1, Bytes().Text("B1-C")), Item(2, W({1})), Item(3, W({23})),
                                  Item(4, W({30})), Item(5, W({5})), Item(6, W({7})), Item(7, W({0})), Item(8, W({15})),
                                  Item(9, W({45})), Item(10, W({8})), Item(11, W({41}))})},
        {"wait for closure", kWaitForClosure,
         [](CPlaylistCommand& line) {
             auto& wait = static_cast<CCommandWaitForClosure&>(line);
             // With the window cleared, the old record is zero between the code and the target,
             // which lies at offset 28 as it does for the channel wait. The index word has no 0x65
             // here.
             wait.m_window = {};
             wait.m_window.nState = 3; // reserved, carried unchanged
             wait.m_nChannelIndex = 1;
             wait.m_strChannelCode = "B1-B";
             wait.m_window.nGotoLine = 9;
         },
         Old({{0, W({3, 1})}, {4, Bytes().Text("B1-B")}, {28, W({9})}}),
         Tagged(kWaitForClosure, Concat({Item(0, W({3})), Item(1, Bytes().Text("B1-B"))},
                                         Concat(ZeroItems(2, 9), {Item(11, W({9}))})))},
        {"force input", kForce,
         [](CPlaylistCommand& line) {
             auto& force = static_cast<CCommandForceInputChannel&>(line);
             force.m_nTarget = 3;
             // Both values fit one byte each in the old record, whereas the tagged one spends four
             // bytes on each.
             force.m_nSource = CChannel::kHiIndex;
         },
         Old({{0, Bytes().Byte(3).Byte(254)}}),
         Tagged(kForce, {Item(0, Bytes().Int(3)), Item(1, Bytes().Int(254))})},
        {"network on", kNetworkOn,
         [](CPlaylistCommand& line) {
             auto& network = static_cast<CCommandNetworkChannel&>(line);
             network.m_nReservedState = 6;
             // Index 7 is in the old record but not in the tagged one, which stores just the code.
             // This is where the layout departs from the latch's, so the reserved words start at
             // tag 3 instead of 4.
             network.m_nChannelIndex = 7;
             network.m_strChannelCode = "B1-H";
             SetReserved(network);
         },
         Old({{0, W({6, 7})}, {4, Bytes().Text("B1-H")}, {10, W({0x11})}, {12, reservedWords}, {28, W({0x3344})}}),
         Tagged(kNetworkOn, Concat({Item(0, Bytes().Byte(6)), Item(1, Bytes().Text("B1-H")), Item(2, Bytes().Byte(0x11))},
                                   Concat(ReservedItems(3), {Item(11, W({0x3344}))})))},
        {"network off", kNetworkOff,
         [](CPlaylistCommand& line) {
             auto& network = static_cast<CCommandNetworkChannel&>(line);
             // The reserved fields are left at zero, and the tagged record still lists every one
             // of them.
             network.m_nChannelIndex = 0;
             network.m_strChannelCode = "B1-A";
         },
         Old({{2, W({0})}, {4, Bytes().Text("B1-A")}}),
         Tagged(kNetworkOff, Concat({Item(0, Bytes().Byte(0)), Item(1, Bytes().Text("B1-A")), Item(2, Bytes().Byte(0))},
                                    Concat(ZeroItems(3, 8), {Item(11, W({0}))})))},
    };
    for (const CASE& c : cases)
    {
        // Each pass replaces the lines at 0, 1 and 2, so these references hold for one case only.
        CPlaylistCommand& line = Put(0, c.nType);
        c.set(line);
        RecordBuffer written;
        int at = 0;
        line.WriteOldRecord(written, at);
        EXPECT_EQ(written, c.old) << c.name << ": old record";
        written.clear();
        at = 0;
        line.WriteTaggedRecord(written, at);
        EXPECT_EQ(written, c.tagged) << c.name << ": tagged record";

        // A fresh line reading the bytes writes the same bytes again, so it read every field
        // from its place.
        CPlaylistCommand& oldRead = Put(1, c.nType);
        int read = 0;
        oldRead.ReadOldRecord(c.old, read);
        // The position must move on by the full record, unused bytes included, or the next record
        // in a playlist file would be read from the wrong place.
        EXPECT_EQ(read, 52) << c.name;
        written.clear();
        at = 0;
        oldRead.WriteOldRecord(written, at);
        EXPECT_EQ(written, c.old) << c.name << ": old record read back";
        CPlaylistCommand& taggedRead = Put(2, c.nType);
        // Reading starts behind the record's type and length; the total size tells the line where
        // its items end.
        read = kTaggedFieldHeader;
        taggedRead.ReadTaggedRecord(c.tagged, read, c.nType, static_cast<int>(c.tagged.size()));
        written.clear();
        at = 0;
        taggedRead.WriteTaggedRecord(written, at);
        EXPECT_EQ(written, c.tagged) << c.name << ": tagged record read back";
    }
}

TEST_F(ChannelCommandsTest, ACodeOrIndexNoChannelHasShowsAndSwitchesNoChannel)
{
    MakeChannels();
    AttachView();
    // A damaged tagged Pulse record with index -1.
    const RecordBuffer pulseRecord =
        Tagged(kPulse, {Item(0, W({1})), Item(1, Bytes().Int(0xFFFFFFFFu)), Item(2, Bytes().Int(100))});
    // 0xFFFFFFFF in the four-byte index item is -1 as a signed number. It must stay "no channel"
    // and display as NONE, not turn into the first one.
    auto& pulse = PutLine<CCommandPulseChannel>(0, kPulse);
    int read = kTaggedFieldHeader;
    pulse.ReadTaggedRecord(pulseRecord, read, kPulse, static_cast<int>(pulseRecord.size()));
    EXPECT_EQ(pulse.m_nChannelIndex, CChannel::kNoneIndex);
    EXPECT_EQ(Parameters(0), "NONE:  Hi  for 100 milliseconds");
    // An old Network record and a tagged Wait record whose code no channel has.
    auto& network = PutLine<CCommandNetworkChannel>(1, kNetworkOn);
    // The index word of this record is 0, which would name B1-A. The code decides instead, and as
    // no channel has it the index becomes -1.
    const RecordBuffer networkRecord = Old({{4, Bytes().Text("B9-Z")}});
    read = 0;
    network.ReadOldRecord(networkRecord, read);
    EXPECT_EQ(network.m_nChannelIndex, -1);
    EXPECT_EQ(Parameters(1), "NONE: ");
    // A Latch line with no channel chosen says so.
    PutLine<CCommandLatchChannel>(2, kLatch).m_strChannelCode.clear();
    auto& wait = PutLine<CCommandWaitForChannel>(3, kWaitForChannel);
    // Just two items are present. The items for the window are absent, so it stays off and the
    // displayed text mentions no times.
    const RecordBuffer waitRecord = Tagged(kWaitForChannel, {Item(0, W({1})), Item(1, Bytes().Text("B9-Z"))});
    read = kTaggedFieldHeader;
    wait.ReadTaggedRecord(waitRecord, read, kWaitForChannel, static_cast<int>(waitRecord.size()));
    EXPECT_EQ(Parameters(3), "B9-Z:  to go Hi .");
    Put(4, kTypeWaitForHotKey);

    StartAt(0, At(12, 0, 0));
    for (int n = 0; n < 5; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 3);
    EXPECT_TRUE(Outputs().empty()) << "channel 1 was switched";
    EXPECT_TRUE(Logged("channel code B9-Z not found"));
    EXPECT_TRUE(Logged("no channel chosen"));
}

TEST_F(ChannelCommandsTest, WaitAndPulseLinesLoadedBeforeTheChannelSetFindTheirChannelWhenTheyRun)
{
    AttachView();
    auto& wait = PutLine<CCommandWaitForClosure>(0, kWaitForClosure);
    // There is no channel set yet, so the look-up of the code fails; the line has to keep the text
    // for a later attempt.
    const RecordBuffer waitRecord = Tagged(kWaitForClosure, {Item(1, Bytes().Text("B1-B"))});
    int read = kTaggedFieldHeader;
    wait.ReadTaggedRecord(waitRecord, read, kWaitForClosure, static_cast<int>(waitRecord.size()));
    auto& pulse = PutLine<CCommandPulseChannel>(1, kPulse);
    read = 0;
    // The record's index word is 0, but without a channel set it is not taken for the first
    // channel: the index becomes -1. The 1 at offset 16 is a length of one second.
    pulse.ReadOldRecord(Old({{0, W({1})}, {4, Bytes().Text("B1-C")}, {16, W({1})}}), read);
    EXPECT_EQ(wait.m_nChannelIndex, -1);
    EXPECT_EQ(pulse.m_nChannelIndex, -1);
    Put(2, kTypeWaitForHotKey);

    // The channels come into being after both records were read, so the indexes can be found only
    // when the lines run: B1-B as input index 1, B1-C as output number 3.
    MakeChannels();
    channel->SetInputState(1, true, true);
    StartAt(0, At(12, 0, 0));
    // The input is already Hi, so the first step passes the wait and the second starts the pulse.
    for (int n = 0; n < 2; ++n)
        Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 2);
    EXPECT_EQ(Outputs(), (std::vector<std::pair<int, int>>{{3, 1}}));
}

TEST_F(ChannelCommandsTest, EditingAChannelLineWithoutAChannelSetSaysWhy)
{
    std::vector<std::string> messages;
    services.ShowMessage = [&messages](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    int nEditorsRun = 0;
    // This editor would accept whatever it is shown. A count of 0 at the end therefore means that
    // Edit refused before opening it.
    editor = [&nEditorsRun](CCommandDlg&) { return ++nEditorsRun > 0; };
    for (const int nType : {kLatch, kPulse, kPulseAndWait, kWaitForChannel, kWaitForClosure, kForce, kNetworkOn})
    {
        int nLine = 0;
        EXPECT_EQ(Put(0, nType).Edit(&nLine), 0) << nType;
        ASSERT_FALSE(messages.empty()) << nType;
        EXPECT_NE(messages.back().find("Error: No channels are configured"), std::string::npos) << messages.back();
        // Emptied for each type, so that every line has to produce a message of its own.
        messages.clear();
    }
    EXPECT_EQ(nEditorsRun, 0);
}

TEST_F(ChannelCommandsTest, AnInvertedWindowLoadedFromAFileNeverJumps)
{
    MakeChannels();
    // Wait For Channel on B1-B for Hi, window 12:00:00 to 11:00:00, goto line 20.
    const RecordBuffer record =
        Tagged(kWaitForChannel, {Item(0, W({1})), Item(1, Bytes().Text("B1-B")), Item(2, W({1})), Item(3, W({12})),
                                 Item(7, W({11})), Item(11, W({20}))});
    // Tags 3 and 7 carry the two hours, 12 and 11. The minutes and seconds have no items and stay
    // zero, which gives full hours.
    auto& wait = PutLine<CCommandWaitForChannel>(0, kWaitForChannel);
    int read = kTaggedFieldHeader;
    wait.ReadTaggedRecord(record, read, kWaitForChannel, static_cast<int>(record.size()));
    ASSERT_EQ(wait.m_nChannelIndex, 1);
    Put(1, kTypeWaitForHotKey);
    Put(20, kTypeWaitForHotKey);

    StartAt(0, At(11, 30, 0));
    Playlist().Step();
    EXPECT_EQ(Status(0), "Waiting for BEFORE time to expire.");
    // Both times lie after start and end alike. The line keeps testing the input up to the end of
    // the day and does not jump.
    for (const CTime& when : {At(12, 0, 1), At(23, 59, 59)})
    {
        clock.now = when;
        Playlist().Step();
        EXPECT_EQ(Playlist().m_nCurrentCommand, 0);
        EXPECT_EQ(Status(0), "Waiting for channel B1-B to go Hi.");
    }
    // The input can still release the line, and it then goes to the next line, 1, not to the
    // target.
    channel->SetInputState(1, true, true);
    Playlist().Step();
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1);
}

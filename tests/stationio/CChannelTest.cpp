/*
 * Checks the channel set as a whole: names and aliases, lists, change reports, forcing, pulses and
 * the daily log. Settings text decides which units exist, Make builds the set, and the test then
 * changes inputs or outputs and reads back records, posted messages and stored settings. Time
 * comes from the owner's tick, and pulses move when the test steps their timer, so those results
 * do not depend on real time. Records and mappings use indexes from 0; states, outputs and posted
 * messages use numbers from 1.
 */
#include "ChannelFixture.h"

#include "platform/PathMap.h"

#include <fmt/printf.h>

namespace
{

constexpr uint32_t kIn = IChannelOwner::WM_CHANNEL_INPUT_CHANGED;
constexpr uint32_t kOut = IChannelOwner::WM_CHANNEL_OUTPUT_CHANGED;

using ChannelTest = ChannelFixture;

TEST_F(ChannelTest, FreshSetHasItsNamesStatesAndAliases)
{
    Settings("[Automation]\nB1-B=Studio door\n[PIP]\nP1-C=Remote start\n");
    Make(false);
    // Besides the 160 device channels the set has fixed ones: 253 is Lo, 254 is Hi and 255 is
    // none. Hi is therefore the one record that starts at 1.
    for (int i = 0; i < CChannel::kChannels; ++i)
        ASSERT_EQ(channel->GetChannelRecord(i).bState, i == 254 ? 1 : 0) << i;
    EXPECT_TRUE(channel->GetInputState(255));
    EXPECT_EQ(channel->GetRealName(0), "B1-A");
    EXPECT_EQ(channel->GetRealName(64), "P1-A");
    // Names add the offset within the group to the letter A and do not stop at Z: 95 - 64 = 31,
    // and 65 + 31 = 96 is the backquote.
    EXPECT_EQ(channel->GetRealName(95), "P1-`");
    EXPECT_EQ(channel->GetRealName(159), "S2-P");
    EXPECT_EQ(channel->GetOutputEntry(0), "OutputB1-A");
    EXPECT_EQ(channel->GetOutputEntry(255), "NONE");
    EXPECT_EQ(channel->GetInputDisplayName(255, false, false, true), "NONE ");
    EXPECT_EQ(channel->GetInputDisplayName(254, false, false, true), "HI ");

    EXPECT_EQ(channel->GetInputAlias(1), "Studio door");
    EXPECT_EQ(channel->GetInputAlias(0), CChannel::kNoAlias);
    // Looking up an alias that is not configured writes the default text to the store, so a lookup
    // has a side effect there.
    EXPECT_EQ(Stored("Automation", "B1-A"), CChannel::kNoAlias);
    EXPECT_EQ(channel->GetOutputAlias(0), CChannel::kNoAlias);
    EXPECT_EQ(Stored("Automation", "OutputB1-A"), CChannel::kNoAlias);
    // A PIP output shows its input's alias, the configured one or the one the input wrote.
    EXPECT_EQ(channel->GetOutputAlias(66), "Remote start");
    EXPECT_EQ(channel->GetOutputAlias(64), CChannel::kNoAlias);

    EXPECT_EQ(channel->GetInputNumber("P1-C"), 66);
    EXPECT_EQ(channel->FindInputByName("P1-C"), "Remote start");
    EXPECT_EQ(channel->FindOutputByName("B1-B"), 1);
    // An unknown name gives 0, the index of the first output, and not a negative value.
    EXPECT_EQ(channel->FindOutputByName("nothing"), 0);
    EXPECT_TRUE(owner.Posted().empty());
}

TEST_F(ChannelTest, ListsHoldConfiguredUnitsOnly)
{
    Settings("[ZIR]\nPort2=7\n[PIP2]\nPort=9\n");
    Make(false);
    // None, Lo, Hi, then unit 2 (16) and PIP 2 (48).
    EXPECT_EQ(channel->GetListCount(true, true, false), 3 + 16 + 48);
    // The third flag asks for channels regardless of configuration: 4 × 16 for the ZIR units plus
    // 2 × 48 for the PIP units is 160.
    EXPECT_EQ(channel->GetListCount(false, false, true), 160);
    // List positions skip units that are not configured: 0 to 15 are channels 16 to 31, and
    // position 16 jumps to 112, the start of PIP 2. With the extra entries in front, position 1 is
    // Lo, channel 253.
    EXPECT_EQ(channel->ListIndexToChannel(0, false, false, false), 16);
    EXPECT_EQ(channel->ListIndexToChannel(16, false, false, false), 112);
    EXPECT_EQ(channel->ListIndexToChannel(1, true, true, false), 253);
    EXPECT_EQ(channel->ChannelToListIndex(112, false, false, false), 16);
    // Channel 3 belongs to a unit that is not configured and 999 does not exist; both fall back to
    // position 0.
    EXPECT_EQ(channel->ChannelToListIndex(3, false, false, false), 0);
    EXPECT_EQ(channel->ChannelToListIndex(999, true, true, true), 0);
    EXPECT_EQ(channel->GetInputDisplayName(5, false, false, true), "B1-F No Alias Configured");
    EXPECT_EQ(channel->GetOutputListCount(), 1 + 16 + 48);
    // Position 0 is the none entry, so channel 16 is at 1 and channel 17 at 2. The display name
    // takes such a position, which is why 1 gives B2-A.
    EXPECT_EQ(channel->GetOutputListIndex(17), 2);
    EXPECT_EQ(channel->GetOutputListIndex(0), 0);
    EXPECT_EQ(channel->GetOutputDisplayName(1), "OutputB2-A No Alias Configured");
}

TEST_F(ChannelTest, ZirInputIsRecordedBeforeItsReportIsPosted)
{
    UsePty();
    Settings("[ZIR]\nPort=1\n");
    Make();
    // The two set bits of 8001 are the neighbouring inputs 8 and 9, at record indexes 7 and 8.
    WriteAll(peer, "-XXXX8001");
    // The report's arrival shows the record already holds the change.
    const auto posted = owner.WaitForPosted(2);
    EXPECT_EQ(posted, (std::vector<POSTED_MESSAGE>{{kIn, 8, 1}, {kIn, 9, 1}}));
    EXPECT_EQ(channel->GetChannelRecord(7).bState, 1);
    EXPECT_EQ(channel->GetChannelRecord(8).bState, 1);
    EXPECT_TRUE(channel->GetZir().GetInputState(8));
}

TEST_F(ChannelTest, StretchSeesARecentHiForAWhile)
{
    Make(false);
    owner.tick = 100000;
    channel->SetInputState(10, true, false);
    owner.tick = 100500;
    channel->SetInputState(10, false, false);
    owner.tick = 101500;
    // The input went Lo at 100500. 1000 ticks later it still counts as Hi when stretching is asked
    // for; without stretching the current Lo decides. At 102500, after 2000 ticks, the stretch is
    // over.
    EXPECT_TRUE(channel->DetectTransition(11, true, true));
    EXPECT_FALSE(channel->DetectTransition(11, true, false));
    EXPECT_TRUE(channel->DetectTransition(11, false, false));
    owner.tick = 102500;
    EXPECT_FALSE(channel->DetectTransition(11, true, true));
    EXPECT_NE(std::find(owner.trace.begin(), owner.trace.end(),
                        "CChannel::Channel Hi Detected via Stretch. bCurrentState: 0, n64TimeLastWentLo: 100500\n"),
              owner.trace.end());
}

TEST_F(ChannelTest, ForcedInputReadsItsSourceUntilReset)
{
    Make(false);
    channel->ForceInputChannel(3, 254);
    EXPECT_TRUE(channel->GetInputState(4));
    EXPECT_EQ(channel->GetMappedChannel(3), 254);
    EXPECT_EQ(owner.Posted(), (std::vector<POSTED_MESSAGE>{{kIn, 4, 1}}));
    // Its own record took the forced state and keeps it until the device says otherwise.
    channel->ForceInputChannel(3, 3);
    EXPECT_EQ(channel->GetMappedChannel(3), 3);
    EXPECT_TRUE(channel->GetInputState(4));
    channel->SetInputState(3, false, true);
    EXPECT_FALSE(channel->GetInputState(4));
    // Two posts in all, one for the force and one for the device's Lo; the reset changed no state.
    EXPECT_EQ(owner.Posted().size(), 2u);
    EXPECT_GE(owner.repaints, 2);
}

TEST_F(ChannelTest, UnconfiguredUnitsTakeNoOutputAndAskBeforeUse)
{
    UsePty();
    Make();
    channel->SetOutputState(65, true);
    channel->PulseOutput(1, 100, true);
    EXPECT_TRUE(owner.Posted().empty());
    EXPECT_EQ(ReceiveAtLeast(peer, 0, std::chrono::milliseconds(100)), "");
    EXPECT_FALSE(channel->IsChannelAvailable(65));
    EXPECT_FALSE(channel->ConfirmChannelAvailable(65));
    // The owner's answer alone decides the result for an unavailable channel: it was refused
    // before and is accepted now.
    owner.answer = true;
    EXPECT_TRUE(channel->ConfirmChannelAvailable(65));
    EXPECT_EQ(owner.questions.front(), CChannel::kUnavailableQuestion);
}

TEST_F(ChannelTest, PulseReturnsAfterItsTicksAndIsNotRepeated)
{
    UsePty();
    Settings("[PIP1]\nPort=1\n");
    Make();
    EXPECT_EQ(PeerReads(5), "*0SPA");
    channel->PulseOutput(65, 100, true);
    EXPECT_EQ(PeerReads(7), "*0OO01L");
    EXPECT_TRUE(channel->GetOutputState(64));
    // A pulse of 100 lasts four steps: three leave the output Hi, and the fourth returns it and
    // reports that no pulse is left. A pulse of 50 is over after two.
    for (int tick = 1; tick <= 3; ++tick)
        EXPECT_TRUE(PulseTimer().Step()) << tick;
    EXPECT_TRUE(channel->GetOutputState(64));
    EXPECT_FALSE(PulseTimer().Step());
    EXPECT_FALSE(channel->GetOutputState(64));
    EXPECT_EQ(PeerReads(7), "*0OO01F");

    channel->PulseOutput(66, 50, true);
    EXPECT_EQ(PeerReads(7), "*0OO02L");
    PulseTimer().Step();
    PulseTimer().Step();
    // Reads for the whole 100 ms, so a repeated command would make the text longer than the one
    // expected.
    EXPECT_EQ(ReceiveAtLeast(peer, 7, std::chrono::milliseconds(100)), "*0OO02F");
    EXPECT_EQ(owner.Posted(), (std::vector<POSTED_MESSAGE>{{kOut, 65, 1}, {kOut, 65, 0}, {kOut, 66, 1}, {kOut, 66, 0}}));
}

TEST_F(ChannelTest, ChannelLogGoesToTheDaysFile)
{
    // Set before Make, because the set already logs channel 254 going Hi while it is being built.
    settings.bChannelLogEnable = true;
    Make(false);
    owner.ClearPosted();
    channel->SetInputState(0, true, true);
    const CTime now = CTime::GetCurrentTime();
    const std::string path = ResolvePath(settings.strLogsPath + fmt::sprintf("Channel/%04d/%02d/%02d_ChannelLog.log",
                                                                            now.GetYear(), now.GetMonth(), now.GetDay()));
    // Read straight after the change, so the line has to be in the file by the time SetInputState
    // returns.
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string expected = fmt::sprintf("%02d/%02d/%04d ", now.GetMonth(), now.GetDay(), now.GetYear());
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // The log names the channel by its index from 0, unlike the posted messages.
    EXPECT_NE(text.find(fmt::sprintf(" %d Channel: 0 went hi.", owner.tick)), std::string::npos) << text;
    // The set's first line, index 254 going Hi at construction, is there too.
    EXPECT_NE(text.find("Channel: 254 went hi."), std::string::npos);
}

} // namespace

/*
 * Drives a CZir1616 against a real pseudo-terminal pair, with the test playing the unit at the
 * other end. Settings() writes the ini text and OpenZir() then builds the driver and opens it, so
 * the two are called in that order. Input frames go in through WriteAll and come out as messages
 * in the recording owner, which the tests wait for because they may arrive later; outputs are read
 * back as bytes at the peer end. Pulses advance when the test steps their timer.
 */
#include "stationio/CZir1616.h"

#include "ChannelTestSupport.h"
#include "core/settings/CIniCache.h"
#include "peers/SocatPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

constexpr uint32_t kIn = IChannelOwner::WM_CHANNEL_INPUT_CHANGED;
constexpr uint32_t kOut = IChannelOwner::WM_CHANNEL_OUTPUT_CHANGED;

// A ZIR1616 unit on COM 1 played by the test through a socat pair.
class Zir1616Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the ZIR1616 tests";
        peer = OpenPeerEnd(pair.Peer());
        ASSERT_GE(peer, 0);
        store.m_strDefaultFile = settingsFile;
    }
    void TearDown() override
    {
        // The driver goes before the peer end is closed and the folder removed, since it was given
        // callbacks into this fixture.
        zir.reset();
        if (peer >= 0)
            ::close(peer);
        std::filesystem::remove_all(folder);
    }
    void Settings(const std::string& text)
    {
        std::filesystem::create_directories(folder);
        std::ofstream(settingsFile) << "[ZIR]\n" << text;
        // The store may still hold values of an earlier text, and the last test writes the file
        // twice, so the file is dropped from it to be read afresh.
        store.UnloadFile(settingsFile);
    }
    void OpenZir(bool bAlternate = false, int nMappedCom = 1)
    {
        zir = std::make_unique<CZir1616>(bAlternate, timers.Factory());
        // Just one COM number leads to the pair; another gets a path that cannot be opened, which
        // is how a test makes a unit fail.
        zir->SetDevicePathMap([this, nMappedCom](int n) {
            return n == nMappedCom ? pair.Port() : "/nonexistent/ttyS" + std::to_string(n);
        });
        zir->Open(&owner, kIn, kOut, store, settingsFile);
    }
    std::string PeerReads(size_t count) { return ReceiveAtLeast(peer, count); }

    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zir-" + std::to_string(::getpid()));
    std::string settingsFile = (folder / "User.ini").string();
    SocatPair pair{folder / "pty"};
    int peer = -1;
    CIniCache store;
    RecordingOwner owner;
    SteppedTimers timers;
    // Declared last and so destroyed first, while the pair, store, owner and timers it was given
    // still exist.
    std::unique_ptr<CZir1616> zir;
};

TEST_F(Zir1616Test, InputFramePostsEachChangedPointAfterDroppingJunk)
{
    Settings("Port=1\n");
    OpenZir();
    ASSERT_TRUE(zir->IsUnitOpen(1));
    // Eight characters wait for the ninth: they follow a marker frame in one write, and once the
    // marker is reported nothing else was (an early frame would show as channel 4).
    WriteAll(peer, "-XXXX0100xy-XXXX800");
    EXPECT_EQ(owner.WaitForPosted(1), (std::vector<POSTED_MESSAGE>{{kIn, 1, 1}}));
    WriteAll(peer, "1");
    const auto posted = owner.WaitForPosted(4);
    // In 0x8001, bit 7 of the first byte is channel 8 and bit 0 of the second is channel 9;
    // channel 1 is bit 0 of the first, as the marker's 0x0100 shows. The marker closed channel 1
    // and this frame clears it, so its opening is posted before the two closures.
    EXPECT_EQ(posted, (std::vector<POSTED_MESSAGE>{{kIn, 1, 1}, {kIn, 1, 0}, {kIn, 8, 1}, {kIn, 9, 1}}));
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(zir->GetInputState(index), index == 7 || index == 8) << index;

    WriteAll(peer, "-XXXX0000");
    // Channels 8 and 9 open, which adds two messages to the four before.
    EXPECT_EQ(owner.WaitForPosted(6).size(), 6u);
    EXPECT_FALSE(zir->GetInputState(7));
}

TEST_F(Zir1616Test, ClosureWithinOneWriteIsReportedBothWays)
{
    Settings("Port=1\n");
    OpenZir();
    // Channel 1 closes and opens again between two reports that arrive together.
    WriteAll(peer, "-XXXX0100-XXXX0000");
    EXPECT_EQ(owner.WaitForPosted(2), (std::vector<POSTED_MESSAGE>{{kIn, 1, 1}, {kIn, 1, 0}}));
    EXPECT_FALSE(zir->GetInputState(0));
}

struct OUTPUT_CASE
{
    const char* settings;
    bool bAlternate;
    // The bytes as the peer end reads them, line end included.
    std::string expected;
};

class Zir1616OutputTest : public Zir1616Test, public ::testing::WithParamInterface<OUTPUT_CASE>
{
};

TEST_P(Zir1616OutputTest, SettingPointZeroSendsTheWord)
{
    Settings(GetParam().settings);
    OpenZir(GetParam().bAlternate);
    zir->SetOutput(1, true, true);
    EXPECT_EQ(ReceiveAtLeast(peer, GetParam().expected.size(), std::chrono::milliseconds(100)), GetParam().expected);
    EXPECT_EQ(owner.Posted(), (std::vector<POSTED_MESSAGE>{{kOut, 1, 1}}));
}

// Point 0 is the top bit of the first byte, 0x80, in the plain form and its lowest bit, 0x01, in
// the alternate one.
INSTANTIATE_TEST_SUITE_P(Forms, Zir1616OutputTest,
                         ::testing::Values(OUTPUT_CASE{"Port=1\n", false, "P80Q00"},
                                           OUTPUT_CASE{"Port=1\nAppend CR to Strings=Yes\n", false, "P80Q00\n"},
                                           OUTPUT_CASE{"Port=1\n", true, "P01Q00"}));

TEST_F(Zir1616Test, PulseEndsAfterItsTicksAndIsSentNotReported)
{
    Settings("Port=1\n");
    OpenZir();
    // The bit expected is 0x01 of the second byte, not the 0x08 that counting down from point 0 at
    // 0x80 would give.
    zir->PulseOutput(13, 60, true, true); // point 12: 0x0001
    EXPECT_EQ(PeerReads(6), "P00Q01");
    ASSERT_EQ(timers.made.size(), 1u);
    // A pulse of 60 lasts two ticks: the first leaves the timer running, the second clears the
    // point and stops it.
    EXPECT_TRUE(timers.made[0]->Step());
    EXPECT_FALSE(timers.made[0]->Step());
    EXPECT_EQ(PeerReads(6), "P00Q00");
    EXPECT_FALSE(zir->GetOutputState(12));
    EXPECT_EQ(owner.Posted(), (std::vector<POSTED_MESSAGE>{{kOut, 13, 1}}));
}

TEST_F(Zir1616Test, OnlyConfiguredUnitsOpenAndAFailedOneStopsNoOther)
{
    Settings("Port=0\nPort2=5\n");
    OpenZir(false, 5);
    EXPECT_FALSE(zir->IsUnitOpen(1));
    // Channel numbers run on across the units, 17 being the first of unit 2 and 32 its last, while
    // GetPort counts units from 0.
    EXPECT_TRUE(zir->IsUnitOpen(17));
    EXPECT_EQ(zir->GetPort(1).GetPortNumber(), 5);
    zir.reset();

    // Unit 1 names a port that does not exist: unit 2 still opens, and the flag is still read.
    Settings("Port=3\nPort2=5\nAppend CR to Strings=Yes\n");
    OpenZir(false, 5);
    EXPECT_FALSE(zir->IsUnitOpen(1));
    EXPECT_TRUE(zir->IsUnitOpen(32));
    EXPECT_TRUE(zir->GetAppendCr());
    // A closed unit's output is neither set nor reported.
    zir->SetOutput(2, true, true);
    EXPECT_FALSE(zir->GetOutputState(1));
    EXPECT_TRUE(owner.Posted().empty());
}

} // namespace

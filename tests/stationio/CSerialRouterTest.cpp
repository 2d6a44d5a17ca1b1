/*
 * Drives the serial router through a pseudo-terminal pair: the router opens one end as COM 4 and
 * the test reads and answers on the other. Connect queues four messages, and the head stays queued
 * until a reply arrives or its resends run out. Time comes from the fixture's tick, so time-outs
 * happen only when a test advances it and calls OnTimer. Results are checked in the bytes on the
 * wire, the data log and the queue length.
 */
#include "stationio/CSerialRouter.h"

#include "ChannelTestSupport.h"
#include "core/settings/CIniCache.h"
#include "peers/SocatPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// Builds the string byte by byte because the frames contain zeros, at which a string made from a
// plain literal would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// The second data byte is the level. After the five data bytes come their count, 05, and a
// checksum that brings data plus count to zero modulo 256: 02 + 05 = 07, and 100 - 07 = F9 in hex.
// Level 1 adds one to the sum, hence F8.
const std::string kLevel0 = Bytes({0x10, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0xF9, 0x10, 0x03});
const std::string kLevel1 = Bytes({0x10, 0x02, 0x02, 0x01, 0x00, 0x00, 0x00, 0x05, 0xF8, 0x10, 0x03});
const std::string kAck = Bytes({0x10, 0x06});

// The router on COM 4, played by the test through a socat pair, with a tick the test sets.
class SerialRouterTest : public ::testing::Test
{
protected:
    SerialRouterTest() { std::filesystem::create_directories(folder); }
    // The router goes first, while the terminal pair and the folder with its data log still exist.
    // A test that never calls Load leaves peer at -1, so there is nothing to close.
    ~SerialRouterTest() override
    {
        router.reset();
        if (peer >= 0)
            ::close(peer);
        std::filesystem::remove_all(folder);
    }
    // Settings passed in text land in the [Router 1] section, after the port and log file name. An
    // ASSERT failing in here returns from Load only; the calling test carries on.
    void Load(const std::string& text)
    {
        pair = std::make_unique<SocatPair>(folder / "pty");
        ASSERT_TRUE(pair->IsRunning()) << "socat is needed for the router tests";
        peer = OpenPeerEnd(pair->Peer());
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before LoadSettings reads it.
        std::ofstream(iniFile) << "[Router 1]\nPort=4\nRouter Data Filename=" << dataFile << "\n" << text;
        // The lambda reads tick at each call, so a later change to the member is seen by the
        // router as time passing.
        router = std::make_unique<CSerialRouter>(store, [this] { return tick; });
        router->SetDevicePathMap([this](int n) { return n == 4 ? pair->Port() : "/nonexistent/tty"; });
        router->LoadSettings(iniFile);
        ASSERT_TRUE(router->GetRouter().pPort->IsOpen());
    }
    std::string DataLog()
    {
        std::ifstream file(dataFile);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // The router's reply message: DLE STX, data, count, checksum, DLE ETX.
    static std::string Reply(std::vector<uint8_t> data)
    {
        const std::vector<uint8_t> frame = CSerialRouter::BuildFrame(data);
        return std::string(frame.begin(), frame.end());
    }

    // Must stay ahead of iniFile and dataFile, whose initialisers use it; members are initialised
    // in declaration order.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("router-" + std::to_string(::getpid()));
    std::string iniFile = (folder / "Router.ini").string();
    std::string dataFile = (folder / "RouterData.txt").string();
    std::unique_ptr<SocatPair> pair;
    int peer = -1;
    uint64_t tick = 50000;
    CIniCache store;
    std::unique_ptr<CSerialRouter> router;
};

// Load isn't used here, so the INI file starts out missing. Only Port is written, as 0, and the
// port stays closed; the other defaults are not stored.
TEST_F(SerialRouterTest, MissingSettingsGainOnlyThePort)
{
    CSerialRouter unset(store);
    unset.LoadSettings(iniFile);
    EXPECT_EQ(store.GetStringFromFile("Router 1", "Port", "<missing>", iniFile, false), "0");
    EXPECT_EQ(store.GetStringFromFile("Router 1", "Baud Rate", "<missing>", iniFile, false), "<missing>");
    EXPECT_EQ(store.GetStringFromFile("Router 1 Input Names", "001", "<missing>", iniFile, false), "<missing>");
    EXPECT_FALSE(unset.GetRouter().pPort->IsOpen());
}

TEST_F(SerialRouterTest, SettingsOutOfRangeAreWrittenBack)
{
    Load("Parity=7\nData Bits=9\nLine End Characters=(0X0D)x\n");
    // Parity 7 becomes 0 both in memory and in the file, and 9 data bits become 8. In the line
    // end, (0X0D) is decoded to one carriage return while the plain x is kept.
    const tagRouterInfo& info = router->GetRouter();
    EXPECT_EQ(info.nParity, 0);
    EXPECT_EQ(store.GetIntFromFile("Router 1", "Parity", -1, iniFile, false), 0);
    EXPECT_EQ(info.nDataBits, 8);
    EXPECT_EQ(info.lineEnd, "\rx");
    EXPECT_EQ(info.lineStart, Bytes({0x10, 0x02}));
    ASSERT_EQ(info.inputNames.size(), 128u);
    // The vector counts from zero but the names from one, so index 1 holds name 002.
    EXPECT_EQ(info.inputNames[1], "002 Input  002");
    EXPECT_EQ(info.outputNames[0], "001 Output 001");
}

// A 10 inside the data is sent twice, but count and checksum see it once: the count stays 05, and
// 02 + 10 + 05 = 17 gives E9.
TEST_F(SerialRouterTest, FramesStuffDleAndCountIt)
{
    EXPECT_EQ(CSerialRouter::BuildFrame({0x02, 0x00, 0x00, 0x10, 0x00}),
              (std::vector<uint8_t>{0x10, 0x02, 0x02, 0x00, 0x00, 0x10, 0x10, 0x00, 0x05, 0xE9, 0x10, 0x03}));
    // A checksum of 0x10 goes out once.
    const std::vector<uint8_t> data{0x02, 0x00, 0x00, 0x00, 0xE9};
    // 02 + E9 + 05 = F0, and 100 - F0 = 10, which makes the checksum equal to DLE.
    EXPECT_EQ(CSerialRouter::ComputeChecksum(data), 0x10);
    EXPECT_EQ(CSerialRouter::BuildFrame(data),
              (std::vector<uint8_t>{0x10, 0x02, 0x02, 0x00, 0x00, 0x00, 0xE9, 0x05, 0x10, 0x10, 0x03}));
}

TEST_F(SerialRouterTest, EachLevelGoesOutAfterTheRoutersReply)
{
    Load("");
    router->Connect(0, 0, 0);
    EXPECT_EQ(ReceiveAtLeast(peer, kLevel0.size()), kLevel0);
    // Acknowledged twice in one read: both are taken, and the message waits for its reply.
    WriteAll(peer, kAck + kAck);
    WriteAll(peer, Reply({0x03, 0x00}));
    // The reply is acknowledged, then level 1 goes out.
    EXPECT_EQ(ReceiveAtLeast(peer, 2 + kLevel1.size()), kAck + kLevel1);
    const std::string log = DataLog();
    EXPECT_NE(log.find(" Sent:     10 02 02 00 00 00 00 05 F9 10 03 \r\n"), std::string::npos) << log;
    size_t acks = 0;
    for (size_t at = log.find("Received Valid - ACK: 10 06 \r\n"); at != std::string::npos;
         at = log.find("Received Valid - ACK: 10 06 \r\n", at + 1))
        ++acks;
    EXPECT_EQ(acks, 2u);
    EXPECT_NE(log.find("Received Valid - Unknown msg ACK'ed: 10 02 03 00 02 FB 10 03 \r\n"), std::string::npos) << log;
    // The reply removed level 0. Level 1 has been sent but still counts, since it awaits its own
    // reply.
    EXPECT_EQ(router->GetRouter().queue.size(), 3u);
}

// One first send and four resends make five. The next time-out gives up on level 0 and moves on to
// level 1.
TEST_F(SerialRouterTest, SilentRouterGetsEachFrameFiveTimes)
{
    Load("");
    router->Connect(0, 0, 0);
    EXPECT_EQ(ReceiveAtLeast(peer, kLevel0.size()), kLevel0);
    for (int resend = 1; resend <= 4; ++resend)
    {
        // The limit is exclusive: 1000 ticks after a send nothing happens, at 1001 the frame goes
        // out again. A resend at 1000 would put an extra frame ahead of level 1 and break the
        // later reads.
        tick += 1000;
        router->OnTimer(); // not yet past the time-out
        tick += 1;
        router->OnTimer();
        EXPECT_EQ(ReceiveAtLeast(peer, kLevel0.size()), kLevel0) << resend;
    }
    tick += 1001;
    router->OnTimer();
    EXPECT_EQ(ReceiveAtLeast(peer, kLevel1.size()), kLevel1);
    EXPECT_EQ(router->GetRouter().queue.size(), 3u);
}

TEST_F(SerialRouterTest, BadRepliesAreLoggedAndIgnored)
{
    Load("");
    router->Connect(0, 0, 0);
    EXPECT_EQ(ReceiveAtLeast(peer, kLevel0.size()), kLevel0);
    // The right checksum is FB, as 03 + 02 = 05; FA is one off.
    WriteAll(peer, Bytes({0x10, 0x02, 0x03, 0x00, 0x02, 0xFA, 0x10, 0x03}));
    // The count says 5 with only two data bytes present. FB doesn't fit that count either, yet the
    // log has to name the byte count.
    WriteAll(peer, Bytes({0x10, 0x02, 0x03, 0x00, 0x05, 0xFB, 0x10, 0x03}));
    // A NAK has the head sent again.
    WriteAll(peer, Bytes({0x10, 0x15}));
    EXPECT_EQ(ReceiveAtLeast(peer, kLevel0.size()), kLevel0);
    const std::string log = DataLog();
    EXPECT_NE(log.find("Received Invalid - Checksum error: "), std::string::npos) << log;
    EXPECT_NE(log.find("Received Invalid - Bad byte count: "), std::string::npos) << log;
    EXPECT_NE(log.find("Received Valid - NAK: 10 15 "), std::string::npos) << log;
    // All four are still queued: neither a bad frame nor a NAK takes the head off.
    EXPECT_EQ(router->GetRouter().queue.size(), 4u);
}

} // namespace

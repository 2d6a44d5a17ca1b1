/*
 * Runs PIP units of several makes against a simulated far end: a pseudo-terminal for serial units,
 * a local TCP peer for socket units, a replayed file and a simulated I/O library. Settings text
 * picks the unit and its port, Make builds the channel set, and then bytes travel both ways: what
 * the peer writes must show up as input states, and what SetOutputState does must reach the peer
 * as the unit's own command. Records and WaitForInput use indexes from 0, while GetInputState,
 * SetOutputState and posted messages use numbers from 1, so PIP 1 starts at index 64 and number
 * 65.
 */
#include "ChannelFixture.h"

#include "peers/TcpPeer.h"
#include "platform/PathMap.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <dlfcn.h>

namespace
{

using ChannelPipTest = ChannelFixture;

// One write to the unit and the record indexes to look at afterwards. States carry over from case
// to case, so the order of the cases matters.
struct INPUT_CASE
{
    std::string bytes;
    std::vector<std::pair<int, int>> states; // index, state
};

TEST_F(ChannelPipTest, BroadcastToolsUnitReportsItsChannels)
{
    UsePty();
    Settings("[PIP1]\nPort=1\nManufacturer=\n");
    Make();
    EXPECT_EQ(PeerReads(5), "*0SPA");
    EXPECT_EQ(Stored("PIP1", "Manufacturer"), "BroadcastTools");
    // Channel n of a P message lands at index 63 + n, so channel 5 is 68 and channel 12 is 75; S
    // channels start 32 later, at 96. In the second case there is no carriage return, so the last
    // character is the third value itself: it is not read, and index 66 keeps the 1 from the first
    // case.
    const INPUT_CASE cases[] = {
        {"S0P,A,1,0,1\r\n", {{64, 1}, {65, 0}, {66, 1}}},
        // Values are read before the message's last character only.
        {"S0P,A,0,1,0\n", {{64, 0}, {65, 1}, {66, 1}}},
        {"S0P,5,1\r\n", {{68, 1}}},
        {"junkS0P,12,1\r\n", {{75, 1}}},
        {"S0P,12,0\r\n", {{75, 0}}},
        {"S0S,1,0,1\r\n", {{96, 1}, {97, 0}, {98, 1}}},
        // Beyond the unit's 48 channels: dropped.
        {"S0P,49,1\r\n", {{112, 0}}},
    };
    bool bMarker = false;
    for (const INPUT_CASE& c : cases)
    {
        // A marker message (channel 48) follows each case: once it reads, the case was handled.
        bMarker = !bMarker;
        // The marker's value flips from case to case; with a fixed value the wait would be
        // satisfied by the previous case's marker.
        WriteAll(peer, c.bytes + fmt::sprintf("S0P,48,%d\r\n", bMarker ? 1 : 0));
        ASSERT_TRUE(WaitForInput(111, bMarker)) << c.bytes;
        for (const auto& [nIndex, nState] : c.states)
            EXPECT_EQ(channel->GetChannelRecord(nIndex).bState, nState) << c.bytes << " index " << nIndex;
    }
    // Number 113 is index 112, the first channel of PIP 2, where an unchecked channel 49 would
    // have landed.
    EXPECT_FALSE(channel->GetInputState(113));
    // Each change of a serial unit is posted.
    const auto posted = owner.Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), POSTED_MESSAGE{IChannelOwner::WM_CHANNEL_INPUT_CHANGED, 65, 1}),
              posted.end());

    channel->SetOutputState(65, true);
    EXPECT_EQ(PeerReads(7), "*0OO01L");
    // Number 97 is the 33rd channel of the unit, the first of its second range, so the command
    // addresses relay 1 instead of output 33.
    channel->SetOutputState(97, true);
    EXPECT_EQ(PeerReads(6), "*0OR1L");
    // 0x3F8 is the legacy address of COM1, the port this unit is configured on. Port 2 belongs to
    // no unit here, so that write is refused.
    EXPECT_TRUE(channel->WriteToPipPort(0x3F8, "text"));
    EXPECT_EQ(PeerReads(4), "text");
    EXPECT_FALSE(channel->WriteToPipPort(2, "text"));
}

TEST_F(ChannelPipTest, Src2UnitSwitchesItsRelays)
{
    UsePty();
    Settings("[PIP1]\nPort=1\nManufacturer=SRC2\n");
    Make();
    channel->SetOutputState(65, true);
    EXPECT_EQ(PeerReads(8), "*0OR1F\r\n");
    // The leading xx must be skipped. The message itself names input 2 with state 1, which is
    // index 65.
    WriteAll(peer, "xx*021\r\n");
    EXPECT_TRUE(WaitForInput(65, true));
}

TEST_F(ChannelPipTest, CustomSerialUnitMatchesItsStrings)
{
    UsePty();
    Settings("[PIP1]\nPort=1\nManufacturer=Custom\n");
    Make();
    EXPECT_EQ(PeerReads(1), ".");
    // The settings hold no such section, so this value was written to the store as a default when
    // the unit was made.
    EXPECT_EQ(Stored("Custom PIP", "Input1HiString"), "*011");
    // A serial unit is not pinged.
    EXPECT_TRUE(channel->GetPip(0).strPingString.empty());
    // The unmatched *012 in front must not keep the *011 behind it from being recognised.
    WriteAll(peer, "*012\r\n*011\r\n");
    EXPECT_TRUE(WaitForInput(64, true));
    WriteAll(peer, "*010\r\n");
    EXPECT_TRUE(WaitForInput(64, false));
    channel->SetOutputState(65, true);
    EXPECT_EQ(PeerReads(7), "*0OR1F\r");
    // Output 2 has no strings.
    channel->SetOutputState(66, true);
    EXPECT_EQ(ReceiveAtLeast(peer, 0, std::chrono::milliseconds(100)), "");
}

TEST_F(ChannelPipTest, BufferFullWithoutEndMarkerKeepsItsNewestBytes)
{
    UsePty();
    Settings("[PIP1]\nPort=1\n");
    Make();
    // More than the buffer holds without an end marker, then a message: the unit goes on.
    WriteAll(peer, "S" + std::string(2500, 'x'));
    // The leading newline ends the run of filler, so the message after it is taken on its own. Its
    // channel 3 is index 66.
    WriteAll(peer, "\nS0P,3,1\r\n");
    EXPECT_TRUE(WaitForInput(66, true));

    tagPIP_DEVICE pip;
    std::string message;
    // Two empty lines come before the start marker. They are discarded, the message comes back
    // without its end marker, and nothing is left in the buffer.
    pip.buffer = "\n\nS0P,A,1,\n";
    EXPECT_TRUE(TakePipMessage(pip.buffer, "S", "\n", message));
    EXPECT_EQ(message, "S0P,A,1,");
    EXPECT_TRUE(pip.buffer.empty());
    // Each escape starts with a bar: |@ becomes the escape character, |[ a carriage return, |] a
    // line feed, and |x41 the character with that hex code, A.
    EXPECT_EQ(TranslatePipString("|@a|[|]|x41"), "\x1B" "a\r\nA");
}

TEST_F(ChannelPipTest, MessagesArrivingTogetherPastTheBufferSizeAreAllTaken)
{
    UsePty();
    Settings("[PIP1]\nPort=1\n");
    Make();
    EXPECT_EQ(PeerReads(5), "*0SPA");
    // Port reads of 1000 bytes split the message for channel 2 after its first byte; a full
    // read follows it. Messages for channel 49 are dropped by the unit's decoding.
    std::string padding;
    // Each message is 10 bytes, so the padding is 990. The 9 bytes for channel 1 bring it to 999,
    // and the first read of 1000 ends right after the S of the message for channel 2. Changing any
    // of these lengths moves the split.
    for (int i = 0; i < 99; ++i)
        padding += "S0P,49,1\r\n";
    WriteAll(peer, padding + "S0P,1,1\r\nS0P,2,1\r\n" + padding + padding + "S0P,48,1\r\n");
    // Channel 48 comes last in the stream, so once it reads Hi the earlier messages have been
    // handled and the records can be checked without waiting.
    ASSERT_TRUE(WaitForInput(111, true));
    EXPECT_EQ(channel->GetChannelRecord(64).bState, 1);
    EXPECT_EQ(channel->GetChannelRecord(65).bState, 1);
}

TEST_F(ChannelPipTest, TestPortReplaysItsFileThroughTheDriveMap)
{
    // The map has to be in place before Make, because the replay unit opens its file through it.
    // It is not part of the fixture's channel set, so the test empties it again at the end.
    SetDriveMap({{"C", (folder / "C").string()}});
    std::filesystem::create_directories(folder / "C" / "Temp");
    std::ofstream(folder / "C" / "Temp" / "input1.txt") << "S0P,3,1\r\n";
    Settings("[PIP1]\nPort=99\n");
    Make();
    EXPECT_EQ(channel->GetPip(0).nConnection, tagPIP_DEVICE::kTestFile);
    EXPECT_TRUE(WaitForInput(66, true));
    SetDriveMap({});
}

// A Custom unit over TCP against a server of the test's own.
class ChannelTcpTest : public ChannelFixture
{
protected:
    // What arrived once it holds the text (bounded).
    std::string Arrived(const TcpPeer& peer, const std::string& text)
    {
        std::string got;
        for (int i = 0; i < 500 && got.find(text) == std::string::npos; ++i)
        {
            peer.TakeArrived(got);
            // The client's connection and sends are served by its socket's poll.
            for (auto& socket : owner.sockets)
                socket->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    }
    // Serves unit 0 alone. The second call is made just when the first reports no waiting data; if
    // either gives a yes, the unit is polled.
    void PollUnit()
    {
        if (channel->PipSocketHasData(0) || channel->ReadPipSocket(0))
            channel->Poll(0);
    }
};

TEST_F(ChannelTcpTest, ClientPingsSetsInputsAndReconnectsForAnOutput)
{
    TcpPeer server = TcpPeer::Listen();
    Settings(fmt::sprintf("[PIP1]\nPort=127.0.0.1:%d:Client\nManufacturer=Custom\n", server.Port()));
    Make();
    TcpPeer connection = server.Accept();
    ASSERT_TRUE(connection.IsValid());
    EXPECT_EQ(Arrived(connection, "."), ".");
    channel->CheckPipSockets();
    EXPECT_EQ(Arrived(connection, "."), ".");
    // 5000 ticks after the last ping another check must stay silent, which the exact match on the
    // output command proves. After 5001 more, a check pings again.
    owner.tick += 5000;
    channel->CheckPipSockets();
    // Nothing before the output that follows: no ping within the interval.
    channel->SetOutputState(65, true);
    EXPECT_EQ(Arrived(connection, "*0OR1F\r"), "*0OR1F\r");
    owner.tick += 5001;
    channel->CheckPipSockets();
    EXPECT_EQ(Arrived(connection, "."), ".");

    // No line ending is sent: over TCP the Custom strings match as they stand.
    connection.Write("*011");
    for (int i = 0; i < 500 && !channel->GetInputState(65); ++i)
    {
        PollUnit();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(channel->GetInputState(65));

    connection.Close();
    // Gives the unit a chance to notice the closed connection, so that the next output makes it
    // connect again.
    for (int i = 0; i < 50; ++i)
        PollUnit();
    channel->SetOutputState(65, true);
    TcpPeer again = server.Accept();
    ASSERT_TRUE(again.IsValid());
    // Other text, such as a ping, may come first on the new connection, so the command just has to
    // be contained.
    EXPECT_NE(Arrived(again, "*0OR1F\r").find("*0OR1F\r"), std::string::npos);
}

TEST_F(ChannelTcpTest, ListenerTracesThePeerItTakes)
{
    const int port = TcpPeer::FreePort();
    Settings(fmt::sprintf("[PIP2]\nPort=127.0.0.1:%d:Server\nManufacturer=Custom\n", port));
    Make();
    ASSERT_TRUE(channel->IsChannelAvailable(113));
    TcpPeer client = TcpPeer::ConnectFrom("127.0.0.7", port);
    client.Write("*011");
    for (int i = 0; i < 500 && !channel->GetInputState(113); ++i)
    {
        PollUnit();
        // PIP 2 is unit index 1, which PollUnit does not serve, so the loop polls it here.
        if (channel->PipSocketHasData(1) || channel->ReadPipSocket(1))
            channel->Poll(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(channel->GetInputState(113));
    const auto trace = owner.Trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "CChannel::Poll PIP 2 TCPIP peer 127.0.0.7 connected\n"), trace.end());
}

TEST_F(ChannelTcpTest, ListenerWithoutAPeerIsKeptAndPingsThePeerItTakes)
{
    const int port = TcpPeer::FreePort();
    Settings(fmt::sprintf("[PIP2]\nPort=127.0.0.1:%d:Server\nManufacturer=Custom\n", port));
    Make();
    ASSERT_EQ(owner.connectionsMade, 1);
    // Well past the ping interval. A listener with no peer must not be taken for a dead connection
    // and made again, so the count stays at 1.
    owner.tick += 20000;
    channel->CheckPipSockets();
    EXPECT_EQ(owner.connectionsMade, 1);

    TcpPeer client = TcpPeer::ConnectFrom("127.0.0.7", port);
    client.Write("*011");
    for (int i = 0; i < 500 && !channel->GetInputState(113); ++i)
    {
        if (channel->PipSocketHasData(1) || channel->ReadPipSocket(1))
            channel->Poll(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(channel->GetInputState(113));
    // The same wait with a peer connected now produces a ping, still over the one socket.
    owner.tick += 20000;
    channel->CheckPipSockets();
    EXPECT_EQ(Arrived(client, "."), ".");
    EXPECT_EQ(owner.connectionsMade, 1);
}

TEST_F(ChannelTcpTest, SocketThatCannotBeMadeIsReported)
{
    Settings("[PIP1]\nPort=0.0.0.0:4001:Client\nManufacturer=Custom\n");
    // Must be set before Make, since the socket is asked for while the set is built. The report
    // quotes the whole Port value.
    owner.refuseSockets = true;
    Make();
    EXPECT_EQ(owner.messages, (std::vector<std::string>{"Can't create PIP TCPIP Socket for PIP 0.0.0.0:4001:Client"}));
    EXPECT_FALSE(channel->IsChannelAvailable(65));
}

TEST_F(ChannelPipTest, SeaLevelUnitReadsAndWritesTheLibrarysBits)
{
    // Loading the same library file again in one process yields the instance already loaded, so
    // bits set through these functions are the ones the unit reads.
    void* library = ::dlopen(SEALEVEL_SIM_LIBRARY, RTLD_NOW);
    ASSERT_NE(library, nullptr);
    auto setInput = reinterpret_cast<void (*)(uint32_t, int)>(::dlsym(library, "SeaIoSim_SetInputBit"));
    auto getOutput = reinterpret_cast<int (*)(uint32_t)>(::dlsym(library, "SeaIoSim_GetOutputBit"));
    settings.strSeaLevelLibrary = SEALEVEL_SIM_LIBRARY;
    Settings("[PIP1]\nPort=Internal\nManufacturer=SeaLevel\n");
    Make();
    EXPECT_EQ(channel->GetPip(0).nSeaLevelDevice, 2);
    ASSERT_TRUE(channel->IsChannelAvailable(65));
    // Bits count from 0 and channels from 65, so bit 9 is channel 74, and output 67 is bit 2.
    setInput(0, 1);
    setInput(9, 1);
    channel->Poll(0);
    EXPECT_TRUE(channel->GetInputState(65));
    EXPECT_TRUE(channel->GetInputState(74));
    EXPECT_FALSE(channel->GetInputState(66));
    channel->SetOutputState(67, true);
    EXPECT_EQ(getOutput(2), 1);
    // The bits live in the library and not in the fixture, so they are put back to Lo for whoever
    // uses it next.
    setInput(0, 0);
    setInput(9, 0);
    ::dlclose(library);
}

TEST_F(ChannelPipTest, MissingSeaLevelLibraryLeavesTheUnitUnavailable)
{
    settings.strSeaLevelLibrary = "libNoSuchSeaIo.so";
    Settings("[PIP1]\nPort=Internal\nManufacturer=SeaLevel\n");
    Make();
    EXPECT_FALSE(channel->IsChannelAvailable(65));
    // Polling and switching a unit without its library must have no effect, not even a posted
    // change.
    channel->Poll(0);
    channel->SetOutputState(65, true);
    EXPECT_TRUE(owner.Posted().empty());
}

} // namespace

/*
 * Plays audio-network nodes on loopback sockets and steps discovery by hand, as the heartbeat
 * would. A test sets a request flag and polls: discovery connects to a node, sends its query and
 * collects the reply until the block ends. It then fills the channel list, stores the entries in
 * the ini cache and drops the flag. The fixture supplies the lists, their locks, the clock and the
 * socket pool through pointers and callbacks.
 */
#include "stationio/CAxiaDiscovery.h"

#include "core/settings/CIniCache.h"
#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Discovery over the application's lists, with a socket pool of its own, against audio-network
// nodes that the test plays on loopback addresses.
class AxiaDiscoveryTest : public ::testing::Test
{
protected:
    AxiaDiscoveryTest()
    {
        store.m_strDefaultFile = (folder / "User.ini").string();
        std::filesystem::create_directories(folder);
        // These are pointers to the fixture's own members, so the tests see directly what
        // discovery changes.
        lists = {&devices, &devicesLock, &channels, &channelsLock, &recordChannels, &recordChannelsLock,
                 &recordRequest, &channelsRequest};
        AXIA_DISCOVERY_SERVICES services;
        // Each call makes a new socket and notes the address, even if the connection is then
        // refused, so connectedTo is a full record of the attempts. The pool owns the socket, and
        // the raw pointer stays valid when the vector grows because the socket itself does not
        // move.
        services.GetTcpConnection = [this](const std::string& address, int port) {
            auto socket = std::make_unique<CMyAsyncSocket>();
            socket->Connect(address, port);
            connectedTo.push_back(address);
            pool.push_back(std::move(socket));
            return pool.back().get();
        };
        // Erasing the pool entry destroys the socket, so the caller's pointer is set to null
        // through the reference.
        services.ReleaseTcpConnection = [this](CMyAsyncSocket*& pSocket) {
            std::erase_if(pool, [pSocket](const auto& socket) { return socket.get() == pSocket; });
            pSocket = nullptr;
        };
        services.GetTickCount64Ms = [] {
            return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
        };
        discovery = std::make_unique<CAxiaDiscovery>(lists, services, store);
    }
    ~AxiaDiscoveryTest() override { std::filesystem::remove_all(folder); }

    void AddNode(const std::string& address, const std::string& password = "")
    {
        auto node = std::make_unique<tagAXIA_IP_ADDRESS_STRUCT>();
        node->strAddress = address;
        node->strPassword = password;
        devices.Add(std::move(node));
    }
    // Steps discovery, as the heartbeat does, until the flag drops; bounded.
    bool PollUntilCleared(const std::atomic<bool>& flag)
    {
        // With at least 1 ms of sleep per step, 5000 steps give discovery about 5 seconds or more.
        // A false result means the flag was still up at the end.
        for (int i = 0; i < 5000 && flag; ++i)
        {
            discovery->PollAxiaChannels();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !flag;
    }
    // TCP may deliver the bytes in pieces, so they are gathered until count is reached. After 5
    // seconds whatever has come is returned, and the caller's comparison then shows what is
    // lacking.
    static std::string Arrived(const TcpPeer& peer, size_t count)
    {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            peer.TakeArrived(got);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }
    // The default tells a key that was never written from one that was stored empty.
    std::string Stored(const char* section, const std::string& key)
    {
        return store.GetString(section, key, "<missing>", false);
    }

    // Process id and test name keep the folders of parallel runs apart.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("station-axia-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CIniCache store;
    CAxiaList<tagAXIA_IP_ADDRESS_STRUCT> devices;
    std::mutex devicesLock;
    CAxiaList<tagAXIA_CHANNEL_STRUCT> channels;
    std::mutex channelsLock;
    CAxiaList<tagAXIA_CHANNEL_STRUCT> recordChannels;
    std::mutex recordChannelsLock;
    std::atomic<bool> recordRequest{false};
    std::atomic<bool> channelsRequest{false};
    AXIA_DISCOVERY_LISTS lists;
    std::vector<std::unique_ptr<CMyAsyncSocket>> pool;
    std::vector<std::string> connectedTo;
    // Declared last so that it is destroyed first, while the lists, locks and pool it refers to
    // still exist.
    std::unique_ptr<CAxiaDiscovery> discovery;
};

TEST_F(AxiaDiscoveryTest, SourcesOfANodeAreListedAndStoredOnceTheirBlockEnds)
{
    const TcpPeer node = TcpPeer::Listen();
    discovery->m_nNodePort = node.Port();
    AddNode("127.0.0.1");
    channelsRequest = true;
    discovery->PollAxiaChannels();
    TcpPeer connection = node.Accept();
    ASSERT_TRUE(connection.IsValid());
    // "LOGIN" and "SRC" with their line feeds are 6 + 4 = 10 bytes. Without a password the login
    // carries no argument.
    EXPECT_EQ(Arrived(connection, 10), "LOGIN\nSRC\n");

    connection.Write("BEGIN\r\nSRC 1 PSNM:\"Studio A\" RTPA:\"239.192.0.5:5004\"\r\n");
    // Fifty steps give the half-finished block ample time to arrive. Discovery must still be
    // collecting afterwards, with nothing to show that the request is done.
    for (int i = 0; i < 50; ++i)
    {
        discovery->PollAxiaChannels();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(discovery->GetState(), CAxiaDiscovery::kAllCollect) << "a block without its END waits";
    EXPECT_TRUE(channelsRequest);

    // The second source has no full dotted address and is dropped, so one channel remains although
    // the node sent two.
    connection.Write("SRC 2 PSNM:\"Bad\" RTPA:\"239192.7\"\r\nEND\r\n");
    ASSERT_TRUE(PollUntilCleared(channelsRequest));
    ASSERT_EQ(channels.GetSize(), 1);
    // The number comes from the last two parts of the address: 0 * 256 + 5 = 5. The port after the
    // colon is cut off before the address is stored.
    EXPECT_EQ(channels.GetAt(0)->nChannelNumber, 5);
    EXPECT_EQ(Stored("Axia Channel Info", "1 Channel Number"), "5");
    EXPECT_EQ(Stored("Axia Channel Info", "1 TCPIP Address"), "239.192.0.5");
    EXPECT_EQ(Stored("Axia Channel Info", "1 Name"), "Studio A");
    // The entry after the last channel is written with number 0 and empty texts, which marks the
    // end of the stored list.
    EXPECT_EQ(Stored("Axia Channel Info", "2 Channel Number"), "0");
    EXPECT_EQ(Stored("Axia Channel Info", "2 TCPIP Address"), "");
    EXPECT_EQ(Stored("Axia Channel Info", "2 Name"), "");
    EXPECT_TRUE(pool.empty()) << "the node's connection is released";
}

TEST_F(AxiaDiscoveryTest, ANodeThatRefusesIsSkippedAndAPasswordIsSentInTheLogin)
{
    // Linux treats the whole 127 block as loopback, so several nodes can share one port under
    // different addresses.
    const TcpPeer second = TcpPeer::Listen("127.0.0.2");
    discovery->m_nNodePort = second.Port();
    AddNode("127.0.0.3"); // nothing listens there
    AddNode("127.0.0.2", "s3cret");
    channelsRequest = true;
    discovery->PollAxiaChannels();
    EXPECT_EQ(connectedTo, std::vector<std::string>{"127.0.0.3"}) << "one heartbeat tries one node";
    discovery->PollAxiaChannels();
    TcpPeer connection = second.Accept();
    ASSERT_TRUE(connection.IsValid());
    // The quoted password makes the login 15 bytes long with its line feed, and the query adds 4,
    // hence 19.
    EXPECT_EQ(Arrived(connection, 19), "LOGIN \"s3cret\"\nSRC\n");
    connection.Write("BEGIN\nSRC 7 PSNM:\"News\" RTPA:\"239.192.1.44\"\nEND\n");
    ASSERT_TRUE(PollUntilCleared(channelsRequest));
    EXPECT_EQ(connectedTo, (std::vector<std::string>{"127.0.0.3", "127.0.0.2"}));
    ASSERT_EQ(channels.GetSize(), 1);
    // 1 * 256 + 44 = 300, so the 7 after SRC plays no part in the channel number. The lines end in
    // a bare line feed this time, which must work as well as the pair used earlier.
    EXPECT_EQ(Stored("Axia Channel Info", "1 Channel Number"), "300");
    EXPECT_EQ(Stored("Axia Channel Info", "1 Name"), "News");
}

TEST_F(AxiaDiscoveryTest, EachHeartbeatTriesAtMostOneNode)
{
    discovery->m_nNodePort = TcpPeer::FreePort();
    const std::vector<std::string> nodes{"127.0.0.3", "127.0.0.4", "127.0.0.5"}; // nothing listens there
    for (const std::string& address : nodes)
        AddNode(address);
    channelsRequest = true;
    for (size_t beat = 1; beat <= nodes.size(); ++beat)
    {
        // A refused attempt uses up its heartbeat like any other, so after beat 2 exactly two
        // addresses have been tried. The flag drops in the polling that follows, and no node is
        // tried twice.
        discovery->PollAxiaChannels();
        EXPECT_EQ(connectedTo.size(), beat);
    }
    ASSERT_TRUE(PollUntilCleared(channelsRequest));
    EXPECT_EQ(connectedTo, nodes);
}

TEST_F(AxiaDiscoveryTest, TheRecordJobAsksTheLocalNodeForItsDestinations)
{
    const TcpPeer node = TcpPeer::Listen("127.0.0.1");
    discovery->m_nNodePort = node.Port();
    // No node is added to the list: the record job goes to the local machine by itself and sends
    // its query without a login.
    recordRequest = true;
    discovery->PollAxiaChannels();
    TcpPeer connection = node.Accept();
    ASSERT_TRUE(connection.IsValid());
    EXPECT_EQ(Arrived(connection, 4), "DST\n");
    connection.Write("BEGIN\nDST 3 NAME:\"Rec 1\" ADDR:\" 239.192.2.9 \"\nEND\n");
    ASSERT_TRUE(PollUntilCleared(recordRequest));
    EXPECT_EQ(connectedTo, std::vector<std::string>{"127.0.0.1"});
    // For a destination the number is the one after DST. The address would give 2 * 256 + 9 = 521,
    // so the two jobs number their channels differently. The spaces around the address are
    // trimmed.
    EXPECT_EQ(Stored("Axia Record Channel Info", "1 Channel Number"), "3");
    EXPECT_EQ(Stored("Axia Record Channel Info", "1 TCPIP Address"), "239.192.2.9");
    EXPECT_EQ(Stored("Axia Record Channel Info", "1 Name"), "Rec 1");
    EXPECT_EQ(Stored("Axia Record Channel Info", "2 Channel Number"), "0");
}

TEST_F(AxiaDiscoveryTest, AnEmptyNodeListClearsTheRequestAndWritesNothing)
{
    channelsRequest = true;
    // One step is enough to drop the flag. Not even the closing entry with number 0 is stored, so
    // an earlier list would be left as it was.
    discovery->PollAxiaChannels();
    EXPECT_FALSE(channelsRequest);
    EXPECT_TRUE(connectedTo.empty());
    EXPECT_EQ(Stored("Axia Channel Info", "1 Channel Number"), "<missing>");
}

TEST(AxiaPassword, QuotesAndLineBreaksAreRefused)
{
    EXPECT_TRUE(IsSafeAxiaPassword(""));
    EXPECT_TRUE(IsSafeAxiaPassword("s3cret!"));
    // The password is sent between quotes on a line of its own. A quote in it would end the text
    // early, and a line break would turn the rest, here SRC, into a separate command. An empty
    // password is accepted and means a plain login.
    EXPECT_FALSE(IsSafeAxiaPassword("a\"\nSRC"));
    EXPECT_FALSE(IsSafeAxiaPassword("a\rb"));
}

} // namespace

/*
 * Drives CMosRelay over real TCP connections and checks which of the link's two queues a framed
 * message ends up in. The fixture builds the relay on top of the link, and Serve or ServeFor runs
 * it pass by pass on the test's own thread, so a frame is handled only while one of them is
 * running. The tests cover routing, split and joined frames, bad input, refused peers and clients
 * that leave early.
 */
#include "MosTestSupport.h"

#include "newsroomlink/CMosRelay.h"
#include "support/RelayFrames.h"

namespace
{

class MosRelay : public MosLinkFixture
{
protected:
    // Changes to relaySettings, such as the allow list, have to be made before this call, because
    // the relay is built from them here.
    void StartRelay()
    {
        StartLink();
        relaySettings.nPort = TcpPeer::FreePort();
        relaySettings.nBufferSize = 1000;
        relay = std::make_unique<CMosRelay>(relaySettings, *link);
        relay->ServeRelay(); // the first listener
    }
    // Runs one ServeRelay per pass and then alsoEachPass, which tests use to collect answer bytes
    // as they arrive. The result says whether done came true, so callers have to check it.
    bool Serve(const std::function<bool()>& done, const std::function<void()>& alsoEachPass = {})
    {
        return PumpUntil(done, [&] {
            relay->ServeRelay();
            if (alsoEachPass)
                alsoEachPass();
        });
    }
    // Passes that give bytes on their way the chance to arrive (nothing is expected to happen).
    void ServeFor(int passes)
    {
        for (int i = 0; i < passes; ++i)
        {
            link->PumpMosMessages();
            relay->ServeRelay();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    MOS_RELAY_SETTINGS relaySettings;
    // Built on *link. As a member of the derived class it is destroyed before the members of the
    // base fixture.
    std::unique_ptr<CMosRelay> relay;
};

TEST_F(MosRelay, AMessageFrameIsQueuedOnTheNcsPortAndAnsweredOkAndASecondClientCanConnect)
{
    StartRelay();
    TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
    client.Write(Frame(Field(0, Le32(1)) + Field(1, Le32(1)) + Body("<roReq/>")));
    std::string answer;
    ASSERT_TRUE(Serve([&] { return answer == "OK"; }, [&] { client.TakeArrived(answer); }));

    TcpPeer ncs = ncsNcsListener.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("42", "<roReq/>")) << "the link's own envelope";

    TcpPeer second = TcpPeer::ConnectTo(relaySettings.nPort);
    // The first client is still connected here. Field 7 must not stop the frame from being queued
    // and answered.
    second.Write(Frame(Field(1, Le32(1)) + Field(7, "skipped") + Body("<mosObj/>")));
    answer.clear();
    ASSERT_TRUE(Serve([&] { return answer == "OK"; }, [&] { second.TakeArrived(answer); }));
    ASSERT_EQ(link->MosQueue().size(), 1u) << "no target field: the MOS port";
    EXPECT_NE(link->MosQueue().front()->strMessage.find("<mosObj/></mos>"), std::string::npos);
}

TEST_F(MosRelay, AFrameSplitOverTwoSegmentsIsHandledOnceCompleteAndTwoFramesOnePerPass)
{
    StartRelay();
    TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
    const std::string frame = Frame(Body("<a/>"));
    // The oversize cases below spell the header as the magic and two 32-bit values, 12 bytes, so
    // this cut falls three bytes into the body.
    client.Write(frame.substr(0, 15));
    ServeFor(50);
    EXPECT_TRUE(link->MosQueue().empty());
    // One write completes the first frame and brings two more. Serve stops at the first pass that
    // queues something, so a size of 1 there shows that a pass takes a single frame even when
    // others are waiting.
    client.Write(frame.substr(15) + frame + frame);
    ASSERT_TRUE(Serve([&] { return !link->MosQueue().empty(); }));
    EXPECT_EQ(link->MosQueue().size(), 1u);
    ASSERT_TRUE(Serve([&] { return link->MosQueue().size() == 3; }));
}

TEST_F(MosRelay, BytesWithoutTheMagicAreDropped)
{
    StartRelay();
    TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
    // Only the last letter of the magic differs from QVTC. The good frame that follows on the same
    // connection must still get through, so the junk is dropped without hanging up.
    client.Write("QVTX" + Le32(1) + Le32(4) + "junk");
    ServeFor(50);
    client.Write(Frame(Field(0, Le32(1)) + Body("<b/>")));
    ASSERT_TRUE(Serve([&] { return link->NcsQueue().size() == 1; }));
    EXPECT_TRUE(link->MosQueue().empty());
}

struct OversizeCase
{
    const char* name;
    std::string bytes;
};

TEST_F(MosRelay, LengthsBeyondTheBufferSizeCloseTheConnection)
{
    // 1001 is one more than the nBufferSize of 1000. The field size is close to the 32-bit
    // maximum, where adding 16 would wrap to 0, so a length check must not rely on such a sum.
    const OversizeCase cases[] = {
        {"frame length", "QVTC" + Le32(1) + Le32(1001)},
        {"field size", Frame(Le32(2) + Le32(0xFFFFFFF0u) + "abcd")},
    };
    StartRelay();
    // Both cases use the same relay, so hanging up on the first client must leave it able to
    // accept the second.
    for (const OversizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
        client.Write(c.bytes);
        EXPECT_TRUE(Serve([&] { return client.PeerClosed(); }));
    }
    EXPECT_TRUE(link->MosQueue().empty());
}

TEST_F(MosRelay, AClientThatLeavesBeforeItsAnswerIsForgottenByTheQueue)
{
    StartRelay();
    {
        TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
        client.Write(Frame(Field(0, Le32(1)) + Field(1, Le32(2)) + Body("<roReqAll/>")));
        ASSERT_TRUE(Serve([&] { return !link->NcsQueue().empty(); }));
        EXPECT_NE(link->NcsQueue().front()->pRelay, nullptr);
        EXPECT_EQ(link->NcsQueue().front()->nOrigin, 1);
    }
    // The closing brace above has closed the client's socket. With no client connected the
    // expected count is 1, not 0. The message stays queued, but its pRelay must be cleared or it
    // would point at a client that is gone.
    ASSERT_TRUE(Serve([&] { return relay->ClientCount() == 1; }));
    EXPECT_EQ(link->NcsQueue().front()->pRelay, nullptr);
}

TEST_F(MosRelay, EveryFrameAClientSentBeforeClosingIsQueued)
{
    StartRelay();
    {
        TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
        // No pass runs inside this block, so the relay first serves this client when the three
        // frames are written and the connection is already closed. It must read what is left
        // before it drops the client.
        client.Write(Frame(Body("<a/>")) + Frame(Field(0, Le32(1)) + Field(1, Le32(2)) + Body("<roReqAll/>")) +
                     Frame(Field(1, Le32(1)) + Body("<b/>")));
    }
    ASSERT_TRUE(Serve([&] { return link->MosQueue().size() == 2 && link->NcsQueue().size() == 1; }));
    EXPECT_EQ(link->NcsQueue().front()->pRelay, nullptr) << "no one is left to pass the answer to";
    EXPECT_EQ(link->NcsQueue().front()->nOrigin, 1);
    EXPECT_TRUE(Serve([&] { return relay->ClientCount() == 1; }));
}

TEST_F(MosRelay, PeersOutsideTheAllowListAreHungUpOn)
{
    // The test client connects from a different loopback address. Its connect still succeeds, so
    // the refusal shows as a hang-up rather than a failed connection.
    relaySettings.allowedPeers = {"127.0.0.2"};
    StartRelay();
    TcpPeer client = TcpPeer::ConnectTo(relaySettings.nPort);
    client.Write(Frame(Body("<a/>")));
    EXPECT_TRUE(Serve([&] { return client.PeerClosed(); }));
    EXPECT_TRUE(link->MosQueue().empty());
}

} // namespace

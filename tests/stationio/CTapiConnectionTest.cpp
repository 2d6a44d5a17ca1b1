/*
 * Checks the dialer at two depths. With the simulated backend, a test scripts the call states and
 * inspects the numbers dialled, the drops, the message boxes and the codes passed to the observer.
 * With the modem backend, real AT commands travel over a pseudo-terminal pair and the test answers
 * as the modem. In both, DialCall starts a call and PollLine later picks up what the line reports,
 * so a busy party ends the call only after polling.
 */
#include "stationio/CTapiConnection.h"

#include "peers/SocatPair.h"
#include "stationio/CAtModemLineBackend.h"
#include "stationio/CComPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Keeps the codes in order of arrival, so a test can look for one state among several or check
// that none came.
struct RecordingObserver : TAPIMessageHandlerInterface
{
    void OnLineMessage(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// The dialer over a simulated line, with its boxes recorded.
class TapiConnectionTest : public ::testing::Test
{
protected:
    explicit TapiConnectionTest(int nLines = 1)
    {
        auto backend = std::make_unique<CSimulatedLineBackend>(nLines);
        // The pointer is taken before the move, because the dialer owns the backend afterwards. It
        // is valid only as long as the dialer keeps that backend.
        line = backend.get();
        dialer = std::make_unique<CTapiConnection>(std::move(backend));
        dialer->MessageBox = [this](const std::string& text) { boxes.push_back(text); };
    }

    CSimulatedLineBackend* line = nullptr;
    std::unique_ptr<CTapiConnection> dialer;
    std::vector<std::string> boxes;
    RecordingObserver observer;
};

TEST_F(TapiConnectionTest, ASecondDialDuringACallIsTurnedAwayAndABusyPartyEndsTheCall)
{
    // The script ends in busy. DialCall still returns with the call active, and the single
    // PollLine below is enough to reach the end.
    line->m_arrScript = {kCallDialing, kCallRingback, kCallBusy};
    ASSERT_TRUE(dialer->DialCall(&observer, "5551234", 1));
    EXPECT_TRUE(dialer->IsCallActive());
    EXPECT_TRUE(line->m_bOpen);
    EXPECT_FALSE(dialer->DialCall(&observer, "5559999", 1));
    EXPECT_EQ(boxes, std::vector<std::string>{"A call is already being handled."});
    EXPECT_EQ(line->m_arrDialed, std::vector<std::string>{"5551234"}) << "the line is not touched";

    dialer->PollLine();
    EXPECT_FALSE(dialer->IsCallActive());
    EXPECT_EQ(line->m_nDrops, 1) << "the busy call is hung up";
    EXPECT_FALSE(line->m_bOpen) << "and its line closed";
    EXPECT_NE(std::find(observer.codes.begin(), observer.codes.end(), kCallBusy), observer.codes.end());
}

// An idle HangUp reports success without dropping the line or telling the observer. The number
// outlives the hang-up, so an empty string dials 5551234 again.
TEST_F(TapiConnectionTest, DialingWithoutANumberRepeatsThePreviousOneAndAnIdleHangUpDoesNothing)
{
    EXPECT_TRUE(dialer->HangUp());
    EXPECT_EQ(line->m_nDrops, 0);
    EXPECT_TRUE(observer.codes.empty());

    ASSERT_TRUE(dialer->DialCall(&observer, "5551234", 1));
    dialer->HangUp();
    EXPECT_FALSE(dialer->IsCallActive());
    ASSERT_TRUE(dialer->DialCall(&observer, "", 1));
    EXPECT_EQ(line->m_arrDialed, (std::vector<std::string>{"5551234", "5551234"}));
}

// Zero line devices make the dialer's initialisation fail at the first dial.
class NoLineDialerTest : public TapiConnectionTest
{
protected:
    NoLineDialerTest() : TapiConnectionTest(0) {}
};

TEST_F(NoLineDialerTest, WithoutLineDevicesEveryDialSaysSoAndFails)
{
    EXPECT_FALSE(dialer->DialCall(&observer, "5551234", 1));
    // A failed initialisation leaves nothing dialling, so the next try says the same.
    EXPECT_FALSE(dialer->DialCall(&observer, "5551234", 1));
    EXPECT_EQ(boxes, (std::vector<std::string>{"There are no telephony devices installed.",
                                               "There are no telephony devices installed."}));
    EXPECT_FALSE(dialer->IsCallActive());
}

TEST(TapiModemTest, TheModemDialsWithAtCommandsAndBusyEndsTheCall)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("station-modem-" + std::to_string(::getpid()));
    SocatPair pair(folder);
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the modem test";
    const int peer = OpenPeerEnd(pair.Peer());
    ASSERT_GE(peer, 0);

    // Declared before the dialer, so it is destroyed after the backend that was given it.
    CComPort port;
    // Ignores the port number, so the 1 passed to Open leads to the pair.
    port.SetDevicePathMap([&pair](int) { return pair.Port(); });
    ASSERT_EQ(port.Open(1, 9600, kParityNone, kOneStopBit, 8), 0);
    port.Start();
    CTapiConnection dialer(std::make_unique<CAtModemLineBackend>(port));
    ASSERT_TRUE(dialer.DialCall(nullptr, "5551234", 1));
    // Thirteen is the full command: ATDT, seven digits, a semicolon and a carriage return. In the
    // Hayes command set the semicolon returns the modem to command state after dialling, so it can
    // still take ATH0.
    EXPECT_EQ(ReceiveAtLeast(peer, 13), "ATDT5551234;\r");

    const std::string busy = "\r\nBUSY\r\n";
    ASSERT_EQ(::write(peer, busy.data(), busy.size()), static_cast<ssize_t>(busy.size()));
    // The bytes cross the terminal pair in their own time, so one poll may come too early. The
    // deadline turns a BUSY that never registers into a failed check after five seconds instead of
    // an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (dialer.IsCallActive() && std::chrono::steady_clock::now() < deadline)
    {
        dialer.PollLine();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(dialer.IsCallActive());
    EXPECT_EQ(ReceiveAtLeast(peer, 5), "ATH0\r");
    ::close(peer);
    port.Close();
    std::filesystem::remove_all(folder);
}

// CONNECT is recognised with a speed after it, and both NO results count as a disconnect. RING,
// which announces an incoming call, gives 0.
TEST(TapiModemTest, ResultLinesMapToCallStates)
{
    EXPECT_EQ(CAtModemLineBackend::CallStateOf("OK"), kCallProceeding);
    EXPECT_EQ(CAtModemLineBackend::CallStateOf("CONNECT 9600"), kCallConnected);
    EXPECT_EQ(CAtModemLineBackend::CallStateOf("BUSY"), kCallBusy);
    EXPECT_EQ(CAtModemLineBackend::CallStateOf("NO CARRIER"), kCallDisconnected);
    EXPECT_EQ(CAtModemLineBackend::CallStateOf("NO DIALTONE"), kCallDisconnected);
    EXPECT_EQ(CAtModemLineBackend::CallStateOf("RING"), 0);
}

} // namespace

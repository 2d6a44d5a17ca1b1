/*
 * Runs the telephone dialer against a pair of linked ports made by socat, which takes the place of
 * a modem. COM 4 is mapped to one end, the test reads what was dialled from the other, and message
 * box texts are collected in a list instead of being shown.
 */
#include "AppTestSupport.h"

#include "shell/services/TelephoneDialer.h"
#include "peers/SocatPair.h"
#include "stationio/CComPort.h"
#include "stationio/CTapiConnection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

class TelephoneDialerTest : public ::testing::Test
{
protected:
    TelephoneDialerTest() : pair(home.Path("modem")), test(home.Path())
    {
        test.app->m_comPorts.SetDevicePathMap(
            [this](int comNumber) { return comNumber == 4 ? pair.Port() : DefaultComDevicePath(comNumber); });
        test.app->m_uiHooks.MessageBox = [this](const std::string& text) { boxes.push_back(text); };
    }

    // Members are built in this order, and both pair and test take their paths from home, so home
    // must stay first.
    TestHome home;
    SocatPair pair;
    TestApp test;
    std::vector<std::string> boxes;
};

TEST_F(TelephoneDialerTest, WithoutAModemKeyThereAreNoLineDevices)
{
    auto dialer = MakeTelephoneDialer(*test.app);
    EXPECT_FALSE(dialer->DialCall(nullptr, "5551234", 1));
    EXPECT_EQ(boxes, std::vector<std::string>{"There are no telephony devices installed."});
}

TEST_F(TelephoneDialerTest, TheModemKeyNamesTheSharedPortTheDialerCallsThrough)
{
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the modem test";
    const int peer = OpenPeerEnd(pair.Peer());
    ASSERT_GE(peer, 0);
    test.app->m_iniCache.PutSystemString(kTelephoneSection, kModemComPortKey, "4");

    auto dialer = MakeTelephoneDialer(*test.app);
    // The 13 characters awaited below are ATDT (4), the number (7), the semicolon and the carriage
    // return.
    EXPECT_TRUE(dialer->DialCall(nullptr, "5551234", 1));
    // A voice call: the ";" keeps the modem in command mode, so that it can be hung up.
    EXPECT_EQ(ReceiveAtLeast(peer, 13), "ATDT5551234;\r");
    EXPECT_TRUE(boxes.empty());
    ::close(peer);
}

} // namespace

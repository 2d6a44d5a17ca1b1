/*
 * Sends and reads serial text through the application with a socat pair behind COM1. The fixture
 * maps COM1 to one end and the test opens the other as the far device, so bytes are checked in
 * both directions. Sends and shared reads meet in the one port held by m_comPorts, so what the
 * first send sets up still holds for the later calls.
 */
#include "AppTestSupport.h"

#include "peers/SocatPair.h"
#include "stationio/CComPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace
{

class SerialTextSenderTest : public ::testing::Test
{
protected:
    SerialTextSenderTest() : pair(home.Path("serial")), test(home.Path())
    {
        test.app->m_comPorts.SetDevicePathMap(
            [this](int comNumber) { return comNumber == 1 ? pair.Port() : DefaultComDevicePath(comNumber); });
    }

    // Built in this order and destroyed in reverse: the pair needs the folder, and the application
    // must go before the pair it may hold open.
    TestHome home;
    SocatPair pair;
    TestApp test;
};

TEST_F(SerialTextSenderTest, TextGoesToTheMappedPortAsItIs)
{
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
    CQVApp& app = *test.app;
    const int peer = ::open(pair.Peer().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(peer, 0);

    EXPECT_TRUE(app.SendComPortString("hello", 1, 9600, 0, 0, 8));
    EXPECT_EQ(ReceiveAtLeast(peer, 5), "hello");

    // The legacy address of COM1 reaches the same port, which stays open with its first settings.
    EXPECT_TRUE(app.SendComPortString("again", 1016, 19200, 0, 0, 8));
    EXPECT_EQ(ReceiveAtLeast(peer, 5), "again");
    COM_LINE_SETTINGS line;
    ASSERT_TRUE(app.m_comPorts.GetPort(1).GetLineSettings(line));
    EXPECT_EQ(line.nBaud, 9600);

    // What the far end answers is read from the shared port.
    ASSERT_EQ(::write(peer, "OK\r", 3), 3);
    // The answer may come in pieces, so blocks are added up until 3 bytes are there or a 5 s wait
    // ends empty.
    std::string got;
    CComPort& port = app.m_comPorts.GetPort(1);
    while (got.size() < 3 && port.GetDataEvent().Wait(std::chrono::seconds(5)))
    {
        uint8_t block[16];
        size_t n = 0;
        ASSERT_TRUE(app.ReadSharedComPort(1016, block, sizeof block, &n));
        got.append(reinterpret_cast<char*>(block), n);
    }
    EXPECT_EQ(got, "OK\r");
    ::close(peer);
}

TEST_F(SerialTextSenderTest, UnusablePortNumbersAndClosedPortsGiveFalse)
{
    CQVApp& app = *test.app;
    EXPECT_FALSE(app.SendComPortString("hello", 95, 9600, 0, 0, 8));
    EXPECT_FALSE(app.SendComPortString("hello", -1, 9600, 0, 0, 8));

    // COM2 leads to a device that is not there.
    app.m_comPorts.SetDevicePathMap([this](int) { return home.Path("no-such-device"); });
    EXPECT_FALSE(app.SendComPortString("hello", 2, 9600, 0, 0, 8));
    EXPECT_FALSE(app.m_comPorts.GetPort(2).IsOpen());

    uint8_t block[8];
    // Starts at 99 so that the zero below can come only from the failed read.
    size_t n = 99;
    EXPECT_FALSE(app.ReadSharedComPort(2, block, sizeof block, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(app.ReadSharedComPort(95, block, sizeof block, &n));
}

} // namespace

#include "stationio/CComPortPool.h"

#include "peers/SocatPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

// A serial port whose COM numbers lead to one end of a socat pair; the test holds the other end.
class ComPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
        peerFd = ::open(pair.Peer().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(peerFd, 0);
        termios raw{};
        ::tcgetattr(peerFd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(peerFd, TCSANOW, &raw);
    }
    void TearDown() override
    {
        if (peerFd >= 0)
            ::close(peerFd);
        std::filesystem::remove_all(folder);
    }

    CComPort::DevicePathMap MapTo(int comNumber)
    {
        return [this, comNumber](int n) { return n == comNumber ? pair.Port() : "/nonexistent/tty" + std::to_string(n); };
    }

    void PeerWrite(const std::string& bytes) { ASSERT_EQ(::write(peerFd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    std::string PeerRead(size_t count)
    {
        std::string got;
        char block[256];
        pollfd wait{peerFd, POLLIN, 0};
        // Bounded: a missing byte ends the test with what came, it never hangs it.
        while (got.size() < count && ::poll(&wait, 1, 5000) > 0)
        {
            const ssize_t n = ::read(peerFd, block, sizeof block);
            if (n <= 0)
                break;
            got.append(block, static_cast<size_t>(n));
        }
        return got;
    }

    static std::string PortRead(CComPort& port, size_t count)
    {
        std::string got;
        while (got.size() < count && port.GetDataEvent().Wait(std::chrono::seconds(5)))
        {
            uint8_t block[256];
            size_t n = 0;
            EXPECT_EQ(port.Read(block, sizeof block, &n), 0);
            got.append(reinterpret_cast<char*>(block), n);
        }
        return got;
    }

    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("station-com-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SocatPair pair{folder};
    int peerFd = -1;
};

struct LINE_CASE
{
    int nBaud;
    int nParity;
    int nStopBits;
    int nDataBits;
    int nStopBitsSet; // what the device holds
};

TEST_F(ComPortTest, TheDeviceTakesSpeedParityDataBitsAndStopBits)
{
    const LINE_CASE cases[] = {
        {9600, kParityNone, kOneStopBit, 8, kOneStopBit},
        {19200, kParityEven, kTwoStopBits, 7, kTwoStopBits},
        {38400, kParityOdd, kOneStopBit, 8, kOneStopBit},
        {4800, kParityMark, kOneStopBit, 7, kOneStopBit},
        {115200, kParitySpace, kOneAndHalfStopBits, 8, kTwoStopBits},
    };
    CComPort port;
    port.SetDevicePathMap(MapTo(5));
    for (const LINE_CASE& c : cases)
    {
        ASSERT_EQ(port.Open(5, c.nBaud, c.nParity, c.nStopBits, c.nDataBits), 0) << c.nBaud;
        COM_LINE_SETTINGS line;
        ASSERT_TRUE(port.GetLineSettings(line));
        EXPECT_EQ(line.nBaud, c.nBaud);
        EXPECT_EQ(line.nParity, c.nParity) << c.nBaud;
        EXPECT_EQ(line.nDataBits, c.nDataBits) << c.nBaud;
        EXPECT_EQ(line.nStopBits, c.nStopBitsSet) << c.nBaud;
        EXPECT_EQ(port.GetState(), CComPort::kStateOpened);
        EXPECT_EQ(port.Close(), 0);
        EXPECT_EQ(port.GetState(), CComPort::kStateClosed);
    }
}

TEST_F(ComPortTest, ARunningPortQueuesWhatArrivesAndWritesToTheLine)
{
    CComPort port;
    port.SetDevicePathMap(MapTo(3));
    // The callback runs on the port's reader thread, after the bytes are queued.
    std::atomic<int> calls = 0;
    port.SetDataCallback([&calls](CComPort&, void*) { ++calls; }, nullptr);
    ASSERT_EQ(port.Open(0x3E8, 9600, kParityNone, kOneStopBit, 8), 0) << "0x3E8 is COM3";
    EXPECT_EQ(port.GetPortNumber(), 3);
    port.Start();

    PeerWrite("1*5678#\r\n");
    EXPECT_EQ(PortRead(port, 9), "1*5678#\r\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(port.GetDataEvent().Wait(std::chrono::milliseconds(0))) << "an emptied queue resets the event";

    EXPECT_EQ(port.WriteString("Command=5678\r\n"), 0);
    EXPECT_EQ(PeerRead(14), "Command=5678\r\n");
}

TEST_F(ComPortTest, AClosedPortNeitherReadsNorWritesAndAMissingDeviceFails)
{
    CComPort port;
    port.SetDevicePathMap(MapTo(3));
    uint8_t byte = 0;
    size_t count = 9;
    EXPECT_EQ(port.Read(&byte, 1, &count), kComPortFail);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.WriteString("x"), kComPortFail);
    EXPECT_EQ(port.Open(4, 9600, kParityNone, kOneStopBit, 8), kComPortFail);
    EXPECT_EQ(port.GetState(), CComPort::kStateClosed);
    EXPECT_EQ(port.Open(3, 12345, kParityNone, kOneStopBit, 8), kComPortFail) << "no such speed";
    EXPECT_EQ(port.GetState(), CComPort::kStateClosed);
}

TEST_F(ComPortTest, ThePoolOpensAPortOnceAndRefusesNumbersAbove90)
{
    CComPortPool pool;
    pool.SetDevicePathMap(MapTo(4));
    EXPECT_FALSE(pool.OpenShared(91, 9600, kParityNone, kOneStopBit, 8));
    EXPECT_FALSE(pool.OpenShared(7, 9600, kParityNone, kOneStopBit, 8)) << "no device behind COM7";

    ASSERT_TRUE(pool.OpenShared(0x2E8, 19200, kParityEven, kTwoStopBits, 7)) << "0x2E8 is COM4";
    CComPort& port = pool.GetPort(4);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetState(), CComPort::kStateRunning);
    // A second user shares the port as it was first opened.
    EXPECT_TRUE(pool.OpenShared(4, 9600, kParityNone, kOneStopBit, 8));
    COM_LINE_SETTINGS line;
    ASSERT_TRUE(port.GetLineSettings(line));
    EXPECT_EQ(line.nBaud, 19200);
    EXPECT_EQ(line.nParity, kParityEven);
}

} // namespace

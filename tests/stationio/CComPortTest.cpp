/*
 * Tests the serial port class and the pool that shares ports, over a pair of linked
 * pseudo-terminals. A device path map leads one COM number to the port's end, while the test reads
 * and writes the other end directly. Open sets the line, Start lets a reader thread queue what
 * arrives, and Read empties that queue, with an event and a callback announcing data. Because
 * delivery happens on the reader thread, the tests wait with time limits, share atomics or a lock
 * with it, and rely on Close to end it.
 */
#include "stationio/CComPortPool.h"

#include "peers/SocatPair.h"
#include "platform/PathMap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A serial port whose COM numbers lead to one end of a socat pair; the test holds the other end.
class ComPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
        peerFd = OpenPeerEnd(pair.Peer());
        ASSERT_GE(peerFd, 0);
    }
    void TearDown() override
    {
        // The descriptor stays -1 when SetUp stops early, and TearDown still runs then.
        if (peerFd >= 0)
            ::close(peerFd);
        std::filesystem::remove_all(folder);
    }

    // Other COM numbers lead to a path that does not exist, so a wrong number fails instead of
    // reaching a real port of the machine. The map refers to the fixture and must not outlive it.
    CComPort::DevicePathMap MapTo(int comNumber)
    {
        return [this, comNumber](int n) { return n == comNumber ? pair.Port() : "/nonexistent/tty" + std::to_string(n); };
    }

    void PeerWrite(const std::string& bytes) { ASSERT_EQ(::write(peerFd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    std::string PeerRead(size_t count)
    {
        std::string got;
        char block[256];
        // The five seconds apply to each wait and start again whenever bytes come.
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

    // Waits on the data event and reads until enough bytes came or five seconds pass without any.
    // A read takes what is queued up to its block, so the result can be longer than asked for.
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

    // The process id and test name keep runs apart. It must stay declared before the pair, which
    // is built from it: members are initialised in the order of their declaration.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("station-com-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SocatPair pair{folder};
    int peerFd = -1;
};

// What is asked of the port and what the device then reports. The two stop bit fields differ
// because termios knows one or two stop bits and nothing between, so one and a half becomes two.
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
    // The same object is opened again for each case, so Close has to release the device
    // completely.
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
    // A legacy address is turned into its COM number before the path map is asked, so the map for
    // COM3 serves it.
    ASSERT_EQ(port.Open(0x3E8, 9600, kParityNone, kOneStopBit, 8), 0) << "0x3E8 is COM3";
    EXPECT_EQ(port.GetPortNumber(), 3);
    port.Start();

    PeerWrite("1*5678#\r\n");
    EXPECT_EQ(PortRead(port, 9), "1*5678#\r\n");
    // The bytes are queued before the callback runs, so the read above can finish before the count
    // goes up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(port.GetDataEvent().Wait(std::chrono::milliseconds(0))) << "an emptied queue resets the event";

    EXPECT_EQ(port.WriteString("Command=5678\r\n"), 0);
    EXPECT_EQ(PeerRead(14), "Command=5678\r\n");
}

TEST_F(ComPortTest, ACallbackBeingReplacedFinishesBeforeTheReplacementReturns)
{
    CComPort port;
    port.SetDevicePathMap(MapTo(3));
    std::atomic<bool> entered = false;
    std::atomic<bool> inside = false;
    std::atomic<bool> release = false;
    port.SetDataCallback(
        [&](CComPort&, void*) {
            // Set before the flag the test waits for, so whoever sees the callback entered also
            // sees it inside.
            inside = true;
            entered = true;
            // Bounded: the test releases it, a fault never hangs the reader.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!release && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            inside = false;
        },
        nullptr);
    ASSERT_EQ(port.Open(3, 9600, kParityNone, kOneStopBit, 8), 0);
    port.Start();
    PeerWrite("x");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!entered && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(entered);

    std::atomic<bool> replaced = false;
    // Starts as true, so the check passes just when the replacing thread really saw the callback
    // finished.
    bool bInsideAtReturn = true;
    // Needs a thread of its own: the replacement is expected to block until the callback leaves,
    // and the callback leaves when this test releases it.
    std::thread owner([&] {
        port.SetDataCallback({}, nullptr);
        bInsideAtReturn = inside;
        replaced = true;
    });
    // Gives a faulty replacement the chance to return while the callback still runs.
    const auto grace = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // When replacing works as it should, this loop runs its full 500 ms, since the replacement
    // cannot return before the release.
    while (!replaced && std::chrono::steady_clock::now() < grace)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    release = true;
    // The plain bool is written by the other thread; joining makes it valid to read here.
    owner.join();
    EXPECT_FALSE(bInsideAtReturn);
}

TEST_F(ComPortTest, ALegacyAddressOpensItsComNumberAndBytesBeforeStartAreLost)
{
    CComPort port;
    port.SetDevicePathMap(MapTo(2));
    ASSERT_EQ(port.Open(0x2F8, 9600, kParityNone, kOneStopBit, 8), 0) << "0x2F8 is COM2";
    EXPECT_EQ(port.GetPortNumber(), 2);
    PeerWrite("lost");
    // Settles so the reader has taken the first bytes before the port starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    port.Start();
    PeerWrite("kept");
    EXPECT_EQ(PortRead(port, 4), "kept");
}

TEST_F(ComPortTest, AWriteToAPeerThatNeverReadsFailsAfterTheBoundedWait)
{
    CComPort port;
    port.SetDevicePathMap(MapTo(3));
    ASSERT_EQ(port.Open(3, 115200, kParityNone, kOneStopBit, 8), 0);
    port.Start();
    // More than the pseudo-terminals and socat can hold while nobody reads the other end.
    const std::string flood(4 * 1024 * 1024, 'x');
    EXPECT_EQ(port.WriteString(flood), kComPortFail);
    // The failed write must leave the port in a state that can still be closed.
    EXPECT_EQ(port.Close(), 0) << "closing wakes and joins the reader";
}

TEST_F(ComPortTest, AReplayedFileArrivesInHalfChunksAndTheNameGoesThroughTheDriveMap)
{
    // The home folder is set outside the port object, so it is cleared again at the end. Drive C
    // leads to Drive_C below it.
    SetDriveMapHome(folder.string() + "/");
    std::filesystem::create_directories(folder / "Drive_C" / "Temp");
    {
        // The inner scope closes the file, which writes its bytes out before the replay opens it.
        std::ofstream file(folder / "Drive_C" / "Temp" / "input1.txt", std::ios::binary);
        file << "0123456789";
    }
    CComPort port;
    std::mutex lock;
    std::vector<size_t> deliveries;
    // The callback uses locals declared after the port, which are destroyed before it, so the port
    // must be closed before the test ends.
    port.SetDataCallback(
        [&](CComPort& self, void*) {
            uint8_t block[16];
            size_t n = 0;
            self.Read(block, sizeof block, &n);
            std::lock_guard guard(lock);
            deliveries.push_back(n);
        },
        nullptr);
    // A chunk size of 6 is delivered as halves of 3, so ten bytes arrive as 3, 3, 3 and 1. A
    // replay has the number 999 and runs at once, without Start.
    ASSERT_EQ(port.OpenReplay("C:\\Temp\\input1.txt", 6), 0);
    EXPECT_EQ(port.GetPortNumber(), 999);
    EXPECT_EQ(port.GetState(), CComPort::kStateRunning);
    const auto count = [&] {
        std::lock_guard guard(lock);
        return deliveries.size();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (count() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Two more steps, to see that nothing follows the end of the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * CComPort::kReplayStepMs + 100));
    // Closing joins the reader thread, which is why the deliveries can be read below without the
    // lock.
    EXPECT_EQ(port.Close(), 0);
    EXPECT_EQ(deliveries, (std::vector<size_t>{3, 3, 3, 1}));
    SetDriveMapHome("");
}

TEST_F(ComPortTest, AClosedPortNeitherReadsNorWritesAndAMissingDeviceFails)
{
    CComPort port;
    port.SetDevicePathMap(MapTo(3));
    uint8_t byte = 0;
    // Starts at 9 so that the later 0 proves a failed read sets the count too.
    size_t count = 9;
    EXPECT_EQ(port.Read(&byte, 1, &count), kComPortFail);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.WriteString("x"), kComPortFail);
    // COM4 is not in the map, so the device is missing. The later attempt finds its device but
    // asks for a speed that does not exist, and must not leave the port half open.
    EXPECT_EQ(port.Open(4, 9600, kParityNone, kOneStopBit, 8), kComPortFail);
    EXPECT_EQ(port.GetState(), CComPort::kStateClosed);
    EXPECT_EQ(port.Open(3, 12345, kParityNone, kOneStopBit, 8), kComPortFail) << "no such speed";
    EXPECT_EQ(port.GetState(), CComPort::kStateClosed);
}

TEST_F(ComPortTest, ThePoolOpensAPortOnceAndRefusesNumbersAbove90)
{
    CComPortPool pool;
    pool.SetDevicePathMap(MapTo(4));
    // Refused for its number alone; 7 is within the range but has no device.
    EXPECT_FALSE(pool.OpenShared(91, 9600, kParityNone, kOneStopBit, 8));
    EXPECT_FALSE(pool.OpenShared(7, 9600, kParityNone, kOneStopBit, 8)) << "no device behind COM7";

    ASSERT_TRUE(pool.OpenShared(0x2E8, 19200, kParityEven, kTwoStopBits, 7)) << "0x2E8 is COM4";
    CComPort& port = pool.GetPort(4);
    EXPECT_TRUE(port.IsOpen());
    // The pool also starts what it opens, so a user does not call Start.
    EXPECT_EQ(port.GetState(), CComPort::kStateRunning);
    // A second user shares the port as it was first opened.
    EXPECT_TRUE(pool.OpenShared(4, 9600, kParityNone, kOneStopBit, 8));
    COM_LINE_SETTINGS line;
    ASSERT_TRUE(port.GetLineSettings(line));
    // The second request asked for 9600 without parity and still succeeded; the settings of the
    // first one stay in force.
    EXPECT_EQ(line.nBaud, 19200);
    EXPECT_EQ(line.nParity, kParityEven);
}

} // namespace

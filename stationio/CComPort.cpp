/*
 * Runs a serial port through termios with one worker thread per open port, or feeds the same input
 * path from a file. Open sets the line and starts the worker, which passes bytes to Deliver; from
 * there they go into m_input, raise m_dataEvent and set off the callback on the worker's own
 * thread, while Read takes them out. A device port needs Open and then Start before Read or Write
 * work, whereas OpenReplay leaves the port running. Close ends the worker through an eventfd
 * before the descriptors go, and the port can then be opened again.
 */
#include "stationio/CComPort.h"

#include "platform/PathMap.h"
#include "platform/WaitPump.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace
{

// A bounded wait on the user-interface thread looks up this often to keep the audio refills going.
constexpr int64_t kWaitSliceMs = 10;

struct LEGACY_PORT
{
    int nAddress;
    int nComNumber;
};

constexpr LEGACY_PORT kLegacyPorts[] = {
    {0x3F8, 1}, {0x2F8, 2}, {0x3E8, 3}, {0x2E8, 4},  {0x2A0, 5},  {0x2A8, 6},
    {0x2B0, 7}, {0x2B8, 8}, {0x1A8, 9}, {0x1B0, 10}, {0x1B8, 11},
};

struct BAUD_RATE
{
    int nBaud;
    speed_t speed;
};

constexpr BAUD_RATE kBaudRates[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedFor(int baud, speed_t& speed)
{
    for (const BAUD_RATE& rate : kBaudRates)
        if (rate.nBaud == baud)
        {
            speed = rate.speed;
            return true;
        }
    // A rate outside the table, such as 14400, makes Configure and with it Open fail.
    return false;
}

tcflag_t CharacterSize(int dataBits)
{
    switch (dataBits)
    {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

tcflag_t ParityFlags(int parity)
{
    switch (parity)
    {
    case kParityOdd: return PARENB | PARODD;
    case kParityEven: return PARENB;
    // CMSPAR fixes the parity bit instead of computing it: at 1 with PARODD, at 0 without.
    case kParityMark: return PARENB | CMSPAR | PARODD;
    case kParitySpace: return PARENB | CMSPAR;
    default: return 0;
    }
}

// What a set of line settings says, in the settings' own terms.
COM_LINE_SETTINGS DecodeLine(const termios& settings)
{
    COM_LINE_SETTINGS line;
    const speed_t speed = ::cfgetospeed(&settings);
    for (const BAUD_RATE& rate : kBaudRates)
        if (rate.speed == speed)
            line.nBaud = rate.nBaud;
    const tcflag_t flags = settings.c_cflag;
    if (!(flags & PARENB))
        line.nParity = kParityNone;
    else if (flags & CMSPAR)
        line.nParity = (flags & PARODD) ? kParityMark : kParitySpace;
    else
        line.nParity = (flags & PARODD) ? kParityOdd : kParityEven;
    switch (flags & CSIZE)
    {
    case CS5: line.nDataBits = 5; break;
    case CS6: line.nDataBits = 6; break;
    case CS7: line.nDataBits = 7; break;
    default: line.nDataBits = 8; break;
    }
    // One and a half stop bits are set with the same flag, so they read back as two.
    line.nStopBits = (flags & CSTOPB) ? kTwoStopBits : kOneStopBit;
    return line;
}

} // namespace

int ComNumberFromPort(int port)
{
    // Turns a legacy base address into its COM number, so 0x2F8 gives 2; any other value, such as
    // 12, comes back as it is.
    for (const LEGACY_PORT& legacy : kLegacyPorts)
        if (legacy.nAddress == port)
            return legacy.nComNumber;
    return port;
}

std::string DefaultComDevicePath(int comNumber)
{
    return fmt::format("/dev/ttyS{}", comNumber - 1);
}

CComPort::CComPort() = default;

CComPort::~CComPort()
{
    Close();
}

int CComPort::Open(int port, int baud, int parity, int stopBits, int dataBits)
{
    if (m_nState != kStateClosed)
        Close();
    m_dataEvent.Reset();
    const int comNumber = ComNumberFromPort(port);
    const std::string device = m_devicePath ? m_devicePath(comNumber) : DefaultComDevicePath(comNumber);
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK keeps the open
    // from waiting for a carrier and lets Write keep its deadline.
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return kComPortFail;
    // The port is ours alone while it is open.
    if (::ioctl(m_fd, TIOCEXCL) != 0 || !Configure(baud, parity, stopBits, dataBits))
    {
        ReleaseHandles();
        return kComPortFail;
    }
    m_exitFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_exitFd < 0)
    {
        ReleaseHandles();
        return kComPortFail;
    }
    // Set before the thread starts, or WorkerLoop could see false and end at once.
    m_bRunning = true;
    m_worker = std::thread([this] { WorkerLoop(); });
    m_nPort = comNumber;
    m_nState = kStateOpened;
    return 0;
}

int CComPort::OpenReplay(const std::string& fileName, int chunk)
{
    if (m_nState != kStateClosed)
        Close();
    m_dataEvent.Reset();
    m_exitFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_exitFd < 0)
        return kComPortFail;
    m_bReplay = true;
    m_strReplayFile = fileName;
    m_nReplayChunk = chunk;
    // A chunk of 6 gives 3 bytes a step; one below 2 gives 0, and the loop then only waits for
    // Close.
    const size_t step = chunk > 0 ? static_cast<size_t>(chunk / 2) : 0;
    m_bRunning = true;
    m_nPort = kReplayPortNumber;
    m_nState = kStateRunning;
    m_worker = std::thread([this, path = ResolvePath(fileName), step] { ReplayLoop(path, step); });
    return 0;
}

void CComPort::ReplayLoop(const std::string& path, size_t step)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::vector<uint8_t> block(step);
    for (;;)
    {
        pollfd exitWait{m_exitFd, POLLIN, 0};
        // The wait for the exit event doubles as the clock: a timeout means one step is due. At
        // the end of the file read gives 0 and the loop idles until Close.
        const int woken = ::poll(&exitWait, 1, kReplayStepMs);
        if (woken > 0 || !m_bRunning)
            break;
        if (woken < 0 && errno != EINTR)
            break;
        if (woken < 0 || step == 0)
            continue;
        const ssize_t got = ::read(fd, block.data(), step);
        if (got > 0)
            Deliver(block.data(), static_cast<size_t>(got));
    }
    ::close(fd);
}

bool CComPort::Configure(int baud, int parity, int stopBits, int dataBits)
{
    termios settings{};
    speed_t speed = B9600;
    if (::tcgetattr(m_fd, &settings) != 0 || !SpeedFor(baud, speed))
        return false;
    // A serial line carries bytes as they are: no line editing, echo or translation.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
    // The old bits are cleared first, since the new ones are only added with OR. CLOCAL below
    // makes the line ignore modem control, and CREAD turns the receiver on.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    settings.c_cflag |= CharacterSize(dataBits) | ParityFlags(parity) | CLOCAL | CREAD;
    if (stopBits == kOneAndHalfStopBits || stopBits == kTwoStopBits)
        settings.c_cflag |= CSTOPB;
    // With software flow control off, the bytes 0x11 and 0x13 pass as data.
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads return at once with what is there.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    m_applied = DecodeLine(settings);
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0)
        return false;
    // DTR on; a line without modem control (a pseudo-terminal) simply has none.
    int dtr = TIOCM_DTR;
    ::ioctl(m_fd, TIOCMBIS, &dtr);
    return true;
}

bool CComPort::GetLineSettings(COM_LINE_SETTINGS& line) const
{
    if (m_nState == kStateClosed)
        return false;
    line = m_applied;
    return true;
}

int CComPort::Start()
{
    m_nState = kStateRunning;
    return 0;
}

// Must not be called from the data callback, which runs on the thread joined here. The callback
// itself stays set for the next open.
int CComPort::Close()
{
    m_bRunning = false;
    if (m_worker.joinable())
    {
        const uint64_t one = 1;
        if (::write(m_exitFd, &one, sizeof one) < 0)
        {
            // The worker still ends at its next wake-up, once the running flag is seen.
        }
        m_worker.join();
    }
    // Only after the join, as the worker polls and reads these descriptors.
    ReleaseHandles();
    m_bReplay = false;
    m_nState = kStateClosed;
    return 0;
}

void CComPort::ReleaseHandles()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_exitFd >= 0)
        ::close(m_exitFd);
    // Marked closed, so a second call cannot close a number the system has since given to
    // something else.
    m_fd = -1;
    m_exitFd = -1;
}

void CComPort::WorkerLoop()
{
    std::array<uint8_t, kReadBlock> block{};
    while (m_bRunning)
    {
        pollfd waits[2] = {{m_fd, POLLIN, 0}, {m_exitFd, POLLIN, 0}};
        // There is no timeout, so Close has to wake an idle port through m_exitFd.
        if (::poll(waits, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        const ssize_t got = ::read(m_fd, block.data(), block.size());
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A device that fails (or hangs up) receives nothing more until it is opened again.
        if (got <= 0)
            return;
        // Bytes that come before Start are dropped.
        if (m_nState != kStateRunning)
            continue;
        Deliver(block.data(), static_cast<size_t>(got));
    }
}

void CComPort::Deliver(const uint8_t* bytes, size_t count)
{
    m_input.Write(std::span<const uint8_t>(bytes, count));
    m_dataEvent.Set();
    // Held through the call, so SetDataCallback on another thread returns only once a running
    // callback is done.
    std::lock_guard lock(m_callbackLock);
    if (m_callback)
        m_callback(*this, m_pCallbackContext);
}

int CComPort::Read(uint8_t* buffer, size_t maximum, size_t* pCount)
{
    *pCount = 0;
    // The count is already 0 here, which TakeSerialMessage relies on, as it ignores the result.
    if (m_nState != kStateRunning)
        return kComPortFail;
    *pCount = m_input.Read(std::span<uint8_t>(buffer, maximum), &m_dataEvent);
    return 0;
}

int CComPort::Write(const uint8_t* bytes, size_t length)
{
    if (m_nState != kStateRunning)
        return kComPortFail;
    // One deadline covers the whole text, however many partial writes it takes. On failure part of
    // it may already be out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    size_t written = 0;
    while (written < length)
    {
        const ssize_t n = ::write(m_fd, bytes + written, length - written);
        if (n > 0)
        {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return kComPortFail;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return kComPortFail;
        // With 25 ms left, the waits are at most about 10, 10 and 5 ms, and the pump runs after
        // each.
        pollfd wait{m_fd, POLLOUT, 0};
        ::poll(&wait, 1, static_cast<int>(std::min<int64_t>(left.count(), kWaitSliceMs)));
        RunWaitPump();
    }
    return 0;
}

int CComPort::WriteString(const std::string& text)
{
    return Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

int CComPort::SetDataCallback(DataCallback callback, void* context)
{
    std::lock_guard lock(m_callbackLock);
    // After the swap the old callable sits in the parameter and is destroyed once the lock is let
    // go.
    m_callback.swap(callback);
    m_pCallbackContext = context;
    return 0;
}

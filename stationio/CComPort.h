#pragma once

#include "core/CFIFOBuffer.h"
#include "platform/CEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The failure result of the port operations, the platform's usual "unspecified failure".
constexpr int32_t kComPortFail = static_cast<int32_t>(0x80004005u);

// Parity codes and stop-bit codes as the settings and callers give them.
enum
{
    kParityNone = 0,
    kParityOdd = 1,
    kParityEven = 2,
    kParityMark = 3,
    kParitySpace = 4,
};
enum
{
    kOneStopBit = 0,
    kOneAndHalfStopBits = 1, // a POSIX port has no such setting: two stop bits are used
    kTwoStopBits = 2,
};

// The line settings of a port.
struct COM_LINE_SETTINGS
{
    int nBaud = 0;
    int nParity = kParityNone;
    int nDataBits = 8;
    int nStopBits = kOneStopBit; // one or two
};

// The COM number for a port value: a legacy I/O base address (0x3F8 is COM1, 0x2F8 COM2, ...)
// stands for its COM number; any other value is the COM number itself.
int ComNumberFromPort(int port);

// The device of COM number n when no mapping names one: "/dev/ttyS<n-1>".
std::string DefaultComDevicePath(int comNumber);

// One serial port of the station. A worker thread reads the device and queues what arrives once
// the port is started; the owner reads the queue from any thread, woken by the data event or the
// data callback (which runs on the worker thread).
class CComPort
{
public:
    enum
    {
        kStateClosed = 1,
        kStateOpened = 2,
        kStateRunning = 3,
    };
    static constexpr size_t kReadBlock = 1000;
    static constexpr int kWriteWaitMs = 2000;
    static constexpr int kReplayPortNumber = 999;
    static constexpr int kReplayStepMs = 500;

    using DataCallback = std::function<void(CComPort& port, void* context)>;
    // The device path that stands for a COM number.
    using DevicePathMap = std::function<std::string(int comNumber)>;

    CComPort();
    ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    void SetDevicePathMap(DevicePathMap map) { m_devicePath = std::move(map); }

    // Opens and configures the port (raw bytes, the given speed, parity, stop bits and data
    // bits, reads that return at once) and starts the worker; the port is then opened, and
    // queues nothing until Start. 0, or kComPortFail with everything released.
    int Open(int port, int baud, int parity, int stopBits, int dataBits);
    // Plays a file as if the port received it: every kReplayStepMs, chunk / 2 bytes of it are
    // queued. The port runs at once and reports port number kReplayPortNumber; a file that does
    // not open gives a running port that never receives anything. The name goes through the
    // path mapping, so a station's "C:\Temp\input1.txt" works.
    int OpenReplay(const std::string& fileName, int chunk);
    int Start();
    int Close();
    bool IsOpen() const { return m_bRunning; }

    // Takes up to maximum queued bytes. kComPortFail, with nothing taken, unless running.
    int Read(uint8_t* buffer, size_t maximum, size_t* pCount);
    // Writes every byte, waiting at most kWriteWaitMs for the device to take them; what is left
    // then is dropped and the result is kComPortFail. kComPortFail unless running.
    int Write(const uint8_t* bytes, size_t length);
    int WriteString(const std::string& text);
    // The callback runs on the reader thread. Once this returns, the one it replaced is not
    // running; so a callback must not set the callback itself.
    int SetDataCallback(DataCallback callback, void* context);

    // What the port set its device to at its opening (a pseudo-terminal keeps only the speed
    // of it, so tests read it here). False while the port is closed.
    bool GetLineSettings(COM_LINE_SETTINGS& settings) const;

    int GetPortNumber() const { return m_nPort; }
    int GetState() const { return m_nState; }
    // Set while queued bytes wait; reset by the Read that empties the queue.
    CEvent& GetDataEvent() { return m_dataEvent; }

private:
    bool Configure(int baud, int parity, int stopBits, int dataBits);
    void WorkerLoop();
    void ReplayLoop(const std::string& path, size_t step);
    // Queues received bytes and tells the owner.
    void Deliver(const uint8_t* bytes, size_t count);
    void ReleaseHandles();

    int m_nPort = 0;
    std::atomic<int> m_nState{kStateClosed};
    std::atomic<bool> m_bRunning{false};
    bool m_bReplay = false;
    std::string m_strReplayFile;
    int m_nReplayChunk = 0;
    int m_fd = -1;
    int m_exitFd = -1; // an eventfd that tells the worker to end
    std::thread m_worker;
    CEvent m_dataEvent;
    CFIFOBuffer m_input;
    // Held while the callback runs and while it is replaced, so a replaced callback is no
    // longer running once SetDataCallback returns. Only the callback takes it on the reader.
    std::mutex m_callbackLock;
    DataCallback m_callback;
    void* m_pCallbackContext = nullptr;
    DevicePathMap m_devicePath;
    COM_LINE_SETTINGS m_applied;
};

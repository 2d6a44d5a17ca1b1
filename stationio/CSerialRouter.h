#pragma once

#include "stationio/CComPort.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CIniCache;

// A framed message waiting to go to the router.
struct tagOutGoingMessage
{
    std::vector<uint8_t> bytes; // the whole frame, at most 100 bytes
    int nCompletion = 1;        // 1: done when the router's reply comes, 0: done by its ACK
};

// The one audio router on its serial port, as Router.ini describes it.
struct tagRouterInfo
{
    int nComPort = 0; // 0: no router
    int nBaud = 9600;
    int nParity = kParityNone;
    int nStopBits = kOneStopBit;
    int nDataBits = 8;
    std::unique_ptr<CComPort> pPort = std::make_unique<CComPort>();
    std::string receive; // at most kReceiveSize bytes
    std::string lineStart;
    std::string lineEnd;
    std::deque<std::unique_ptr<tagOutGoingMessage>> queue;
    std::mutex queueLock; // the queue, the sent tick and the resend count
    uint64_t nSentTick = 0; // 0: nothing awaits an answer
    int nResends = 0;
    int nInputs = 0;
    int nOutputs = 0;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    int nDelayBetweenCommandsMs = 0;
    std::string strDataFile;
    int nCommandTimeoutMs = 1000;
    bool bAckInvalid = false;
};

// Drives an audio routing switcher: crosspoint messages in DLE-framed packets, queued and sent one
// at a time, each resent after the command time-out until the router answers, at most 5 times.
// Replies are read on the port's worker thread; the queue is shared under its lock, which is never
// held while writing to the port.
class CSerialRouter
{
public:
    static constexpr uint8_t DLE = 0x10, STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15;
    static constexpr size_t kReceiveSize = 1000;
    static constexpr size_t kMaxLineBytes = 40;
    static constexpr int kLevels = 4;

    using TickSource = std::function<uint64_t()>;

    explicit CSerialRouter(CIniCache& store, TickSource tick = {});
    ~CSerialRouter();
    CSerialRouter(const CSerialRouter&) = delete;
    CSerialRouter& operator=(const CSerialRouter&) = delete;

    void SetDevicePathMap(const CComPort::DevicePathMap& map);
    // Reads the router's settings from that file (writing what is missing) and opens its port.
    void LoadSettings(const std::string& iniFile);
    // Input to output (both from 0) on every level.
    void Connect(int nRouter, int nInput, int nOutput);
    // The heartbeat's step: resends the head when its time-out has passed.
    void OnTimer();
    // The port's callback: takes the router's acknowledgements and replies.
    void ParseReplies(int nRouter);
    int SendFrame(int nRouter, const std::vector<uint8_t>& bytes);

    tagRouterInfo& GetRouter(int nRouter = 0) { return *m_routers.at(static_cast<size_t>(nRouter)); }
    int GetRouterCount() const { return static_cast<int>(m_routers.size()); }

    // The frame of the message bytes: DLE STX, the bytes with DLE doubled, count, checksum, DLE ETX.
    static std::vector<uint8_t> BuildFrame(const std::vector<uint8_t>& data);
    static uint8_t ComputeChecksum(const std::vector<uint8_t>& data);
    // "(0X10)(0X02)" and the like; other characters stand for themselves; at most 40 bytes.
    static std::string ParseLineCharacters(const std::string& text);

private:
    void Enqueue(int nRouter, const std::vector<uint8_t>& frame);
    int SendNext(int nRouter);
    void Resend(int nRouter);
    // Removes the head when it is done by this kind of answer; then the next one goes out.
    void CompleteHead(int nRouter, int nCompletion, bool bDelay);
    void LogLine(int nRouter, const std::string& text);
    void LogReceived(int nRouter, const std::string& verdict, const std::string& bytes);
    uint64_t Now() const;

    CIniCache& m_store;
    TickSource m_tick;
    std::vector<std::unique_ptr<tagRouterInfo>> m_routers;
    std::mutex m_logLock;
};

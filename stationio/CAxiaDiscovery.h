#pragma once

#include "stationio/AxiaChannels.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CIniCache;
class CMyAsyncSocket;

// The application's audio-over-IP lists, each with its lock, and the two request flags that a
// requester sets and discovery clears when the job has ended, well or not.
struct AXIA_DISCOVERY_LISTS
{
    CAxiaList<tagAXIA_IP_ADDRESS_STRUCT>* pDevices = nullptr;
    std::mutex* pDevicesLock = nullptr;
    CAxiaList<tagAXIA_CHANNEL_STRUCT>* pChannels = nullptr;
    std::mutex* pChannelsLock = nullptr;
    CAxiaList<tagAXIA_CHANNEL_STRUCT>* pRecordChannels = nullptr;
    std::mutex* pRecordChannelsLock = nullptr;
    std::atomic<bool>* pRecordChannelsRequest = nullptr;
    std::atomic<bool>* pChannelsRequest = nullptr;
};

// What discovery uses of the application: its pooled client sockets and its 64-bit tick.
struct AXIA_DISCOVERY_SERVICES
{
    std::function<CMyAsyncSocket*(const std::string& address, int port)> GetTcpConnection;
    std::function<void(CMyAsyncSocket*& pSocket)> ReleaseTcpConnection;
    std::function<uint64_t()> GetTickCount64Ms;
};

// Audio-over-IP channel discovery: asks the local node for this computer's record channels
// ("DST") and every listed node for its sources ("SRC"), and keeps both lists in the user's
// settings. PollAxiaChannels is one step, called on every heartbeat; it goes as far as it can
// and returns while it waits for replies. A connection or a send holds the caller at most
// kStepWaitMs.
class CAxiaDiscovery
{
public:
    static constexpr int kDefaultNodePort = 93;
    static constexpr uint64_t kStepWaitMs = 1000;
    static constexpr const char* kLocalNode = "127.0.0.1";
    static constexpr const char* kChannelSection = "Axia Channel Info";
    static constexpr const char* kRecordChannelSection = "Axia Record Channel Info";

    enum State
    {
        kIdle,
        kRecordStart,
        kRecordConnect,
        kRecordSend,
        kRecordBusy,
        kRecordCollect,
        kRecordSave,
        kRecordEnd,
        kAllStart,
        kAllConnect,
        kAllLogin,
        kAllSend,
        kAllBusy,
        kAllCollect,
        kNextNode,
        kAllSave,
        kAllEnd,
    };

    CAxiaDiscovery(AXIA_DISCOVERY_LISTS lists, AXIA_DISCOVERY_SERVICES services, CIniCache& store);
    ~CAxiaDiscovery();
    CAxiaDiscovery(const CAxiaDiscovery&) = delete;
    CAxiaDiscovery& operator=(const CAxiaDiscovery&) = delete;

    void PollAxiaChannels();
    State GetState() const { return m_nState; }

    // The nodes' port; privileged here, so tests use another.
    int m_nNodePort = kDefaultNodePort;

private:
    enum Collected
    {
        kCollectWaits,
        kCollectTimedOut,
        kCollectDone,
    };

    // One step of the state machine; false when the call is to return.
    bool Step();
    uint64_t Now() const { return m_services.GetTickCount64Ms(); }
    void SetDeadline() { m_nDeadline = Now() + kStepWaitMs; }
    bool ConnectTo(const std::string& address);
    bool Send(const std::string& line);
    bool WaitWhileBusy();
    Collected Collect(bool bRecord);
    static void ParseLine(const std::string& line, bool bRecord, CAxiaList<tagAXIA_CHANNEL_STRUCT>& list);
    void Save(CAxiaList<tagAXIA_CHANNEL_STRUCT>& list, std::mutex& lock, const char* section);
    void Release();

    AXIA_DISCOVERY_LISTS m_lists;
    AXIA_DISCOVERY_SERVICES m_services;
    CIniCache& m_store;
    State m_nState = kIdle;
    CMyAsyncSocket* m_pSocket = nullptr;
    uint64_t m_nDeadline = 0;
    int m_nNodeIndex = 0;
    tagAXIA_IP_ADDRESS_STRUCT m_node;
};

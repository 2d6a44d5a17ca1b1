#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAxiaDiscovery;
class CMyAsyncSocket;

// A deck whose now-playing encoder (format SXM) is kept awake: "H0\n" goes to its serial port
// every 30 seconds. The deck settings loader adds it and opens the port.
struct ENCODER_KEEP_ALIVE
{
    int32_t nDeck = 0;
    int32_t nComPort = 0;
    int32_t nBaud = 0;
};

// Duties of the heartbeat that other areas of the program supply: each area sets its entry when
// it starts. An entry not set means the area is not there yet, and its step does nothing.
struct CHeartbeatHooks
{
    // Reads and parses the video playout server's status replies that a registry socket holds.
    std::function<void(CMyAsyncSocket& socket)> ReadTcpStatus;
    // A finished ingest job: its worker objects are deleted, then the media log window that
    // started it gets its folder text and selection back.
    std::function<void()> CleanUpIngest;
    std::function<void()> ShowIngestResult;
    // The serial router resends or drops the head of its command queue after its time-out.
    std::function<void(int nIDEvent)> RouterOnTimer;
    // The audio-over-IP channel discovery step.
    std::function<void(int nIDEvent)> PollAxiaDiscovery;
};

// The program-wide state of the main frame's heartbeat: what it shows in the title, the jobs
// it steps, and the requests other parts leave for it. A base of CQVApp.
class CQVAppHeartbeat
{
public:
    // Ingest job states; any other value means the job is running.
    enum : int32_t
    {
        kIngestIdle = 0,
        kIngestWaiting = 5,
        kIngestFinished = 7,
    };

    // The newest instant message, shown after the base title; empty when none.
    std::string m_strTitleSuffix;
    // The named automation deck's audio text (" // 1: ..."), shown after the message; empty
    // when no such deck is open.
    std::string m_strTitleBarText;

    // Set at the end of start-up and by the deck settings loader: the heartbeat then starts the
    // deck windows' timers once.
    uint8_t m_bDeckTimerRequest = 0;

    // Written by the index job's worker (running, finished) and by the heartbeat (idle).
    std::atomic<int32_t> m_nIngestJobState{kIngestIdle};

    std::vector<ENCODER_KEEP_ALIVE> m_encoderKeepAlives;
    uint64_t m_nLastKeepAliveTick = 0;

    // The device listings last written to the trace log.
    uint64_t m_nLastDeviceEnumerationTick = 0;
    std::string m_strLastOutDeviceListing;
    std::string m_strLastInDeviceListing;

    CHeartbeatHooks m_heartbeatHooks;

    // The local audio-network node's connection, made at the end of start-up when [Axia]
    // "Enable" is on, and the tick of discovery's next poll.
    std::unique_ptr<CMyAsyncSocket> m_pAxiaSocket;
    uint64_t m_nNextAxiaPollTick = 0;
    // Audio-over-IP channel discovery, made with that connection; the heartbeat steps it.
    std::unique_ptr<CAxiaDiscovery> m_pAxiaDiscovery;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMosLink;
class CMyAsyncSocket;

// [TCPIP Command] as start-up read it; the buffer size in bytes.
struct MOS_RELAY_SETTINGS
{
    int nPort = 60500;
    int nBufferSize = 1000000;
    // The local address the port listens on; loopback unless a station widens it.
    std::string strListenAddress = "127.0.0.1";
    // Peers that may connect (addresses or host names); empty: anyone who reaches the port.
    std::vector<std::string> allowedPeers;
    // Where the clients' sockets log their events.
    std::function<void(const std::string& text, const CMyAsyncSocket& socket, const std::string& detail)> SocketLog;
};

// The relay command port: other programs of the station (the video ingest above all) hand MOS
// message bodies over in small binary frames, and they go out on the link's own queues with its
// envelope and identifiers. One socket always waits for the next client; each connected client
// has a socket of its own.
//
// Frame, integers 32-bit little-endian: "QVTC", version (1), payload length n, then n bytes of
// fields {tag, length L, value}. Tag 0: target (0 lower-port queue, 1 upper-port queue); tag 1:
// reply mode (1 "OK" at once, 2 the NCS's answer passed back); tag 2: the body, L bytes whose
// last one is its terminator.
class CMosRelay
{
public:
    CMosRelay(MOS_RELAY_SETTINGS settings, CMosLink& link);
    ~CMosRelay();
    CMosRelay(const CMosRelay&) = delete;
    CMosRelay& operator=(const CMosRelay&) = delete;

    // One pass: at most one frame per client (every buffered one of a client that hung up);
    // a new listener when none waits.
    void ServeRelay();

    size_t ClientCount() const { return m_clients.size(); }

private:
    struct CLIENT
    {
        std::unique_ptr<CMyAsyncSocket> pSocket;
    };

    enum FrameResult
    {
        kNoFrame,      // no whole frame buffered (bytes without the magic are dropped)
        kFrameHandled, // one frame taken from the buffer
        kBadPeer,      // a length beyond the buffer size: the connection must go
    };
    FrameResult HandleFrame(CMyAsyncSocket& socket);
    void RemoveClient(size_t index);
    std::unique_ptr<CMyAsyncSocket> MakeListener() const;

    MOS_RELAY_SETTINGS m_settings;
    CMosLink& m_link;
    std::vector<CLIENT> m_clients;
};

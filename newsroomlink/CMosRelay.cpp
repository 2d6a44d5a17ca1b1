/*
 * Takes framed requests from TCP clients and puts their bodies on the link's MOS or NCS queue. The
 * work is done in repeated ServeRelay passes, which poll the sockets, take frames out of their
 * receive buffers and keep a socket listening for the next client. A client that wants the
 * newsroom's answer is handed to the queue as a bare pointer, so clients are removed only through
 * RemoveClient, which clears those pointers first.
 */
#include "newsroomlink/CMosRelay.h"

#include "core/records/TaggedRecord.h"
#include "newsroomlink/CMosLink.h"
#include "stationio/CMyAsyncSocket.h"

#include <cstring>
#include <span>

namespace
{

// The mark "QVTC", a four-byte type and a four-byte length of what follows the header.
constexpr size_t kHeaderSize = 12;
constexpr int32_t kMessageRequest = 1;
constexpr int kRelayLineMode = 2;

enum
{
    kTagTarget = 0,
    kTagReplyMode = 1,
    kTagBody = 2,
};
enum
{
    kReplyOk = 1,
    kReplyAnswer = 2,
};

// Unsigned, so a negative length fails the size limits too: -1 reads as 4294967295.
uint32_t ReadLength(std::span<const uint8_t> data, int& position)
{
    return static_cast<uint32_t>(ReadBufferInt(data, position));
}

} // namespace

CMosRelay::CMosRelay(MOS_RELAY_SETTINGS settings, CMosLink& link) : m_settings(std::move(settings)), m_link(link) {}

// Calls into the link for each client, so the link must outlive the relay.
CMosRelay::~CMosRelay()
{
    while (!m_clients.empty())
        RemoveClient(m_clients.size() - 1);
}

void CMosRelay::ServeRelay()
{
    bool listenerWaiting = false;
    for (size_t i = 0; i < m_clients.size();)
    {
        CMyAsyncSocket& socket = *m_clients[i].pSocket;
        socket.Poll();
        if (socket.m_nState == CMyAsyncSocket::kStateNone)
        {
            listenerWaiting = true;
            ++i;
            continue;
        }
        if (socket.m_nState == CMyAsyncSocket::kStateClosed)
        {
            // What the client sent before it hung up still counts.
            while (HandleFrame(socket) == kFrameHandled)
            {
            }
            // The index stays put, as the erase moves the next client into this place.
            RemoveClient(i);
            continue;
        }
        // One frame per pass, so a busy client can't hold up the others; the rest stays buffered.
        if (HandleFrame(socket) == kBadPeer)
        {
            RemoveClient(i);
            continue;
        }
        ++i;
    }
    // Opens the first listener on an empty list, and later replaces one that a client has taken.
    if (!listenerWaiting)
        m_clients.push_back({MakeListener()});
}

CMosRelay::FrameResult CMosRelay::HandleFrame(CMyAsyncSocket& socket)
{
    std::string& received = socket.m_accumulated;
    if (received.size() < kHeaderSize)
        return kNoFrame;
    if (received.compare(0, 4, "QVTC") != 0)
    {
        // Without the mark there is no telling where a frame starts, so all buffered bytes go, but
        // the client stays.
        received.clear();
        return kNoFrame;
    }
    const std::span<const uint8_t> header(reinterpret_cast<const uint8_t*>(received.data()), kHeaderSize);
    int position = 4;
    const int32_t type = ReadBufferInt(header, position);
    const uint32_t length = ReadLength(header, position);
    // More than the buffer can ever hold would never complete: the peer is not speaking the protocol.
    if (length > static_cast<uint32_t>(m_settings.nBufferSize))
        return kBadPeer;
    const size_t frameSize = kHeaderSize + length;
    if (received.size() < frameSize)
        return kNoFrame;

    int32_t target = 0;
    int32_t mode = 0;
    std::string body;
    const std::span<const uint8_t> frame(reinterpret_cast<const uint8_t*>(received.data()), frameSize);
    position = static_cast<int>(kHeaderSize);
    // Each field is a tag, a length and a value. With one four-byte field the frame is 24 bytes:
    // 12 + 8 is below 24, so it is read, and at position 24 the loop ends.
    while (type == kMessageRequest && static_cast<size_t>(position) + 8 < frameSize)
    {
        const int32_t tag = ReadBufferInt(frame, position);
        const uint32_t size = ReadLength(frame, position);
        if (size > static_cast<uint32_t>(m_settings.nBufferSize))
            return kBadPeer;
        if (tag == kTagTarget)
            target = ReadBufferInt(frame, position); // four bytes, whatever the length says
        else if (tag == kTagReplyMode)
            mode = ReadBufferInt(frame, position);
        else if (tag == kTagBody)
            body = ReadBufferString(frame, position, static_cast<int>(size));
        else
            position += static_cast<int>(size);
    }
    // Another version is not understood; dropping it keeps the frames behind it moving.
    received.erase(0, frameSize);
    if (type != kMessageRequest)
        return kFrameHandled;

    // A client that has hung up gets no answer; its message still goes out.
    const bool connected = socket.m_nState == CMyAsyncSocket::kStateConnected;
    CMyAsyncSocket* relay = mode == kReplyAnswer && connected ? &socket : nullptr;
    const int origin = mode == kReplyAnswer ? 1 : 0;
    if (target == 0)
        m_link.QueueMosMessage(body, origin, 0, relay);
    else if (target == 1)
        m_link.QueueNcsMessage(body, origin, 0, relay);
    // Sent right after queueing, so it says nothing about delivery to the newsroom computer.
    if (mode == kReplyOk && connected)
        CMosLink::SendNow(socket, "OK");
    return kFrameHandled;
}

void CMosRelay::RemoveClient(size_t index)
{
    CMyAsyncSocket* socket = m_clients[index].pSocket.get();
    // Queued messages must not keep pointing at a client that is gone.
    m_link.ForgetRelay(socket);
    socket->Close();
    m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
}

std::unique_ptr<CMyAsyncSocket> CMosRelay::MakeListener() const
{
    auto socket = std::make_unique<CMyAsyncSocket>();
    socket->m_nLineMode = kRelayLineMode;
    socket->m_strLogLabel = "TCPIP Command:";
    // The same size that HandleFrame checks frame lengths against; the two must stay equal.
    socket->SetBufferSize(m_settings.nBufferSize);
    socket->m_bSinglePeer = true;
    socket->m_nWaitLimitMs = kMosSendWaitMs;
    socket->Log = m_settings.SocketLog;
    socket->m_arrAllowedPeers = m_settings.allowedPeers;
    socket->Open(m_settings.strListenAddress, m_settings.nPort);
    return socket;
}

#pragma once

#include <cstddef>
#include <string>

// A TCP client socket whose every wait has a deadline: connecting, sending and receiving give up
// after the time-out they are given, so that a peer that stops answering never holds the caller.
class CBlockingSocket
{
public:
    CBlockingSocket() = default;
    ~CBlockingSocket();
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    bool Connect(const std::string& host, int port, int timeoutMs);
    // Sends all bytes; false on error or time-out.
    bool Send(const void* data, size_t size, int timeoutMs);
    // Bytes received (> 0), 0 when the peer closed, -1 on error or time-out.
    long Receive(void* buffer, size_t size, int timeoutMs);
    void Close();
    bool IsOpen() const { return m_nSocket >= 0; }
    // The numeric address of the connected peer, empty when none.
    std::string GetPeerAddress() const;

private:
    bool WaitFor(short events, int timeoutMs) const;

    int m_nSocket = -1;
};

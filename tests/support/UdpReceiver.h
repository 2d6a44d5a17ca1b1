#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A datagram socket bound to a free port on 127.0.0.1, standing in for a peer that receives
// UDP packets (an HD Radio importer, for one).
class UdpReceiver
{
public:
    UdpReceiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_nPort = ntohs(address.sin_port);
    }
    ~UdpReceiver() { ::close(m_fd); }
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    int Port() const { return m_nPort; }
    // The next datagram; empty when none comes within a generous bound.
    std::string Receive(int waitMs = 10000)
    {
        pollfd wait{m_fd, POLLIN, 0};
        if (::poll(&wait, 1, waitMs) <= 0)
            return std::string();
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

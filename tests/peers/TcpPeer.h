#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <utility>

// A plain TCP end on a loopback address for the program's sockets to talk to: a listener that
// accepts, or a client that connects. Waits are bounded, so a fault fails a test, never hangs it.
class TcpPeer
{
public:
    TcpPeer() = default;
    explicit TcpPeer(int fd) : m_fd(fd) {}
    TcpPeer(TcpPeer&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    TcpPeer& operator=(TcpPeer&& other) noexcept
    {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    ~TcpPeer() { Close(); }

    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    static sockaddr_in Address(const std::string& host, int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        return address;
    }
    // Listens on the address and port (0: a free one).
    static TcpPeer Listen(const std::string& host = "127.0.0.1", int port = 0)
    {
        TcpPeer peer(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = Address(host, port);
        EXPECT_EQ(::bind(peer.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << host << ":" << port;
        ::listen(peer.m_fd, 4);
        return peer;
    }
    static TcpPeer ConnectTo(int port, const std::string& host = "127.0.0.1")
    {
        TcpPeer peer(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = Address(host, port);
        EXPECT_EQ(::connect(peer.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << host << ":" << port;
        return peer;
    }
    // Connects from another loopback address (any of 127.0.0.0/8), as a second PC would.
    static TcpPeer ConnectFrom(const std::string& from, int port, const std::string& host = "127.0.0.1")
    {
        TcpPeer peer(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in local = Address(from, 0);
        EXPECT_EQ(::bind(peer.m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
        sockaddr_in address = Address(host, port);
        EXPECT_EQ(::connect(peer.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << host << ":" << port;
        return peer;
    }
    int Port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    TcpPeer Accept() const
    {
        pollfd wait{m_fd, POLLIN, 0};
        if (::poll(&wait, 1, 5000) <= 0)
            return TcpPeer();
        return TcpPeer(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC));
    }
    void Write(const std::string& bytes) const
    {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // What has arrived by now, appended; never waits.
    void TakeArrived(std::string& got) const
    {
        char block[512];
        ssize_t n = 0;
        while ((n = ::recv(m_fd, block, sizeof block, MSG_DONTWAIT)) > 0)
            got.append(block, static_cast<size_t>(n));
    }
    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // True once the other end has closed and everything it sent has been read; never waits.
    bool PeerClosed() const
    {
        char byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }

    // A port that was free on the address a moment ago.
    static int FreePort(const std::string& host = "127.0.0.1") { return Listen(host).Port(); }

private:
    int m_fd = -1;
};

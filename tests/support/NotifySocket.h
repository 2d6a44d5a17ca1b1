#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A service manager's notification socket for one test: a bound Unix datagram socket named in
// NOTIFY_SOCKET, with a watchdog interval in WATCHDOG_USEC; both are unset afterwards.
class NotifySocket
{
public:
    explicit NotifySocket(const std::string& path) : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::unlink(path.c_str());
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::setenv("NOTIFY_SOCKET", path.c_str(), 1);
        ::setenv("WATCHDOG_USEC", "30000000", 1);
        ::unsetenv("WATCHDOG_PID");
    }
    ~NotifySocket()
    {
        ::unsetenv("NOTIFY_SOCKET");
        ::unsetenv("WATCHDOG_USEC");
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    // The datagrams that arrived so far, each as its text; never waits (sendto to a Unix
    // datagram socket has delivered before it returns).
    std::string TakeAll()
    {
        std::string all;
        char buffer[256];
        for (ssize_t n; (n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0;)
            all += std::string(buffer, static_cast<size_t>(n)) + "\n";
        return all;
    }

private:
    std::string m_path;
    int m_fd = -1;
};

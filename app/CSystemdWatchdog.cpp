/*
 * Tells systemd that the process is alive by sending a datagram to its notification socket. Load
 * checks and keeps the socket name, and Kick opens a socket, sends and closes it on each call, so
 * Kick returns false until a Load has succeeded.
 */
#include "app/CSystemdWatchdog.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool CSystemdWatchdog::Load()
{
    const char* path = std::getenv("NOTIFY_SOCKET");
    return Load(path ? path : "");
}

bool CSystemdWatchdog::Load(const std::string& socketPath)
{
    // Cleared first, so a refused name also drops the one from an earlier Load.
    m_strSocket.clear();
    sockaddr_un address{};
    // '@' names a socket in the abstract namespace.
    if (socketPath.size() < 2 || (socketPath[0] != '/' && socketPath[0] != '@') ||
        socketPath.size() >= sizeof address.sun_path)
        return false;
    m_strSocket = socketPath;
    return true;
}

bool CSystemdWatchdog::Kick() const
{
    if (m_strSocket.empty())
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_strSocket.data(), m_strSocket.size());
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0';
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    static const char kMessage[] = "WATCHDOG=1";
    // The length counts just the name's bytes, because in the abstract namespace trailing zeros
    // would belong to the name.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + m_strSocket.size());
    const bool bSent = ::sendto(fd, kMessage, sizeof kMessage - 1, MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length) >= 0;
    ::close(fd);
    return bSent;
}

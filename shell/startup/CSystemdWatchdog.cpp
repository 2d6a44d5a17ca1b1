/*
 * Decides from the environment whether watchdog notifications are wanted, keeps the socket path,
 * and sends one datagram per kick. An empty path means off, so a kick before a successful load, or
 * after a refused one, returns false. Each kick opens and closes its own socket, so no descriptor
 * is held between kicks.
 */
#include "shell/startup/CSystemdWatchdog.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// The service manager's watchdog interval is set and meant for this process.
bool WatchdogRequested()
{
    const char* interval = std::getenv("WATCHDOG_USEC");
    if (!interval || !*interval)
        return false;
    char* end = nullptr;
    // Zero, text without leading digits and trailing characters all count as no request:
    // "30000000" passes, "30s" does not.
    if (std::strtoull(interval, &end, 10) == 0 || *end != '\0')
        return false;
    const char* pid = std::getenv("WATCHDOG_PID");
    return !pid || !*pid || std::strtoul(pid, nullptr, 10) == static_cast<unsigned long>(::getpid());
}

} // namespace

bool CSystemdWatchdog::Load()
{
    const char* path = std::getenv("NOTIFY_SOCKET");
    if (!WatchdogRequested())
        path = nullptr;
    return Load(path ? path : "");
}

bool CSystemdWatchdog::Load(const std::string& socketPath)
{
    // Cleared before the checks, so a refused path also turns off an earlier one.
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
    // An abstract name has no terminator and every counted byte belongs to it, so the length
    // covers exactly the stored path.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + m_strSocket.size());
    const bool bSent = ::sendto(fd, kMessage, sizeof kMessage - 1, MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length) >= 0;
    ::close(fd);
    return bSent;
}

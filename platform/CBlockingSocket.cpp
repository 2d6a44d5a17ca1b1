/*
 * Connects, sends and receives over TCP on a non-blocking socket, with poll supplying the waits.
 * Connect leaves m_nSocket open on success and -1 otherwise, and the other methods take that value
 * as the connection state. Send and Receive try the call first and wait in WaitFor when the system
 * reports that it would block.
 */
#include "platform/CBlockingSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CBlockingSocket::~CBlockingSocket()
{
    Close();
}

void CBlockingSocket::Close()
{
    if (m_nSocket >= 0)
        ::close(m_nSocket);
    // Makes a second Close harmless; the system may already have given the old number to another
    // file.
    m_nSocket = -1;
}

bool CBlockingSocket::WaitFor(short events, int timeoutMs) const
{
    pollfd entry{m_nSocket, events, 0};
    for (;;)
    {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Errors and hang-ups also make poll return a positive number, so true means "try the call
        // again", not success.
        return ready > 0;
    }
}

bool CBlockingSocket::Connect(const std::string& host, int port, int timeoutMs)
{
    Close();
    addrinfo hints{};
    // Accepts both IPv4 and IPv6 addresses, tried below in the order the lookup gives them.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0)
        return false;
    // The time-out applies to each address in turn: two silent ones at 3000 ms can take about 6000
    // ms.
    for (const addrinfo* address = addresses; address && m_nSocket < 0; address = address->ai_next)
    {
        // The socket stays non-blocking after connecting, which Send and Receive need for their
        // time-outs.
        m_nSocket = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             address->ai_protocol);
        if (m_nSocket < 0)
            continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (::connect(m_nSocket, address->ai_addr, address->ai_addrlen) == 0)
            break;
        // A refused connection also ends the wait, so SO_ERROR has to tell whether the connection
        // was made.
        if (errno == EINPROGRESS && WaitFor(POLLOUT, timeoutMs) &&
            ::getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            break;
        // Sets m_nSocket back to -1, without which the loop would stop here and report success.
        Close();
    }
    ::freeaddrinfo(addresses);
    return m_nSocket >= 0;
}

bool CBlockingSocket::Send(const void* data, size_t size, int timeoutMs)
{
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size && m_nSocket >= 0)
    {
        // Without MSG_NOSIGNAL, a peer that has closed could end the program through SIGPIPE.
        const ssize_t sent = ::send(m_nSocket, bytes + done, size - done, MSG_NOSIGNAL);
        // The system may take part of the data; the loop goes on from there, and each wait gets
        // the full time-out. After a failure, some bytes may already have gone out.
        if (sent > 0)
            done += static_cast<size_t>(sent);
        else if (sent < 0 && errno == EINTR)
            continue;
        else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, timeoutMs))
            continue;
        else
            return false;
    }
    return done == size;
}

long CBlockingSocket::Receive(void* buffer, size_t size, int timeoutMs)
{
    while (m_nSocket >= 0)
    {
        // size must be above 0, since a zero-byte read also returns 0, which callers take as the
        // peer having closed.
        const ssize_t got = ::recv(m_nSocket, buffer, size, 0);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(POLLIN, timeoutMs))
            return -1;
    }
    return -1;
}

std::string CBlockingSocket::GetPeerAddress() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char host[NI_MAXHOST] = {};
    // NI_NUMERICHOST gives the address as digits, without a name lookup.
    if (m_nSocket < 0 || ::getpeername(m_nSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return host;
}

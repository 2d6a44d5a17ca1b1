/*
 * Hands texts from any posting thread to one worker thread, which sends them in order, each over
 * its own non-blocking TCP connection. Post and Run share the job deque under m_mutex and signal
 * through m_wake, while the network work runs with the mutex released. One deadline per job limits
 * the connect and send waits over all addresses of the host. The destructor sets the stop flag and
 * joins, and the worker leaves only once the deque is empty.
 */
#include "shell/services/PlayoutPostQueue.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

class CFd
{
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Never negative, since poll takes a negative timeout as an endless wait.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

constexpr int kWaitSliceMs = 50;
constexpr int kDefaultWaitMs = 2000;

// Waits in short slices, so that a program that is ending is not held by a server.
bool WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>& bStopping)
{
    for (;;)
    {
        pollfd entry{fd, events, 0};
        const int nLeft = RemainingMs(deadline);
        // With 120 ms left the slices are about 50, 50 and 20 ms; the last one ends the wait
        // because nLeft is then no more than a slice.
        const int ready = ::poll(&entry, 1, std::min(nLeft, kWaitSliceMs));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0)
            return (entry.revents & events) != 0;
        // The stop flag is looked at after the poll, so even while stopping a wait gets one slice
        // of at most 50 ms.
        if (ready < 0 || nLeft <= kWaitSliceMs || bStopping)
            return false;
    }
}

bool ConnectAndSend(const addrinfo& address, const std::string& text, Clock::time_point deadline,
                    const std::atomic<bool>& bStopping)
{
    CFd socket(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (socket.Get() < 0)
        return false;
    if (::connect(socket.Get(), address.ai_addr, address.ai_addrlen) != 0)
    {
        // A non-blocking connect normally reports EINPROGRESS; the socket turning writable only
        // says that the attempt has ended, and SO_ERROR tells whether it succeeded.
        if (errno != EINPROGRESS || !WaitFor(socket.Get(), POLLOUT, deadline, bStopping))
            return false;
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    size_t sent = 0;
    while (sent < text.size())
    {
        // MSG_NOSIGNAL turns a connection closed by the server into an error return instead of a
        // SIGPIPE that would end the program. A send may take only part of the text, so the loop
        // goes on from the count sent.
        const ssize_t n = ::send(socket.Get(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(socket.Get(), POLLOUT, deadline, bStopping))
            continue;
        else
            return false;
    }
    return true;
}

} // namespace

// The thread starts inside the initializer list, so m_worker must stay the last member declared:
// Run uses the mutex, the deque and the flags at once.
CPlayoutPostQueue::CPlayoutPostQueue(std::function<int()> connectWaitMs, std::function<void(const std::string&)> trace)
    : m_connectWaitMs(std::move(connectWaitMs)), m_trace(std::move(trace)), m_worker([this] { Run(); })
{
}

CPlayoutPostQueue::~CPlayoutPostQueue()
{
    {
        // Set under the mutex, so the worker cannot miss the change between testing its condition
        // and going to sleep.
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void CPlayoutPostQueue::Post(const std::string& host, int nPort, const std::string& text)
{
    // Called before the lock is taken, so the callback never runs with the queue blocked. A result
    // of 0 or less becomes 2000 ms.
    const int nWaitMs = m_connectWaitMs ? m_connectWaitMs() : 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_jobs.size() >= kMaxQueued)
            m_jobs.pop_front();
        m_jobs.push_back(JOB{host, nPort, text, nWaitMs > 0 ? nWaitMs : kDefaultWaitMs});
    }
    m_wake.notify_one();
}

size_t CPlayoutPostQueue::PendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size() + m_nSending;
}

void CPlayoutPostQueue::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
        // Stopping alone does not end the loop; the jobs still queued are taken first.
        if (m_jobs.empty())
            return;
        // Once the program ends, each queued text still gets one try that does not wait.
        JOB job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set in the same locked stretch as the pop, so PendingCount never misses the text in
        // hand.
        m_nSending = 1;
        lock.unlock();
        const bool bSent = Deliver(job);
        if (!bSent && m_trace)
            m_trace(fmt::format("Playout server {}:{} did not take \"{}\"", job.host, job.nPort, job.text));
        lock.lock();
        m_nSending = 0;
    }
}

bool CPlayoutPostQueue::Deliver(const JOB& job) const
{
    // The clock starts before the name lookup, so a slow lookup leaves less time for connecting.
    const auto deadline = Clock::now() + std::chrono::milliseconds(job.nWaitMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pFound = nullptr;
    if (::getaddrinfo(job.host.c_str(), std::to_string(job.nPort).c_str(), &hints, &pFound) != 0)
        return false;
    bool bSent = false;
    for (const addrinfo* pAddress = pFound; pAddress && !bSent && RemainingMs(deadline) > 0; pAddress = pAddress->ai_next)
        bSent = ConnectAndSend(*pAddress, job.text, deadline, m_bStopping);
    ::freeaddrinfo(pFound);
    return bSent;
}

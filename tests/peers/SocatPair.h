#pragma once

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// Two pseudo-terminals joined by socat, standing in for a serial cable: what is written to one
// end arrives at the other. Port() is the end the program opens as its serial port, Peer() the
// end the test talks through. socat dies with its owner, and with the test process.
class SocatPair
{
public:
    explicit SocatPair(const std::filesystem::path& folder)
        : m_port(folder / "port-end"), m_peer(folder / "peer-end")
    {
        std::filesystem::create_directories(folder);
        const std::string port = "pty,raw,echo=0,link=" + m_port.string();
        const std::string peer = "pty,raw,echo=0,link=" + m_peer.string();
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execl("/usr/bin/socat", "socat", port.c_str(), peer.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once both links exist; a socat that died early ends the wait at once.
        for (int wait = 0; wait < 1000 && !(std::filesystem::exists(m_port) && std::filesystem::exists(m_peer)); ++wait)
        {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~SocatPair()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    bool IsRunning() const { return m_pid > 0 && std::filesystem::exists(m_port); }
    std::string Port() const { return m_port.string(); }
    std::string Peer() const { return m_peer.string(); }

private:
    std::filesystem::path m_port;
    std::filesystem::path m_peer;
    pid_t m_pid = -1;
};

// The test's end of a socat pair, raw; -1 when it cannot be opened.
inline int OpenPeerEnd(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
    {
        termios raw{};
        ::tcgetattr(fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    return fd;
}

// What has arrived at fd once at least count bytes are there, plus what follows within settle
// (so a test sees a stray extra byte); bounded by 5 s either way.
inline std::string ReceiveAtLeast(int fd, size_t count,
                                  std::chrono::milliseconds settle = std::chrono::milliseconds(0))
{
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool bSettling = false;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (!bSettling && got.size() >= count)
        {
            if (settle.count() == 0)
                break;
            bSettling = true;
            deadline = std::chrono::steady_clock::now() + settle;
        }
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        char block[64];
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            got.append(block, static_cast<size_t>(n));
    }
    return got;
}

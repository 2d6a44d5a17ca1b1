#pragma once

#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// A second process for the tests where locking between processes is the point. The child runs
// the body and exits with its result; the two sides step each other along through two pipes.
// Every wait gives up after kGiveUpMs, so a side that died or stuck fails its test instead of
// hanging it.
class RecordTestChild
{
public:
    explicit RecordTestChild(const std::function<int(RecordTestChild&)>& body)
    {
        if (::pipe(m_toChild) != 0 || ::pipe(m_toParent) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            m_isChild = true;
            CloseEnd(m_toChild[1]);
            CloseEnd(m_toParent[0]);
            ::_exit(body(*this));
        }
        // Each side keeps only its own ends, so a side that has gone reads as the end of its pipe.
        CloseEnd(m_toChild[0]);
        CloseEnd(m_toParent[1]);
    }
    ~RecordTestChild()
    {
        if (m_pid > 0 && !m_joined)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]})
            if (fd >= 0)
                ::close(fd);
    }

    bool Started() const { return m_pid > 0; }
    // Tells the other side to go on.
    void Signal() { (void)!::write(m_isChild ? m_toParent[1] : m_toChild[1], "x", 1); }
    // Waits until the other side signals; false when it has gone or stays silent too long.
    bool Wait()
    {
        pollfd wait{m_isChild ? m_toChild[0] : m_toParent[0], POLLIN, 0};
        char c;
        return ::poll(&wait, 1, kGiveUpMs) == 1 && ::read(wait.fd, &c, 1) == 1;
    }
    // The child's exit status, or -1 when it did not exit normally or in time (it is killed).
    int Join()
    {
        int status = 0;
        m_joined = true;
        for (int waited = 0; waited < kGiveUpMs; waited += 10)
        {
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (done < 0)
                return -1;
            const timespec pause{0, 10 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        return -1;
    }

private:
    static constexpr int kGiveUpMs = 60000;

    static void CloseEnd(int& fd)
    {
        ::close(fd);
        fd = -1;
    }

    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_isChild = false;
    bool m_joined = false;
};

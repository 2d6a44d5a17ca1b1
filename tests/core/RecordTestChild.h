#pragma once

#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A second process for the tests where locking between processes is the point. The child runs
// the body and exits with its result; the two sides step each other along through two pipes.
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
            ::_exit(body(*this));
        }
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
    // Waits until the other side signals; false when it has gone.
    bool Wait()
    {
        char c;
        return ::read(m_isChild ? m_toChild[0] : m_toParent[0], &c, 1) == 1;
    }
    // The child's exit status, or -1 when it did not exit normally.
    int Join()
    {
        int status = 0;
        m_joined = true;
        if (::waitpid(m_pid, &status, 0) != m_pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_isChild = false;
    bool m_joined = false;
};

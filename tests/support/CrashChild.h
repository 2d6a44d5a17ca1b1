#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A child that a crash test kills at a moment of its choosing: this test program started again
// (fork and exec, so the child owns no other thread's locks) running only the one test named by
// the filter, with the environment given. The child reports its progress as lines on file
// descriptor 3 (CrashChild::Report); the parent reads them as they come and kills the child with
// SIGKILL whenever it likes, then reads what the child managed to report before it died.
class CrashChild
{
public:
    static constexpr int kReportFd = 3;
    static constexpr const char* kChildVariable = "STATION_CRASH_CHILD";

    CrashChild(const std::string& testFilter, const std::vector<std::pair<std::string, std::string>>& environment)
    {
        // Everything the child needs is made before the fork: between fork and exec it only
        // calls what is safe in a copy of a program that has other threads.
        std::vector<std::string> variables;
        for (char** pEntry = environ; *pEntry; ++pEntry)
            variables.emplace_back(*pEntry);
        variables.push_back(std::string(kChildVariable) + "=1");
        for (const auto& [name, value] : environment)
            variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=" + testFilter;
        char program[] = "/proc/self/exe";
        char* argv[] = {program, filter.data(), nullptr};
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            // The read end first: it may be the report descriptor itself.
            close(fds[0]);
            dup2(fds[1], kReportFd);
            if (fds[1] != kReportFd)
                close(fds[1]);
            execve(program, argv, envp.data());
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~CrashChild()
    {
        Kill();
        if (m_fd >= 0)
            close(m_fd);
    }
    CrashChild(const CrashChild&) = delete;
    CrashChild& operator=(const CrashChild&) = delete;

    // True in the child that a CrashChild started.
    static bool IsChild() { return std::getenv(kChildVariable) != nullptr; }
    // In the child: one line of progress for the parent, written whole.
    static void Report(const std::string& line)
    {
        const std::string text = line + "\n";
        for (size_t done = 0; done < text.size();)
        {
            const ssize_t n = write(kReportFd, text.data() + done, text.size() - done);
            if (n <= 0)
                _exit(1);
            done += static_cast<size_t>(n);
        }
    }

    // The next whole line the child reported; false once it ended and every line was read.
    bool ReadLine(std::string& line)
    {
        for (;;)
        {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos)
            {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            char chunk[4096];
            const ssize_t n = m_fd >= 0 ? read(m_fd, chunk, sizeof chunk) : 0;
            if (n <= 0)
                return false; // a line cut by the kill is dropped
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // SIGKILL at once, and the child reaped.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    bool IsStarted() const { return m_pid > 0 && m_fd >= 0; }
    // The child's process, while it runs.
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
};

#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The desktop's opener for one test: an xdg-open script first on PATH that writes the arguments
// it was given into a pipe the test reads, then ends with its exit status (not 0: it found no
// program for the file), or with nRunSeconds above 0 goes on that long first, as an opener that
// runs the file's program itself. PATH is put back when the stub goes, however the test ends.
class OpenerStub
{
public:
    // The script and its pipe go into folder (which ends with a separator).
    explicit OpenerStub(const std::string& folder, int nExitStatus = 0, int nRunSeconds = 0)
        : m_pipe(folder + "opened"), m_pidFile(folder + "pid")
    {
        const std::string bin = folder + "bin/";
        std::filesystem::create_directories(bin);
        // The process id stays the opener's own through the exec; the test's output is not held
        // by it.
        std::ofstream(bin + "xdg-open") << "#!/bin/sh\necho $$ > '" << m_pidFile << "'\nprintf '%s\\n' \"$@\" > '"
                                        << m_pipe << "'\n"
                                        << (nRunSeconds > 0 ? "exec sleep " + std::to_string(nRunSeconds) + " >/dev/null 2>&1 </dev/null\n" : "")
                                        << "exit " << nExitStatus << "\n";
        std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_all);
        if (::mkfifo(m_pipe.c_str(), 0600) == 0)
            m_reader = ::open(m_pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        ::setenv("PATH", (bin + ":" + m_savedPath).c_str(), 1);
    }

    ~OpenerStub()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        ::setenv("PATH", m_savedPath.c_str(), 1);
    }

    OpenerStub(const OpenerStub&) = delete;
    OpenerStub& operator=(const OpenerStub&) = delete;

    bool IsReady() const { return m_reader >= 0; }

    // One line per argument, as the opener was called; waits until the script has written them
    // (the minute is only a bound for an opener that never runs).
    std::string ReadArguments()
    {
        std::string argv;
        pollfd ready{m_reader, POLLIN, 0};
        while (::poll(&ready, 1, 60000) > 0)
        {
            char buffer[512];
            const ssize_t n = ::read(m_reader, buffer, sizeof buffer);
            if (n <= 0)
                break;
            argv.append(buffer, static_cast<size_t>(n));
        }
        return argv;
    }

    // Whether the opener's process is there still (after ReadArguments); one ended and not yet
    // waited for is there.
    bool IsRunning() const
    {
        pid_t pid = 0;
        std::ifstream(m_pidFile) >> pid;
        return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
    }

private:
    std::string m_pipe;
    std::string m_pidFile;
    std::string m_savedPath;
    int m_reader = -1;
};

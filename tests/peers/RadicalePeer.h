#pragma once

#include "support/RefusedPort.h"

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Radicale, the CardDAV and CalDAV server, on 127.0.0.1 and a free port with its storage in a
// folder of the test. Without a users file anyone may log in; with one ("user:password" lines,
// in plain text) only those users. It dies with its owner, and with the test process.
class RadicalePeer
{
public:
    explicit RadicalePeer(const std::string& storageFolder, const std::string& usersFile = {})
    {
        m_nPort = RefusedPort();
        std::vector<std::string> arguments = {"python3", "-m", "radicale", "--config", "",
                                              "--server-hosts", "127.0.0.1:" + std::to_string(m_nPort),
                                              "--storage-filesystem-folder", storageFolder,
                                              "--rights-type", "authenticated", "--logging-level", "warning"};
        if (usersFile.empty())
            arguments.insert(arguments.end(), {"--auth-type", "none"});
        else
            arguments.insert(arguments.end(), {"--auth-type", "htpasswd", "--auth-htpasswd-filename", usersFile,
                                               "--auth-htpasswd-encryption", "plain"});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execv("/usr/bin/python3", argv.data());
            ::_exit(127);
        }
        // Ready once the port takes a connection; a server that died ends the wait at once.
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return;
            }
            if (Accepts())
            {
                m_bReady = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RadicalePeer()
    {
        if (m_pid > 0)
        {
            // Killed outright: a SIGTERM that lands just as Radicale's main loop enters select()
            // waits there for a connection that never comes, and the server never exits. What it
            // answered is already in its storage.
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    RadicalePeer(const RadicalePeer&) = delete;
    RadicalePeer& operator=(const RadicalePeer&) = delete;

    bool IsRunning() const { return m_bReady; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_nPort) + path; }

private:
    bool Accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_nPort));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    pid_t m_pid = -1;
    int m_nPort = 0;
    bool m_bReady = false;
};

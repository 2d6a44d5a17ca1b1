#pragma once

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// The HTTP server of tests/peers on a free port of 127.0.0.1, serving the files of a folder. It
// dies with its owner, and with the test process if that ends without stopping it.
class HttpServerPeer
{
public:
    // With a request log, the server appends the path of every GET to it and stores PUTs.
    HttpServerPeer(const std::filesystem::path& root, const std::filesystem::path& portFile,
                   const std::filesystem::path& requestLog = {})
    {
        const std::string script = std::string(STATION_PEERS_DIR) + "/http_server.py";
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (requestLog.empty())
                ::execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), portFile.c_str(),
                        static_cast<char*>(nullptr));
            else
                ::execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), portFile.c_str(),
                        requestLog.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once the port file appears; a server that died early ends the wait at once.
        for (int wait = 0; wait < 1000 && !std::filesystem::exists(portFile); ++wait)
        {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream(portFile) >> m_nPort;
    }
    ~HttpServerPeer()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    HttpServerPeer(const HttpServerPeer&) = delete;
    HttpServerPeer& operator=(const HttpServerPeer&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    // "http://127.0.0.1:<port>/" followed by the file name.
    std::string Url(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + "/" + name;
    }

private:
    pid_t m_pid = -1;
    int m_nPort = 0;
};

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
#include <vector>

// The HTTP server of tests/peers on a free port of 127.0.0.1, serving the files of a folder. It
// dies with its owner, and with the test process if that ends without stopping it.
class HttpServerPeer
{
public:
    // With a request log, the server appends the path of every GET to it and stores PUTs. With a
    // certificate and its key it speaks HTTPS.
    HttpServerPeer(const std::filesystem::path& root, const std::filesystem::path& portFile,
                   const std::filesystem::path& requestLog = {}, const std::filesystem::path& certificate = {},
                   const std::filesystem::path& key = {})
        : m_scheme(certificate.empty() ? "http" : "https")
    {
        const std::string script = std::string(STATION_PEERS_DIR) + "/http_server.py";
        std::vector<std::string> args{"python3", script, root.string(), portFile.string()};
        if (!requestLog.empty())
            args.push_back(requestLog.string());
        if (!certificate.empty())
            args.insert(args.end(), {"--tls", certificate.string(), key.string()});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execv("/usr/bin/python3", argv.data());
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
    // "http://127.0.0.1:<port>/" (or https) followed by the file name.
    std::string Url(const std::string& name) const
    {
        return m_scheme + "://127.0.0.1:" + std::to_string(m_nPort) + "/" + name;
    }
    int Port() const { return m_nPort; }

private:
    std::string m_scheme;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct FtpServerOptions
{
    // Text-type transfers move the bytes unchanged, so the server stores exactly what it was sent.
    bool bKeepLineEnds = false;
    // A logon quiet for this long is closed by the server with a 421 reply; 0 keeps the default.
    int idleTimeoutSeconds = 0;
};

// The FTP server of tests/peers on a free port of 127.0.0.1, serving a folder of its own to user
// test/secret and logging every command it receives. It dies with its owner, and with the test
// process if that ends without stopping it.
class FtpServerPeer
{
public:
    explicit FtpServerPeer(const std::filesystem::path& folder, const FtpServerOptions& options = {})
        : m_root(folder / "root"), m_portFile(folder / "port"), m_logFile(folder / "ftp.log")
    {
        std::filesystem::create_directories(m_root);
        std::filesystem::remove(m_portFile);
        std::filesystem::remove(m_logFile);
        const std::string script = std::string(STATION_PEERS_DIR) + "/ftp_server.py";
        std::vector<std::string> arguments = {"python3", script, m_root.string(), m_portFile.string(),
                                              m_logFile.string()};
        if (options.bKeepLineEnds)
            arguments.push_back("--keep-line-ends");
        if (options.idleTimeoutSeconds > 0)
            arguments.insert(arguments.end(), {"--idle-timeout", std::to_string(options.idleTimeoutSeconds)});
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
        // Ready once the port file appears; a server that died early ends the wait at once.
        for (int wait = 0; wait < 1000 && !std::filesystem::exists(m_portFile); ++wait)
        {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream(m_portFile) >> m_nPort;
    }
    ~FtpServerPeer()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    FtpServerPeer(const FtpServerPeer&) = delete;
    FtpServerPeer& operator=(const FtpServerPeer&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    int Port() const { return m_nPort; }
    // "ftp://127.0.0.1:<port>" followed by rest.
    std::string Url(const std::string& rest, const std::string& host = "127.0.0.1") const
    {
        return "ftp://" + host + ":" + std::to_string(m_nPort) + rest;
    }
    const std::filesystem::path& Root() const { return m_root; }
    std::string Log() const
    {
        std::ifstream in(m_logFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Waits, boundedly, until the server has logged text; false when it never did.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(30)) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Log().find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    int CountInLog(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_portFile;
    std::filesystem::path m_logFile;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

#pragma once

#include <gtest/gtest.h>

#include "peers/PythonPeerProcess.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
        std::vector<std::string> arguments = {m_root.string(), m_portFile.string(), m_logFile.string()};
        if (options.bKeepLineEnds)
            arguments.push_back("--keep-line-ends");
        if (options.idleTimeoutSeconds > 0)
            arguments.insert(arguments.end(), {"--idle-timeout", std::to_string(options.idleTimeoutSeconds)});
        m_process.Start("ftp_server.py", std::move(arguments), m_portFile);
    }
    FtpServerPeer(const FtpServerPeer&) = delete;
    FtpServerPeer& operator=(const FtpServerPeer&) = delete;

    bool IsRunning() const { return m_process.IsRunning(); }
    int Port() const { return m_process.Port(); }
    // "ftp://127.0.0.1:<port>" followed by rest.
    std::string Url(const std::string& rest, const std::string& host = "127.0.0.1") const
    {
        return "ftp://" + host + ":" + std::to_string(Port()) + rest;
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
    PythonPeerProcess m_process;
};

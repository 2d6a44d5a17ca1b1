#pragma once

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

// The SMTP server of tests/peers on a free port of 127.0.0.1, keeping every message it accepts
// in a file of its own. It dies with its owner, and with the test process if that ends first.
// Given "user:password", it offers a plain-text login and takes mail only after one.
class SmtpServerPeer
{
public:
    explicit SmtpServerPeer(const std::filesystem::path& folder, const std::string& login = {})
        : m_portFile(folder / "smtp.port"), m_mailFile(folder / "smtp.mail")
    {
        std::filesystem::create_directories(folder);
        const std::string script = std::string(STATION_PEERS_DIR) + "/smtp_server.py";
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (login.empty())
                ::execl("/usr/bin/python3", "python3", script.c_str(), m_portFile.c_str(), m_mailFile.c_str(),
                        static_cast<char*>(nullptr));
            else
                ::execl("/usr/bin/python3", "python3", script.c_str(), m_portFile.c_str(), m_mailFile.c_str(),
                        "--login", login.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once the port file appears; a server that died early ends the wait at once.
        for (int wait = 0; wait < 1000 && !std::filesystem::exists(m_portFile); ++wait)
        {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream(m_portFile) >> m_nPort;
    }
    ~SmtpServerPeer()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SmtpServerPeer(const SmtpServerPeer&) = delete;
    SmtpServerPeer& operator=(const SmtpServerPeer&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    int Port() const { return m_nPort; }
    // Every accepted message: "MAIL FROM: ...", "RCPT TO: ..." lines, the content, then ".".
    std::string Mail() const
    {
        std::ifstream in(m_mailFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_portFile;
    std::filesystem::path m_mailFile;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

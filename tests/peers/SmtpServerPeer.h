#pragma once

#include "peers/PythonPeerProcess.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
        std::vector<std::string> args{m_portFile.string(), m_mailFile.string()};
        if (!login.empty())
            args.insert(args.end(), {"--login", login});
        m_process.Start("smtp_server.py", std::move(args), m_portFile);
    }
    SmtpServerPeer(const SmtpServerPeer&) = delete;
    SmtpServerPeer& operator=(const SmtpServerPeer&) = delete;

    bool IsRunning() const { return m_process.IsRunning(); }
    int Port() const { return m_process.Port(); }
    // Every accepted message: "MAIL FROM: ...", "RCPT TO: ..." lines, the content, then ".".
    std::string Mail() const
    {
        std::ifstream in(m_mailFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_portFile;
    std::filesystem::path m_mailFile;
    PythonPeerProcess m_process;
};

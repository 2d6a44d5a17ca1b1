#pragma once

#include "peers/PythonPeerProcess.h"

#include <filesystem>
#include <string>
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
        std::vector<std::string> args{root.string(), portFile.string()};
        if (!requestLog.empty())
            args.push_back(requestLog.string());
        if (!certificate.empty())
            args.insert(args.end(), {"--tls", certificate.string(), key.string()});
        m_process.Start("http_server.py", std::move(args), portFile);
    }
    HttpServerPeer(const HttpServerPeer&) = delete;
    HttpServerPeer& operator=(const HttpServerPeer&) = delete;

    bool IsRunning() const { return m_process.IsRunning(); }
    // "http://127.0.0.1:<port>/" (or https) followed by the file name.
    std::string Url(const std::string& name) const
    {
        return m_scheme + "://127.0.0.1:" + std::to_string(Port()) + "/" + name;
    }
    int Port() const { return m_process.Port(); }

private:
    std::string m_scheme;
    PythonPeerProcess m_process;
};

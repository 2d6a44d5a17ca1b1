#pragma once

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The news service on loopback: tests/peers/newsservice/server.js under node, a real SOAP stack
// that parses the client's requests against the project's WSDL. Replies is the JSON map the
// script reads (operation -> {"result": …} or {"fault": {…}}, or a list of those for successive
// calls). Every request is recorded; Request(n) reads the n-th (from 1). Stopped by its process id.
class NewsServicePeer
{
public:
    struct Recorded
    {
        std::string action;  // the path and the SOAPAction header, as "/SOAP?… \"urn:…#Op\""
        std::string body;    // the raw request body
        std::string args;    // the arguments as the handler received them, as JSON
    };

    NewsServicePeer(const std::filesystem::path& folder, const std::string& repliesJson)
        : m_recordFolder(folder / "requests")
    {
        std::filesystem::create_directories(m_recordFolder);
        const std::filesystem::path repliesFile = folder / "replies.json";
        std::ofstream(repliesFile, std::ios::binary) << repliesJson;
        Start(repliesFile);
    }
    ~NewsServicePeer()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    NewsServicePeer(const NewsServicePeer&) = delete;
    NewsServicePeer& operator=(const NewsServicePeer&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    int Port() const { return m_nPort; }
    std::string Endpoint() const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + "/SOAP?service=NewsService";
    }
    // The peer records a request before it answers, so it is complete once the call returned.
    Recorded Request(int n) const
    {
        return {Read(n, "action"), Read(n, "body"), Read(n, "args")};
    }
    int RequestCount() const
    {
        int n = 0;
        while (std::filesystem::exists(m_recordFolder / (std::to_string(n + 1) + ".body")))
            ++n;
        return n;
    }

private:
    void Start(const std::filesystem::path& repliesFile)
    {
        const std::string script = std::string(STATION_PEERS_DIR) + "/newsservice/server.js";
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("node", "node", script.c_str(), repliesFile.c_str(), m_recordFolder.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        // Ready once the port line arrives; a peer that died early closes the pipe at once.
        FILE* stream = ::fdopen(out[0], "r");
        if (!stream || std::fscanf(stream, "%d", &m_nPort) != 1)
            m_nPort = 0;
        if (stream)
            std::fclose(stream);
        else
            ::close(out[0]);
    }
    std::string Read(int n, const char* extension) const
    {
        std::ifstream in(m_recordFolder / (std::to_string(n) + "." + extension), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_recordFolder;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

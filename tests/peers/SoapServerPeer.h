#pragma once

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// tests/peers/soap_server.py on a free loopback port, answering with canned envelopes that the
// node news service (NewsServicePeer.h) cannot produce (SOAP 1.2, other response names, no
// Result, mustUnderstand headers, https), and recording every request (path, SOAPAction, body).
// Stopped by its process id.
class SoapServerPeer
{
public:
    // One envelope answers every request; with a certificate and key file it serves https.
    SoapServerPeer(const std::filesystem::path& folder, const std::string& reply, const std::string& certFile = {},
                   const std::string& keyFile = {})
        : m_portFile(folder / "port"), m_requestLog(folder / "requests")
    {
        const std::filesystem::path replyFile = folder / "reply.xml";
        std::ofstream(replyFile, std::ios::binary) << reply;
        if (!certFile.empty())
            m_tls = {"--tls", certFile, keyFile};
        Start(replyFile);
    }
    // Answers by operation: "Login" answers every Login, "getEvents.2" the second getEvents,
    // "default" anything else.
    SoapServerPeer(const std::filesystem::path& folder, const std::map<std::string, std::string>& replies)
        : m_portFile(folder / "port"), m_requestLog(folder / "requests")
    {
        const std::filesystem::path replyFolder = folder / "replies";
        std::filesystem::create_directories(replyFolder);
        for (const auto& [name, reply] : replies)
            std::ofstream(replyFolder / (name + ".xml"), std::ios::binary) << reply;
        Start(replyFolder);
    }
    ~SoapServerPeer()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SoapServerPeer(const SoapServerPeer&) = delete;
    SoapServerPeer& operator=(const SoapServerPeer&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    std::string Endpoint() const
    {
        return (m_tls.empty() ? "http" : "https") + std::string("://127.0.0.1:") + std::to_string(m_nPort) +
               "/SOAP?service=NewsService";
    }
    // The server appends a request before it answers, so it is complete once the call returned.
    std::string Requests() const
    {
        std::ifstream in(m_requestLog, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Start(const std::filesystem::path& reply)
    {
        const std::string script = std::string(STATION_PEERS_DIR) + "/soap_server.py";
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::vector<const char*> argv = {"python3", script.c_str(), m_portFile.c_str(), reply.c_str(),
                                             m_requestLog.c_str()};
            for (const auto& option : m_tls)
                argv.push_back(option.c_str());
            argv.push_back(nullptr);
            ::execv("/usr/bin/python3", const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        // Ready once the port file appears; a server that died early ends the wait at once.
        while (!std::filesystem::exists(m_portFile))
        {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream(m_portFile) >> m_nPort;
    }

    std::filesystem::path m_portFile;
    std::filesystem::path m_requestLog;
    std::vector<std::string> m_tls;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

// A SOAP 1.1 envelope around a body.
inline std::string SoapEnvelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:ns2=\"urn:NewsLibrary-NewsService\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A response whose Result is the given text, escaped as XML content.
inline std::string SoapTextResponse(const std::string& operation, const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '&')
            escaped += "&amp;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '\r')
            escaped += "&#xD;";
        else
            escaped += c;
    }
    return SoapEnvelope("<ns2:" + operation + "Response><Result>" + escaped + "</Result></ns2:" + operation +
                        "Response>");
}

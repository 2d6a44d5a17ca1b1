#pragma once

#include "peers/PythonPeerProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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
    SoapServerPeer(const SoapServerPeer&) = delete;
    SoapServerPeer& operator=(const SoapServerPeer&) = delete;

    bool IsRunning() const { return m_process.IsRunning(); }
    std::string Endpoint() const
    {
        return (m_tls.empty() ? "http" : "https") + std::string("://127.0.0.1:") + std::to_string(m_process.Port()) +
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
        std::vector<std::string> args{m_portFile.string(), reply.string(), m_requestLog.string()};
        args.insert(args.end(), m_tls.begin(), m_tls.end());
        m_process.Start("soap_server.py", std::move(args), m_portFile);
    }

    std::filesystem::path m_portFile;
    std::filesystem::path m_requestLog;
    std::vector<std::string> m_tls;
    PythonPeerProcess m_process;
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

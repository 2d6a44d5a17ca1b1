#include "newsroomlink/CNewsServiceClient.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;

const char* const kLoginReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns2=\"urn:NewsLibrary-NewsService\">"
    "<SOAP-ENV:Body><ns2:LoginResponse><Result>handle-42</Result></ns2:LoginResponse></SOAP-ENV:Body>"
    "</SOAP-ENV:Envelope>";

// tests/peers/soap_server.py on a free loopback port, answering every request with one canned
// envelope and recording what it received. Stopped by its process id.
class SoapServerPeer
{
public:
    SoapServerPeer(const fs::path& folder, const std::string& reply)
        : m_portFile(folder / "port"), m_requestLog(folder / "requests")
    {
        const fs::path replyFile = folder / "reply.xml";
        std::ofstream(replyFile, std::ios::binary) << reply;
        const std::string script = std::string(STATION_PEERS_DIR) + "/soap_server.py";
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execl("/usr/bin/python3", "python3", script.c_str(), m_portFile.c_str(), replyFile.c_str(),
                    m_requestLog.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once the port file appears; a server that died early ends the wait at once.
        while (!fs::exists(m_portFile))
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
    ~SoapServerPeer()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    std::string Endpoint() const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + "/SOAP?service=NewsService";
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
    fs::path m_portFile;
    fs::path m_requestLog;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/newsservice-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(NewsServiceClient, TimeOutsAreSetOnTheBindingAndNeverLeftUnbounded)
{
    CNewsServiceClient defaults;
    EXPECT_EQ(defaults.Binding().connect_timeout, 10);
    EXPECT_EQ(defaults.Binding().send_timeout, 30);
    EXPECT_EQ(defaults.Binding().recv_timeout, 30);

    const struct
    {
        NewsServiceTimeouts settings;
        int connect, send, receive;
    } cases[] = {
        {{5, 20, 40}, 5, 20, 40},
        {{0, -3, 0}, 1, 1, 1},  // zero would mean "wait for ever"
    };
    for (const auto& c : cases)
    {
        CNewsServiceClient client(c.settings);
        EXPECT_EQ(client.Binding().connect_timeout, c.connect);
        EXPECT_EQ(client.Binding().send_timeout, c.send);
        EXPECT_EQ(client.Binding().recv_timeout, c.receive);
    }
}

TEST(NewsServiceClient, TheEndpointIsAnOwnedCopy)
{
    CNewsServiceClient client;
    EXPECT_EQ(client.Binding().soap_endpoint, nullptr);
    {
        std::string url = "http://newsroom:8335/SOAP?service=NewsService";
        client.SetEndpoint(url);
        url.assign(url.size(), 'x');
    }
    EXPECT_STREQ(client.Binding().soap_endpoint, "http://newsroom:8335/SOAP?service=NewsService");
    client.SetEndpoint("");
    EXPECT_EQ(client.Binding().soap_endpoint, nullptr);
}

TEST(NewsServiceClient, ARefusedPortFailsAndLeavesTheCallersValuesAlone)
{
    CNewsServiceClient client;
    client.SetEndpoint("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService");
    std::string handle = "kept";
    EXPECT_NE(client.Login("TestUser", "secret", "Ingest", handle), 0);
    EXPECT_EQ(handle, "kept");
    int result = 7;
    EXPECT_NE(client.Logout("kept", result), 0);
    EXPECT_EQ(result, 7);
}

TEST(NewsServiceClient, ACallThatIsNeverAnsweredEndsAtTheReceiveTimeOut)
{
    // A listening socket that never accepts: the connection completes, no reply ever comes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

    CNewsServiceClient client({1, 1, 1});
    client.SetEndpoint("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/SOAP?service=NewsService");
    std::string handle = "kept";
    EXPECT_NE(client.Login("TestUser", "secret", "Ingest", handle), 0);
    EXPECT_EQ(handle, "kept");
    ::close(fd);
}

TEST(NewsServiceClient, LoginAgainstALoopbackPeerReturnsAnOwnedHandle)
{
    TempFolder folder;
    SoapServerPeer peer(folder.Path(), kLoginReply);
    ASSERT_TRUE(peer.IsRunning());

    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::string handle;
    ASSERT_EQ(client.Login("TestUser", "secret", "Ingest", handle), 0);
    EXPECT_EQ(handle, "handle-42");

    // The next call's received data replaces the binding's; the kept handle is our own copy.
    std::string second;
    ASSERT_EQ(client.Login("TestUser", "", "Ingest", second), 0);
    EXPECT_EQ(handle, "handle-42");

    const std::string requests = peer.Requests();
    EXPECT_NE(requests.find("/SOAP?service=NewsService \"urn:NewsLibrary-NewsService#Login\""), std::string::npos)
        << requests;
    const auto user = requests.find("<User>TestUser</User>");
    const auto password = requests.find("<Password>secret</Password>");
    const auto description = requests.find("<Description>Ingest</Description>");
    ASSERT_NE(user, std::string::npos) << requests;
    ASSERT_NE(password, std::string::npos) << requests;
    ASSERT_NE(description, std::string::npos) << requests;
    EXPECT_LT(user, password);
    EXPECT_LT(password, description);
    // An empty password still travels, as an empty element.
    EXPECT_NE(requests.find("<Password/>"), std::string::npos) << requests;
}

TEST(NewsServiceClient, ANullTextLeavesItsElementOut)
{
    TempFolder folder;
    SoapServerPeer peer(folder.Path(), kLoginReply);
    ASSERT_TRUE(peer.IsRunning());

    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::string handle;
    ASSERT_EQ(client.Login("TestUser", nullptr, "Ingest", handle), 0);
    EXPECT_EQ(peer.Requests().find("Password"), std::string::npos) << peer.Requests();
}

}  // namespace

namespace
{

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:ns2=\"urn:NewsLibrary-NewsService\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(NewsServiceClient, FaultsAndMissingResultsReachTheCallerAsStatusAndText)
{
    const struct
    {
        std::string reply;
        int status;
        std::string handle;
    } cases[] = {
        {Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>no</faultstring>"
                  "</SOAP-ENV:Fault>"),
         SOAP_SVR_FAULT, "kept"},
        {Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>no</faultstring>"
                  "</SOAP-ENV:Fault>"),
         SOAP_CLI_FAULT, "kept"},
        {Envelope("<ns2:LoginResponse></ns2:LoginResponse>"), SOAP_OK, ""},
        {Envelope("<ns2:LoginResponse><Other>1</Other><Result>h</Result></ns2:LoginResponse>"), SOAP_OK, "h"},
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        SoapServerPeer peer(folder.Path(), c.reply);
        ASSERT_TRUE(peer.IsRunning());
        CNewsServiceClient client;
        client.SetEndpoint(peer.Endpoint());
        std::string handle = "kept";
        EXPECT_EQ(client.Login("TestUser", "secret", "Ingest", handle), c.status) << c.reply;
        EXPECT_EQ(handle, c.handle) << c.reply;
    }
}

}  // namespace

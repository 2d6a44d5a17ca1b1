#include "newsroomlink/CNewsServiceClient.h"
#include "peers/SoapServerPeer.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

TEST(NewsServiceClient, FaultsAndMissingResultsReachTheCallerAsStatusAndText)
{
    const struct
    {
        std::string reply;
        int status;
        std::string handle;
    } cases[] = {
        {SoapEnvelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>no</faultstring>"
                  "</SOAP-ENV:Fault>"),
         SOAP_SVR_FAULT, "kept"},
        {SoapEnvelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>no</faultstring>"
                  "</SOAP-ENV:Fault>"),
         SOAP_CLI_FAULT, "kept"},
        {SoapEnvelope("<ns2:LoginResponse></ns2:LoginResponse>"), SOAP_OK, ""},
        {SoapEnvelope("<ns2:LoginResponse><Other>1</Other><Result>h</Result></ns2:LoginResponse>"), SOAP_OK, "h"},
        // The response element's name is not compared with the operation's.
        {SoapEnvelope("<ns2:SomethingElse><Result>h2</Result></ns2:SomethingElse>"), SOAP_OK, "h2"},
        // SOAP 1.2: the envelope namespace decides, faults come from Code/Value.
        {"<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<SOAP-ENV:Body><SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
         "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">bad</SOAP-ENV:Text></SOAP-ENV:Reason>"
         "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         SOAP_CLI_FAULT, "kept"},
        {"<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""
         " xmlns:ns2=\"urn:NewsLibrary-NewsService\"><env:Body><ns2:LoginResponse><Result>h12</Result>"
         "</ns2:LoginResponse></env:Body></env:Envelope>",
         SOAP_OK, "h12"},
        // A header entry the client must understand but does not know.
        {"<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:x=\"urn:x\"><SOAP-ENV:Header><x:Session SOAP-ENV:mustUnderstand=\"1\">1</x:Session>"
         "</SOAP-ENV:Header><SOAP-ENV:Body><LoginResponse><Result>h</Result></LoginResponse></SOAP-ENV:Body>"
         "</SOAP-ENV:Envelope>",
         SOAP_MUSTUNDERSTAND, "kept"},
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


// The request body between the SOAPAction line of the n-th request and its end marker.
std::string RequestBody(const std::string& requests, int n)
{
    size_t start = 0;
    for (int i = 0; i < n; ++i)
        start = requests.find("\n----\n", start) + 6;
    return requests.substr(start, requests.find("\n----\n", start) - start);
}

// True when the fragments appear in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& fragments)
{
    size_t at = 0;
    for (const auto& fragment : fragments)
    {
        at = text.find(fragment, at);
        if (at == std::string::npos)
            return false;
        at += fragment.size();
    }
    return true;
}

TEST(NewsServiceClient, EachOperationWritesItsElementAndParametersInOrder)
{
    TempFolder folder;
    // No Result: every operation succeeds with an empty result, so only the request matters here.
    SoapServerPeer peer(folder.Path(), SoapEnvelope("<ns2:Response></ns2:Response>"));
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::string text;
    int number = 0;
    time_t time = 0;

    const struct
    {
        std::string operation;
        std::function<int()> call;
        std::vector<std::string> fragments;
    } cases[] = {
        {"GetServerTime", [&] { return client.GetServerTime(time); }, {"<ns2:GetServerTime>", "</ns2:GetServerTime>"}},
        {"getObjectTypes", [&] { return client.getObjectTypes("h", text); },
         {"<ns2:getObjectTypes>", "<Handle>h</Handle>", "</ns2:getObjectTypes>"}},
        {"getObjectList", [&] { return client.getObjectList("h", "root", "a,b", "p", text); },
         {"<Handle>h</Handle>", "<RootObjectID>root</RootObjectID>", "<TypeList>a,b</TypeList>",
          "<Parameters>p</Parameters>"}},
        {"getObject", [&] { return client.getObject("h", "o1", "", text); },
         {"<Handle>h</Handle>", "<ObjectID>o1</ObjectID>", "<Parameters/>"}},
        {"getDomainList", [&] { return client.getDomainList("h", text); }, {"<ns2:getDomainList>", "<Handle>h</Handle>"}},
        {"putObject", [&] { return client.putObject("h", "o1", "<x>1</x>", number); },
         {"<Handle>h</Handle>", "<ObjectID>o1</ObjectID>", "<Obj>&lt;x&gt;1&lt;/x&gt;</Obj>"}},
        {"getObjectProperties", [&] { return client.getObjectProperties("h", "o1", text); },
         {"<Handle>h</Handle>", "<ObjectID>o1</ObjectID>"}},
        {"getSystemProperties", [&] { return client.getSystemProperties("h", "all", text); },
         {"<Handle>h</Handle>", "<Param>all</Param>"}},
        {"setSystemProperties", [&] { return client.setSystemProperties("h", "a=1", number); },
         {"<Handle>h</Handle>", "<Properties>a=1</Properties>"}},
        {"getStoriesFromRundown", [&] { return client.getStoriesFromRundown("h", "r1", "", text); },
         {"<Handle>h</Handle>", "<RundownID>r1</RundownID>", "<Parameters/>"}},
        {"getEvents", [&] { return client.getEvents("h", 1, text); }, {"<Handle>h</Handle>", "<Count>1</Count>"}},
        {"setEventMode", [&] { return client.setEventMode("h", -12, number); },
         {"<Handle>h</Handle>", "<Mode>-12</Mode>"}},
        {"executeAction", [&] { return client.executeAction("i", "c", "a", text); },
         {"<ns2:executeAction>", "<ID>i</ID>", "<Command>c</Command>", "<Action>a</Action>", "</ns2:executeAction>"}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.call(), 0) << c.operation;
        const std::string requests = peer.Requests();
        const std::string body = RequestBody(requests, n++);
        EXPECT_TRUE(body.find("\"urn:NewsLibrary-NewsService#" + c.operation + "\"\n") != std::string::npos)
            << body;
        EXPECT_TRUE(InOrder(body, c.fragments)) << body;
        EXPECT_EQ(body.find("xsi:type"), std::string::npos) << body;
    }
    EXPECT_EQ(RequestBody(peer.Requests(), 12).find("Handle"), std::string::npos) << "executeAction has no Handle";
}

TEST(NewsServiceClient, ControlCharactersAndEightBitBytesTravelAsTheServiceReadsThem)
{
    TempFolder folder;
    SoapServerPeer peer(folder.Path(), SoapTextResponse("Login", "h"));
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::string handle;
    ASSERT_EQ(client.Login("a\rb", "caf\xE9", "d\xC3\xA9j\xC3\xA0 & <x>", handle), 0);
    const std::string requests = peer.Requests();
    EXPECT_NE(requests.find("<User>a&#xD;b</User>"), std::string::npos) << requests;
    // A lone byte 0xE9 is the Latin-1 letter; text that already is UTF-8 travels unchanged.
    EXPECT_NE(requests.find("<Password>caf\xC3\xA9</Password>"), std::string::npos) << requests;
    EXPECT_NE(requests.find("<Description>d\xC3\xA9j\xC3\xA0 &amp; &lt;x&gt;</Description>"), std::string::npos)
        << requests;
}

TEST(NewsServiceClient, BytesThatStartNoUtf8CharacterAreTakenAsLatin1)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x93\xBB", "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x93\xBB"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80", "\xC2\x80"},                            // a lone continuation byte
        {"\xC0\x80", "\xC3\x80\xC2\x80"},                 // an overlong form
        {"\xE2\x82", "\xC3\xA2\xC2\x82"},                 // cut short at the end
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},     // a surrogate
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsServiceText(c.in), c.out) << c.in;
}

TEST(NewsServiceClient, ReceivedTextsAreKeptWholeAndStayValidAfterTheNextCall)
{
    TempFolder folder;
    SoapServerPeer peer(folder.Path(), {{"getStory.1", SoapTextResponse("getStory", "a\r\nb &amp; d\xC3\xA9j\xC3\xA0")},
                                        {"getStory.2", SoapTextResponse("getStory", "second")}});
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::string first;
    std::string second;
    ASSERT_EQ(client.getStory("h", "s", first), 0);
    ASSERT_EQ(client.getStory("h", "s", second), 0);
    EXPECT_EQ(first, "a\r\nb &amp; d\xC3\xA9j\xC3\xA0");
    EXPECT_EQ(second, "second");
}

TEST(NewsServiceClient, ServerTimeIsReadAsSecondsUtc)
{
    const struct
    {
        std::string reply;
        time_t expected;
    } cases[] = {
        {SoapEnvelope("<ns2:GetServerTimeResponse><Result>2026-03-01T12:00:05Z</Result></ns2:GetServerTimeResponse>"),
         1772366405},
        {SoapEnvelope("<ns2:GetServerTimeResponse><Result>2026-03-01T14:00:05+02:00</Result>"
                      "</ns2:GetServerTimeResponse>"),
         1772366405},
        {SoapEnvelope("<ns2:GetServerTimeResponse></ns2:GetServerTimeResponse>"), 0},
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        SoapServerPeer peer(folder.Path(), c.reply);
        ASSERT_TRUE(peer.IsRunning());
        CNewsServiceClient client;
        client.SetEndpoint(peer.Endpoint());
        time_t time = 99;
        EXPECT_EQ(client.GetServerTime(time), 0) << c.reply;
        EXPECT_EQ(time, c.expected) << c.reply;
    }
}

TEST(NewsServiceClient, AnHttpsServerWhoseCertificateNoTrustedAuthoritySignedIsRefused)
{
    TempFolder folder;
    const std::string cert = (folder.Path() / "cert.pem").string();
    const std::string key = (folder.Path() / "key.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                             " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    SoapServerPeer peer(folder.Path(), kLoginReply, cert, key);
    ASSERT_TRUE(peer.IsRunning());

    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::string handle = "kept";
    EXPECT_EQ(client.Login("TestUser", "secret", "Ingest", handle), SOAP_SSL_ERROR);
    EXPECT_EQ(handle, "kept");
    // The password never reached the server.
    EXPECT_EQ(peer.Requests(), "");
}

}  // namespace

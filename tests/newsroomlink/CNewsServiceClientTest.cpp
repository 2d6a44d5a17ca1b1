/*
 * Runs CNewsServiceClient against servers on the loopback interface and checks both ends of a
 * call: the status and output values the caller gets, and the request text and parsed arguments
 * the peer recorded. NewsServicePeer is scripted in JSON and answers as a real service would,
 * while SoapServerPeer plays back fixed reply text, which allows malformed or unusual answers. A
 * test creates its folder first, then the peer, then the client, and sets the endpoint before
 * calling. One rule recurs: a call that fails before its request is sent leaves the caller's
 * output untouched, and one that fails afterwards clears it.
 */
#include "newsroomlink/CNewsServiceClient.h"
#include "peers/NewsServicePeer.h"
#include "peers/SoapServerPeer.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A complete SOAP 1.1 answer to Login, sent as it stands by the two HTTPS tests. Its handle-42 is
// what the trusted-certificate test expects to read back.
const char* const kLoginReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns2=\"urn:NewsLibrary-NewsService\">"
    "<SOAP-ENV:Body><ns2:LoginResponse><Result>handle-42</Result></ns2:LoginResponse></SOAP-ENV:Body>"
    "</SOAP-ENV:Envelope>";

// Owns a new directory for the length of one test and deletes it with its contents. Declare it
// before the peer that uses its path: destruction runs in reverse order, so the peer is gone
// before its folder is removed.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // local array and not a pointer to a literal. The returned pointer refers to this same
        // array, and m_path copies the text before the array goes out of scope.
        char pattern[] = "/tmp/newsservice-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// True when the fragments appear in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& fragments)
{
    // The search position moves past each match, so one stretch of text cannot satisfy two
    // fragments, and other text may stand between them. In "abab" the list {"ab", "ab"} matches at
    // 0 and 2, while a third "ab" would fail. An empty list gives true.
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

// The binding is a gSOAP one, where a time-out of zero disables the limit and a negative value
// counts microseconds. Settings below one must therefore be raised before they reach it.
TEST(NewsServiceClient, TimeOutsAreSetOnTheBindingAndNeverLeftUnbounded)
{
    CNewsServiceClient defaults;
    EXPECT_EQ(defaults.Binding().connect_timeout, 10);
    EXPECT_EQ(defaults.Binding().send_timeout, 30);
    EXPECT_EQ(defaults.Binding().recv_timeout, 30);
    // recv_timeout limits the wait for a single read, and transfer_timeout limits the message as a
    // whole. Both are needed, because a slow but steady sender never trips the first.
    EXPECT_EQ(defaults.Binding().transfer_timeout, 30);

    const struct
    {
        // The braces fill the settings in the order connect, send, receive. In the second row -3
        // would mean three microseconds to gSOAP; like the two zeros it comes out as one second.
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

// The binding holds only a plain pointer for its endpoint, so the client has to keep the text
// alive itself.
TEST(NewsServiceClient, TheEndpointIsAnOwnedCopy)
{
    CNewsServiceClient client;
    EXPECT_EQ(client.Binding().soap_endpoint, nullptr);
    {
        std::string url = "http://newsroom:8335/SOAP?service=NewsService";
        client.SetEndpoint(url);
        // Overwriting with the same length reuses the string's buffer. A client that had kept a
        // pointer into it would now show a row of x characters, even before the string is
        // destroyed at the end of the block.
        url.assign(url.size(), 'x');
    }
    EXPECT_STREQ(client.Binding().soap_endpoint, "http://newsroom:8335/SOAP?service=NewsService");
    // An empty address puts the pointer back to null, the same state as a client that never had an
    // endpoint set.
    client.SetEndpoint("");
    EXPECT_EQ(client.Binding().soap_endpoint, nullptr);
}

// The connection fails before a request can be sent, so neither output may be written. Compare the
// server fault test, where the same two calls do reach a server and their outputs are cleared to a
// null text and to 0.
TEST(NewsServiceClient, ARefusedPortFailsAndLeavesTheCallersValuesAlone)
{
    CNewsServiceClient client;
    client.SetEndpoint("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService");
    std::optional<std::string> handle = "kept";
    EXPECT_NE(client.Login("TestUser", "secret", "Ingest", handle), 0);
    EXPECT_EQ(handle, "kept");
    // Any starting value other than 0 will do: 0 is what a failed call stores once its request has
    // been sent, so 7 surviving proves that nothing was written.
    int result = 7;
    EXPECT_NE(client.Logout("kept", result), 0);
    EXPECT_EQ(result, 7);
}

TEST(NewsServiceClient, ACallThatIsNeverAnsweredEndsAtTheReceiveTimeOut)
{
    // A listening socket that never accepts: the connection completes, no reply ever comes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which makes bind pick a free one. That avoids
    // clashes with other programs, but the number has to be read back with getsockname before the
    // endpoint can be built.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes the handshake for connections waiting in the listen queue, so
    // connecting and sending succeed although accept is never called. What is left to fail is the
    // wait for the reply.
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

    // One second for each limit keeps the test short. With the defaults the same call would wait
    // for 30 seconds.
    CNewsServiceClient client({1, 1, 1});
    client.SetEndpoint("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/SOAP?service=NewsService");
    std::optional<std::string> handle = "kept";
    EXPECT_NE(client.Login("TestUser", "secret", "Ingest", handle), 0);
    // The request went out: the answer that never came is a null text.
    EXPECT_EQ(handle, std::nullopt);
    ::close(fd);
}

// A server that answers the headers at once and then one byte of body now and then, for ever:
// each read gets its byte well within the receive time-out, only the whole-message bound ends it.
TEST(NewsServiceClient, AServerThatTricklesItsReplyCannotHoldTheCall)
{
    // The same set-up as in the test before, on a port chosen by the kernel, but here a thread
    // accepts the connection and keeps it busy.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The thread serves exactly one connection. accept blocks until the client calls Login, so the
    // thread can start before the client exists; fd is captured by value and stays open until
    // after the join.
    std::thread server([fd] {
        const int connection = ::accept(fd, nullptr, nullptr);
        char request[4096];
        ::recv(connection, request, sizeof request, 0);
        // The announced length keeps the client waiting for more: at one byte every 200 ms, 100000
        // bytes would take 20000 seconds, far beyond the client's limits.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n";
        ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
        // Once the client has closed its end, send fails and the loop stops. MSG_NOSIGNAL turns
        // that failure into a return value; without it SIGPIPE would kill the whole test process.
        while (::send(connection, " ", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(connection);
    });

    CNewsServiceClient client({1, 1, 1});
    client.SetEndpoint("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/SOAP?service=NewsService");
    std::optional<std::string> handle = "kept";
    EXPECT_NE(client.Login("TestUser", "secret", "Ingest", handle), 0);
    // A partly received answer counts as none. The request had gone out, so the old value is
    // replaced by a null text and not kept.
    EXPECT_EQ(handle, std::nullopt);
    // The client closed the connection, which ends the server's sends.
    server.join();
    ::close(fd);
}

// A fresh client's Login as the node news service receives it.
TEST(NewsServiceClient, LoginReachesARealServiceWithItsArgumentsInOrderAndReturnsAnOwnedHandle)
{
    TempFolder folder;
    // A list of answers is used up call by call: the first Login gets handle-42, the next one gets
    // "second". Different texts are needed to show that the second call does not disturb the first
    // result.
    NewsServicePeer peer(folder.Path(), R"({"Login": [{"result": "handle-42"}, {"result": "second"}]})");
    ASSERT_TRUE(peer.IsRunning());

    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> handle;
    ASSERT_EQ(client.Login("TestUser", "secret", "Ingest", handle), 0);
    EXPECT_EQ(handle, "handle-42");
    // The next call's received data replaces the binding's; the kept handle is our own copy.
    std::optional<std::string> second;
    ASSERT_EQ(client.Login("TestUser", "", "Ingest", second), 0);
    EXPECT_EQ(handle, "handle-42");
    EXPECT_EQ(second, "second");
    // Releasing the data received by one call must not release the endpoint with it, so the
    // pointer is checked again after two calls.
    EXPECT_STREQ(client.Binding().soap_endpoint, peer.Endpoint().c_str());

    // Requests are numbered from 1 in the order they arrived, so this is the call with the
    // password and Request(2) is the one with the empty password.
    const auto first = peer.Request(1);
    // The recorded action is the request path with its query, a space, the SOAPAction value
    // including its quotes, and a line break.
    EXPECT_EQ(first.action, "/SOAP?service=NewsService \"urn:NewsLibrary-NewsService#Login\"\n");
    EXPECT_EQ(first.args, R"({"User":"TestUser","Password":"secret","Description":"Ingest"})");
    EXPECT_TRUE(InOrder(first.body, {"<ns2:Login>", "<User>TestUser</User>", "<Password>secret</Password>",
                                     "<Description>Ingest</Description>", "</ns2:Login>"}))
        << first.body;
    // An empty password still travels, as an empty element; the service sees the argument.
    const auto empty = peer.Request(2);
    EXPECT_NE(empty.body.find("<Password/>"), std::string::npos) << empty.body;
    // Only the key is looked for, not its value: what matters here is that the service still sees
    // the argument at all.
    EXPECT_NE(empty.args.find("\"Password\":"), std::string::npos) << empty.args;
}

// A null pointer and an empty string are different on the wire. Null drops the element, so the
// service's argument list has no Password key, whereas "" sends an empty element and keeps the
// key.
TEST(NewsServiceClient, ANullTextLeavesItsElementOut)
{
    TempFolder folder;
    NewsServicePeer peer(folder.Path(), R"({"Login": {"result": "h"}})");
    ASSERT_TRUE(peer.IsRunning());

    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> handle;
    ASSERT_EQ(client.Login("TestUser", nullptr, "Ingest", handle), 0);
    EXPECT_EQ(peer.Request(1).body.find("Password"), std::string::npos) << peer.Request(1).body;
    EXPECT_EQ(peer.Request(1).args, R"({"User":"TestUser","Description":"Ingest"})");
}

TEST(NewsServiceClient, ControlCharactersAndEightBitBytesTravelAsTheServiceReadsThem)
{
    TempFolder folder;
    NewsServicePeer peer(folder.Path(), R"({"Login": {"result": "h"}})");
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> handle;
    // The three arguments cover three conversions. A raw carriage return would be turned into a
    // line feed by an XML parser, so it has to travel as a character reference. The byte 0xE9 is
    // not valid UTF-8 and is converted. The last text is valid UTF-8 but holds markup characters
    // that need escaping.
    ASSERT_EQ(client.Login("a\rb", "caf\xE9", "d\xC3\xA9j\xC3\xA0 & <x>", handle), 0);
    const auto request = peer.Request(1);
    EXPECT_NE(request.body.find("<User>a&#xD;b</User>"), std::string::npos) << request.body;
    // A lone byte 0xE9 is the Latin-1 letter; text that already is UTF-8 travels unchanged.
    EXPECT_NE(request.body.find("<Password>caf\xC3\xA9</Password>"), std::string::npos) << request.body;
    // The arguments as the service parsed them, back in plain form: the carriage return has
    // survived, shown here as a JSON escape, and the ampersand and angle brackets are ordinary
    // characters again.
    EXPECT_EQ(request.args, "{\"User\":\"a\\rb\",\"Password\":\"caf\xC3\xA9\",\"Description\":\"d\xC3\xA9j\xC3\xA0 & <x>\"}");
}

// The counterpart of the refused port test. The status tells whose fault it was, Server or Client,
// and the outputs are reset because the request did reach the service. Both start with values
// other than the reset ones, so an output left alone would show.
TEST(NewsServiceClient, AServerFaultGivesItsStatusAndANullTextOnceTheRequestWasSent)
{
    TempFolder folder;
    NewsServicePeer peer(folder.Path(), R"({"Login": {"fault": {"faultcode": "SOAP-ENV:Server", "faultstring": "no"}},
                                           "Logout": {"fault": {"faultcode": "SOAP-ENV:Client", "faultstring": "no"}}})");
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> handle = "old";
    EXPECT_EQ(client.Login("TestUser", "secret", "Ingest", handle), SOAP_SVR_FAULT);
    EXPECT_EQ(handle, std::nullopt);
    int result = 7;
    EXPECT_EQ(client.Logout("h", result), SOAP_CLI_FAULT);
    EXPECT_EQ(result, 0);
}

}  // namespace

namespace
{

TEST(NewsServiceClient, FaultsAndMissingResultsReachTheCallerAsStatusAndText)
{
    // A row pairs a raw reply with the status and handle it must give. A null handle means there
    // was no usable answer. An empty one means the call succeeded but the response held no Result,
    // as in the third row. Elements the client does not know, such as Other, are skipped. In the
    // last row the body does hold a good Result, yet the header entry marked mustUnderstand makes
    // the client reject the reply as a whole.
    const struct
    {
        std::string reply;
        int status;
        std::optional<std::string> handle;
    } cases[] = {
        {SoapEnvelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>no</faultstring>"
                  "</SOAP-ENV:Fault>"),
         SOAP_SVR_FAULT, std::nullopt},
        {SoapEnvelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>no</faultstring>"
                  "</SOAP-ENV:Fault>"),
         SOAP_CLI_FAULT, std::nullopt},
        {SoapEnvelope("<ns2:LoginResponse></ns2:LoginResponse>"), SOAP_OK, ""},
        {SoapEnvelope("<ns2:LoginResponse><Other>1</Other><Result>h</Result></ns2:LoginResponse>"), SOAP_OK, "h"},
        // The response element's name is not compared with the operation's.
        {SoapEnvelope("<ns2:SomethingElse><Result>h2</Result></ns2:SomethingElse>"), SOAP_OK, "h2"},
        // SOAP 1.2: the envelope namespace decides, faults come from Code/Value.
        {"<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<SOAP-ENV:Body><SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
         "</SOAP-ENV:Code><SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">bad</SOAP-ENV:Text></SOAP-ENV:Reason>"
         "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         SOAP_CLI_FAULT, std::nullopt},
        {"<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""
         " xmlns:ns2=\"urn:NewsLibrary-NewsService\"><env:Body><ns2:LoginResponse><Result>h12</Result>"
         "</ns2:LoginResponse></env:Body></env:Envelope>",
         SOAP_OK, "h12"},
        // A header entry the client must understand but does not know.
        {"<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:x=\"urn:x\"><SOAP-ENV:Header><x:Session SOAP-ENV:mustUnderstand=\"1\">1</x:Session>"
         "</SOAP-ENV:Header><SOAP-ENV:Body><LoginResponse><Result>h</Result></LoginResponse></SOAP-ENV:Body>"
         "</SOAP-ENV:Envelope>",
         SOAP_MUSTUNDERSTAND, std::nullopt},
    };
    for (const auto& c : cases)
    {
        // Folder, peer and client are new for each row, so a fault or a change of SOAP version in
        // one reply cannot influence the next.
        TempFolder folder;
        SoapServerPeer peer(folder.Path(), c.reply);
        ASSERT_TRUE(peer.IsRunning());
        CNewsServiceClient client;
        client.SetEndpoint(peer.Endpoint());
        // The starting text differs from each expected handle, so a row passes only if Login
        // really wrote the output.
        std::optional<std::string> handle = "kept";
        EXPECT_EQ(client.Login("TestUser", "secret", "Ingest", handle), c.status) << c.reply;
        EXPECT_EQ(handle, c.handle) << c.reply;
    }
}


// Every operation as the node news service receives it: its SOAPAction, the element and the
// parameters in order on the wire, the arguments the service parsed, and the Result it answered
// (with the service's own prefix) read back.
TEST(NewsServiceClient, EachOperationReachesARealServiceWithItsParametersInOrder)
{
    // One peer and one client serve the whole table. The scripted results all differ from one
    // another, the numbers running from 3 to 10, so an answer delivered to the wrong operation or
    // left over from an earlier call is noticed.
    TempFolder folder;
    NewsServicePeer peer(folder.Path(), R"({"GetServerTime": {"result": "2026-03-01T12:00:05Z"},
        "getStatus": {"result": 3}, "Logout": {"result": 4}, "setDomain": {"result": 5}, "putObject": {"result": 6},
        "setSystemProperties": {"result": 7}, "setEventMode": {"result": 8}, "getEventCount": {"result": 9},
        "putItemStatus": {"result": 10}, "getVersion": {"result": "v"}, "getObjectTypes": {"result": "t"},
        "getObjectList": {"result": "l"}, "getObject": {"result": "o"}, "getDomainList": {"result": "d"},
        "getObjectProperties": {"result": "op"}, "getSystemProperties": {"result": "sp"},
        "getEvents": {"result": "e"}, "executeAction": {"result": "x"}, "getRundownList": {"result": "rl"},
        "getStoriesFromRundown": {"result": "sr"}, "getItemsFromRundown": {"result": "ir"},
        "getItemsFromStory": {"result": "is"}, "getStory": {"result": "s"}, "Login": {"result": "h"}})");
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    // The table's lambdas capture these three by reference and share them as outputs, so a result
    // has to be read before the next call is made.
    std::optional<std::string> text;
    int number = 0;
    time_t time = 0;
    // Folds status and output into one string, so a single comparison checks both; no row expects
    // "failed". The client call is the argument and has finished before the body runs, so text
    // already holds the new answer.
    const auto Text = [&](int status) { return status == 0 && text ? *text : "failed"; };
    const auto Number = [&](int status) { return status == 0 ? std::to_string(number) : "failed"; };

    // A row makes one call and states the result read back, the fragments in wire order and the
    // arguments the service parsed. GetServerTime turns the scripted 2026-03-01T12:00:05Z into
    // 1772366405 seconds. Markup given to putObject travels escaped and arrives plain. Integers
    // appear as text in the arguments, -12 as "-12", and an empty Parameters is parsed as null.
    const struct
    {
        std::string operation;
        std::function<std::string()> call;  // the result read back
        std::string result;
        std::vector<std::string> fragments;
        std::string args;
    } cases[] = {
        {"GetServerTime", [&] { return client.GetServerTime(time) == 0 ? std::to_string(time) : "failed"; },
         "1772366405", {"<ns2:GetServerTime>", "</ns2:GetServerTime>"}, "{}"},
        {"getVersion", [&] { return Text(client.getVersion(text)); }, "v", {"<ns2:getVersion>"}, "{}"},
        {"getStatus", [&] { return Number(client.getStatus(number)); }, "3", {"<ns2:getStatus>"}, "{}"},
        {"Login", [&] { return Text(client.Login("u", "p", "d", text)); }, "h",
         {"<ns2:Login>", "<User>u</User>", "<Password>p</Password>", "<Description>d</Description>"},
         R"({"User":"u","Password":"p","Description":"d"})"},
        {"Logout", [&] { return Number(client.Logout("h", number)); }, "4", {"<ns2:Logout>", "<Handle>h</Handle>"},
         R"({"Handle":"h"})"},
        {"getObjectTypes", [&] { return Text(client.getObjectTypes("h", text)); }, "t",
         {"<ns2:getObjectTypes>", "<Handle>h</Handle>"}, R"({"Handle":"h"})"},
        {"getObjectList", [&] { return Text(client.getObjectList("h", "root", "a,b", "p", text)); }, "l",
         {"<ns2:getObjectList>", "<Handle>h</Handle>", "<RootObjectID>root</RootObjectID>", "<TypeList>a,b</TypeList>",
          "<Parameters>p</Parameters>"},
         R"({"Handle":"h","RootObjectID":"root","TypeList":"a,b","Parameters":"p"})"},
        {"getObject", [&] { return Text(client.getObject("h", "o1", "p", text)); }, "o",
         {"<ns2:getObject>", "<Handle>h</Handle>", "<ObjectID>o1</ObjectID>", "<Parameters>p</Parameters>"},
         R"({"Handle":"h","ObjectID":"o1","Parameters":"p"})"},
        {"getDomainList", [&] { return Text(client.getDomainList("h", text)); }, "d",
         {"<ns2:getDomainList>", "<Handle>h</Handle>"}, R"({"Handle":"h"})"},
        {"setDomain", [&] { return Number(client.setDomain("h", "dom", number)); }, "5",
         {"<ns2:setDomain>", "<Handle>h</Handle>", "<Domain>dom</Domain>"}, R"({"Handle":"h","Domain":"dom"})"},
        {"putObject", [&] { return Number(client.putObject("h", "o1", "<x>1</x>", number)); }, "6",
         {"<ns2:putObject>", "<Handle>h</Handle>", "<ObjectID>o1</ObjectID>", "<Obj>&lt;x&gt;1&lt;/x&gt;</Obj>"},
         R"({"Handle":"h","ObjectID":"o1","Obj":"<x>1</x>"})"},
        {"getObjectProperties", [&] { return Text(client.getObjectProperties("h", "o1", text)); }, "op",
         {"<ns2:getObjectProperties>", "<Handle>h</Handle>", "<ObjectID>o1</ObjectID>"},
         R"({"Handle":"h","ObjectID":"o1"})"},
        {"getSystemProperties", [&] { return Text(client.getSystemProperties("h", "all", text)); }, "sp",
         {"<ns2:getSystemProperties>", "<Handle>h</Handle>", "<Param>all</Param>"}, R"({"Handle":"h","Param":"all"})"},
        {"setSystemProperties", [&] { return Number(client.setSystemProperties("h", "a=1", number)); }, "7",
         {"<ns2:setSystemProperties>", "<Handle>h</Handle>", "<Properties>a=1</Properties>"},
         R"({"Handle":"h","Properties":"a=1"})"},
        {"setEventMode", [&] { return Number(client.setEventMode("h", -12, number)); }, "8",
         {"<ns2:setEventMode>", "<Handle>h</Handle>", "<Mode>-12</Mode>"}, R"({"Handle":"h","Mode":"-12"})"},
        {"getEventCount", [&] { return Number(client.getEventCount("h", number)); }, "9",
         {"<ns2:getEventCount>", "<Handle>h</Handle>"}, R"({"Handle":"h"})"},
        {"getEvents", [&] { return Text(client.getEvents("h", 1, text)); }, "e",
         {"<ns2:getEvents>", "<Handle>h</Handle>", "<Count>1</Count>"}, R"({"Handle":"h","Count":"1"})"},
        {"executeAction", [&] { return Text(client.executeAction("i", "c", "a", text)); }, "x",
         {"<ns2:executeAction>", "<ID>i</ID>", "<Command>c</Command>", "<Action>a</Action>", "</ns2:executeAction>"},
         R"({"ID":"i","Command":"c","Action":"a"})"},
        {"getRundownList", [&] { return Text(client.getRundownList("h", text)); }, "rl",
         {"<ns2:getRundownList>", "<Handle>h</Handle>"}, R"({"Handle":"h"})"},
        {"getStoriesFromRundown", [&] { return Text(client.getStoriesFromRundown("h", "r1", "", text)); }, "sr",
         {"<ns2:getStoriesFromRundown>", "<Handle>h</Handle>", "<RundownID>r1</RundownID>", "<Parameters/>"},
         R"({"Handle":"h","RundownID":"r1","Parameters":null})"},
        {"getItemsFromRundown", [&] { return Text(client.getItemsFromRundown("h", "r1", "p", text)); }, "ir",
         {"<ns2:getItemsFromRundown>", "<Handle>h</Handle>", "<RundownID>r1</RundownID>", "<Parameters>p</Parameters>"},
         R"({"Handle":"h","RundownID":"r1","Parameters":"p"})"},
        {"getItemsFromStory", [&] { return Text(client.getItemsFromStory("h", "s1", "", text)); }, "is",
         {"<ns2:getItemsFromStory>", "<Handle>h</Handle>", "<StoryID>s1</StoryID>", "<Parameters/>"},
         R"({"Handle":"h","StoryID":"s1","Parameters":null})"},
        {"getStory", [&] { return Text(client.getStory("h", "s1", text)); }, "s",
         {"<ns2:getStory>", "<Handle>h</Handle>", "<StoryID>s1</StoryID>"}, R"({"Handle":"h","StoryID":"s1"})"},
        {"putItemStatus", [&] { return Number(client.putItemStatus("h", "s1", "i1", "DONE", number)); }, "10",
         {"<ns2:putItemStatus>", "<Handle>h</Handle>", "<StoryID>s1</StoryID>", "<ItemID>i1</ItemID>",
          "<Status>DONE</Status>"},
         R"({"Handle":"h","StoryID":"s1","ItemID":"i1","Status":"DONE"})"},
    };
    // Stops the test if a row is added or dropped without thought: the check after the loop
    // addresses a request by its position in the table.
    ASSERT_EQ(std::size(cases), 24u);
    int n = 0;
    for (const auto& c : cases)
    {
        // Without the reset, a call that succeeded without writing its output could pass on the
        // text of an earlier row.
        text.reset();
        EXPECT_EQ(c.call(), c.result) << c.operation;
        // n is raised before use because requests count from 1. This holds only while each row
        // sends exactly one request, as the numbering runs in step with the table.
        const auto request = peer.Request(++n);
        EXPECT_EQ(request.action,
                  "/SOAP?service=NewsService \"urn:NewsLibrary-NewsService#" + c.operation + "\"\n");
        EXPECT_TRUE(InOrder(request.body, c.fragments)) << request.body;
        // The parameters are sent without type attributes.
        EXPECT_EQ(request.body.find("xsi:type"), std::string::npos) << request.body;
        EXPECT_EQ(request.args, c.args) << c.operation;
    }
    // executeAction is the eighteenth row, hence request 18. Moving rows above it means changing
    // this number.
    EXPECT_EQ(peer.Request(18).body.find("Handle"), std::string::npos) << "executeAction has no Handle";
}

TEST(NewsServiceClient, BytesThatStartNoUtf8CharacterAreTakenAsLatin1)
{
    // Well-formed sequences of two, three and four bytes pass unchanged. In a broken sequence each
    // byte is converted on its own as a Latin-1 character, which always gives two bytes: 0xE9
    // becomes C3 A9, its top two bits going into the first byte and its low six into the second.
    // So the two bytes C0 80 come out as C3 80 C2 80, and the three of the surrogate as six.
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
    // The keys name an operation and the number of the call, so the two getStory calls get
    // different answers from one peer.
    SoapServerPeer peer(folder.Path(), {{"getStory.1", SoapTextResponse("getStory", "a\r\nb &amp; d\xC3\xA9j\xC3\xA0")},
                                        {"getStory.2", SoapTextResponse("getStory", "second")}});
    ASSERT_TRUE(peer.IsRunning());
    CNewsServiceClient client;
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> first;
    std::optional<std::string> second;
    ASSERT_EQ(client.getStory("h", "s", first), 0);
    ASSERT_EQ(client.getStory("h", "s", second), 0);
    // The text handed to the peer comes back exactly. The carriage return is still there, and
    // &amp; is still five characters, which shows that the reply is decoded once and not twice.
    EXPECT_EQ(first, "a\r\nb &amp; d\xC3\xA9j\xC3\xA0");
    EXPECT_EQ(second, "second");
    EXPECT_STREQ(client.Binding().soap_endpoint, peer.Endpoint().c_str());
}

TEST(NewsServiceClient, ServerTimeIsReadAsSecondsUtc)
{
    // The first two rows are the same instant: 14:00:05 at two hours ahead of UTC is 12:00:05 UTC,
    // so the offset has to be subtracted and the local time zone must play no part. A response
    // without a Result counts as success and gives 0.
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
        // 99 is not an expected value in the table, so the 0 of the last row must have been
        // written by the call.
        time_t time = 99;
        EXPECT_EQ(client.GetServerTime(time), 0) << c.reply;
        EXPECT_EQ(time, c.expected) << c.reply;
    }
}

// A throw-away certificate for 127.0.0.1 and its key in the folder.
void MakeCertificate(const fs::path& folder)
{
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout " + (folder / "key.pem").string() +
                             " -out " + (folder / "cert.pem").string() + " >/dev/null 2>&1";
    // A failed ASSERT returns from this helper only, which has to be void for it; the calling test
    // carries on with its next line.
    ASSERT_EQ(std::system(make.c_str()), 0);
}

TEST(NewsServiceClient, AnHttpsServerWhoseCertificateNoTrustedAuthoritySignedIsRefused)
{
    TempFolder folder;
    MakeCertificate(folder.Path());
    SoapServerPeer peer(folder.Path(), kLoginReply, (folder.Path() / "cert.pem").string(),
                        (folder.Path() / "key.pem").string());
    ASSERT_TRUE(peer.IsRunning());

    CNewsServiceClient client;
    // Shows that the client's TLS set-up itself worked, so the error from Login comes from
    // rejecting the certificate and not from a broken configuration.
    EXPECT_EQ(client.TlsSetupStatus(), SOAP_OK);
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> handle = "kept";
    // The certificate is checked during the handshake, before any HTTP is sent. That is why the
    // handle keeps its old text, as it does with a refused port.
    EXPECT_EQ(client.Login("TestUser", "secret", "Ingest", handle), SOAP_SSL_ERROR);
    EXPECT_EQ(handle, "kept");
    // The password never reached the server.
    EXPECT_EQ(peer.Requests(), "");
}

TEST(NewsServiceClient, AnHttpsServerWithATrustedCertificateIsReached)
{
    TempFolder folder;
    MakeCertificate(folder.Path());
    SoapServerPeer peer(folder.Path(), kLoginReply, (folder.Path() / "cert.pem").string(),
                        (folder.Path() / "key.pem").string());
    ASSERT_TRUE(peer.IsRunning());

    // The system's trusted authorities, for this test, are the server's own certificate.
    ::setenv("SSL_CERT_FILE", (folder.Path() / "cert.pem").c_str(), 1);
    // The client has to be constructed between setenv and unsetenv: OpenSSL looks up SSL_CERT_FILE
    // when the default authorities are loaded, and the variable is gone again before Login. The
    // certificate is self-signed, so it can serve as its own authority.
    CNewsServiceClient client;
    ::unsetenv("SSL_CERT_FILE");
    client.SetEndpoint(peer.Endpoint());
    std::optional<std::string> handle;
    EXPECT_EQ(client.Login("TestUser", "secret", "Ingest", handle), SOAP_OK);
    EXPECT_EQ(handle, "handle-42");
    // The reverse of the refused case: here the peer did receive the request, password included.
    EXPECT_NE(peer.Requests().find("<Password>secret</Password>"), std::string::npos);
}

}  // namespace

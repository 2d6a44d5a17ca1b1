/*
 * Tests the application object's login to a news service and the poll that writes events to a
 * placeholder file. The fixture sets up folders, a fixed clock and credentials; each service test
 * then chooses a provider and a server, either a local SOAP peer with canned replies or a port
 * that refuses connections. Outcomes are read from the trace log, the link's handle and binding,
 * the file and the peer's recorded requests. The last test calls the static text helpers directly.
 */
#include "AppTestSupport.h"

#include "newsroomlink/CNewsMakerLink.h"
#include "peers/SoapServerPeer.h"
#include "support/RefusedPort.h"

#include <filesystem>

namespace
{

// The application object with the NewsMaker settings pointing at a loopback news service.
class NewsMakerAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.MakeFolder("Logs");
        home.MakeFolder("System");
        home.MakeFolder("peer");
        app.m_strLogsPath = home.Path("Logs/");
        app.m_bAppTraceLog = true;
        // The fixed date also decides the log's name: 7 March 2024 gives App_2024_3_7.log, the
        // file TraceLog reads.
        app.m_clock.Now = [] { return CTime{2024, 3, 7, 10, 59, 30}; };
        app.m_clock.Tick = [] { return uint64_t{1}; };
        app.m_strNewsMakerUser = "TestUser";
        app.m_strNewsMakerPassword = "secret";
        app.m_strNewsMakerDescription = "Ingest";
        app.m_strNewsMakerPlaceHolderFile = home.Path("System/NewsMakerPlaceHolderFile.dat");
    }

    std::string TraceLog() const { return TestHome::Read(home.Path("Logs/App_2024_3_7.log")); }

    TestHome home;
    TestApp test{home.Path()};
    CQVApp& app = *test.app;
};

// A key ending in ".1" answers the first call of its operation and the plain key the later ones.
// So the first Login gets a fault and the second the handle "h"; the first getEvents brings one
// event and the next an empty reply.
const std::map<std::string, std::string> kReplies = {
    {"Login.1", SoapEnvelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode></SOAP-ENV:Fault>")},
    {"Login", SoapTextResponse("Login", "h")},
    {"getEvents.1", SoapTextResponse("getEvents", "<eventcode>1018</eventcode><id>a1</id><slug>S</slug>")},
    {"getEvents", SoapTextResponse("getEvents", "")},
};

TEST_F(NewsMakerAppTest, WithTheNewsMakerProviderTheLoginAndPollRunAgainstTheService)
{
    SoapServerPeer peer(home.Path("peer"), kReplies);
    ASSERT_TRUE(peer.IsRunning());
    app.m_nMosProvider = kMosProviderNewsMaker;
    app.m_strNewsMakerServer = peer.Endpoint();

    EXPECT_FALSE(app.NewsMakerLogin());
    EXPECT_NE(TraceLog().find("NewsMaker Login Failed with Result: 2\r\n"), std::string::npos) << TraceLog();
    EXPECT_EQ(TraceLog().find("secret"), std::string::npos);
    EXPECT_TRUE(app.NewsMakerLogin());
    EXPECT_EQ(app.NewsMakerLink().Handle(), "h");

    // The single event becomes one line: its eventcode is dropped, and an empty description is
    // added because the reply has none.
    EXPECT_TRUE(app.UpdatePlaceHolderFile());
    EXPECT_EQ(TestHome::Read(app.m_strNewsMakerPlaceHolderFile),
              "<id>a1</id><slug>S</slug><description></description>\r\n");
}

TEST_F(NewsMakerAppTest, TheLoginAndPollUseTheTimeOutSettings)
{
    app.m_nMosProvider = kMosProviderNewsMaker;
    app.m_strNewsMakerServer = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService";
    app.m_nNewsMakerConnectTimeout = 4;
    app.m_nNewsMakerSendTimeout = 5;
    app.m_nNewsMakerReceiveTimeout = 6;
    EXPECT_FALSE(app.NewsMakerLogin());
    const auto& binding = app.NewsMakerLink().Client().Binding();
    EXPECT_EQ(binding.connect_timeout, 4);
    EXPECT_EQ(binding.send_timeout, 5);
    EXPECT_EQ(binding.recv_timeout, 6);

    // The binding reference is still the link's own, so the 7 shows that the poll applies the
    // settings afresh. The poll returns true even though the server refuses connections.
    app.m_nNewsMakerReceiveTimeout = 7;
    EXPECT_TRUE(app.UpdatePlaceHolderFile());
    EXPECT_EQ(binding.recv_timeout, 7);
}

TEST_F(NewsMakerAppTest, OtherProvidersNeitherCallTheServiceNorTouchTheFile)
{
    SoapServerPeer peer(home.Path("peer"), kReplies);
    ASSERT_TRUE(peer.IsRunning());
    app.m_strNewsMakerServer = peer.Endpoint();
    // The peer is running and its address is set, so only the provider number can keep the
    // requests from being sent.
    for (int provider : {kMosProviderNone, kMosProviderRundownCreator, kMosProviderRossMos})
    {
        app.m_nMosProvider = provider;
        EXPECT_FALSE(app.NewsMakerLogin());
        EXPECT_TRUE(app.UpdatePlaceHolderFile());
    }
    EXPECT_EQ(peer.Requests(), "");
    EXPECT_FALSE(std::filesystem::exists(app.m_strNewsMakerPlaceHolderFile));
}

TEST_F(NewsMakerAppTest, TheTextHelpersAreTheApplicationObjects)
{
    std::string value;
    size_t next = 0;
    // "<a>1</a>" is 8 characters long, so a search from offset 8 skips the first element and finds
    // "2". next then becomes 16, the end of the text.
    EXPECT_TRUE(CQVApp::ExtractXmlElement("<a>1</a><a>2</a>", 8, "a", &value, nullptr, false, &next));
    EXPECT_EQ(value, "2");
    EXPECT_EQ(next, 16u);
    std::string object;
    size_t pos = 0;
    EXPECT_TRUE(CQVApp::NextJsonObject("[{\"RowID\":17}]", pos, object));
    int number = 0;
    EXPECT_TRUE(CQVApp::GetJsonValue(object, "RowID", &value, &number));
    EXPECT_EQ(number, 17);
    // The bracket never closes, so the search fails; next still held 16 from the first call and is
    // put back to 0.
    EXPECT_FALSE(CQVApp::ExtractBetween("x[y", 0, "[", "]", &value, nullptr, false, &next));
    EXPECT_EQ(next, 0u);
}

}  // namespace

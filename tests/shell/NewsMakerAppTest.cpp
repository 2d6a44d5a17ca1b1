/*
 * Runs the application object's NewsMaker calls against loopback news services and checks what was
 * sent, which lists were filled and what was written back to file headers. The fixture fixes the
 * clock, the account and the folders, and a test then sets the provider and the server address
 * before its first call. One kind of peer plays canned replies by action and call number, while
 * the other keeps each request so that the putObject arguments can be read back. Some tests point
 * at a port that refuses connections, to see what a failed call leaves behind. Peers keep counting
 * for a whole test, so later checks build on earlier calls.
 */
#include "AppTestSupport.h"
#include "audio/MetadataTestFiles.h"

#include "audio/CAudioFileHeader.h"
#include "peers/NewsServicePeer.h"

#include "newsroomlink/CNewsMakerLink.h"
#include "peers/SoapServerPeer.h"
#include "support/RefusedPort.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

// The application object with the NewsMaker settings pointing at a loopback news service.
class NewsMakerAppTest : public ::testing::Test
{
protected:
    // Provider and server are left unset here because the tests differ in just those two.
    void SetUp() override
    {
        home.MakeFolder("Logs");
        home.MakeFolder("System");
        home.MakeFolder("peer");
        app.m_strLogsPath = home.Path("Logs/");
        // Tracing has to be on, or TraceLog would have nothing to read.
        app.m_bAppTraceLog = true;
        // The fixed date also decides the log's file name, 2024_3_7, which TraceLog relies on.
        app.m_clock.Now = [] { return CTime{2024, 3, 7, 10, 59, 30}; };
        app.m_clock.Tick = [] { return uint64_t{1}; };
        app.m_strNewsMakerUser = "TestUser";
        // The value is easy to search for, so a test can show that the password stays out of the
        // trace.
        app.m_strNewsMakerPassword = "secret";
        app.m_strNewsMakerDescription = "Ingest";
        app.m_strNewsMakerPlaceHolderFile = home.Path("System/NewsMakerPlaceHolderFile.dat");
    }

    std::string TraceLog() const { return TestHome::Read(home.Path("Logs/App_2024_3_7.log")); }

    // The order matters: the application is built from the home folder's path, and app refers into
    // test. Members go away in reverse order, so the folder outlives the application.
    TestHome home;
    TestApp test{home.Path()};
    CQVApp& app = *test.app;
};

// A key ending in ".1" answers the first call of that action, and the plain key answers the calls
// after it. So the first login gets a fault and the second gets the handle "h", and one event is
// followed by an empty answer.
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

    // This call uses up the fault reply, which makes the retry below succeed without any change of
    // settings.
    EXPECT_FALSE(app.NewsMakerLogin());
    EXPECT_NE(TraceLog().find("NewsMaker Login Failed with Result: 2\r\n"), std::string::npos) << TraceLog();
    EXPECT_EQ(TraceLog().find("secret"), std::string::npos);
    EXPECT_TRUE(app.NewsMakerLogin());
    EXPECT_EQ(app.NewsMakerLink().Handle(), "h");

    EXPECT_TRUE(app.UpdatePlaceHolderFile());
    // The single event becomes a single line. Its event code is not carried over, and the
    // description it lacks is written as an empty element.
    EXPECT_EQ(TestHome::Read(app.m_strNewsMakerPlaceHolderFile),
              "<id>a1</id><slug>S</slug><description></description>\r\n");
}

TEST_F(NewsMakerAppTest, TheLoginAndPollUseTheTimeOutSettings)
{
    app.m_nMosProvider = kMosProviderNewsMaker;
    // No service is needed here: the call fails at the connection, but by then the time-outs have
    // been put into the client's binding, where they can be read.
    app.m_strNewsMakerServer = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService";
    app.m_nNewsMakerConnectTimeout = 4;
    app.m_nNewsMakerSendTimeout = 5;
    app.m_nNewsMakerReceiveTimeout = 6;
    EXPECT_FALSE(app.NewsMakerLogin());
    // Holding a reference lets the check after the poll read the same binding again.
    const auto& binding = app.NewsMakerLink().Client().Binding();
    EXPECT_EQ(binding.connect_timeout, 4);
    EXPECT_EQ(binding.send_timeout, 5);
    EXPECT_EQ(binding.recv_timeout, 6);

    // Changing the setting after the login shows that the poll applies the time-outs afresh and
    // does not keep those from the login.
    app.m_nNewsMakerReceiveTimeout = 7;
    EXPECT_TRUE(app.UpdatePlaceHolderFile());
    EXPECT_EQ(binding.recv_timeout, 7);
}

TEST_F(NewsMakerAppTest, OtherProvidersNeitherCallTheServiceNorTouchTheFile)
{
    SoapServerPeer peer(home.Path("peer"), kReplies);
    ASSERT_TRUE(peer.IsRunning());
    // The service is up and its address is set, so an empty request list can only come from the
    // provider check.
    app.m_strNewsMakerServer = peer.Endpoint();
    for (int provider : {kMosProviderNone, kMosProviderRundownCreator, kMosProviderRossMos})
    {
        app.m_nMosProvider = provider;
        EXPECT_FALSE(app.NewsMakerLogin());
        // With another provider there is nothing to poll, and that counts as success, whereas the
        // login reports false.
        EXPECT_TRUE(app.UpdatePlaceHolderFile());
    }
    EXPECT_EQ(peer.Requests(), "");
    EXPECT_FALSE(std::filesystem::exists(app.m_strNewsMakerPlaceHolderFile));
}

TEST_F(NewsMakerAppTest, TheListsComeFromTheNewsMakerProviderUnderTheWaitCursor)
{
    // The numbered item replies are handed out in call order, so the first story asked for gets
    // i1, the second i2 and the third i3.
    const std::map<std::string, std::string> replies = {
        {"Login", SoapTextResponse("Login", "h")},
        {"getRundownList", SoapTextResponse("getRundownList", "<object><title>Noon</title><id>R1</id></object>"
                                                              "<object><id>R2</id></object>")},
        {"getStoriesFromRundown",
         SoapTextResponse("getStoriesFromRundown", "<object><title>A</title><id>s1</id></object>"
                                                   "<object><title>B</title><id>s2</id></object>"
                                                   "<object><title>C</title><id>s3</id></object>")},
        {"getItemsFromStory.1", SoapTextResponse("getItemsFromStory", "<automationitem><itemid>i1</itemid></automationitem>")},
        {"getItemsFromStory.2", SoapTextResponse("getItemsFromStory", "<automationitem><itemid>i2</itemid></automationitem>")},
        {"getItemsFromStory.3", SoapTextResponse("getItemsFromStory", "<automationitem><itemid>i3</itemid></automationitem>")},
    };
    SoapServerPeer peer(home.Path("peer"), replies);
    ASSERT_TRUE(peer.IsRunning());
    app.m_nMosProvider = kMosProviderNewsMaker;
    app.m_strNewsMakerServer = peer.Endpoint();
    app.m_clock.Tick = [] { return uint64_t{77}; };
    // One counter follows the cursors still open, the other the total begun, so that a missing end
    // and a missing start can both be noticed.
    int waiting = 0;
    int waits = 0;
    app.m_uiHooks.BeginWaitCursor = [&] { ++waiting; ++waits; };
    app.m_uiHooks.EndWaitCursor = [&] { --waiting; };

    EXPECT_TRUE(app.GetRundownList());
    ASSERT_EQ(app.m_runDowns.size(), 1u) << "a rundown without a title is left out";
    EXPECT_EQ(app.m_runDowns[0]->Id, "R1");
    EXPECT_EQ(app.m_nRunDownsTick, 77u);
    EXPECT_TRUE(app.GetStoryList("R1"));
    ASSERT_EQ(app.m_stories.size(), 3u);
    // The items are cleared once, before the loop, because each story's call adds to the list:
    // three stories with one item each give three entries.
    app.ClearRundownItems();
    // A new tick value tells the filling of the placeholders (78) from that of the rundowns (77).
    app.m_clock.Tick = [] { return uint64_t{78}; };
    // The loop walks the story list while calling the application, so a call that changed that
    // list would break the walk.
    for (const auto& story : app.m_stories)
        EXPECT_TRUE(app.GetPlaceHolderList(story->Id, 4));
    ASSERT_EQ(app.m_placeHolders.size(), 3u);
    EXPECT_EQ(app.m_nPlaceHoldersTick, 78u) << "the placeholder picker sees the list filled";
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(app.m_placeHolders[i]->ItemId, "i" + std::to_string(i + 1));
        EXPECT_EQ(app.m_placeHolders[i]->StoryId, "s" + std::to_string(i + 1));
    }
    EXPECT_EQ(app.m_stories.size(), 3u) << "the story list stays whole";
    // One wait for the rundowns, one for the stories and three for the items make five. With the
    // open count back at 0, each begin had its end.
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(waiting, 0);

    // A failed call empties the rundown list and says so.
    app.m_strNewsMakerServer = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/SOAP?service=NewsService";
    EXPECT_FALSE(app.GetRundownList());
    EXPECT_TRUE(app.m_runDowns.empty());
}

TEST_F(NewsMakerAppTest, WithoutAProviderTheListOperationsChangeNothing)
{
    app.m_nMosProvider = kMosProviderNone;
    // One entry goes into each list, so the sum of 3 below shows that nothing was emptied, and the
    // ticks staying 0 show that no list was marked as filled.
    app.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"T", "1", ""}));
    app.m_stories.push_back(std::make_unique<NM_STORY>(NM_STORY{"T", "1", "", "T"}));
    app.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>());
    EXPECT_TRUE(app.GetRundownList());
    EXPECT_TRUE(app.GetStoryList("1"));
    EXPECT_TRUE(app.GetPlaceHolderList("1", 4));
    EXPECT_EQ(app.m_runDowns.size() + app.m_stories.size() + app.m_placeHolders.size(), 3u);
    EXPECT_EQ(app.m_nRunDownsTick + app.m_nPlaceHoldersTick, 0u);
}

// The arguments of every putObject the peer received, in order.
std::vector<std::string> PutObjects(const NewsServicePeer& peer)
{
    std::vector<std::string> calls;
    // Requests are numbered from 1 up to and including the count. Filtering by action leaves out
    // the logins, so the indexes in the tests count putObject calls only.
    for (int n = 1; n <= peer.RequestCount(); ++n)
        if (peer.Request(n).action.find("#putObject") != std::string::npos)
            calls.push_back(peer.Request(n).args);
    return calls;
}

TEST_F(NewsMakerAppTest, AFilesStatusIsPublishedFromItsHeaderAndWrittenBack)
{
    // The service accepts each login with the handle "h" and answers each putObject with 0, which
    // the application treats as success.
    NewsServicePeer peer(home.Path("peer"), R"({"Login": {"result": "h"}, "putObject": {"result": 0}})");
    ASSERT_TRUE(peer.IsRunning());
    app.m_nMosProvider = kMosProviderNewsMaker;
    app.m_strNewsMakerServer = peer.Endpoint();
    // A one-minute video whose metadata lives in its sidecar.
    const std::string path = home.Path("clip.mpg");
    // The content is mere filler, so the length and frame rate that the published duration depends
    // on are set in the header by hand.
    std::ofstream(path, std::ios::binary) << std::string(4096, 'v');
    const AUDIO_METADATA_SETTINGS metadata;
    CAudioFileHeader header;
    header.Read(path, metadata);
    header.LengthInMS = 60000;
    header.NewsMakerFileID = "F1";
    header.Description = "Fire & ice";
    // The tag holds the sequence that ends a CDATA section. It has to be split over two sections,
    // as in "a ]]]]><![CDATA[> b", or the rest would fall outside.
    header.Tag1 = "a ]]> b";
    // The duration is published in frames: 60 s at 29.97 frames a second is 1798.2, sent as 1798.
    header.FrameRateX1000 = 29970;
    ASSERT_TRUE(header.Write(path, false, metadata));

    EXPECT_TRUE(app.SendNewsMakerObjectStatus(path, "UPDATED", nullptr));
    std::vector<std::string> calls = PutObjects(peer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(R"("ObjectID":"F1")"), std::string::npos) << calls[0];
    // The arguments are kept as JSON, so quotes inside the object's XML appear with a backslash in
    // the texts searched for.
    for (const char* part : {"<slug>Fire &amp; ice</slug>", "<![CDATA[a ]]]]><![CDATA[> b]]>",
                             "<duration>1798</duration>", "<mediastatus>READY</mediastatus>", "<status>UPDATED</status>",
                             R"(<property name=\"Status\" flavor=\"text\">READY</property>)"})
        EXPECT_NE(calls[0].find(part), std::string::npos) << part << " in " << calls[0];
    // Reading the header from disk again shows that the status was stored with the file and that
    // the length survived the rewrite.
    header.Read(path, metadata);
    EXPECT_EQ(header.NewsMakerStatus, "READY");
    EXPECT_EQ(header.LengthInMS, 60000);

    // A deletion takes two calls, which brings the total from 1 to 3. The first is still an
    // update, blanking the object with no media, duration 0 and a marked slug. The second carries
    // the status DELETED.
    EXPECT_TRUE(app.SendNewsMakerObjectStatus(path, "DELETED", nullptr));
    calls = PutObjects(peer);
    ASSERT_EQ(calls.size(), 3u);
    for (const char* part : {"<status>UPDATED</status>", "<mediastatus>NOT READY</mediastatus>", "<duration>0</duration>",
                             "<slug>*** DELETED ***Fire &amp; ice</slug>", R"(<media type=\"video\"></media>)"})
        EXPECT_NE(calls[1].find(part), std::string::npos) << part << " in " << calls[1];
    EXPECT_NE(calls[2].find(R"("ObjectID":"F1")"), std::string::npos);
    EXPECT_NE(calls[2].find("<id>F1</id>\\r\\n  <status>DELETED</status>"), std::string::npos) << calls[2];
    header.Read(path, metadata);
    EXPECT_EQ(header.NewsMakerStatus, "DELETED");

    // A placeholder is withdrawn with its newsroom texts as they came.
    NM_PLACE_HOLDER placeHolder;
    // With an empty path the placeholder stands in for the file: its Id and Abstract supply the
    // object's texts. The "&amp;" must not turn into "&amp;amp;".
    placeHolder.Id = "P9";
    placeHolder.Abstract = "x &amp; y";
    EXPECT_TRUE(app.SendNewsMakerObjectStatus("", "DELETED", &placeHolder));
    calls = PutObjects(peer);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_NE(calls[3].find("<slug>*** DELETED ***x &amp; y</slug>"), std::string::npos) << calls[3];

    // Without a NewsMaker file ID nothing is sent.
    std::ofstream(home.Path("plain.wav"), std::ios::binary) << PcmWave(1, 8000, 16, 16000);
    EXPECT_FALSE(app.SendNewsMakerObjectStatus(home.Path("plain.wav"), "UPDATED", nullptr));
    EXPECT_FALSE(app.SendNewsMakerObjectStatus("", "DELETED", nullptr));
    app.m_nMosProvider = kMosProviderNone;
    EXPECT_FALSE(app.SendNewsMakerObjectStatus(path, "UPDATED", nullptr));
    // Five is the total from before the refused calls (1 + 2 + 2), so none of them reached the
    // service: not the file without an ID, not the empty path without a placeholder, not the call
    // without a provider.
    EXPECT_EQ(PutObjects(peer).size(), 5u);
}

// A placeholder's Id and Abstract as the newsroom wrote them, or as typed: each reaches the news
// service whole. A reference an XML parser accepts stays as written; any other "&" (an entity XML
// does not define, a reference to a character XML forbids) is escaped, so the object is valid XML
// and reads as the text given. The ObjectID argument is escaped once, by the SOAP layer.
TEST_F(NewsMakerAppTest, AWithdrawnPlaceholdersTextsReachTheServiceWholeAndEscapedOnce)
{
    struct Case
    {
        const char* given;     // the placeholder's Id, also its Abstract
        const char* element;   // the <id> and <slug> text in the object
        const char* objectId;  // the ObjectID the service reads, as JSON
    };
    // In "AT&T" the "&" starts no reference, so the element holds "AT&amp;T" and the service reads
    // "AT&T". "&amp;" is kept as it is and reads as "&". The numeric rows cover the edges: control
    // characters, a surrogate, U+FFFE, a value past U+10FFFF, a number too long for 64 bits, a
    // capital X and references without digits.
    const Case cases[] = {
        {"Fire &amp; Ice", "Fire &amp; Ice", "Fire & Ice"},
        {"AT&T", "AT&amp;T", "AT&T"},
        {"AT&T;", "AT&amp;T;", "AT&T;"},
        {"&nbsp;x", "&amp;nbsp;x", "&nbsp;x"},
        {"&lt;b&gt; &quot;q&quot; &apos;", "&lt;b&gt; &quot;q&quot; &apos;", "<b> \\\"q\\\" '"},
        {"a<b", "a&lt;b", "a<b"},
        {"&#38;&#9;&#x6C34;", "&#38;&#9;&#x6C34;", "&\\t\xE6\xB0\xB4"},
        {"&#0;", "&amp;#0;", "&#0;"},
        {"&#1;", "&amp;#1;", "&#1;"},
        {"&#xD800;", "&amp;#xD800;", "&#xD800;"},
        {"&#xFFFE;", "&amp;#xFFFE;", "&#xFFFE;"},
        {"&#x110000;", "&amp;#x110000;", "&#x110000;"},
        {"&#99999999999999999999;", "&amp;#99999999999999999999;", "&#99999999999999999999;"},
        {"&#X26;", "&amp;#X26;", "&#X26;"},
        {"&#;&#x;&;", "&amp;#;&amp;#x;&amp;;", "&#;&#x;&;"},
        {"& no end", "&amp; no end", "& no end"},
    };
    NewsServicePeer peer(home.Path("peer"), R"({"Login": {"result": "h"}, "putObject": {"result": 0}})");
    ASSERT_TRUE(peer.IsRunning());
    app.m_nMosProvider = kMosProviderNewsMaker;
    app.m_strNewsMakerServer = peer.Endpoint();
    for (const Case& c : cases)
    {
        NM_PLACE_HOLDER placeHolder;
        placeHolder.Id = c.given;
        placeHolder.Abstract = c.given;
        // The peer keeps the calls of earlier cases, so each case looks only at the two added
        // after this count; the third case, for example, starts at index 4.
        const size_t before = PutObjects(peer).size();
        EXPECT_TRUE(app.SendNewsMakerObjectStatus("", "DELETED", &placeHolder)) << c.given;
        const std::vector<std::string> calls = PutObjects(peer);
        ASSERT_EQ(calls.size(), before + 2) << c.given;
        const std::string objectId = std::string(R"("ObjectID":")") + c.objectId + "\"";
        // Both calls of a deletion must name the same object, so the ID is checked in each. The
        // marked slug is checked in the first alone.
        for (const std::string& call : {calls[before], calls[before + 1]})
        {
            EXPECT_NE(call.find(objectId), std::string::npos) << c.given << ": " << call;
            EXPECT_NE(call.find(std::string("<id>") + c.element + "</id>"), std::string::npos) << c.given << ": " << call;
        }
        EXPECT_NE(calls[before].find(std::string("<slug>*** DELETED ***") + c.element + "</slug>"), std::string::npos)
            << c.given << ": " << calls[before];
    }
}

// Keeps a folder from changing (no file made, renamed or removed in it) while it lives.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(std::string folder) : m_folder(std::move(folder))
    {
        // Setting the flag needs rights and a file system that supports it. A failure is kept in
        // m_bSet and its message hidden, so that the caller can decide what to do.
        m_bSet = std::system(("chattr +i '" + m_folder + "' 2>/dev/null").c_str()) == 0;
    }
    // The flag has to come off before the home folder is removed, or the removal would fail. A
    // local object in the test body does this in time, since the fixture's members go later, and
    // it also works when the test leaves early.
    ~ImmutableFolder()
    {
        if (m_bSet)
            std::system(("chattr -i '" + m_folder + "'").c_str());
    }
    // A copy would clear the flag when it was destroyed, while the first object still counted on
    // it.
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    std::string m_folder;
    bool m_bSet = false;
};

TEST_F(NewsMakerAppTest, AHeaderThatCannotBeWrittenBackIsTracedAndTheServicesAnswerStands)
{
    NewsServicePeer peer(home.Path("peer"), R"({"Login": {"result": "h"}, "putObject": {"result": 0}})");
    ASSERT_TRUE(peer.IsRunning());
    app.m_nMosProvider = kMosProviderNewsMaker;
    app.m_strNewsMakerServer = peer.Endpoint();
    // The clip gets a folder of its own, so that locking it leaves the log folder writable for the
    // trace line checked below.
    home.MakeFolder("locked");
    const std::string path = home.Path("locked/clip.mpg");
    std::ofstream(path, std::ios::binary) << std::string(4096, 'v');
    const AUDIO_METADATA_SETTINGS metadata;
    CAudioFileHeader header;
    header.Read(path, metadata);
    header.NewsMakerFileID = "F1";
    // The file ID must be stored before the folder is locked, since without it nothing would be
    // sent at all.
    ASSERT_TRUE(header.Write(path, false, metadata));

    const ImmutableFolder locked(home.Path("locked"));
    if (!locked.IsSet())
        GTEST_SKIP() << "chattr cannot make the folder immutable here";
    // The result follows the service's answer, not the failed write. The object is sent once and
    // not repeated, and the failure shows up in the trace alone.
    EXPECT_TRUE(app.SendNewsMakerObjectStatus(path, "UPDATED", nullptr));
    EXPECT_EQ(PutObjects(peer).size(), 1u);
    EXPECT_NE(TraceLog().find("The NewsMaker status READY could not be written to the header of " + path + "."),
              std::string::npos)
        << TraceLog();
}

TEST_F(NewsMakerAppTest, TheTextHelpersAreTheApplicationObjects)
{
    std::string value;
    size_t next = 0;
    // The first element takes 8 characters, so a search from 8 finds the second one, and next is
    // the position just past it, 8 + 8 = 16.
    EXPECT_TRUE(CQVApp::ExtractXmlElement("<a>1</a><a>2</a>", 8, "a", &value, nullptr, false, &next));
    EXPECT_EQ(value, "2");
    EXPECT_EQ(next, 16u);
    std::string object;
    size_t pos = 0;
    // The object cut out of the array here is what the value lookup below works on.
    EXPECT_TRUE(CQVApp::NextJsonObject("[{\"RowID\":17}]", pos, object));
    int number = 0;
    EXPECT_TRUE(CQVApp::GetJsonValue(object, "RowID", &value, &number));
    EXPECT_EQ(number, 17);
    // There is no closing bracket, so the search fails and next is set to 0, replacing the 16 left
    // from the earlier call.
    EXPECT_FALSE(CQVApp::ExtractBetween("x[y", 0, "[", "]", &value, nullptr, false, &next));
    EXPECT_EQ(next, 0u);
}

}  // namespace

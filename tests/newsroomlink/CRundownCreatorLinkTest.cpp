/*
 * Runs CRundownCreatorLink against an HTTPS server on loopback and checks what its fetches return
 * and leave in the caller's lists. SetUp() makes the certificate, starts the server and fills the
 * settings. A test then writes an answer with Answer(), builds a link from the settings, fetches,
 * and reads the lists and, through Requests(), the addresses the server logged. Each fetch gets a
 * link of its own, so within a test just the lists, the answer file and the log carry over. The
 * port rule is also checked directly, without a server.
 */
#include "newsroomlink/CRundownCreatorLink.h"

#include "peers/HttpServerPeer.h"
#include "support/RefusedPort.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Rundown Creator on an HTTPS loopback server whose self-signed certificate is made for the test;
// the API script's answer is whatever the test last wrote into its file.
class RundownCreatorLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                    " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    folder.Path("key.pem") + "' -out '" + folder.Path("cert.pem") +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The result is dropped: the folder has to exist before Answer() writes into it, because
        // std::ofstream creates files but not folders.
        folder.Path("web/zidevuREzizi/");
        peer = std::make_unique<HttpServerPeer>(folder.Path("web"), folder.Path("port"), folder.Path("requests.log"),
                                                folder.Path("cert.pem"), folder.Path("key.pem"));
        ASSERT_TRUE(peer->IsRunning());
        settings.strServer = peer->Url("zidevuREzizi/API.php");
        // The & is deliberate: sent raw it would end the APIKey parameter early, so the tests
        // expect k%26x in the logged query.
        settings.strApiKey = "k&x";
        settings.strApiToken = "t";
        // A self-signed certificate is its own issuer, so naming it as the CA file is what lets
        // the link accept this server.
        settings.strCaFile = folder.Path("cert.pem");
    }

    void Answer(const std::string& json) const
    {
        // Opening truncates the file, so each call replaces the previous answer. The temporary
        // stream closes at the end of the statement, so the text is on disk before the next fetch.
        std::ofstream(folder.Path("web/zidevuREzizi/API.php"), std::ios::binary) << json;
    }
    std::string Requests() const { return TestFolder::Read(folder.Path("requests.log")); }

    TestFolder folder;
    std::unique_ptr<HttpServerPeer> peer;
    RUNDOWN_CREATOR_SETTINGS settings;
    CNewsroomLists lists;
};

TEST_F(RundownCreatorLinkTest, RundownsAreEveryObjectOfTheAnswerAndTheQueryValuesAreEncoded)
{
    // An entry from an earlier fetch: the size of 2 below shows that a successful fetch replaces
    // the list instead of adding to it.
    lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"old", "0", ""}));
    // The ID comes once as a number and once as a string, and both must end up as text. The second
    // object has no title and still enters, with an empty one.
    Answer(R"([{"Title":"Morning","RundownID":5},{"RundownID":"6"}])");
    EXPECT_TRUE(CRundownCreatorLink(settings).FetchRundowns(lists));
    ASSERT_EQ(lists.m_runDowns.size(), 2u);
    EXPECT_EQ(lists.m_runDowns[0]->Title, "Morning");
    EXPECT_EQ(lists.m_runDowns[0]->Id, "5");
    EXPECT_EQ(lists.m_runDowns[1]->Title, "");
    EXPECT_EQ(lists.m_runDowns[1]->Id, "6");
    EXPECT_EQ(Requests(), "/zidevuREzizi/API.php?APIKey=k%26x&APIToken=t&Action=getRundowns\n");
}

TEST_F(RundownCreatorLinkTest, StoriesNeedASlug)
{
    // Row 2 has an empty slug and row 3 has none, so one story of three remains. The blank in the
    // ID "5 a" must go out as %20.
    Answer(R"([{"RowID":1,"StorySlug":"Fire"},{"RowID":2,"StorySlug":""},{"RowID":3}])");
    EXPECT_TRUE(CRundownCreatorLink(settings).FetchStories(lists, "5 a"));
    ASSERT_EQ(lists.m_stories.size(), 1u);
    EXPECT_EQ(lists.m_stories[0]->Title, "Fire");
    EXPECT_EQ(lists.m_stories[0]->Slug, "Fire");
    EXPECT_EQ(lists.m_stories[0]->Id, "1");
    EXPECT_EQ(Requests(), "/zidevuREzizi/API.php?APIKey=k%26x&APIToken=t&Action=getRows&RundownID=5%20a\n");
}

TEST_F(RundownCreatorLinkTest, ARowsVideoObjectEntersByTypeAndMode)
{
    const std::string video = R"({"RowID":17,"Objects":{"Type":"Video","ObjectID":"o1","Status":"Not Ready",)"
                              R"("Slug":"S","Description":"D","Filename":"f.mpg","Source Filename":"s.mpg",)"
                              R"("Duration":"12"}})";
    struct Case
    {
        std::string answer;
        int mode;
        size_t expected;
    };
    // With the status "Not Ready", modes 0, 2 and 4 let the object in and 1 and 3 keep it out;
    // with "ready", mode 1 keeps it out and mode 3 lets it in. The type must match in case and
    // stand directly in Objects, so "video" and the object nested under "a" give 0. A row without
    // Objects, such as row 16, is passed over and the next one still counts.
    const Case cases[] = {
        {"[" + video + "]", 0, 1},
        {"[" + video + "]", 2, 1},
        {"[" + video + "]", 4, 1},
        {"[" + video + "]", 1, 0},
        {"[" + video + "]", 3, 0},
        {R"([{"RowID":17,"Objects":{"Type":"video","Status":"Not Ready"}}])", 4, 0},
        {R"([{"RowID":17,"Objects":{"a":{"Type":"Video","Status":"Not Ready"}}}])", 4, 0},
        {R"([{"RowID":16},)" + video + "]", 0, 1},
        {R"([{"RowID":17,"Objects":{"Type":"Video","Status":"ready"}}])", 1, 0},
        {R"([{"RowID":17,"Objects":{"Type":"Video","Status":"ready"}}])", 3, 1},
        {R"([{"RowID":17,"Objects":{"Type":"Video","Status":"Ready"}}])", 9, 1},
    };
    for (const Case& c : cases)
    {
        // Emptied first, so that the count cannot include an entry from the case before.
        lists.ClearRundownItems();
        Answer(c.answer);
        EXPECT_TRUE(CRundownCreatorLink(settings).FetchPlaceHolders(lists, "17", c.mode));
        EXPECT_EQ(lists.m_placeHolders.size(), c.expected) << c.answer << " mode " << c.mode;
    }
    // The log holds one line for each case so far, hence a search for the line and not a
    // comparison with the whole log.
    EXPECT_NE(Requests().find("/zidevuREzizi/API.php?APIKey=k%26x&APIToken=t&Action=getRows&RowID=17&GetObjects=True\n"),
              std::string::npos);

    lists.ClearRundownItems();
    Answer("[" + video + "]");
    ASSERT_TRUE(CRundownCreatorLink(settings).FetchPlaceHolders(lists, "17", 4));
    // One JSON value can feed several fields: ObjectID gives Id and ItemId, Description gives
    // Abstract, Description and Tag1, and Filename gives Media and Filename.
    const NM_PLACE_HOLDER& item = *lists.m_placeHolders.at(0);
    EXPECT_EQ(item.Id, "o1");
    EXPECT_EQ(item.ItemId, "o1");
    EXPECT_EQ(item.Slug, "S");
    EXPECT_EQ(item.Abstract, "D");
    EXPECT_EQ(item.Description, "D");
    EXPECT_EQ(item.Tag1, "D");
    EXPECT_EQ(item.Duration, "12");
    EXPECT_EQ(item.StoryId, "17");
    EXPECT_EQ(item.Media, "f.mpg");
    EXPECT_EQ(item.Filename, "f.mpg");
    EXPECT_EQ(item.SourceFilename, "s.mpg");
    EXPECT_EQ(item.Status, "Not Ready");
    // The joined text is empty only if all four fields are, so one check covers them.
    EXPECT_EQ(item.RunningOrderId + item.Placeholder + item.ObjectId + item.MosAbstract, "");
}

TEST_F(RundownCreatorLinkTest, NoConnectionFailsAndNoAnswerSucceedsBothLeavingTheListsAlone)
{
    // Old entries make an unwanted clearing visible: they must still be there after all the
    // fetches below.
    lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"old", "0", ""}));
    lists.m_stories.push_back(std::make_unique<NM_STORY>(NM_STORY{"old", "0", "", "old"}));
    // No API script: the server answers 404.
    EXPECT_TRUE(CRundownCreatorLink(settings).FetchRundowns(lists));
    EXPECT_TRUE(CRundownCreatorLink(settings).FetchStories(lists, "5"));
    EXPECT_TRUE(CRundownCreatorLink(settings).FetchPlaceHolders(lists, "5", 4));

    // A refused connection returns false, whereas the 404 above returned true, so a caller can
    // tell an unreachable server from one without a usable answer.
    RUNDOWN_CREATOR_SETTINGS closed = settings;
    closed.strServer = "https://127.0.0.1:" + std::to_string(RefusedPort()) + "/zidevuREzizi/API.php";
    EXPECT_FALSE(CRundownCreatorLink(closed).FetchRundowns(lists));
    EXPECT_FALSE(CRundownCreatorLink(closed).FetchStories(lists, "5"));
    EXPECT_FALSE(CRundownCreatorLink(closed).FetchPlaceHolders(lists, "5", 4));

    // An untrusted certificate is no connection either: the check stays on.
    Answer(R"([{"Title":"New","RundownID":1}])");
    // The server is up and has a valid answer, so the empty CA file is the one thing that can make
    // this fetch fail. Were the certificate accepted, "New" would show up in the checks below.
    RUNDOWN_CREATOR_SETTINGS untrusted = settings;
    untrusted.strCaFile = folder.Path("none.pem");
    std::ofstream(untrusted.strCaFile) << "";
    EXPECT_FALSE(CRundownCreatorLink(untrusted).FetchRundowns(lists));

    ASSERT_EQ(lists.m_runDowns.size(), 1u);
    EXPECT_EQ(lists.m_runDowns[0]->Title, "old");
    ASSERT_EQ(lists.m_stories.size(), 1u);
    EXPECT_TRUE(lists.m_placeHolders.empty());
}

TEST_F(RundownCreatorLinkTest, ThePortSettingServesOnlyAnAddressWithoutAPort)
{
    Answer(R"([{"Title":"Morning","RundownID":5}])");
    RUNDOWN_CREATOR_SETTINGS viaSetting = settings;
    viaSetting.strServer = "https://127.0.0.1/zidevuREzizi/API.php";
    // The address names no port, so the fetch can reach the server only through this setting.
    viaSetting.nPort = peer->Port();
    EXPECT_TRUE(CRundownCreatorLink(viaSetting).FetchRundowns(lists));
    EXPECT_EQ(lists.m_runDowns.size(), 1u);

    RUNDOWN_CREATOR_SETTINGS named = settings;
    // Here the address already names the live port. If this setting were used instead, the
    // connection would be refused and the fetch would return false.
    named.nPort = RefusedPort();
    lists.ClearRunDowns();
    EXPECT_TRUE(CRundownCreatorLink(named).FetchRundowns(lists));
    EXPECT_EQ(lists.m_runDowns.size(), 1u);
}

TEST(RundownCreatorPort, TheAddressesPortWinsAndTheDefaultSettingMeansHttpsOwn)
{
    struct Case
    {
        const char* server;
        int port;
        int expected;
    };
    // A port in the address wins over both settings, 80 and 8443. Without one, 8443 is taken as it
    // is, but 80 counts as "not set" and becomes 443 for https, while http keeps 80. Text that is
    // no address gives 0.
    const Case cases[] = {
        {"https://rc.example/zidevuREzizi/API.php", 80, 443},
        {"https://rc.example/zidevuREzizi/API.php", 8443, 8443},
        {"https://rc.example:9443/zidevuREzizi/API.php", 80, 9443},
        {"https://rc.example:9443/zidevuREzizi/API.php", 8443, 9443},
        {"http://rc.example/zidevuREzizi/API.php", 80, 80},
        {"not an address", 80, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RundownCreatorPort(c.server, c.port), c.expected) << c.server << " " << c.port;
}

TEST_F(RundownCreatorLinkTest, PlainHttpIsNoConnectionAndAnOversizedAnswerIsNoAnswer)
{
    lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"old", "0", ""}));
    Answer(R"([{"Title":"Morning","RundownID":5},{"Title":"Evening","RundownID":6}])");
    // The query carries the key: it never goes out unencrypted.
    RUNDOWN_CREATOR_SETTINGS plain = settings;
    // The port is the live one, so the empty log shows that the link refused by itself, before any
    // request reached the server.
    plain.strServer = "http://127.0.0.1:" + std::to_string(peer->Port()) + "/zidevuREzizi/API.php";
    EXPECT_FALSE(CRundownCreatorLink(plain).FetchRundowns(lists));
    EXPECT_EQ(Requests(), "");

    RUNDOWN_CREATOR_SETTINGS small = settings;
    // The answer is 69 bytes long: over this limit of 40, under the 1000 used below. Too long an
    // answer is handled like the 404, with true returned and the list left as it was.
    small.nMaxAnswerBytes = 40;
    EXPECT_TRUE(CRundownCreatorLink(small).FetchRundowns(lists));
    ASSERT_EQ(lists.m_runDowns.size(), 1u);
    EXPECT_EQ(lists.m_runDowns[0]->Title, "old");

    small.nMaxAnswerBytes = 1000;
    EXPECT_TRUE(CRundownCreatorLink(small).FetchRundowns(lists));
    EXPECT_EQ(lists.m_runDowns.size(), 2u);
}

} // namespace

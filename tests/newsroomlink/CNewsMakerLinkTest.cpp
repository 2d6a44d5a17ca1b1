/*
 * Runs CNewsMakerLink against local SOAP peers with scripted replies, and checks both what the
 * link keeps and which requests it sent. A reply key such as "Login.2" answers the second call of
 * that operation, while a key without a number answers calls that have no numbered reply. A login
 * yields the handle that later calls carry; rundowns, stories and items then go into
 * CNewsroomLists, and polled events go into a place holder file guarded by a folder lock. Most
 * tests share LinkFixture, and the last one uses a second kind of peer that never runs out of
 * events.
 */
#include "newsroomlink/CNewsMakerLink.h"

#include "FolderLockHolder.h"
#include "peers/NewsServicePeer.h"
#include "peers/SoapServerPeer.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Scripted wherever a call has to fail; a login answered with it is traced as result 2.
const std::string kServerFault =
    SoapEnvelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>no</faultstring></SOAP-ENV:Fault>");

// The operations the peer received, in order, each with its body.
std::vector<std::string> Requests(const SoapServerPeer& peer)
{
    std::vector<std::string> requests;
    const std::string log = peer.Requests();
    for (size_t start = 0; start < log.size();)
    {
        // The separator is six characters long, hence the step of 6 below. The loop relies on the
        // last request ending with it too.
        const size_t end = log.find("\n----\n", start);
        requests.push_back(log.substr(start, end - start));
        start = end + 6;
    }
    return requests;
}

bool IsCall(const std::string& request, const std::string& operation)
{
    // The leading # and the closing quote pin the whole operation name, so a longer name that
    // merely contains it does not match.
    return request.find("#" + operation + "\"\n") != std::string::npos;
}

// Ties one link to one scripted peer, with a login that points at that peer. Tests pass only the
// replies and then check IsRunning before they use the link.
struct LinkFixture
{
    explicit LinkFixture(const std::map<std::string, std::string>& replies) : peer(folder.Dir(), replies)
    {
        login.strServer = peer.Endpoint();
        login.strUser = "TestUser";
        login.strPassword = "secret";
        login.strDescription = "Ingest";
    }

    // Has to stay above peer, which is constructed with this folder's path; members are
    // initialised in the order they are declared.
    TestFolder folder;
    SoapServerPeer peer;
    std::vector<std::string> trace;
    // The lambda holds this, so a fixture must not be copied or moved. trace is declared first and
    // therefore outlives the link that writes to it.
    CNewsMakerLink link{[this](const std::string& line) { trace.push_back(line); }};
    NEWSMAKER_LOGIN login;
    CNewsroomLists lists;
};

TEST(NewsMakerLink, ALoginClosesTheEarlierSessionAndAFailureIsTracedWithItsStatus)
{
    // Logout fails as well: the second login must go ahead although closing h1 did not work, and
    // that failure must leave no line in the trace.
    LinkFixture f({{"Login.1", SoapTextResponse("Login", "h1")},
                   {"Login.2", kServerFault},
                   {"Login.3", SoapTextResponse("Login", "h3")},
                   {"Logout", kServerFault}});
    ASSERT_TRUE(f.peer.IsRunning());
    EXPECT_FALSE(f.link.IsLoggedIn());

    EXPECT_TRUE(f.link.Login(f.login));
    EXPECT_EQ(f.link.Handle(), "h1");
    // Failed: traced, no handle, and the flag stays as it was.
    EXPECT_TRUE(f.link.Login(f.login));
    EXPECT_FALSE(f.link.Handle().has_value());
    EXPECT_EQ(f.trace, std::vector<std::string>{"NewsMaker Login Failed with Result: 2"});
    // No handle: nothing to log out.
    EXPECT_TRUE(f.link.Login(f.login));
    EXPECT_EQ(f.link.Handle(), "h3");

    const auto requests = Requests(f.peer);
    // Three logins make four requests: only the second login had a handle to close, since the
    // first had none yet and the third followed a failure.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(IsCall(requests[0], "Login"));
    EXPECT_TRUE(IsCall(requests[1], "Logout"));
    EXPECT_NE(requests[1].find("<Handle>h1</Handle>"), std::string::npos) << requests[1];
    EXPECT_TRUE(IsCall(requests[2], "Login"));
    EXPECT_TRUE(IsCall(requests[3], "Login"));
    // The password must not reach the trace, not even through the failed login.
    for (const auto& line : f.trace)
        EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST(NewsMakerLink, RundownsWithATitleFillTheListInOrderAndSetItsTick)
{
    // Of the three objects r2 has no title and is left out, which leaves r1 and r3 in the order
    // they were sent.
    LinkFixture f({{"Login", SoapTextResponse("Login", "h")},
                   {"getRundownList.1",
                    SoapTextResponse("getRundownList",
                                     "<list><object><title>Noon &amp; more</title><id>r1</id><objecttype>RD</objecttype>"
                                     "</object><object><id>r2</id></object>"
                                     "<object><title>Evening</title><id>r3</id></object></list>")},
                   {"getRundownList.2", kServerFault}});
    ASSERT_TRUE(f.peer.IsRunning());
    // A leftover entry: the size of 2 below shows that a fetch replaces the list instead of adding
    // to it.
    f.lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>());

    EXPECT_TRUE(f.link.FetchRundowns(f.login, f.lists, 1234));
    ASSERT_EQ(f.lists.m_runDowns.size(), 2u);
    // Entities are kept as received; the link does not turn &amp; back into an ampersand.
    EXPECT_EQ(f.lists.m_runDowns[0]->Title, "Noon &amp; more");
    EXPECT_EQ(f.lists.m_runDowns[0]->Id, "r1");
    EXPECT_EQ(f.lists.m_runDowns[0]->ObjectType, "RD");
    EXPECT_EQ(f.lists.m_runDowns[1]->Title, "Evening");
    EXPECT_EQ(f.lists.m_runDowns[1]->ObjectType, "");
    EXPECT_EQ(f.lists.m_nRunDownsTick, 1234u);
    const auto requests = Requests(f.peer);
    // FetchRundowns logs in by itself, so the list call comes second and already carries the new
    // handle.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("<Handle>h</Handle>"), std::string::npos) << requests[1];

    // A failed list call leaves the list empty; the received tick still moves.
    EXPECT_FALSE(f.link.FetchRundowns(f.login, f.lists, 5678));
    EXPECT_TRUE(f.lists.m_runDowns.empty());
    EXPECT_EQ(f.lists.m_nRunDownsTick, 5678u);
}

TEST(NewsMakerLink, StoriesUseTheLastLoginsHandleAndNoneBeforeTheFirstLogin)
{
    // The middle object has a slug but no title and is skipped. The last has a title but no id and
    // is kept, so the title alone decides.
    const std::string stories = "<object><title>One</title><id>s1</id><slug>one</slug><objecttype>ST</objecttype>"
                                "</object><object><slug>untitled</slug></object><object><title>Two</title></object>";
    LinkFixture f({{"Login", SoapTextResponse("Login", "h")},
                   {"getStoriesFromRundown.1", SoapTextResponse("getStoriesFromRundown", stories)},
                   {"getStoriesFromRundown.2", SoapTextResponse("getStoriesFromRundown", stories)},
                   {"getStoriesFromRundown.3", kServerFault}});
    ASSERT_TRUE(f.peer.IsRunning());

    // No login has run yet to supply the address, so it is set by hand.
    f.link.Client().SetEndpoint(f.peer.Endpoint());
    EXPECT_TRUE(f.link.FetchStories(f.lists, "r1"));
    f.link.Login(f.login);
    EXPECT_TRUE(f.link.FetchStories(f.lists, "r1"));
    // Still 2 after two successful fetches, so the second one replaced the stories of the first.
    ASSERT_EQ(f.lists.m_stories.size(), 2u);
    EXPECT_EQ(f.lists.m_stories[0]->Title, "One");
    EXPECT_EQ(f.lists.m_stories[0]->Id, "s1");
    EXPECT_EQ(f.lists.m_stories[0]->Slug, "one");
    EXPECT_EQ(f.lists.m_stories[0]->ObjectType, "ST");
    EXPECT_EQ(f.lists.m_stories[1]->Title, "Two");
    EXPECT_EQ(f.link.LastAnswer(), stories);

    const auto requests = Requests(f.peer);
    ASSERT_EQ(requests.size(), 3u);
    // Before the first login the Handle element is left out altogether, not sent empty.
    EXPECT_EQ(requests[0].find("<Handle"), std::string::npos) << requests[0];
    EXPECT_NE(requests[2].find("<Handle>h</Handle><RundownID>r1</RundownID><Parameters/>"), std::string::npos)
        << requests[2];

    // A failed fetch also empties the list, so callers cannot go on using the earlier stories.
    EXPECT_FALSE(f.link.FetchStories(f.lists, "r1"));
    EXPECT_TRUE(f.lists.m_stories.empty());
}

TEST(NewsMakerLink, ItemsAreReadWholeAndAppendedStoryAfterStory)
{
    const std::string item =
        "<automationitem><id>i1</id><itemid>I1</itemid><itemslug>Slug &lt;1&gt;</itemslug>"
        "<abstract>abs</abstract><duration>12</duration><description>d</description>"
        "<media type=\"MPG\">x</media><media type=\"WAV\">w</media>"
        "<property name=\"Filename\" flavor=\"text\">f.mpg</property>"
        "<property name=\"Source Filename\" flavor=\"text\">src.mxf</property>"
        "<property name=\"Tag1\" flavor=\"text\">t</property>"
        "<property name=\"Status\" flavor=\"text\">READY</property></automationitem>";
    LinkFixture f({{"getItemsFromStory.1",
                    SoapTextResponse("getItemsFromStory", item + "<automationitem><id>i2</id></automationitem>")},
                   {"getItemsFromStory.2",
                    SoapTextResponse("getItemsFromStory", "<automationitem><itemid>I2</itemid>"
                                                          "<media type=\"MPG\" path=\"p\">y</media></automationitem>")},
                   {"getItemsFromStory.3", kServerFault}});
    ASSERT_TRUE(f.peer.IsRunning());
    f.link.Client().SetEndpoint(f.peer.Endpoint());
    // Fetching items must leave the stories alone; the last check of this test looks for this
    // entry.
    f.lists.m_stories.push_back(std::make_unique<NM_STORY>());

    // Unlike rundowns and stories, items add up over calls, and the failed third call removes
    // nothing. The item i2 has no itemid and is not admitted, so s1 and s2 give one entry each.
    EXPECT_TRUE(f.link.FetchPlaceHolders(f.lists, "s1", 4));
    EXPECT_TRUE(f.link.FetchPlaceHolders(f.lists, "s2", 4));
    EXPECT_FALSE(f.link.FetchPlaceHolders(f.lists, "s3", 4));

    ASSERT_EQ(f.lists.m_placeHolders.size(), 2u);
    const NM_PLACE_HOLDER& first = *f.lists.m_placeHolders[0];
    EXPECT_EQ(first.Id, "i1");
    EXPECT_EQ(first.ItemId, "I1");
    EXPECT_EQ(first.Slug, "Slug &lt;1&gt;");
    EXPECT_EQ(first.Abstract, "abs");
    EXPECT_EQ(first.Duration, "12");
    EXPECT_EQ(first.StoryId, "s1");
    EXPECT_EQ(first.Description, "d");
    // Media starts right after the type="MPG" attribute and runs to the closing tag, so the
    // bracket belongs to it: ">x" here, and " path=\"p\">y" for the second item. The WAV entry is
    // passed over.
    EXPECT_EQ(first.Media, ">x");
    EXPECT_EQ(first.Filename, "f.mpg");
    EXPECT_EQ(first.SourceFilename, "src.mxf");
    EXPECT_EQ(first.Tag1, "t");
    EXPECT_EQ(first.Status, "READY");
    EXPECT_EQ(first.RunningOrderId, "");
    EXPECT_EQ(f.lists.m_placeHolders[1]->StoryId, "s2");
    EXPECT_EQ(f.lists.m_placeHolders[1]->Media, " path=\"p\">y");
    EXPECT_EQ(f.lists.m_stories.size(), 1u);
}

TEST(NewsMakerLink, SelectionModesAdmitItemsByStatusAndDuration)
{
    // In these rows modes 0, 1 and 2 share out the items, mode 3 admits what 0 or 1 does, and mode
    // 4 adds those of 2. Duration is compared as text: "0" with no status goes to mode 0, but
    // "0.0" goes to mode 1. DELETED counts only in capitals, and an item without an ItemId is
    // admitted by no mode.
    const struct
    {
        std::string itemId, status, duration;
        std::vector<int> admittedBy;
    } cases[] = {
        {"I", "", "0", {0, 3, 4}},
        {"I", "", "0.0", {1, 3, 4}},
        {"I", "", "", {1, 3, 4}},
        {"I", "READY", "0", {1, 3, 4}},
        {"I", "DELETED", "0", {2, 4}},
        {"I", "deleted", "5", {1, 3, 4}},
        {"", "", "0", {}},
    };
    for (const auto& c : cases)
    {
        NM_PLACE_HOLDER item;
        item.ItemId = c.itemId;
        item.Status = c.status;
        item.Duration = c.duration;
        std::vector<int> admittedBy;
        // -1, 5 and 9 are outside the known modes and appear in no row, so they must admit
        // nothing.
        for (int mode : {-1, 0, 1, 2, 3, 4, 5, 9})
            if (NewsMakerItemAdmitted(item, mode))
                admittedBy.push_back(mode);
        EXPECT_EQ(admittedBy, c.admittedBy) << c.itemId << "/" << c.status << "/" << c.duration;
    }
}

std::string Event(const std::string& text)
{
    return SoapTextResponse("getEvents", text);
}

TEST(NewsMakerLink, TheEventPollWritesItemEventsUntilAShortAnswer)
{
    // A1 and a1 differ only in case and count as the same item, so the third event replaces the
    // record written for the first. The second event has code 1020 and must leave b2 as it is.
    LinkFixture f({{"Login", SoapTextResponse("Login", "h")},
                   {"getEvents.1", Event("<eventcode>1018</eventcode><id>A1</id><slug>first</slug>")},
                   {"getEvents.2", Event("<eventcode>1020</eventcode><id>b2</id><slug>other</slug>")},
                   {"getEvents.3",
                    Event("<event><eventcode>1018</eventcode><id>a1</id><slug>S</slug>"
                          "<description>x\r\ny</description></event>")},
                   // 27 characters: no more events, whatever the code says.
                   {"getEvents.4", Event("<eventcode>1018</eventcode>")},
                   {"getEvents.5", Event("<eventcode>1018</eventcode><id>late</id>")}});
    ASSERT_TRUE(f.peer.IsRunning());
    const std::string path = f.folder.Path("System/") + "/NewsMakerPlaceHolderFile.dat";
    TestFolder::Write(path, "<id>b2</id><slug>B</slug><description></description>\r\n"
                            "<id>c3</id><slug>C</slug><description></description>\r\n");

    f.link.UpdatePlaceHolderFile(f.login, path);

    // A record takes one line, which is why the line break inside the description is stored as
    // <CRLF>. The two records already there keep their place and text.
    EXPECT_EQ(TestFolder::Read(path), "<id>b2</id><slug>B</slug><description></description>\r\n"
                                      "<id>c3</id><slug>C</slug><description></description>\r\n"
                                      "<id>a1</id><slug>S</slug><description>x<CRLF>y</description>\r\n");
    // The lock lies in the same folder as the data file and must be gone once the poll is over.
    EXPECT_FALSE(std::filesystem::exists(f.folder.Path("System/$LockDir.dat")));
    EXPECT_FALSE(f.link.HasPendingEvent());
    const auto requests = Requests(f.peer);
    // One login and four polls for events: the short fourth answer ends the poll, so the fifth is
    // never requested.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_TRUE(IsCall(requests[0], "Login"));
    for (size_t i = 1; i < requests.size(); ++i)
    {
        EXPECT_TRUE(IsCall(requests[i], "getEvents"));
        EXPECT_NE(requests[i].find("<Handle>h</Handle><Count>1</Count>"), std::string::npos) << requests[i];
    }
}

TEST(NewsMakerLink, AnEventThatFindsTheFolderLockedIsKeptForTheNextPoll)
{
    // The fault without a number answers the third getEvents call and so ends the second poll.
    LinkFixture f({{"Login", SoapTextResponse("Login", "h")},
                   {"getEvents.1", Event("<eventcode>1018</eventcode><id>k1</id><slug>kept</slug>")},
                   {"getEvents.2", Event("<eventcode>1018</eventcode><id>n2</id><slug>next</slug>")},
                   {"getEvents", kServerFault}});
    ASSERT_TRUE(f.peer.IsRunning());
    const std::string path = f.folder.Path("p.dat");
    const std::string before = "<id>0</id><slug></slug><description></description>\r\n";
    TestFolder::Write(path, before);

    // Takes the lock of the folder that holds p.dat, so the link cannot get it during the first
    // poll.
    FolderLockHolder holder(path);
    ASSERT_TRUE(holder.IsHeld());
    f.link.UpdatePlaceHolderFile(f.login, path);
    EXPECT_EQ(TestFolder::Read(path), before);
    EXPECT_TRUE(f.link.HasPendingEvent());
    // The poll stopped at the event it could not write.
    EXPECT_EQ(Requests(f.peer).size(), 2u);

    holder.Release();
    f.link.UpdatePlaceHolderFile(f.login, path);
    // The kept event is written before a new one is fetched, so k1 comes ahead of n2 and the order
    // of the events survives the delay.
    EXPECT_EQ(TestFolder::Read(path), before + "<id>k1</id><slug>kept</slug><description></description>\r\n"
                                               "<id>n2</id><slug>next</slug><description></description>\r\n");
    EXPECT_FALSE(f.link.HasPendingEvent());
}

TEST(NewsMakerLink, AFileThatCannotBeWrittenIsNamedInTheTraceLogOnce)
{
    LinkFixture f({{"Login", SoapTextResponse("Login", "h")},
                   {"getEvents", Event("<eventcode>1018</eventcode><id>k1</id><slug>kept</slug>")}});
    ASSERT_TRUE(f.peer.IsRunning());
    // The parent folder does not exist, so writing fails although no one holds a lock.
    const std::string path = f.folder.Path("missing") + "/p.dat";

    f.link.UpdatePlaceHolderFile(f.login, path);
    // The second poll meets the same obstacle with the event still pending. The trace must not
    // grow by a line with each poll while the cause lasts.
    f.link.UpdatePlaceHolderFile(f.login, path);

    EXPECT_TRUE(f.link.HasPendingEvent());
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::string prefix = "NewsMaker Place Holder File Not Written: " + path + " (";
    ASSERT_EQ(f.trace.size(), 1u);
    // Only the start of the line is compared; the reason after the bracket is left open.
    EXPECT_EQ(f.trace[0].rfind(prefix, 0), 0u) << f.trace[0];
}

// Against the node news service: a service that never runs out of events.
TEST(NewsMakerLink, APollTakesAtMostItsShareOfEventsAndTheNextPollGoesOn)
{
    TestFolder folder;
    // The replies have no numbers, so each getEvents call brings the same event and only the
    // link's own limit can end the poll. Code 1020 keeps file writes out of it.
    NewsServicePeer peer(folder.Dir(), R"({"Login": {"result": "h"},
        "getEvents": {"result": "<eventcode>1020</eventcode><id>x</id><slug>s</slug>"}})");
    ASSERT_TRUE(peer.IsRunning());
    CNewsMakerLink link{nullptr};
    NEWSMAKER_LOGIN login{peer.Endpoint(), "TestUser", "secret", "Ingest"};
    const std::string path = folder.Path("p.dat");

    link.UpdatePlaceHolderFile(login, path);
    // One login plus the full share of events.
    EXPECT_EQ(peer.RequestCount(), 1 + kMaxEventsPerPoll);
    EXPECT_EQ(peer.Request(1).args, R"({"User":"TestUser","Password":"secret","Description":"Ingest"})");
    // Requests count from 1 and the first is the login, so these are the first and the last event
    // call of the poll.
    for (const int n : {2, 1 + kMaxEventsPerPoll})
    {
        EXPECT_EQ(peer.Request(n).action, "/SOAP?service=NewsService \"urn:NewsLibrary-NewsService#getEvents\"\n");
        EXPECT_EQ(peer.Request(n).args, R"({"Handle":"h","Count":"1"})");
    }

    // The next poll closes the earlier session, logs in and goes on taking events.
    link.UpdatePlaceHolderFile(login, path);
    // The first poll made 1 + kMaxEventsPerPoll requests; the second adds a logout, a login and
    // another full share. The logout is therefore request 2 + kMaxEventsPerPoll, with the login
    // right behind it.
    EXPECT_EQ(peer.RequestCount(), 3 + 2 * kMaxEventsPerPoll);
    EXPECT_EQ(peer.Request(2 + kMaxEventsPerPoll).args, R"({"Handle":"h"})");
    EXPECT_EQ(peer.Request(3 + kMaxEventsPerPoll).args,
              R"({"User":"TestUser","Password":"secret","Description":"Ingest"})");
}

}  // namespace

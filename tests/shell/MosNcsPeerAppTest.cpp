// The newsroom lists over the MOS link against a real MOS library playing the newsroom computer.
#include "StartupSettingsFixture.h"

#include "shell/frame/CMainFrame.h"
#include "newsroomlink/CMosLink.h"
#include "newsroomlink/MosMessages.h"
#include "peers/MosNcsPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/SocketPolling.h"

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace
{

// The tests share one order: the peer must be up, since its port numbers go into the settings
// text. Then the settings are written, the application is started, the frame is made and the peer
// connects. After that, a test alternates between asking for something and pumping the frame until
// the effect shows.
class MosNcsPeerAppTest : public StartupSettingsTest
{
protected:
    // The program on 127.0.0.2, the newsroom computer reached on 127.0.0.1 through its relays.
    std::string LinkSettings(const char* provider) const
    {
        // The message ID is a starting value: the first request a test sends carries 41 + 1 = 42.
        // The two ports come from the peer, so the program and the peer agree on them without
        // fixed numbers.
        return fmt::format("[MOS]\nProvider={}\n[ROSS MOS]\nNCS TCPIP Address=127.0.0.1\nThis PC TCPIP Address=127.0.0.2\n"
                           "MOS 10540 Port number={}\nMOS 10541 Port number={}\nMessage ID=41\n",
                           provider, ncs.Lower(), ncs.Upper());
    }

    // Runs the frame's MOS step until the condition holds.
    static bool PumpUntil(CMainFrame& frame, const std::function<bool()>& done)
    {
        // The link's traffic is handled inside the frame's step, so waiting for an answer without
        // running that step would get nowhere. The result says whether the condition came true,
        // and callers have to check it.
        return RepeatUntil([&] { frame.PumpMosMessages(); }, done);
    }

    // The newsroom computer connects to the program and has its heartbeats answered.
    bool ConnectNcs(CMainFrame& frame)
    {
        // Connecting is not enough by itself: the peer counts as connected once its heartbeats are
        // answered, and those answers come from the pumped frame.
        ncs.ConnectToDevice();
        return PumpUntil(frame, [&] { return ncs.Connected(); });
    }

    std::string NcsLog() const
    {
        // The file is read again at each call, so a failure message shows the log as it is at that
        // moment. A log that cannot be opened gives an empty string.
        std::ifstream in(ncs.LogFile());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool NcsReceived(CMainFrame& frame, const std::string& text)
    {
        // This matches a substring, so the text may stand anywhere in what the peer has received,
        // including something that came before this call.
        return PumpUntil(frame, [&] { return ncs.Received().find(text) != std::string::npos; });
    }

    MosNcsPeer ncs{home.Path("ncs"), "QUILLATON", "127.0.0.2"};
};

TEST_F(MosNcsPeerAppTest, TheRundownListAndADecksRunningOrderComeFromTheNewsroomComputer)
{
    // A failed ASSERT leaves the test at once, so a missing peer is reported here and not as a
    // string of waits that run out.
    ASSERT_TRUE(ncs.IsRunning()) << "node with tests/peers/mos installed (scripts/setup) and socat are needed";
    WriteFiles(LinkSettings("ROSS_MOS"), "");
    CQVApp& app = Start();
    CMainFrame frame(app);
    ASSERT_TRUE(ConnectNcs(frame)) << "the newsroom computer's heartbeats are answered on both ports\n" << NcsLog();

    // A stale entry is planted so that the clearing at the time of the request can be told from a
    // list that was empty anyway.
    app.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"Old", "R0", ""}));
    EXPECT_TRUE(app.GetRundownList());
    EXPECT_TRUE(app.m_runDowns.empty()) << "emptied at once";
    // Tick 0 means that no answer has arrived yet. An empty list alone could not tell "still
    // waiting" from "answered with nothing", so the wait below watches the tick.
    EXPECT_EQ(app.m_nRunDownsTick, 0u);
    ASSERT_TRUE(NcsReceived(frame, "<roReqAll><pause>0</pause></roReqAll></mos>"));
    EXPECT_NE(ncs.Received().find("<mosID>QUILLATON</mosID>\n<ncsID>INCEPTION</ncsID>\n<messageID>42</messageID>\n"
                                             "<roReqAll>"),
              std::string::npos);
    ASSERT_TRUE(PumpUntil(frame, [&] { return app.m_nRunDownsTick != 0; }));
    ASSERT_EQ(app.m_runDowns.size(), 2u) << "the running order without a slug is left out";
    EXPECT_EQ(app.m_runDowns[0]->Title, "Morning");
    EXPECT_EQ(app.m_runDowns[0]->Id, "RO1");
    EXPECT_EQ(app.m_runDowns[1]->Title, "Evening");
    EXPECT_EQ(app.m_runDowns[1]->Id, "RO3");
    // Waiting for the queue to drain lets the deck's request further down start from an empty
    // queue.
    ASSERT_TRUE(PumpUntil(frame, [&] { return app.MosLink().NcsQueue().empty(); })) << "the answer acknowledges it";

    // One placeholder and the tick 5 are planted so that both effects of the next request can be
    // seen: the tick goes back to 0 while the old entry stays until the answer comes.
    app.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>());
    app.m_nPlaceHoldersTick = 5;
    app.RequestMosRunningOrderForDeck(app.m_runDowns[0]->Id);
    EXPECT_EQ(app.m_nPlaceHoldersTick, 0u);
    EXPECT_EQ(app.m_runDowns.size(), 2u);
    EXPECT_EQ(app.m_placeHolders.size(), 1u) << "the deck's request empties nothing";
    ASSERT_TRUE(NcsReceived(frame, "<roReq><roID>RO1</roID></roReq></mos>"));
    ASSERT_TRUE(PumpUntil(frame, [&] { return app.m_nPlaceHoldersTick != 0; }));
    // The answer replaces the list and does not add to it: with the planted entry kept there would
    // be three. The two left are I1 and I3.
    ASSERT_EQ(app.m_placeHolders.size(), 2u) << "the item of another MOS device is left out";
    const NM_PLACE_HOLDER& first = *app.m_placeHolders[0];
    EXPECT_EQ(first.Id, "I1");
    EXPECT_EQ(first.Slug, "Fire pictures");
    EXPECT_EQ(first.StoryId, "S1");
    EXPECT_EQ(first.RunningOrderId, "RO1");
    EXPECT_EQ(first.ObjectId, "O1");
    EXPECT_EQ(first.MosAbstract, "Fire at the mill");
    EXPECT_EQ(first.Duration, "900");
    EXPECT_EQ(first.Filename, "/media/fire.mpg");
    EXPECT_EQ(app.m_placeHolders[1]->Id, "I3");
    // The answer to a deck's request fills the placeholders and leaves the rundown list as it was.
    EXPECT_EQ(app.m_runDowns.size(), 2u);
}

TEST_F(MosNcsPeerAppTest, AProviderThatAReloadTurnsToMosGetsItsConnections)
{
    ASSERT_TRUE(ncs.IsRunning()) << "node with tests/peers/mos installed (scripts/setup) and socat are needed";
    WriteFiles(LinkSettings("None"), "");
    CQVApp& app = Start();
    CMainFrame frame(app);
    EXPECT_FALSE(app.m_pNcsOutgoing);
    // The link itself may be there already (the relay port makes it), without connections.
    app.MosLink();

    // The change goes into the cached settings, and the reload then picks it up from there, as a
    // provider switched while the program is running.
    app.m_iniCache.PutString("MOS", "Provider", "ROSS_MOS");
    app.LoadUserSettings();
    ASSERT_EQ(app.m_nMosProvider, kMosProviderRossMos);
    // The loop takes addresses because the members own their sockets and cannot be copied into the
    // list. Each of the four must be set after the reload.
    for (const auto* socket : {&app.m_pMosOutgoing, &app.m_pMosIncoming, &app.m_pNcsOutgoing, &app.m_pNcsIncoming})
        ASSERT_TRUE(*socket);
    EXPECT_EQ(app.m_pNcsIncoming->m_arrAllowedPeers, std::vector<std::string>{"127.0.0.1"})
        << "only the newsroom system may hand commands";
    EXPECT_EQ(app.m_pMosIncoming->m_strListenAddress, "127.0.0.2");
    ASSERT_TRUE(ConnectNcs(frame)) << NcsLog();

    // A full round trip shows that the connections made by the reload carry traffic both ways, and
    // do not merely exist.
    EXPECT_TRUE(app.GetRundownList());
    ASSERT_TRUE(PumpUntil(frame, [&] { return app.m_nRunDownsTick != 0; }));
    EXPECT_EQ(app.m_runDowns.size(), 2u);

    // A second reload keeps the connections it has.
    CMyAsyncSocket* listener = app.m_pNcsIncoming.get();
    app.LoadUserSettings();
    EXPECT_EQ(app.m_pNcsIncoming.get(), listener);
}

TEST_F(MosNcsPeerAppTest, TheNewsroomComputerReadsTheMachineInformationOnTheMosPort)
{
    ASSERT_TRUE(ncs.IsRunning()) << "node with tests/peers/mos installed (scripts/setup) and socat are needed";
    WriteFiles(LinkSettings("ROSS_MOS"), "");
    CQVApp& app = Start();
    CMainFrame frame(app);
    ASSERT_TRUE(ConnectNcs(frame)) << NcsLog();
    // Here the peer asks and the program answers, so the frame has to be pumped for the question
    // to be read and the reply sent.
    ncs.AskMachineInfo();
    ASSERT_TRUE(PumpUntil(frame, [&] { return !ncs.MachineInfo().empty(); })) << NcsLog();
    const std::string info = ncs.MachineInfo();
    EXPECT_NE(info.find("\"manufacturer\":\"Quillaton Brokkel\""), std::string::npos) << info;
    EXPECT_NE(info.find("\"swRev\":\"Version 13.014I\""), std::string::npos) << info;
    EXPECT_NE(info.find("\"ID\":\"QUILLATON\""), std::string::npos) << info;
    EXPECT_NE(info.find("\"mosRev\":\"2.8.4\""), std::string::npos) << info;
}

TEST_F(MosNcsPeerAppTest, TheIngestsObjectAndItemStatusReachTheNewsroomComputer)
{
    ASSERT_TRUE(ncs.IsRunning()) << "node with tests/peers/mos installed (scripts/setup) and socat are needed";
    WriteFiles(LinkSettings("ROSS_MOS"), "");
    CQVApp& app = Start();
    CMainFrame frame(app);
    ASSERT_TRUE(ConnectNcs(frame)) << NcsLog();

    NM_PLACE_HOLDER placeHolder;
    // Only the three identifiers are filled in. The placeholder's own Id stays empty, so the "I1"
    // expected in the status below can only come from ItemId.
    placeHolder.RunningOrderId = "RO1";
    placeHolder.StoryId = "S1";
    placeHolder.ItemId = "I1";
    // The "&" has to be escaped in the XML on the way out and read back as a plain "&" by the
    // peer, which is what the slug check below looks for.
    const MOS_OBJECT_ANNOUNCEMENT object{"O1", "Fire & ice", "Fire & ice", true, false, "/media/fire.mpg",
                                         CTime(2024, 3, 7, 10, 59, 30)};
    // The object and the item status go out through separate queues, so the wait below requires
    // both to have arrived before either is examined.
    frame.QueueMosMessage(MosObjBody(object), 0, 0, nullptr);
    frame.QueueNcsMessage(MosElementStatBody(placeHolder, object, CTime(2024, 3, 7, 11, 0, 0)), 0, 0, nullptr);
    ASSERT_TRUE(PumpUntil(frame, [&] { return !ncs.Objects().empty() && !ncs.ItemStatus().empty(); })) << NcsLog();
    const std::string objects = ncs.Objects();
    for (const char* part : {"\"ID\":\"O1\"", "\"Slug\":\"Fire & ice\"", "\"Type\":\"VIDEO\"",
                             "\"Target\":\"/media/fire.mpg\""})
        EXPECT_NE(objects.find(part), std::string::npos) << part << " in " << objects;
    const std::string status = ncs.ItemStatus();
    for (const char* part : {"\"RunningOrderId\":\"RO1\"", "\"StoryId\":\"S1\"", "\"ID\":\"I1\"",
                             "\"Status\":\"READY\"", "\"ObjectId\":\"O1\""})
        EXPECT_NE(status.find(part), std::string::npos) << part << " in " << status;
    // The peer can hold a message before its acknowledgement has come back, so the queues need
    // further pumping even though both texts were seen above.
    EXPECT_TRUE(PumpUntil(frame, [&] { return app.MosLink().MosQueue().empty() && app.MosLink().NcsQueue().empty(); }))
        << "the newsroom computer's acknowledgements take both off their queues";
}

// A slug from a file name in Chinese: 60 characters, 180 bytes, more than the 127 characters
// the announcement may carry of it only when counted in bytes.
TEST_F(MosNcsPeerAppTest, ALongSlugAndAbstractInChineseReachTheNewsroomComputerWhole)
{
    ASSERT_TRUE(ncs.IsRunning()) << "node with tests/peers/mos installed (scripts/setup) and socat are needed";
    WriteFiles(LinkSettings("ROSS_MOS"), "");
    CQVApp& app = Start();
    CMainFrame frame(app);
    ASSERT_TRUE(ConnectNcs(frame)) << NcsLog();

    std::string slug;
    std::string abstract;
    for (int n = 0; n < 60; ++n)
    {
        // Each character takes three bytes. A cut at 127 bytes would keep 42 whole characters (126
        // bytes) and one stray lead byte of the 43rd.
        slug += "\xE7\x81\xAB"; // U+706B
        abstract += "\xE6\xB0\xB4"; // U+6C34
    }
    const MOS_OBJECT_ANNOUNCEMENT object{"O7", slug, abstract, true, false, "/media/fire.mpg",
                                         CTime(2024, 3, 7, 10, 59, 30)};
    frame.QueueMosMessage(MosObjBody(object), 0, 0, nullptr);
    ASSERT_TRUE(PumpUntil(frame, [&] { return !ncs.Objects().empty(); })) << NcsLog();
    const std::string objects = ncs.Objects();
    // The closing quote is part of the text searched for, so a slug that lost its end would not
    // match.
    EXPECT_NE(objects.find("\"Slug\":\"" + slug + "\""), std::string::npos) << objects;
    EXPECT_NE(objects.find("\"" + abstract + "\""), std::string::npos) << objects;
    // These bytes are U+FFFD, the character that decoders put in place of invalid UTF-8, so
    // finding it would mean a character was split on the way.
    EXPECT_EQ(objects.find("\xEF\xBF\xBD"), std::string::npos) << "no broken character";
}

} // namespace

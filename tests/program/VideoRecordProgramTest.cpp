// A Record line of an automation deck in the running program, with its playout server on
// loopback: the main window reads the server's replies and the deck hands them to the line.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "peers/PlayoutServerPeer.h"
#include "video/CCommandRecord.h"

namespace
{

// Items of the Record line's tagged record.
constexpr uint16_t kRecordLengthTag = 9;
constexpr uint16_t kRecordTitleTag = 10;
constexpr uint16_t kRecordStartTimeTag = 11;
constexpr uint16_t kRecordStopChannelTag = 31;

class VideoRecordProgramTest : public ProgramFixture
{
};

} // namespace

TEST_F(VideoRecordProgramTest, ARecordLineCountsTheServersRepliesOfTheCurrentSecond)
{
    PlayoutServerPeer server;
    PutUserSetting("Automation Deck 1", "Sorrendo IP", "127.0.0.1");
    PutUserSetting("Automation Deck 1", "Sorrendo Port", std::to_string(server.Port()));
    // Five minutes after the fixture's noon: the line waits for its start time.
    WriteDeckPlaylist(0, {TaggedLine(CCommandRecord::kType, [](RecordBuffer& body, int& position) {
                          PutTaggedInt(body, position, kRecordLengthTag, 60);
                          PutTaggedString(body, position, kRecordTitleTag, "Noon");
                          PutTaggedTime(body, position, kRecordStartTimeTag, CTime(2000, 1, 1, 12, 5, 0));
                          PutTaggedInt(body, position, kRecordStopChannelTag, CCommandRecord::kNoStopChannel);
                      })});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = GetDeckView(theApp, 0);
    ASSERT_NE(pView, nullptr);
    Advance(1000);
    auto* pLine = dynamic_cast<CCommandRecord*>(pView->Deck().Playlist().GetLine(0));
    ASSERT_NE(pLine, nullptr);

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([pLine] { return pLine->m_nState == 1; }, 2000)) << "the line waits for its start";
    const std::string reply = "R1 1 1 " + std::to_string(pLine->m_n64CommandId) + " Time Left: 00:04:59.000";

    // Two replies, then a third within the same second: one second's count.
    server.Reply(reply);
    server.Reply(reply);
    ASSERT_TRUE(AdvanceUntil([pLine] { return pLine->m_nRepliesThisSecond == 2; }, 300));
    Advance(400);
    server.Reply(reply);
    Advance(200);
    EXPECT_EQ(pLine->m_nRepliesThisSecond, 3);
    // A reply a second and more after the first begins the next second's count.
    Advance(1500);
    server.Reply(reply);
    Advance(200);
    EXPECT_EQ(pLine->m_nRepliesThisSecond, 1);
    std::string status;
    pLine->GetStatusText(0, status);
    EXPECT_EQ(status, "Time Left: 00:04:59") << "the replies reached the line";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

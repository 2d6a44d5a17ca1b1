#include "VideoTestSupport.h"

#include "automation/CCommandLabel.h"

#include <fmt/format.h>

namespace
{

class PlayVideoTest : public VideoFixture
{
protected:
    std::string PlayLine(const CCommandPlayVideoFile& line, int nLine = 1)
    {
        return fmt::format("C 1 {} {} Queue Level=Play;Filename=/video/clip.avi;FrameRateX1000=29970;Expires=0;"
                           "NotBefore=00:00:00;PlayFromTimeInFrames=0;\n",
                           nLine, line.m_n64CommandId);
    }
};

TEST_F(PlayVideoTest, AWholeFileGoesToBothServersAndItsCompletionMovesTheDeckOn)
{
    AddVideo("/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 0);
    const std::string expected = PlayLine(line);
    EXPECT_EQ(primary.Received(expected.size()), expected);
    EXPECT_EQ(secondary.Received(expected.size()), expected);

    const std::string id = std::to_string(line.m_n64CommandId);
    primary.Reply("R3 1 1 " + id + " Time Left: 00:00:00.000");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "a first zero time left is not the end";

    primary.Reply("R2 1 1 " + id + " Play Successfully Completed");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(Logged("Play of /video/clip.avi completed successfully."));
    EXPECT_TRUE(Logged("Finished playing /video/clip.avi. Overlap with next command."));
}

TEST_F(PlayVideoTest, AServerThatIsDownIsNamedAndBothDownMovesTheDeckOn)
{
    AddVideo("/video/clip.avi");
    view.servers.nPrimaryPort = TcpPeer::FreePort();
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    EXPECT_EQ(line.m_strServerReply, "ERROR: Can't communicate with the Primary Sorrendo box.");
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "the secondary plays it";
    EXPECT_EQ(secondary.Received(PlayLine(line).size()), PlayLine(line));
    playlist.Stop();

    view.servers.nSecondaryPort = TcpPeer::FreePort();
    playlist.m_nCurrentCommand = 0;
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_EQ(line.m_strServerReply, "FATAL ERROR: Can't communicate with either Sorrendo box.");
    EXPECT_TRUE(Logged("Play of /video/clip.avi advancing due to command transmission failure."));
}

TEST_F(PlayVideoTest, ADeckWithoutServersSendsNothingAndCountsItSent)
{
    AddVideo("/video/clip.avi");
    view.servers = {"0.0.0.0", 60100, "0.0.0.0", 60100};
    PutVideo(0, "/video/clip.avi");
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "waits for replies as after a send";
    EXPECT_TRUE(pool.empty());
    EXPECT_FALSE(Logged("transmission failure"));
}

TEST_F(PlayVideoTest, AServerSilentToEveryoneGetsOneRetryThenTheLineAborts)
{
    AddVideo("/video/clip.avi");
    settings.nPlayVideoSdnTimeoutSeconds = 20;
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    clock.Advance(21000);
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_TRUE(Logged("### Play of /video/clip.avi timed out. No SDN communication from SDN to this command for 21 seconds."));
    EXPECT_TRUE(Logged("Attempting to retry."));
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(playlist.Step(), 0);
    EXPECT_EQ(line.m_nState, CCommandPlayVideoFile::kStateSend);
    playlist.Step();
    const std::string id = std::to_string(line.m_n64CommandId);
    const std::string stop = "C 1 1 " + id + " StopAllOperations \n";
    const std::string expected = PlayLine(line) + stop + PlayLine(line);
    EXPECT_EQ(primary.Received(expected.size()), expected);

    clock.Advance(21000);
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(Logged("Aborting."));
}

TEST_F(PlayVideoTest, ASecondaryEventLabelHandsTheDeckOnBeforeTheEnd)
{
    AddVideo("/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    static_cast<CCommandLabel&>(Put(1, kTypeLabel)).m_strName = "Secondary Event 10";
    playlist.Start();
    playlist.Step();
    const std::string id = std::to_string(line.m_n64CommandId);
    primary.Reply("R3 1 1 " + id + " Time Left: 00:00:12.000");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 0);
    primary.Reply("R3 1 1 " + id + " Time Left: 00:00:10.000");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(Logged("Play of /video/clip.avi advancing due to Secondary Event 10."));

    // A bare "Secondary Event" hands on as soon as the request went out.
    static_cast<CCommandLabel&>(*playlist.GetLine(1)).m_strName = "Secondary Event";
    playlist.Stop();
    playlist.m_nCurrentCommand = 0;
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_TRUE(Logged("Play of /video/clip.avi advancing due to Secondary Event."));
}

TEST_F(PlayVideoTest, ARetryRequestStopsTheServerAndSendsTheRequestAgainAfterItsPause)
{
    AddVideo("/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    const std::string id = std::to_string(line.m_n64CommandId);
    primary.Received(PlayLine(line).size());
    primary.Forget();
    primary.Reply("R4 1 1 " + id + " Busy, try again");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 0);
    const std::string stop = "C 1 1 " + id + " StopAllOperations\n";
    EXPECT_EQ(primary.Received(stop.size()), stop);
    clock.Advance(150);
    playlist.Step();
    EXPECT_EQ(primary.Received(stop.size()), stop) << "not before the pause is over";
    clock.Advance(50);
    playlist.Step();
    const std::string retry = "C 1 1 " + id +
                              " Queue Level=Play;Filename=/video/clip.avi;FrameRateX1000=29970;Expires=0;"
                              "NotBefore=00:00:00;PlayFromTimeInFrames=0;\n";
    EXPECT_EQ(primary.Received(stop.size() + retry.size()), stop + retry);
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "the line keeps waiting";
}

TEST_F(PlayVideoTest, BackToBackVideosRunWithoutAGapAndTheNextIsBufferedAhead)
{
    AddVideo("/video/clip.avi");
    AddVideo("/video/two.avi");
    AddVideo("/video/three.avi");
    CCommandPlayVideoFile& first = PutVideo(0, "/video/clip.avi");
    CCommandPlayVideoFile& second = PutVideo(1, "/video/two.avi");
    CCommandPlayVideoFile& third = PutVideo(2, "/video/three.avi");
    first.m_nSegment = second.m_nSegment = third.m_nSegment = 0;
    EXPECT_EQ(second.GetEndTime(1), 60200 + 60000) << "no gap before a buffered whole file";
    EXPECT_EQ(third.GetEndTime(2), 120200 + 60000 + 200) << "the gap before a line that is no video";

    playlist.Start();
    playlist.Step();
    const std::string buffer = fmt::format("C 1 2 {} Queue Level=Buffer;Filename=/video/two.avi;Expires=0;"
                                           "NotBefore=00:00:00;PlayFromTimeInFrames=0;PauseAtStart;\n",
                                           second.m_n64CommandId);
    EXPECT_EQ(primary.Received(PlayLine(first).size() + buffer.size()), PlayLine(first) + buffer);
}

TEST_F(PlayVideoTest, AZeroTimeLeftCountsNearTheEndOrAsTheFourthInARow)
{
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    const auto timeLeft = [&line](const std::string& text) {
        line.OnServerReply("R3 1 1 1 Time Left: " + text, "Time Left: " + text, 1, 0, 1, 0);
        return line.m_n64TimeLeft;
    };
    EXPECT_EQ(timeLeft("00:00:00.000"), CCommandPlayVideoFile::kNoTimeLeft);
    EXPECT_EQ(timeLeft("00:00:09.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 0) << "the fourth zero in a row";
    EXPECT_EQ(timeLeft("00:00:02.500"), 2500);
    EXPECT_EQ(timeLeft("00:00:00.000"), 0) << "near the end";
}

TEST_F(PlayVideoTest, AnErrorReplyEndsTheLineAndMailsTheAlert)
{
    AddVideo("/video/clip.avi");
    settings.bSendAutomationErrorsEmail = true;
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    primary.Reply("R0 1 1 " + std::to_string(line.m_n64CommandId) + " File not found");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_TRUE(Logged("Play of /video/clip.avi got an error. Aborting. Error = R0 File not found"));
    EXPECT_EQ(alerts, std::vector<std::string>{"Automation Error - Deck 1 - Play video command got: R0 File not found"});
}

TEST_F(PlayVideoTest, AFileNameThatWouldForgeAKeyIsNotSent)
{
    const std::string path = "/video/a;PlayFromTimeInFrames=900;x.avi";
    AddVideo(path);
    PutVideo(0, path);
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(primary.Received(), "");
    EXPECT_TRUE(Logged("Not sent: a value holds ';', CR or LF"));
}

TEST_F(PlayVideoTest, RepliesKeptForOtherLinesSurviveASend)
{
    AddVideo("/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    CMyAsyncSocket* pSocket = Connection("127.0.0.1", primary.Port());
    ASSERT_NE(pSocket, nullptr);
    const std::string own = "R1 1 1 " + std::to_string(line.m_n64CommandId) + " Playing.";
    pSocket->m_arrReplyLines = {"R1 2 5 777 Playing.", own};
    playlist.Start();
    playlist.Step();
    EXPECT_EQ(pSocket->m_arrReplyLines, std::deque<std::string>{"R1 2 5 777 Playing."});
}

TEST_F(PlayVideoTest, ASegmentLineReadsBackAsItWasWritten)
{
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi", kTypePlayVideoSegment);
    line.m_nSegment = -1;
    line.m_bStartFromEnd = true;
    line.m_bFixedLength = true;
    line.m_n64CustomStart = 50000;
    line.m_n64CustomEnd = 60000;
    line.m_strDisplayData = "SKU 42";
    line.m_nEventCommand[2] = 7;
    // Times as the editors store them (the record keeps dates from 1980 on).
    line.m_NotBefore = CTime(2000, 1, 1, 0, 0, 0);
    line.m_EventTime.fill(CTime(2000, 1, 1, 0, 0, 0));
    RecordBuffer record;
    int position = 0;
    line.WriteTaggedRecord(record, position);
    // An item of a later version rides along unchanged.
    const std::vector<uint8_t> later = {200, 0, 3, 0, 'x', 'y', 'z'};
    record.insert(record.end(), later.begin(), later.end());
    record[2] = static_cast<uint8_t>(record.size() - 4);
    record[3] = static_cast<uint8_t>((record.size() - 4) >> 8);

    auto pRead = CreateStoredCommand(kTypePlayVideoSegment, std::span(record).subspan(4), &playlist);
    auto& read = static_cast<CCommandPlayVideoFile&>(*pRead);
    EXPECT_EQ(read.GetType(), kTypePlayVideoSegment);
    EXPECT_EQ(read.m_nSegment, -1);
    EXPECT_EQ(read.m_n64CustomStart, 50000);
    EXPECT_EQ(read.m_n64CommandId, line.m_n64CommandId);
    RecordBuffer again;
    position = 0;
    read.WriteTaggedRecord(again, position);
    EXPECT_EQ(again, record);

    RecordBuffer converted;
    EXPECT_EQ(ConvertOldCommandRecord(kTypePlayVideo, std::vector<uint8_t>(52, 0), converted), kTypePlayVideo);
}

} // namespace

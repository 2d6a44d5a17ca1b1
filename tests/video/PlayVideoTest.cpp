/*
 * Checks how playlist lines that play video talk to a pair of playout servers, and when they let
 * the deck move on. A test puts lines into the fixture's playlist, starts it and calls Step by
 * hand; time is moved with clock.Advance, and a server's reply is brought in with DeliverReplies
 * before the Step that should act on it. Step returns 0 while a line holds the deck and 1 when the
 * deck moves past it, and the tests set that beside the bytes the server peers received.
 * Received(n) waits a bounded time for n bytes, so it is given the length of the expected text.
 */
#include "VideoTestSupport.h"

#include "automation/commands/CCommandLabel.h"
#include "sales/SalesTimeZone.h"

#include <fmt/format.h>

namespace
{

class PlayVideoTest : public VideoFixture
{
protected:
    std::string PlayLine(const CCommandPlayVideoFile& line, int nLine = 1)
    {
        // The order of the keys and the closing newline are part of the comparison. The id is
        // taken from the line itself, and replies carry it too, which is why the tests build their
        // replies from the same member.
        return fmt::format("C 1 {} {} Queue Level=Play;Filename=/video/clip.avi;FrameRateX1000=29970;Expires=0;"
                           "NotBefore=00:00:00;PlayFromTimeInFrames=0;\n",
                           nLine, line.m_n64CommandId);
    }
};

// One Step sends the same bytes to both servers, but a reply from the primary alone is enough to
// finish the line. Code R3 carries the time left and R2 the completion.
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
    // A server can report zero before it has any real time to tell. Taking that as the end would
    // cut off a clip that has just been started, so the deck has to stay at index 0 here.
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
    // Only the primary is made unreachable, by pointing the deck at a port where no peer answers.
    // The line keeps the error text for display but goes on waiting, because the secondary still
    // got the request.
    view.servers.nPrimaryPort = TcpPeer::FreePort();
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    EXPECT_EQ(line.m_strServerReply, "ERROR: Can't communicate with the Primary Sorrendo box.");
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "the secondary plays it";
    EXPECT_EQ(secondary.Received(PlayLine(line).size()), PlayLine(line));
    playlist.Stop();

    // With the secondary out of reach as well, nobody can play the clip or report its end. Waiting
    // would hold the deck until the timeout, so the very first Step must move on.
    view.servers.nSecondaryPort = TcpPeer::FreePort();
    playlist.m_nCurrentCommand = 0;
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_EQ(line.m_strServerReply, "FATAL ERROR: Can't communicate with either Sorrendo box.");
    EXPECT_TRUE(Logged("Play of /video/clip.avi advancing due to command transmission failure."));
}

// Covers the case before any bytes are sent, where no connection object can be had at all.
// SendToDeckServers reports success if at least one server took the text, yet still fills in the
// error for the one that did not.
TEST_F(PlayVideoTest, AServerWhoseConnectionCannotBeMadeIsNamedToo)
{
    const struct
    {
        bool bPrimaryLost;
        bool bSecondaryLost;
        bool bSent;
        const char* error;
    } cases[] = {
        {true, false, true, "ERROR: Can't communicate with the Primary Sorrendo box."},
        {false, true, true, "ERROR: Can't communicate with the Secondary Sorrendo box."},
        {true, true, false, "FATAL ERROR: Can't communicate with either Sorrendo box."},
    };
    for (const auto& c : cases)
    {
        // The hook is replaced for each case and tells the two servers apart by port. A null
        // return stands for a connection that could not be made; the other server still gets its
        // real connection.
        video.GetConnection = [&](const std::string& address, int nPort) -> CMyAsyncSocket* {
            if ((nPort == primary.Port() && c.bPrimaryLost) || (nPort == secondary.Port() && c.bSecondaryLost))
                return nullptr;
            return Connection(address, nPort);
        };
        std::string error;
        EXPECT_EQ(SendToDeckServers(video, view.servers, "C 1 1 0 ClearQueue \n", &error), c.bSent);
        EXPECT_EQ(error, c.error);
    }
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

// Follows a line through two silent periods: the first brings one retry, the second ends it. No
// reply is ever delivered here, so the timeout alone drives the changes.
TEST_F(PlayVideoTest, AServerSilentToEveryoneGetsOneRetryThenTheLineAborts)
{
    AddVideo("/video/clip.avi");
    settings.nPlayVideoSdnTimeoutSeconds = 20;
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    // The limit is 20 s and 21 s have passed, so this Step finds the line overdue. It only logs
    // and prepares the retry, and the deck stays where it is.
    clock.Advance(21000);
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_TRUE(Logged("### Play of /video/clip.avi timed out. No SDN communication from SDN to this command for 21 seconds."));
    EXPECT_TRUE(Logged("Attempting to retry."));
    // The wait before the retry is counted in steps and not in clock time, as the clock stands
    // still here. After 20 further steps the line is still in its send state, and the next one
    // sends.
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(playlist.Step(), 0);
    EXPECT_EQ(line.m_nState, CCommandPlayVideoFile::kStateSend);
    playlist.Step();
    const std::string id = std::to_string(line.m_n64CommandId);
    // The timeout path writes a space before the newline, unlike the stop text used for a
    // requested retry and for a manual stop. The comparison is exact, so the two forms must not be
    // merged.
    const std::string stop = "C 1 1 " + id + " StopAllOperations \n";
    const std::string expected = PlayLine(line) + stop + PlayLine(line);
    EXPECT_EQ(primary.Received(expected.size()), expected);

    // The single retry is used up, so a second silence of the same length aborts the line and
    // frees the deck.
    clock.Advance(21000);
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(Logged("Aborting."));
}

// A label right after the video can release the deck early. The number in its name is the time
// left, in seconds, at which that happens.
TEST_F(PlayVideoTest, ASecondaryEventLabelHandsTheDeckOnBeforeTheEnd)
{
    AddVideo("/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    static_cast<CCommandLabel&>(Put(1, kTypeLabel)).m_strName = "Secondary Event 10";
    playlist.Start();
    playlist.Step();
    const std::string id = std::to_string(line.m_n64CommandId);
    // At 12 s left the mark of 10 s is not reached and the deck stays. The next report of exactly
    // 10 s counts as reached, so the comparison includes the mark itself.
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
    // The deck already stands on the label, so it is stopped and set back to index 0 before the
    // video can run again.
    playlist.Stop();
    playlist.m_nCurrentCommand = 0;
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_TRUE(Logged("Play of /video/clip.avi advancing due to Secondary Event."));
}

// Reply code R4 asks for another try. The line answers with a stop at once, waits a short time and
// then repeats its request, and none of this moves the deck.
TEST_F(PlayVideoTest, ARetryRequestStopsTheServerAndSendsTheRequestAgainAfterItsPause)
{
    AddVideo("/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    playlist.Start();
    playlist.Step();
    const std::string id = std::to_string(line.m_n64CommandId);
    // Waits for the first request to arrive before forgetting it. Otherwise it could come in after
    // Forget and be mixed up with the stop text checked below.
    primary.Received(PlayLine(line).size());
    primary.Forget();
    primary.Reply("R4 1 1 " + id + " Busy, try again");
    DeliverReplies(primary, 1);
    EXPECT_EQ(playlist.Step(), 0);
    const std::string stop = "C 1 1 " + id + " StopAllOperations\n";
    EXPECT_EQ(primary.Received(stop.size()), stop);
    // The pause is measured by the clock: 150 ms is too early and 150 + 50 = 200 ms is enough. The
    // steps in between must send nothing.
    clock.Advance(150);
    playlist.Step();
    EXPECT_EQ(primary.Received(stop.size()), stop) << "not before the pause is over";
    clock.Advance(50);
    playlist.Step();
    // The repeated request equals the first one byte for byte, with the same id, so later replies
    // still match the line.
    const std::string retry = "C 1 1 " + id +
                              " Queue Level=Play;Filename=/video/clip.avi;FrameRateX1000=29970;Expires=0;"
                              "NotBefore=00:00:00;PlayFromTimeInFrames=0;\n";
    EXPECT_EQ(primary.Received(stop.size() + retry.size()), stop + retry);
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "the line keeps waiting";

    // A file gone by the next retry is still asked for, at frame rate 0.
    headers.clear();
    // With the headers cleared the frame rate can no longer be looked up. The retry goes out with
    // 0 in that key instead of being dropped, and the line goes on waiting.
    primary.Forget();
    primary.Reply("R4 1 1 " + id + " Busy, try again");
    DeliverReplies(primary, 1);
    playlist.Step();
    clock.Advance(200);
    playlist.Step();
    const std::string gone = "C 1 1 " + id +
                             " Queue Level=Play;Filename=/video/clip.avi;FrameRateX1000=0;Expires=0;"
                             "NotBefore=00:00:00;PlayFromTimeInFrames=0;\n";
    EXPECT_EQ(primary.Received(stop.size() + gone.size()), stop + gone);
    EXPECT_FALSE(Logged("transmission failure"));
    EXPECT_EQ(playlist.m_nCurrentCommand, 0);
}

// Checks both the planned times and the wire traffic of three whole files in a row.
TEST_F(PlayVideoTest, BackToBackVideosRunWithoutAGapAndTheNextIsBufferedAhead)
{
    AddVideo("/video/clip.avi");
    AddVideo("/video/two.avi");
    AddVideo("/video/three.avi");
    CCommandPlayVideoFile& first = PutVideo(0, "/video/clip.avi");
    CCommandPlayVideoFile& second = PutVideo(1, "/video/two.avi");
    CCommandPlayVideoFile& third = PutVideo(2, "/video/three.avi");
    // Segment 0 stands for the whole file. The three clips are 60 s each: the second ends at
    // 120200 ms and the third at 180400 ms, so the third adds 200 ms that the second does not.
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

// Feeds time reports straight into the line, with no server or running deck, to pin down which
// zeros are believed. A stray zero must not end a clip that still has time to run.
TEST_F(PlayVideoTest, AZeroTimeLeftCountsNearTheEndOrAsTheFourthInARow)
{
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    const auto timeLeft = [&line](const std::string& text) {
        line.OnServerReply("R3 1 1 1 Time Left: " + text, "Time Left: " + text, 1, 0, 1, 0);
        return line.m_n64TimeLeft;
    };
    // No time is known yet, so the zero is ignored and the value stays at "none". The 9000 that
    // follows also restarts the count, or the third zero after it would already be taken as the
    // fourth.
    EXPECT_EQ(timeLeft("00:00:00.000"), CCommandPlayVideoFile::kNoTimeLeft);
    EXPECT_EQ(timeLeft("00:00:09.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 9000);
    EXPECT_EQ(timeLeft("00:00:00.000"), 0) << "the fourth zero in a row";
    // With 2.5 s left a zero is plausible and is accepted at once, while at 9 s it took four in a
    // row.
    EXPECT_EQ(timeLeft("00:00:02.500"), 2500);
    EXPECT_EQ(timeLeft("00:00:00.000"), 0) << "near the end";
}

// Reply code R0 ends the line at once, without a retry. The comparison with a whole vector also
// proves that exactly one alert was raised.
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
    // Log and alert show the code and the text of the reply, but leave out its deck, line and id
    // numbers.
    EXPECT_TRUE(Logged("Play of /video/clip.avi got an error. Aborting. Error = R0 File not found"));
    EXPECT_EQ(alerts, std::vector<std::string>{"Automation Error - Deck 1 - Play video command got: R0 File not found"});
}

TEST_F(PlayVideoTest, AFileNameThatWouldForgeAKeyIsNotSent)
{
    // The semicolons would make the server read part of the name as a second PlayFromTimeInFrames
    // key. The file is added as an existing video, so the refusal comes from its name and not from
    // a missing file.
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
    // Fetches the connection before the deck starts, so that replies can be placed in the same
    // queue the line uses when it sends.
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
    // A negative segment number, both custom times and an event command are set, so that a field
    // lost or cut short in storage shows up.
    line.m_nSegment = -1;
    line.m_bStartFromEnd = true;
    line.m_bFixedLength = true;
    line.m_n64CustomStart = 50000;
    line.m_n64CustomEnd = 60000;
    line.m_strDisplayData = "SKU 42";
    line.m_nEventCommand[2] = 7;
    // Event times as the editors store them (the record keeps dates from 1980 on).
    line.m_EventTime.fill(CTime(2000, 1, 1, 0, 0, 0));
    RecordBuffer record;
    int position = 0;
    line.WriteTaggedRecord(record, position);
    // An item of a later version rides along unchanged.
    const std::vector<uint8_t> later = {200, 0, 3, 0, 'x', 'y', 'z'};
    // The added item has the layout of the others: a two-byte number, a two-byte length and then
    // the data, low byte first.
    record.insert(record.end(), later.begin(), later.end());
    // Bytes 2 and 3 hold the length without the four-byte head, low byte first, and must grow with
    // the added item. For a buffer of 304 bytes the length is 300, stored as 44 and 1.
    record[2] = static_cast<uint8_t>(record.size() - 4);
    record[3] = static_cast<uint8_t>((record.size() - 4) >> 8);

    auto pRead = CreateStoredCommand(kTypePlayVideoSegment, std::span(record).subspan(4), &playlist);
    auto& read = static_cast<CCommandPlayVideoFile&>(*pRead);
    EXPECT_EQ(read.GetType(), kTypePlayVideoSegment);
    EXPECT_EQ(read.m_nSegment, -1);
    EXPECT_EQ(read.m_n64CustomStart, 50000);
    EXPECT_EQ(read.m_n64CommandId, line.m_n64CommandId);
    // Writing the line again must give the same bytes, unknown item included, so that opening and
    // saving a playlist loses nothing.
    RecordBuffer again;
    position = 0;
    read.WriteTaggedRecord(again, position);
    EXPECT_EQ(again, record);

    // And as a line of a saved playlist.
    ASSERT_EQ(playlist.Save(folder.Path("video.ply")), 1);
    CPlaylist loaded(services);
    ASSERT_EQ(loaded.Load(folder.Path("video.ply"), false, nullptr), 1);
    // The type is asserted before the cast below, because a static_cast to the wrong class would
    // be undefined behaviour.
    ASSERT_EQ(loaded.GetLine(0)->GetType(), kTypePlayVideoSegment);
    auto& reloaded = static_cast<CCommandPlayVideoFile&>(*loaded.GetLine(0));
    EXPECT_EQ(reloaded.m_strFileName, "/video/clip.avi");
    EXPECT_EQ(reloaded.m_nSegment, -1);
    EXPECT_EQ(reloaded.m_n64CustomEnd, 60000);
    EXPECT_EQ(reloaded.m_strDisplayData, "SKU 42");
    EXPECT_EQ(reloaded.m_n64CommandId, line.m_n64CommandId);

    // A record of 52 zero bytes in the old layout is still accepted and keeps its type.
    RecordBuffer converted;
    EXPECT_EQ(ConvertOldCommandRecord(kTypePlayVideo, std::vector<uint8_t>(52, 0), converted), kTypePlayVideo);
}

TEST_F(PlayVideoTest, ALineNeverEditedHasNoNotBeforeAfterASaveInAnyZone)
{
    // The stored time of day must come back as midnight whatever the local offset is. A shift
    // would turn NotBefore=00:00:00 into a real time, and the server would hold the clip back.
    ScopedEasternTime zone;
    // The defaults are static and so shared by all lines; they are reset so that values left by an
    // earlier edit cannot reach this one.
    CCommandPlayVideoFile::s_defaults = {};
    AddVideo("/video/clip.avi");
    playlist.ReplaceLine(0, CreatePlaylistCommand(kTypePlayVideo));
    auto& made = static_cast<CCommandPlayVideoFile&>(*playlist.GetLine(0));
    made.m_strFileName = "/video/clip.avi";
    made.m_nAction = CCommandPlayVideoFile::kActionPlay;
    RecordBuffer record;
    int position = 0;
    made.WriteTaggedRecord(record, position);
    // Puts the line read back from the record in the place of the one that wrote it. The reference
    // to the first line must not be used after this.
    playlist.ReplaceLine(0, CreateStoredCommand(kTypePlayVideo, std::span(record).subspan(4), &playlist));
    auto& line = static_cast<CCommandPlayVideoFile&>(*playlist.GetLine(0));

    playlist.Start();
    playlist.Step();
    EXPECT_EQ(primary.Received(PlayLine(line).size()), PlayLine(line));
}

// Each getter is called through a pointer to member, first with the extra columns on and then with
// them off, against the same header.
TEST_F(PlayVideoTest, TheExtraColumnsShowTheHeadersTextsOnlyWhenTheyAreOn)
{
    auto pHeader = AddVideo("/video/clip.avi");
    pHeader->Description = "Desc";
    pHeader->OutCue = "Cue";
    pHeader->Artist = "Band";
    pHeader->StartDate = "01/02/2026";
    pHeader->StopDate = "12/31/2026";
    pHeader->IntroTime = "0:07";
    pHeader->IntroFade = "Cold";
    pHeader->OutroTime = "0:05";
    pHeader->OutroFade = "Fade";
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    using Getter = void (CPlaylistCommand::*)(std::string&, int);
    const struct
    {
        Getter get;
        const char* expected;
    } columns[] = {
        {&CPlaylistCommand::GetDescription, "Desc"}, {&CPlaylistCommand::GetOutcue, "Cue"},
        {&CPlaylistCommand::GetArtist, "Band"},      {&CPlaylistCommand::GetStartDate, "01/02/2026"},
        {&CPlaylistCommand::GetStopDate, "12/31/2026"}, {&CPlaylistCommand::GetIntro, "0:07"},
        {&CPlaylistCommand::GetIntroType, "Cold"},   {&CPlaylistCommand::GetOutro, "0:05"},
        {&CPlaylistCommand::GetOutroType, "Fade"},
    };
    for (const bool bOn : {true, false})
    {
        settings.bMulticolumnAudioInfo = bOn;
        for (const auto& column : columns)
        {
            // The old text proves that a getter clears its output when the columns are off, rather
            // than just leaving it alone.
            std::string text = "stale";
            (static_cast<CPlaylistCommand&>(line).*column.get)(text, 0);
            EXPECT_EQ(text, bOn ? column.expected : "") << column.expected;
        }
    }
}

TEST_F(PlayVideoTest, RefreshReadsAReplacedFileAgain)
{
    // Headers kept as the program's cache keeps them, until a file is invalidated.
    std::map<std::string, std::shared_ptr<CAudioFileHeader>> kept;
    // Once loaded, a header is served from the kept copy even if the file has changed. A file that
    // is not known gives null.
    video.GetHeader = [&](const std::string& path) -> std::shared_ptr<CAudioFileHeader> {
        if (!kept.count(path) && headers.count(path))
            kept[path] = headers[path];
        return kept.count(path) ? kept[path] : nullptr;
    };
    video.InvalidateHeader = [&](const std::string& path) { kept.erase(path); };
    AddVideo("/video/clip.avi", 60000);
    CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
    EXPECT_EQ(line.GetLengthMs(0), 60000);
    // Only the outer table gets the new length. Without the invalidation done by Refresh the line
    // would go on reporting 60000.
    AddVideo("/video/clip.avi", 45000); // re-encoded shorter
    line.Refresh(0);
    EXPECT_EQ(line.GetLengthMs(0), 45000);
}

TEST_F(PlayVideoTest, RefusedQueueingOutOfRangeSegmentsAndLinesNotRunningAreReportedAsSuch)
{
    auto pHeader = AddVideo("/video/clip.avi");
    pHeader->Segments.back() = {};
    pHeader->Segments.back().SegmentName = "Last";
    pHeader->Segments.back().SegmentEndInMS = 5000;
    pHeader->Segments.back().SegmentLastFrame = 150;
    CCommandPlayVideoFile& first = PutVideo(0, "/video/clip.avi");
    CCommandPlayVideoFile& line = PutVideo(1, "/video/clip.avi");
    std::string text;
    // The count is one past the last valid index. The last segment is filled with usable values,
    // so the text must flag the number instead of showing that segment.
    line.m_nSegment = CAudioFileHeader::kSegmentCount;
    line.GetParameters(text, 1);
    EXPECT_NE(text.find(" INVALID SEGMENT # !!!"), std::string::npos) << text;
    line.m_nSegment = 0;

    // A line the deck is not running keeps its whole length, whatever it was left at.
    line.GetLengthMs(1);
    // Makes the second line look as if it were running while the deck plays the first. After 10 s
    // a running line would have 50000 ms left; this one must still report 60000.
    line.m_bDone = 0;
    playlist.Start();
    clock.Advance(10000);
    EXPECT_EQ(line.GetTimeRemainingMS(), 60000);
    playlist.Stop();
    static_cast<void>(first);

    // Neither server can be reached, so all three queueing calls have to return 0 instead of
    // claiming success.
    view.servers.nPrimaryPort = TcpPeer::FreePort();
    view.servers.nSecondaryPort = TcpPeer::FreePort();
    EXPECT_EQ(line.QueueCopy(1, 0), 0);
    EXPECT_EQ(line.QueueBuffer(1), 0);
    EXPECT_EQ(line.QueuePlay(1), 0);
}

// Plays, copies and buffers, each compared with its exact request. Each round puts a new line at
// index 0, so that nothing carries over from the last action.
TEST_F(PlayVideoTest, EachActionSendsItsFormAndStopHaltsTheServer)
{
    auto pHeader = AddVideo("/video/clip.avi");
    pHeader->Segments[1] = {"Open", 2000, 10000, 60, 300};
    // The start offset counts back from the end: 60000 - 5000 = 55000 ms, and 55 s at 29.97 frames
    // is 1648.35, cut to 1648. For segment 1 the last frame sent is 299, one below the 300 in the
    // header.
    const struct
    {
        int nAction;
        int nSegment;
        int nStartOffset;
        const char* tail; // after "C 1 1 <id> "
    } cases[] = {
        {CCommandPlayVideoFile::kActionPlay, 0, 5000,
         "Queue Level=Play;Filename=/video/clip.avi;FrameRateX1000=29970;Expires=0;NotBefore=00:00:00;"
         "PlayFromTimeInFrames=1648;\n"},
        {CCommandPlayVideoFile::kActionCopy, 1, 0,
         "Queue Level=Copy;Filename=/video/clip.avi;Expires=0;NotBefore=00:00:00;PlayFromTimeInFrames=0;"
         "PlayToTimeInFrames=299;\n"},
        {CCommandPlayVideoFile::kActionBuffer, 1, 0,
         "Queue Level=Buffer;Filename=/video/clip.avi;FrameRateX1000=29970;Expires=0;NotBefore=00:00:00;"
         "PlayFromTimeInFrames=0;PauseAtStart;PlayToTimeInFrames=299;\n"},
    };
    for (const auto& c : cases)
    {
        CCommandPlayVideoFile& line = PutVideo(0, "/video/clip.avi");
        line.m_nAction = c.nAction;
        line.m_nSegment = c.nSegment;
        line.SetStartOffset(c.nStartOffset);
        // Whatever the last stop sent is taken before this case starts.
        const std::string marker = "C 0 0 0 Marker\n";
        // The marker travels on the same connection, so whatever was sent earlier arrives before
        // it. Once it is there, Forget cannot miss a late stop from the round before.
        ASSERT_TRUE(Deliver(*Connection("127.0.0.1", primary.Port()), marker));
        // Each pass waits for at least one byte more than the last one saw. If nothing new comes,
        // the assertion ends the test instead of looping for ever.
        for (size_t size = 0; !primary.Received(size + 1).ends_with(marker);)
        {
            ASSERT_GT(primary.Received().size(), size) << "the marker never came";
            size = primary.Received().size();
        }
        primary.Forget();
        playlist.m_nCurrentCommand = 0;
        playlist.Start();
        playlist.Step();
        const std::string expected = "C 1 1 " + std::to_string(line.m_n64CommandId) + " " + c.tail;
        EXPECT_EQ(primary.Received(expected.size()), expected);
        EXPECT_EQ(line.m_nStartOffset, 0) << "an offset serves one start";
        if (c.nAction == CCommandPlayVideoFile::kActionPlay)
        {
            // F4 on a playing line.
            line.Stop(0);
            // A manual stop must name the same line and id as the play request, and it uses the
            // form without the space.
            const std::string stop = "C 1 1 " + std::to_string(line.m_n64CommandId) + " StopAllOperations\n";
            EXPECT_EQ(primary.Received(expected.size() + stop.size()), expected + stop);
        }
        playlist.Stop();
    }
}

} // namespace

/*
 * Checks the text layer between the program and the playout servers, without any network.
 * FormatPlayoutLine turns a set of fields into one command line or refuses it, and the parsing
 * functions take replies and times apart again. ReadPlayoutReplies then empties a connection's
 * queue and hands each reply to a callback chosen by its deck number. The expected strings are
 * written out in full, as spaces, key order and line ends all count.
 */
#include "stationio/CMyAsyncSocket.h"
#include "video/PlayoutLink.h"
#include "video/PlayoutServerLine.h"

#include <gtest/gtest.h>

namespace
{

// Gives each field a value of its own, so that a swapped or forgotten field changes the result.
// The id is larger than 32 bits can hold and would show any narrowing.
PLAYOUT_LINE_FIELDS Fields()
{
    PLAYOUT_LINE_FIELDS f;
    f.nDeck = 2;
    f.nLine = 7;
    f.n64Id = 123456789012LL;
    f.strFilename = "V:/clips/a.avi";
    f.nFrameRateX1000 = 29970;
    f.nExpires = 1;
    f.strNotBefore = "10:20:30";
    f.nFromFrames = 15;
    f.nToFrames = 90;
    return f;
}

TEST(PlayoutServerLineTest, EveryLineHasItsExactForm)
{
    const std::string head = "C 2 7 123456789012 ";
    // The two items are optional ready-made keys, and the kind of line decides where they are
    // placed. They must bring their own semicolon.
    struct CASE
    {
        PLAYOUT_LINE kind;
        std::string item1;
        std::string item2;
        std::string expected;
    };
    // Some kinds ignore fields on purpose. The deck forms send Expires=0 and NotBefore=00:00:00
    // although the fields hold 1 and 10:20:30, kQueuePlay takes its start frame from the item
    // instead of the 15, and kClearQueueAll has a fixed head. The retry form keeps the newline of
    // its item and adds its own, and kGetVersions ends without one.
    const CASE cases[] = {
        {PLAYOUT_LINE::kQueueCopy, "PlayToTimeInFrames=90;", "",
         head + "Queue Level=Copy;Filename=V:/clips/a.avi;Expires=1;NotBefore=10:20:30;PlayFromTimeInFrames=15;"
                "PlayToTimeInFrames=90;\n"},
        {PLAYOUT_LINE::kQueueBuffer, "", "",
         head + "Queue Level=Buffer;Filename=V:/clips/a.avi;FrameRateX1000=29970;Expires=1;NotBefore=10:20:30;"
                "PlayFromTimeInFrames=15;PauseAtStart;\n"},
        {PLAYOUT_LINE::kQueueBufferAhead, "PlayToTime=3000;", "",
         head + "Queue Level=Buffer;Filename=V:/clips/a.avi;Expires=1;NotBefore=10:20:30;PlayFromTimeInFrames=15;"
                "PauseAtStart;PlayToTime=3000;\n"},
        {PLAYOUT_LINE::kQueuePlay, "PlayFromTimeInFrames=0;", "",
         head + "Queue Level=Play;Filename=V:/clips/a.avi;FrameRateX1000=29970;Expires=1;NotBefore=10:20:30;"
                "PlayFromTimeInFrames=0;\n"},
        {PLAYOUT_LINE::kQueuePlayRetry, "PlayToTimeInFrames=90;\n", "",
         head + "Queue Level=Play;Filename=V:/clips/a.avi;FrameRateX1000=29970;Expires=1;NotBefore=10:20:30;"
                "PlayFromTimeInFrames=15;PlayToTimeInFrames=90;\n\n"},
        {PLAYOUT_LINE::kStopAllSpaced, "", "", head + "StopAllOperations \n"},
        {PLAYOUT_LINE::kStopAll, "", "", head + "StopAllOperations\n"},
        {PLAYOUT_LINE::kClearQueue, "", "", head + "ClearQueue \n"},
        {PLAYOUT_LINE::kClearQueueAll, "", "", "C 00 0000 0000 ClearQueue\n"},
        {PLAYOUT_LINE::kPurgeCache, "", "", head + "PurgeCache\n"},
        {PLAYOUT_LINE::kClearLastFrame, "", "", head + "ClearLastFrame \n"},
        {PLAYOUT_LINE::kDeckBuffer, "KeepLastFrameAfterPlayCompletes;", "",
         head + "Queue Level=Buffer;Filename=V:/clips/a.avi;FrameRateX1000=29970;Expires=0;NotBefore=00:00:00;"
                "PlayFromTimeInFrames=15;PlayToTimeInFrames=90;PauseAtStart;KeepLastFrameAfterPlayCompletes;\n"},
        {PLAYOUT_LINE::kDeckPlay, "KeepLastFrameAfterPlayCompletes;", "PauseAtStart;",
         head + "Queue Level=Play;Filename=V:/clips/a.avi;FrameRateX1000=29970;Expires=0;NotBefore=00:00:00;"
                "PlayFromTimeInFrames=15;PlayToTimeInFrames=90;KeepLastFrameAfterPlayCompletes;PauseAtStart;\n"},
        {PLAYOUT_LINE::kDeckRecordBuffer, "", "",
         head + "Queue Level=RecordBuffer;Filename=V:/clips/a.avi;Expires=0;NotBefore=00:00:00;\n"},
        {PLAYOUT_LINE::kDeckRecord, "", "",
         head + "Queue Level=Record;Filename=V:/clips/a.avi;Expires=0;NotBefore=00:00:00;\n"},
        {PLAYOUT_LINE::kSeek, "", "", head + "Seek FrameRateX1000=29970;FramesFromStart=15;\n"},
        {PLAYOUT_LINE::kRecordFile, "", "", head + "Queue Level=Record;Filename=V:/clips/a.avi;\n"},
        {PLAYOUT_LINE::kRecordStop, "", "", head + "Queue Level=RecordStop;Filename=V:/clips/a.avi;\n"},
        {PLAYOUT_LINE::kGetVersions, "", "", "C 0, 0, 0, GetVersions;"},
    };
    for (const CASE& c : cases)
    {
        PLAYOUT_LINE_FIELDS f = Fields();
        f.strItem1 = c.item1;
        f.strItem2 = c.item2;
        // A refused line has no value; the substitute text turns that into an ordinary mismatch,
        // so the remaining kinds are still checked.
        EXPECT_EQ(FormatPlayoutLine(c.kind, f).value_or("<refused>"), c.expected) << static_cast<int>(c.kind);
    }

    PLAYOUT_LINE_FIELDS f = Fields();
    // From here on one set of fields is filled up step by step, and each kind must pick out only
    // what it needs. Pause adds a semicolon after the text, while plain text brings its own and
    // gets just the newline.
    f.strText = "Restart";
    EXPECT_EQ(FormatPlayoutLine(PLAYOUT_LINE::kPause, f).value(), head + "Pause Restart;\n");
    f.strText = "SetNextBox NextBox=1;";
    EXPECT_EQ(FormatPlayoutLine(PLAYOUT_LINE::kText, f).value(), head + "SetNextBox NextBox=1;\n");
    f.strChannel = "Ch1";
    f.strPreset = "HD";
    f.n64RecordLengthMs = 60000;
    f.n64SplitLengthMs = 0;
    f.strDescription = "News";
    f.strStartDate = "01/02/2026";
    f.strStopDate = "01/03/2026";
    EXPECT_EQ(FormatPlayoutLine(PLAYOUT_LINE::kRecord, f).value(),
              head + "Queue Level=Record;Filename=V:/clips/a.avi;MarexChannel=Ch1;Preset=HD;RecordLengthInMS=60000;"
                     "RecordSplitSegmentLengthInMS=0;InfoDescription=News;InfoStartDate=01/02/2026;"
                     "InfoStopDate=01/03/2026;\n");
    f.strCommand = "QVCRec";
    f.strParameters = "-x";
    f.strStartOptions = "min";
    EXPECT_EQ(FormatPlayoutLine(PLAYOUT_LINE::kSpawnMinimized, f).value(),
              head + "SpawnMinimized Command=QVCRec;Parameters=-x;StartOptions=min\n");
    // The process to end is named by the command field that was used to start it.
    EXPECT_EQ(FormatPlayoutLine(PLAYOUT_LINE::kKillProcess, f).value(), head + "KillProcess ProcessName=QVCRec;\n");
}

// A semicolon would begin a new key and a line break a new command, so a value holding one must
// stop the whole line from being built.
TEST(PlayoutServerLineTest, AValueThatWouldForgeAKeyOrACommandRefusesTheLine)
{
    for (const std::string& bad : {std::string("a.avi;Expires=3"), std::string("a.avi\nC 1 1 1 PurgeCache"),
                                   std::string("a\r.avi")})
    {
        PLAYOUT_LINE_FIELDS f = Fields();
        f.strFilename = bad;
        EXPECT_FALSE(FormatPlayoutLine(PLAYOUT_LINE::kQueuePlay, f).has_value()) << bad;
        // Starts from good fields again, so that the second refusal can only come from the
        // description.
        f = Fields();
        f.strDescription = bad;
        EXPECT_FALSE(FormatPlayoutLine(PLAYOUT_LINE::kRecord, f).has_value()) << bad;
    }
    // Plain text may hold semicolons, as it carries its own keys, but a line break is still
    // refused because it would start a second command.
    PLAYOUT_LINE_FIELDS f = Fields();
    f.strText = "ClearAllBoxes\nC 1 1 1 PurgeCache";
    EXPECT_FALSE(FormatPlayoutLine(PLAYOUT_LINE::kText, f).has_value());
}

TEST(PlayoutServerLineTest, FramesAndTimesLeft)
{
    // 5 s at 29.97 frames is 149.85, and the fraction is cut, not rounded. In the one-hour case
    // the product 3600000 * 25000 is 90000000000, which does not fit in 32 bits.
    EXPECT_EQ(MsToFrame(5000, 29970), 149);
    EXPECT_EQ(MsToFrame(0, 29970), 0);
    EXPECT_EQ(MsToFrame(3600000, 25000), 90000);
    EXPECT_EQ(ParseTimeLeftMs("Time Left: 00:00:10.500"), 10500);
    // 3600000 + 120000 + 3000 + 4 = 3723004. Text without a time gives -1, because 0 is a valid
    // time left.
    EXPECT_EQ(ParseTimeLeftMs("Time Left: 01:02:03.004"), 3723004);
    EXPECT_EQ(ParseTimeLeftMs("Playing."), -1);

    // The code is kept as the character after the R, while deck, line and id become numbers and
    // the rest stays as text.
    const PLAYOUT_REPLY reply = ParsePlayoutReply("R3 3 12 12345 Time Left: 00:00:10.500");
    EXPECT_EQ(reply.cCode, '3');
    EXPECT_EQ(reply.nDeck, 3);
    EXPECT_EQ(reply.nLine, 12);
    EXPECT_EQ(reply.n64Id, 12345);
    EXPECT_EQ(reply.strText, "Time Left: 00:00:10.500");
}

TEST(PlayoutServerLineTest, RepliesGoWhereTheirDeckNumberSays)
{
    CMyAsyncSocket socket;
    // One line for each route, with some that must go nowhere: a reply without text, a deck beyond
    // the table, and a deck 0 reply that holds no versions. Deck 500 only marks the server as
    // alive, and 1002 belongs to the three-deck player.
    socket.m_arrReplyLines = {"R2 0 0 0 Success. Program Version 5.1, Comm 1.6",
                              "R1 3 12 12345 Playing.",
                              "R1 500 1 1 Alive",
                              "R2 1 1 9",
                              "R1 60 1 1 Playing.",
                              "R1 1002 0 0 Playing.",
                              "R1 0 0 0 Something else"};
    std::vector<std::string> decks;
    std::vector<std::string> player;
    std::string program;
    std::string comm;
    int nAlive = 0;
    PLAYOUT_REPLY_ROUTES routes;
    routes.ToAutomationDeck = [&](const std::string& line, const PLAYOUT_REPLY&) { decks.push_back(line); };
    routes.ToThreeDeckPlayer = [&](const std::string& line, const PLAYOUT_REPLY&) { player.push_back(line); };
    routes.SetServerVersions = [&](const std::string& p, const std::string& c) {
        program = p;
        comm = c;
    };
    routes.MarkServerAlive = [&] { ++nAlive; };
    ReadPlayoutReplies(socket, routes);
    // Replies without a taker are removed too, or the queue would fill up with lines nobody reads.
    EXPECT_TRUE(socket.m_arrReplyLines.empty());
    EXPECT_EQ(program, "SDN Version 5.1");
    EXPECT_EQ(comm, "SDN Comm 1.6");
    EXPECT_EQ(decks, std::vector<std::string>{"R1 3 12 12345 Playing."}) << "deck 60 has no place in the table";
    EXPECT_EQ(player, std::vector<std::string>{"R1 1002 0 0 Playing."});
    EXPECT_EQ(nAlive, 1);
}

} // namespace

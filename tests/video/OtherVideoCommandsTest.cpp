/*
 * Tests the get-media, pause and text-display commands by stepping a playlist and comparing the
 * exact command lines that reach a local peer server. The helpers place commands at positions
 * counted from 0, while the protocol lines carry line numbers counted from 1. A Step of 0 leaves
 * the command in progress, as the pause tests show. Where a test must prove that nothing more was
 * sent, it delivers a marker on the same connection and expects it right after the wanted text.
 * The text-display tests also give the command a fake six-pane window, so the local and the remote
 * output are checked together.
 */
#include "VideoTestSupport.h"

#include "peers/UnansweringServer.h"

#include "automation/commands/CCommandLabel.h"
#include "video/CCommandGetMedia.h"
#include "video/CCommandLoadTextDisplay.h"
#include "video/CCommandPause.h"

#include <fmt/format.h>

namespace
{

class OtherVideoCommandsTest : public VideoFixture
{
protected:
    // Builds the text expected for one queued copy. nLine counts from 1 as in the protocol, so the
    // command is looked up at nLine - 1, and that line must already be in the playlist because its
    // id goes into the text.
    std::string CopyLine(int nDeck, int nLine, const std::string& path)
    {
        const int64_t id = playlist.GetLine(nLine - 1)->GetCommandId();
        return fmt::format("C {} {} {} Queue Level=Copy;Filename={};Expires=0;NotBefore=00:00:00;"
                           "PlayFromTimeInFrames=0;\n",
                           nDeck, nLine, id, path);
    }
};

TEST_F(OtherVideoCommandsTest, GetMediaCopiesARangeOfLinesWithoutADeck)
{
    auto& getMedia = static_cast<CCommandGetMedia&>(Put(0, 61));
    getMedia.SetValues(CCommandGetMedia::kCopyLines, 5, 10, 0);
    AddVideo("/video/six.avi");
    AddVideo("/video/nine.avi");
    PutVideo(5, "/video/six.avi");
    PutVideo(8, "/video/nine.avi");
    PutVideo(11, "/video/twelve.avi");
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    const std::string expected = CopyLine(0, 6, "/video/six.avi") + CopyLine(0, 9, "/video/nine.avi");
    EXPECT_EQ(primary.Received(expected.size()), expected);
    EXPECT_TRUE(Logged("GetMedia Finished."));
}

TEST_F(OtherVideoCommandsTest, GetMediaCopiesTheNextBreaksOnly)
{
    auto& getMedia = static_cast<CCommandGetMedia&>(Put(0, 61));
    getMedia.SetValues(CCommandGetMedia::kCopyNextBreaks, 0, 0, 2);
    for (int nLine : {1, 2, 4, 6})
        PutVideo(nLine, fmt::format("/video/{}.avi", nLine));
    Put(3, kTypeLabel);
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    const std::string expected =
        CopyLine(1, 2, "/video/1.avi") + CopyLine(1, 3, "/video/2.avi") + CopyLine(1, 5, "/video/4.avi");
    // A last line on the same connection shows that nothing came between.
    const std::string marker = "C 0 0 0 Marker\n";
    ASSERT_TRUE(Deliver(*Connection("127.0.0.1", primary.Port()), marker));
    EXPECT_EQ(primary.Received(expected.size() + marker.size()), expected + marker) << "nothing for the third break";

    // The edit's limits.
    getMedia.SetValues(CCommandGetMedia::kCopyLines, 0, 3000, 3000);
    // Out-of-range values are pulled to the nearest limit rather than refused: 0 becomes 1 and
    // 3000 becomes 2400.
    EXPECT_EQ(getMedia.m_nFromLine, 1);
    EXPECT_EQ(getMedia.m_nToLine, 2400);
}

TEST_F(OtherVideoCommandsTest, BufferNextPlaySendsNothingWhenTheNextVideoOnlyCopies)
{
    auto& getMedia = static_cast<CCommandGetMedia&>(Put(0, 61));
    getMedia.SetValues(CCommandGetMedia::kBufferNextPlay, 0, 0, 0);
    AddVideo("/video/copy.avi");
    AddVideo("/video/play.avi");
    PutVideo(1, "/video/copy.avi").m_nAction = CCommandPlayVideoFile::kActionCopy;
    PutVideo(2, "/video/play.avi");
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    const std::string marker = "C 0 0 0 Marker\n";
    ASSERT_TRUE(Deliver(*Connection("127.0.0.1", primary.Port()), marker));
    // TCP keeps the order of bytes, so a buffer line sent by the command would arrive first and
    // fill the part compared here.
    EXPECT_EQ(primary.Received(marker.size()), marker) << "the first video line is the one asked, and it copies";
}

TEST_F(OtherVideoCommandsTest, PauseStopsTheServerAfterItsDelayAndWaitsForTheOperator)
{
    view.video.bPauseSendsStopAllOperations = true;
    view.video.nPauseDelayBeforeStopMs = 1000;
    CPlaylistCommand& pause = Put(0, 72);
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 0);
    // The test moves the clock itself, so it can check the exact edge of the delay: at 999 ms
    // there is neither a stop nor a pause, and the one further millisecond brings both.
    clock.Advance(999);
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_FALSE(view.bPaused);
    EXPECT_EQ(primary.Received(), "");
    clock.Advance(1);
    EXPECT_EQ(playlist.Step(), 0);
    // The command has no parameters, yet the space after its name is still expected before the
    // newline.
    const std::string stop = fmt::format("C 1 1 {} StopAllOperations \n", pause.GetCommandId());
    EXPECT_EQ(primary.Received(stop.size()), stop);
    EXPECT_TRUE(view.bPaused) << "paused in the same step";

    // The command stays current until the paused flag is cleared; the next step then finishes it
    // and moves on to index 1.
    view.bPaused = false; // F3
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
}

TEST_F(OtherVideoCommandsTest, PauseWithoutTheStopSettingPausesAtOnce)
{
    Put(0, 72);
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 0);
    EXPECT_TRUE(view.bPaused);
    // An empty pool shows that no connection was even opened, so no marker is needed here.
    EXPECT_TRUE(pool.empty()) << "nothing sent";
}

// The local six-pane window as its operations leave it.
class FakeTextDisplay : public ITextDisplay
{
public:
    void ClearAll() override
    {
        panes.fill("");
        nCurrent = 1;
    }
    // Panes are numbered from 1 and the array from 0. A pane number of 0 turns into a huge index
    // in the cast, so at() throws and the test fails instead of writing outside the array.
    void ClearPane(int nPane) override { panes.at(static_cast<size_t>(nPane - 1)).clear(); }
    int GetCurrentPane() const override { return nCurrent; }
    void SetCurrentPane(int nPane) override { nCurrent = nPane; }
    void HighlightPane(int nPane) override { nHighlighted = nPane; }
    void AddText(const std::string& text) override
    {
        panes.at(static_cast<size_t>(nCurrent - 1)) = text;
        // Moves on to the next pane and wraps after the last: 3 becomes 4, and 6 becomes 6 % 6 + 1
        // = 1.
        nCurrent = nCurrent % 6 + 1;
    }
    std::array<std::string, 6> panes;
    int nCurrent = 1;
    int nHighlighted = 0;
};

// An audio play line whose cut is a header of the test.
class FakePlayLine : public CPlaylistCommand
{
public:
    explicit FakePlayLine(std::shared_ptr<CAudioFileHeader> header) : m_header(std::move(header)) {}
    int Process(int) override { return 1; }
    int Edit(int*) override { return 1; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play Wave"; }
    // Gives the same header whatever the argument. The tests see its Path again as the RTF file
    // name and its Tag1 as the pane text.
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override { return m_header; }
    std::shared_ptr<CAudioFileHeader> m_header;
};

TEST_F(OtherVideoCommandsTest, LoadNextBreakFillsThePanesAndTellsTheTextServer)
{
    FakeTextDisplay display;
    settings.bEnableTextDisplayDialog = true;
    // The callback refers to a local object while the fixture lives on, so it must not be called
    // once the test body has ended.
    video.TextDisplay = [&display] { return &display; };
    view.video.strRtfAddress = "127.0.0.1";
    view.video.nRtfPort = secondary.Port();
    auto& load = static_cast<CCommandLoadTextDisplay&>(Put(0, 67));
    load.SetValues(CCommandLoadTextDisplay::kLoadNextBreak, 1, 1);
    const char* names[] = {"/audio/news.wav", "/audio/b.mp3", "/audio/c.wav"};
    for (int n = 0; n < 3; ++n)
    {
        auto header = std::make_shared<CAudioFileHeader>();
        header->Path = names[n];
        header->Tag1 = fmt::format("Read {}", n + 1);
        playlist.ReplaceLine(n + 1, std::make_unique<FakePlayLine>(header));
    }
    // The label ends the break after the three play lines at indexes 1 to 3.
    Put(4, kTypeLabel);
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);

    EXPECT_EQ(display.panes[0], "Read 1");
    EXPECT_EQ(display.panes[1], "Read 2");
    EXPECT_EQ(display.panes[2], "Read 3");
    EXPECT_EQ(display.panes[3], "");
    EXPECT_EQ(display.nHighlighted, 1);
    const int64_t id = load.GetCommandId();
    // The panes get all three texts, but the server lines name only the first two cuts. {0} is the
    // id of the load command, while each DisplayFilename line carries the id of its own play line.
    const std::string expected =
        fmt::format("C 1 1 {0} ClearAllBoxes\n"
                    "C 1 1 {0} SetNextBox NextBox=1;\n"
                    "C 1 1 {1} DisplayFilename Filename=/audio/news.rtf;Status=Next;Delay=0\n"
                    "C 1 1 {2} DisplayFilename Filename=/audio/b.rtf;Status=Next;Delay=0\n"
                    "C 1 1 {0} SetNextBox NextBox=1;\n"
                    "C 1 1 {0} SetHighlightBox BoxNumber=1;\n",
                    id, playlist.GetLine(1)->GetCommandId(), playlist.GetLine(2)->GetCommandId());
    const std::string marker = "C 0 0 0 Marker\n";
    ASSERT_TRUE(Deliver(*Connection("127.0.0.1", secondary.Port()), marker));
    EXPECT_EQ(secondary.Received(expected.size() + marker.size()), expected + marker);
    EXPECT_TRUE(Logged("LoadTextDisplay Finished."));
}

TEST_F(OtherVideoCommandsTest, ClearTextBoxClearsOnePaneAndNamesItToTheServer)
{
    FakeTextDisplay display;
    display.panes.fill("x");
    settings.bEnableTextDisplayDialog = true;
    video.TextDisplay = [&display] { return &display; };
    view.video.strRtfAddress = "127.0.0.1";
    view.video.nRtfPort = secondary.Port();
    auto& load = static_cast<CCommandLoadTextDisplay&>(Put(0, 67));
    load.SetValues(CCommandLoadTextDisplay::kClearBox, 4, 1);
    playlist.Start();
    EXPECT_EQ(playlist.Step(), 1);
    // Box 4 is the array's index 3; the other panes must keep their text.
    EXPECT_EQ(display.panes, (std::array<std::string, 6>{"x", "x", "x", "", "x", "x"}));
    const std::string expected = fmt::format("C 1 1 {} ClearBoxNumber BoxNumber=4;\n", load.GetCommandId());
    EXPECT_EQ(secondary.Received(expected.size()), expected);
}

TEST_F(OtherVideoCommandsTest, LoadNextPlayInABoxNamesItsRtfOrLogsWhyNot)
{
    // Pane 3 is filled in all three cases; only the server's share differs. Fields of a server
    // line are separated by ';', so a path holding one can't be put in it, and the DisplayFilename
    // line is dropped and logged. ClearAllBoxes carries no path and still goes out.
    const struct
    {
        const char* path;
        const char* rtfAddress;
        bool bServerLine; // the DisplayFilename line goes to the text server
        bool bNotSentLogged;
    } cases[] = {
        {"/audio/news.wav", "127.0.0.1", true, false},
        {"/audio/a;b.wav", "127.0.0.1", false, true},
        {"/audio/news.wav", "0.0.0.0", false, false}, // no text server: the local panes only
    };
    for (const auto& c : cases)
    {
        FakeTextDisplay display;
        settings.bEnableTextDisplayDialog = true;
        video.TextDisplay = [&display] { return &display; };
        view.video.strRtfAddress = c.rtfAddress;
        view.video.nRtfPort = secondary.Port();
        // The cases share one server, so what the last one delivered has to be dropped before the
        // next comparison.
        secondary.Forget();
        const auto notSent = [this] {
            const std::vector<std::string> lines = LogLines();
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Not sent: a file name holds ';', CR or LF.") != std::string::npos;
            });
        };
        // The log keeps growing from case to case, so the test compares the count before and after
        // instead of expecting a total.
        const auto notSentBefore = notSent();
        auto& load = static_cast<CCommandLoadTextDisplay&>(Put(0, 67));
        load.SetValues(CCommandLoadTextDisplay::kLoadNextPlayInBox, 3, 1);
        auto header = std::make_shared<CAudioFileHeader>();
        header->Path = c.path;
        header->Tag1 = "Read me";
        playlist.ReplaceLine(1, std::make_unique<FakePlayLine>(header));
        // The case before has moved the playlist past the load command, so the position is set
        // back to run it again.
        playlist.m_nCurrentCommand = 0;
        playlist.Start();
        EXPECT_EQ(playlist.Step(), 1) << c.path;
        playlist.Stop();
        EXPECT_EQ(display.panes[2], "Read me") << c.path;

        std::string expected;
        if (std::string(c.rtfAddress) != "0.0.0.0")
            expected = fmt::format("C 1 1 {} ClearAllBoxes\n", load.GetCommandId());
        if (c.bServerLine)
            expected += fmt::format("C 1 1 {} DisplayFilename Filename=/audio/news.rtf;Status=Next;Delay=0;"
                                    "BoxNumber=3\n",
                                    playlist.GetLine(1)->GetCommandId());
        expected += "C 0 0 0 Marker\n";
        ASSERT_TRUE(Deliver(*Connection("127.0.0.1", secondary.Port()), "C 0 0 0 Marker\n"));
        EXPECT_EQ(secondary.Received(expected.size()), expected) << c.path;
        EXPECT_EQ(notSent() - notSentBefore, c.bNotSentLogged ? 1 : 0) << c.path;
    }
}

TEST_F(OtherVideoCommandsTest, ATextServerStillConnectingGetsNoLinesThisRun)
{
    UnansweringServer server;
    ASSERT_NE(server.Port(), 0);
    FakeTextDisplay display;
    settings.bEnableTextDisplayDialog = true;
    video.TextDisplay = [&display] { return &display; };
    view.video.strRtfAddress = "127.0.0.1";
    view.video.nRtfPort = server.Port();
    auto& load = static_cast<CCommandLoadTextDisplay&>(Put(0, 67));
    load.SetValues(CCommandLoadTextDisplay::kClearBox, 2, 1);
    playlist.Start();
    // One step completes the command although the connect is still pending, so a text server that
    // doesn't answer can't hold up the deck.
    EXPECT_EQ(playlist.Step(), 1);
    EXPECT_EQ(display.panes[1], "") << "the local panes are cleared all the same";
    CMyAsyncSocket* pSocket = Connection("127.0.0.1", server.Port());
    ASSERT_NE(pSocket, nullptr);
    EXPECT_TRUE(pSocket->IsConnected() && pSocket->m_nState == CMyAsyncSocket::kStateNone)
        << "the deck did not wait out the connect on a send, which gives up and closes it";
}

TEST(RtfNameTest, TheExtensionBecomesRtf)
{
    EXPECT_EQ(CCommandLoadTextDisplay::RtfName("/audio/news.wav"), "/audio/news.rtf");
    EXPECT_EQ(CCommandLoadTextDisplay::RtfName("/audio/news"), "/audio/news.rtf");
    // The only dot here belongs to the folder. Replacing from the last dot without regard to the
    // slash would give "/a.rtf".
    EXPECT_EQ(CCommandLoadTextDisplay::RtfName("/a.b/news"), "/a.b/news.rtf");
}

} // namespace

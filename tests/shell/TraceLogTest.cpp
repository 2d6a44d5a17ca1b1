/*
 * Checks the text and file names of the application and deck trace logs. A line starts with the
 * tick count and the clock time, both supplied by the fixture, and goes to a file named after the
 * date. A marker per log holds the hour last written; when the current hour differs, a header
 * comes before the line. Tests therefore set the markers first to get or suppress that header.
 */
#include "AppTestSupport.h"

#include <regex>

namespace
{

// The trace log on a test home folder, with a clock the test sets.
class TraceLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.MakeFolder("Logs");
        app.m_strLogsPath = home.Path("Logs/");
        app.m_bAppTraceLog = true;
        // No hour equals -1, so the first line written to a log brings its header.
        app.m_lastTraceHour.fill(-1);
        // The callbacks read the members at each call, so a test moves time on just by assigning
        // to now or tick.
        app.m_clock.Now = [this] { return now; };
        app.m_clock.Tick = [this] { return tick; };
    }

    std::string Log(const std::string& name) const { return TestHome::Read(home.Path("Logs/" + name)); }

    TestHome home;
    TestApp test{home.Path()};
    CQVApp& app = *test.app;
    CTime now{2024, 3, 7, 10, 59, 30};
    uint64_t tick = 123456789012;
};

TEST_F(TraceLogTest, ApplicationLogOpensWithTheHeaderAndRepeatsItEveryHour)
{
    app.WriteTraceLog("QV Started.");
    tick += 1000;
    now = now + 20; // 10:59:50, same hour
    app.WriteTraceLog("second");
    now = now + 15; // 11:00:05
    app.WriteTraceLog("third");

    const std::string text = Log("App_2024_3_7.log");
    // This pattern leaves tick and time open, to match the header repeated when the hour turns
    // from 10 to 11.
    const std::string header = "(\\d+ \\d\\d:\\d\\d:\\d\\d EXE: /.+\r\n"
                               "\\d+ \\d\\d:\\d\\d:\\d\\d ROOT DIRECTORY: " +
                               home.Path() +
                               "\r\n"
                               "\\d+ \\d\\d:\\d\\d:\\d\\d VERSION: Version 13\\.014I\r\n)";
    const std::regex expected("123456789012 10:59:30 EXE: /.+\r\n"
                              "123456789012 10:59:30 ROOT DIRECTORY: .+\r\n"
                              "123456789012 10:59:30 VERSION: Version 13\\.014I\r\n"
                              "123456789012 10:59:30 QV Started\\.\r\n"
                              "123456790012 10:59:50 second\r\n" +
                              header +
                              "123456790012 11:00:05 third\r\n");
    // regex_match must cover the whole text, so an extra header before "second" would fail. The
    // dot matches no line end, which keeps each .+ within its line.
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(header))) << text;
}

TEST_F(TraceLogTest, NothingIsWrittenWhileTheLogIsOff)
{
    app.m_bAppTraceLog = false;
    app.WriteTraceLog("unseen");
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("Logs")));
}

TEST_F(TraceLogTest, BeforeStartUpSetsTheMarkersTheFirstHourWritesNoHeader)
{
    // Marker 0 equals the hour of 00:30, so the line is taken as belonging to an hour already
    // begun.
    app.m_lastTraceHour.fill(0);
    now = CTime(2024, 3, 7, 0, 30, 0);
    app.WriteTraceLog("early");
    EXPECT_EQ(Log("App_2024_3_7.log"), "123456789012 00:30:00 early\r\n");
}

TEST_F(TraceLogTest, DeckLinesGoToTheDecksLogWithLineAndRunningTime)
{
    TRACE_LOG_DECK deck;
    deck.nDeckNumber = 2;
    deck.nCurrentLine = 41;
    deck.bLogEnabled = true;
    deck.bHasWindow = true;
    deck.nWindowDeckIndex = 2;
    // One day, two hours, three minutes and four seconds back, which the running deck's line shows
    // as 1:02:03:04.
    deck.lastStarted = now - (86400 + 2 * 3600 + 3 * 60 + 4);
    deck.bRunning = true;
    app.m_lastTraceHour[3] = now.GetHour();
    app.WriteTraceLog("playing", 0, &deck);
    deck.bRunning = false;
    // The name moves the deck to another file. That new file gets no header, because the marker
    // belongs to the deck and not to the file.
    deck.strPlaylistName = "Morning.ply";
    app.WriteTraceLog("stopped", 0, &deck);
    deck.bLogEnabled = false;
    app.WriteTraceLog("unseen", 0, &deck);

    EXPECT_EQ(Log("3_2024_3_7_Playlist_ply.LOG"), "123456789012 42-10:59:30- 1:02:03:04 playing\r\n");
    EXPECT_EQ(Log("3_2024_3_7_Morning.ply.LOG"), "123456789012 42-10:59:30 stopped\r\n");
    EXPECT_FALSE(std::filesystem::exists(home.Path("Logs/App_2024_3_7.log")));
}

TEST_F(TraceLogTest, DeviceListingsAreOneEntryEach)
{
    app.m_lastTraceHour.fill(now.GetHour());
    // The switch for channel descriptions is still off here, so these two cards leave no trace in
    // the log.
    app.LogAudioOutDevices({"Card A", "Card B"}, 0, nullptr);
    app.m_bLogAllAudioChannelDescriptions = true;
    // An empty list still writes its heading and the closing blank line. In the next listing the
    // device has no time stamp of its own, and numbering starts at 1.
    app.LogAudioOutDevices({}, 0, nullptr);
    app.LogAudioInDevices({"Mic"}, 0, nullptr);
    EXPECT_EQ(Log("App_2024_3_7.log"), "123456789012 10:59:30         List of all audio Out devices:\r\n"
                                        "\r\n"
                                        "123456789012 10:59:30         List of all audio In devices:\r\n"
                                        "                Device: 1 Mic\r\n"
                                        "\r\n");
}

} // namespace

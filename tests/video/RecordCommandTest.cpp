/*
 * Drives the line that records video through its states, one simulated second at a time. In ingest
 * mode the server is told to buffer, record and stop by queue commands; in capture mode it is told
 * to start a separate capture program, whose growing files are watched instead. Both roads end in
 * a rename from a temporary name to the final one, followed by an optional end command. The tests
 * play the part of the server and its programs by sending replies and writing files, and then
 * check status text, alerts, commands sent and what is left on disk.
 */
#include "VideoTestSupport.h"

#include "automation/commands/CommandTypes.h"
#include "video/CCommandRecord.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// A custom command that finishes on its first step, counting its runs.
class CountingCommand : public CPlaylistCommand
{
public:
    explicit CountingCommand(int& nRuns) : m_nRuns(nRuns) {}
    int Process(int) override
    {
        // Finishing takes all three steps: the run is counted, the command marks itself done, and
        // Advance moves the deck on before 1 is returned.
        ++m_nRuns;
        m_bDone = 1;
        Advance();
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypeComment; }
    void GetName(std::string& text) const override { text = "Counting"; }

private:
    // Refers to the fixture's counter, so the number of runs can still be read when the command
    // itself is gone.
    int& m_nRuns;
};

// At most one input is Hi, the one whose number is in nHi. The rest of the interface gives fixed
// answers.
class FakeInputs : public IInputChannels
{
public:
    bool GetInputState(int nInput) const override { return nInput == nHi; }
    void SetInputState(int, bool, bool) override {}
    bool SendThroughPanelPort(int, const std::string&) override { return false; }
    bool UsesComPort(int) const override { return false; }
    bool DetectTransition(int, bool) override { return false; }
    bool ConfirmChannelAvailable(int) override { return true; }
    std::string GetInputName(int) const override { return {}; }
    std::string GetInputAlias(int) const override { return {}; }
    int GetInputListCount() const override { return 0; }
    std::string GetInputListText(int) const override { return {}; }
    int GetInputListIndex(int) const override { return 0; }
    int nHi = -1;
};

class RecordCommandTest : public VideoFixture
{
protected:
    RecordCommandTest()
    {
        // The wall clock and the tick counter are separate values. The tests measure elapsed time
        // as the tick less its starting value of 5000000.
        clock.now = CTime(2019, 3, 4, 10, 0, 0); // a Monday
        view.logDay = clock.now;
        settings.bSendAutomationErrorsEmail = true;
        settings.strHomeFolder = "C:\\Station\\";
        // A made-up weekday name shows which day number was asked for, without depending on a
        // language.
        video.WeekdayName = [](int nDay) { return "Day" + std::to_string(nDay); };
        video.ShowEncoderJammed = [this](const std::string& message) { jammed.push_back(message); };
        // Notes which custom entry was requested and returns a command that finishes at once, so
        // start and end commands can be observed from outside.
        services.NewCustomCommand = [this](int nEntry, CPlaylist* pPlaylist) -> std::unique_ptr<CPlaylistCommand> {
            customEntries.push_back(nEntry);
            auto pLine = std::make_unique<CountingCommand>(nCustomRuns);
            pLine->m_pPlaylist = pPlaylist;
            return pLine;
        };
        services.pInputChannels = &inputs;
        ingest = folder.Path("ingest/");
        capture = folder.Path("capture/");
    }

    // Puts a record line at index 0 whose start lies a given number of seconds from the present
    // clock; a negative number means that the start has passed. The id is fixed, so that the
    // expected commands can be written out.
    CCommandRecord& PutRecord(int nMode, int nStartSecondsFromNow, int nLengthSec)
    {
        settings.nVideoRecordingMode = nMode;
        auto& line = static_cast<CCommandRecord&>(Put(0, CCommandRecord::kType));
        line.m_n64CommandId = 4242;
        const CTime start = clock.now + nStartSecondsFromNow;
        // The time of day is what sets the start, so the date part is a fixed one. With the clock
        // at 10:00:00 and 30 s to go this holds 10:00:30.
        line.m_tStartTime = CTime(2000, 1, 1, start.GetHour(), start.GetMinute(), start.GetSecond());
        line.m_tStartDate = CTime(2019, 1, 1, 0, 0, 0);
        line.m_nLengthSec = nLengthSec;
        line.m_strTitle = "Show-!Y-!M-!D";
        line.m_strIngestFolder = ingest;
        line.m_strRecordPath = capture;
        line.m_strMarexChannel = "Ch1";
        line.m_strMarexPreset = "Preset1";
        return line;
    }
    CCommandRecord& Line() { return static_cast<CCommandRecord&>(*playlist.GetLine(0)); }
    std::string Status()
    {
        std::string text;
        playlist.GetLine(0)->GetStatusText(0, text);
        return text;
    }
    // Steps the deck, the clock moving on a second before each step, until the line is in the
    // state or the bound is reached.
    void StepUntilState(int nState, int nMaxSteps = 200)
    {
        // The loop also ends when the deck leaves the line or the bound is reached, so a caller
        // has to check where it stopped. The clock moves before the step, and a state is therefore
        // seen at the tick that brought it about.
        for (int n = 0; n < nMaxSteps && Line().m_nState != nState && playlist.m_nCurrentCommand == 0; ++n)
        {
            clock.Advance(1000);
            playlist.Step();
        }
    }
    void StepUntilDone(int nMaxSteps = 200)
    {
        // Gives up silently at the bound, so callers check the result afterwards.
        for (int n = 0; n < nMaxSteps && playlist.m_nCurrentCommand == 0; ++n)
        {
            clock.Advance(1000);
            playlist.Step();
        }
    }
    int Alerts(const std::string& text) const
    {
        // Counts whole texts and not parts of them, which lets a test prove that an alert was
        // raised exactly once.
        return static_cast<int>(std::count(alerts.begin(), alerts.end(), "Automation Error - Deck 1 - " + text));
    }
    static void Grow(const std::string& path, size_t bytes)
    {
        TestFolder::Write(path, TestFolder::Read(path) + std::string(bytes, 'v'));
    }
    static void WriteCounter(const std::string& path, uint32_t count)
    {
        // Stores the number low byte first, as the reader of the counter file expects it. 300
        // becomes 44, 1, 0, 0.
        const char bytes[4] = {static_cast<char>(count & 0xff), static_cast<char>(count >> 8 & 0xff),
                               static_cast<char>(count >> 16 & 0xff), static_cast<char>(count >> 24 & 0xff)};
        TestFolder::Write(path, std::string(bytes, 4));
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // Waits (bounded) until the server has received the text.
    static bool Sent(PlayoutServerPeer& server, const std::string& text)
    {
        for (;;)
        {
            // The size is taken before the search. Text arriving between the two makes the wait
            // below return at once, and the next pass finds it; only when nothing more comes does
            // the answer become false.
            const size_t before = server.Received().size();
            if (server.Received().find(text) != std::string::npos)
                return true;
            if (server.Received(before + 1).size() == before)
                return false;
        }
    }

    FakeInputs inputs;
    std::string ingest;
    std::string capture;
    std::vector<std::string> jammed;
    std::vector<int> customEntries;
    int nCustomRuns = 0;
};

// The complete ingest run, from the wait for the start to the finished file. Start commands are
// numbered from 1 and entries from 0, so command 3 asks for entry 2.
TEST_F(RecordCommandTest, TheIngestRoadBuffersRecordsStopsAndNamesTheRecording)
{
    CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, 30, 60);
    line.m_nStartCommand = 3;
    playlist.Start();
    playlist.Step();
    EXPECT_EQ(Status(), "Waiting until Start Time.");
    // The planned start is turned into a tick value: 10:00:30 is 30000 ms after the present tick.
    EXPECT_EQ(line.m_n64StartOfRecording - static_cast<int64_t>(clock.tick), 30000);

    // One startup delay before the start the start command runs, inside the line, then the
    // server is told to buffer.
    StepUntilState(CCommandRecord::kStateWaitStart);
    EXPECT_EQ(customEntries, std::vector<int>{2});
    EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "the deck is back on the Record line";
    const std::string target = ingest + "Show-2019-03-04.mpg";
    // The stamp in the temporary name is the moment the buffer command goes out, 13 s into the
    // test. It keeps the new recording apart from an older file with the same title.
    const std::string temp = target + ".2019-03-04--10-00-13_TEMP.mpg";
    const std::string tempMtx = target + ".2019-03-04--10-00-13_TEMP.mtx";
    // Buffering and recording use the same items, so that the server can connect the two commands.
    // The title's macros are already expanded in the file name.
    const std::string items = fmt::format("Filename={};MarexChannel=Ch1;Preset=Preset1;RecordLengthInMS=60000;"
                                          "RecordSplitSegmentLengthInMS=0;InfoDescription=;InfoStartDate=03:04:2019;"
                                          "InfoStopDate=;\n",
                                          temp);
    const std::string buffer = "C 1 1 4242 Queue Level=RecordBuffer;" + items;
    EXPECT_EQ(primary.Received(buffer.size()), buffer);
    EXPECT_EQ(clock.tick - 5000000, 13000u) << "20 s before the start at 30 s, and the start command";

    StepUntilState(CCommandRecord::kStateWatch);
    const std::string record = "C 1 1 4242 Queue Level=Record;" + items;
    // The record command goes out at the planned second and not a startup delay later, which is
    // what the buffering before it is for.
    EXPECT_EQ(primary.Received(buffer.size() + record.size()), buffer + record);
    EXPECT_EQ(clock.tick - 5000000, 30000u);
    EXPECT_EQ(Status(), "Recording.");

    // The server's "done" stops the recording; the files it wrote take their final names.
    TestFolder::Write(temp, "video");
    TestFolder::Write(tempMtx, "Description=Show");
    // An older recording already has the final name. The rename must replace it, and the sidecar
    // file has to follow the video.
    TestFolder::Write(target, "last week's show");
    primary.Reply("R2 1 1 4242 Record Successfully Completed");
    DeliverReplies(primary, 1);
    clock.Advance(1000);
    playlist.Step();
    // A stop is sent even though the server itself reported the end, and it names the temporary
    // file, as the rename comes later.
    const std::string stop = fmt::format("C 1 1 4242 Queue Level=RecordStop;Filename={};\n", temp);
    EXPECT_EQ(primary.Received(buffer.size() + record.size() + stop.size()), buffer + record + stop);
    StepUntilDone();
    EXPECT_EQ(TestFolder::Read(target), "video");
    EXPECT_EQ(TestFolder::Read(ingest + "Show-2019-03-04.mtx"), "Description=Show");
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(Exists(tempMtx));
    EXPECT_EQ(Status(), "Finished Recording at 10:00:37.\n");
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(RecordCommandTest, AServerSilentForTheTimeOutStopsTheRecordingAndKeepsIt)
{
    // The planned length of 600 s is far beyond the time limit, so only the silence can end this
    // recording.
    PutRecord(CCommandRecord::kModeIngest, 30, 600);
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWatch);
    const std::string temp = Line().m_strTempFile;
    TestFolder::Write(temp, "video");
    StepUntilState(CCommandRecord::kStateRename);
    // The recording starts at 30 s. The step at 90 s of silence still passes, the one at 91 s is
    // over the limit, and one more step sends the stop.
    EXPECT_EQ(clock.tick - 5000000, 30000u + 91000u + 1000u) << "90 s of silence are allowed, then a step to stop";
    EXPECT_TRUE(Logged("Record of Show-!Y-!M-!D timed out because it didn't receive any TCPIP communications. Aborting."));
    EXPECT_EQ(Alerts("Record video command timed out"), 1);
    EXPECT_TRUE(Sent(primary, fmt::format("C 1 1 4242 Queue Level=RecordStop;Filename={};\n", temp)));
    // Written just before the rename, with no new sidecar beside the temporary file. The old one
    // describes another recording and has to go.
    TestFolder::Write(ingest + "Show-2019-03-04.mtx", "last week's sidecar");
    StepUntilDone();
    EXPECT_EQ(TestFolder::Read(ingest + "Show-2019-03-04.mpg"), "video");
    EXPECT_FALSE(Exists(ingest + "Show-2019-03-04.mtx")) << "no sidecar of the older recording beside the new one";
}

TEST_F(RecordCommandTest, AnErrorReplyAbortsAndAStopChannelEndsTheRecording)
{
    // Uses one line for three runs: ended by an error, ended by an input channel, and one with a
    // channel number that does not exist.
    CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, 30, 600);
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWatch);
    primary.Reply("R3 1 1 4242 Time Left: 00:09:59.000");
    DeliverReplies(primary, 1);
    // The milliseconds of the report are dropped for display.
    EXPECT_EQ(Status(), "Time Left: 00:09:59");
    primary.Reply("R0 1 1 4242 Channel busy");
    DeliverReplies(primary, 1);
    playlist.Step();
    EXPECT_EQ(Status(), "Record of Show-!Y-!M-!D got an error. Aborting. Error = Time Left: 00:09:59");
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_EQ(Alerts("Record video command got: " + Status()), 1);

    // Channel 4 Hi stops a second run once its minimum length has passed.
    playlist.m_nCurrentCommand = 0;
    line.m_nStopChannel = 4;
    line.m_nMinLengthSec = 30;
    inputs.nHi = 4;
    // The first start time has been used, so the start moves on by 60 s to give the second run a
    // start in the future.
    line.m_tStartTime = line.m_tStartTime + 60;
    StepUntilState(CCommandRecord::kStateWatch);
    const uint64_t started = clock.tick;
    // The input is Hi from the beginning, so the only thing holding back the stop is the minimum
    // length of 30 s.
    for (int n = 0; n < 60 && !Logged("Record - Stopping recording because channel 4 went Hi."); ++n)
    {
        clock.Advance(1000);
        playlist.Step();
    }
    EXPECT_EQ(clock.tick - started, 30000u) << "not before the minimum length";

    // A stop channel number outside the list (a damaged line) is none, not the first channel.
    playlist.Stop();
    playlist.m_nCurrentCommand = 0;
    line.m_nStopChannel = -1;
    // Channel 0 is now the one that is Hi. Had -1 been turned into the first channel, the
    // recording would stop as soon as its minimum length was over.
    inputs.nHi = 0;
    line.m_tStartTime = line.m_tStartTime + 120;
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWatch);
    // The wait may end at its bound, so the state is asserted first; otherwise the loop below
    // would prove nothing.
    ASSERT_EQ(Line().m_nState, CCommandRecord::kStateWatch);
    // 60 steps are twice the minimum length and well within the planned 600 s, so a stop in this
    // time could only come from the channel.
    for (int n = 0; n < 60; ++n)
    {
        clock.Advance(1000);
        playlist.Step();
    }
    EXPECT_EQ(Line().m_nState, CCommandRecord::kStateWatch);
    EXPECT_FALSE(Logged("because channel -1 went Hi."));
}

// One row of the table of start conditions. A port of -1 stands for the working primary server,
// and a null log text means that the log is not checked.
struct TIME_CASE
{
    const char* pszName;
    int nStartFromNow;
    int nLength;
    int nMinLength;
    int nPort;
    bool bTodayAllowed;
    const char* pszStatus;
    const char* pszLogged;
};

TEST_F(RecordCommandTest, TimeRules)
{
    // The clock shows 10:00:00 and the startup delay is 20 s, so nothing can begin before
    // 10:00:20. A start 20 s ago with 60 s of length ends at 10:00:40, which leaves 20 s: enough
    // without a minimum, too little for one of 30 s. A start 50 s ago would end at 10:00:10,
    // before recording could begin.
    const TIME_CASE cases[] = {
        {"late start", -20, 60, 0, -1, true, "Waiting until Start Time.", nullptr},
        {"too short", -20, 60, 30, -1, true, "It is too late to exceed min length. Skipping command.", nullptr},
        {"end within the delay", -50, 60, 0, -1, true, "Time is already past. Skipping command.", nullptr},
        {"port 0", 30, 60, 0, 0, true, "ERROR!!! TCPIP not setup.", nullptr},
        {"day off", 30, 60, 0, -1, false, "", "Record: aborting due to the Day Of The Week."},
    };
    for (const TIME_CASE& test : cases)
    {
        SCOPED_TRACE(test.pszName);
        view.servers.nPrimaryPort = test.nPort < 0 ? primary.Port() : test.nPort;
        CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, test.nStartFromNow, test.nLength);
        line.m_nMinLengthSec = test.nMinLength;
        // The clock is set to a Monday, which has index 1 in the day flags. The line is made anew
        // for each case, so a flag that was switched off does not carry over.
        line.m_bDay[1] = test.bTodayAllowed ? 1 : 0;
        playlist.m_nCurrentCommand = 0;
        playlist.Start();
        playlist.Step();
        EXPECT_EQ(Status(), test.pszStatus);
        if (test.pszLogged)
        {
            EXPECT_TRUE(Logged(test.pszLogged));
        }
        if (std::string(test.pszName) == "late start")
        {
            EXPECT_EQ(line.m_n64StartOfRecording - static_cast<int64_t>(clock.tick), 20000) << "one startup delay on";
            // The end stays where it was planned, so a late start shortens the recording instead
            // of shifting it.
            EXPECT_EQ(line.m_n64MaxLengthInMS, 20000) << "up to the planned end";
            EXPECT_EQ(playlist.m_nCurrentCommand, 0);
        }
        else if (test.nPort == 0)
        {
            // The line keeps the deck for one more step so that the message can be seen, and only
            // then lets it move on.
            EXPECT_EQ(playlist.m_nCurrentCommand, 0) << "the message stays a tick";
            playlist.Step();
            EXPECT_EQ(playlist.m_nCurrentCommand, 1);
        }
        else
            EXPECT_EQ(playlist.m_nCurrentCommand, 1) << "the deck moved on";
        playlist.Stop();
    }
}

TEST_F(RecordCommandTest, TitlesLoseForbiddenCharactersAndExpandDates)
{
    // Outer spaces are trimmed first, as " x:y,z " gives no underscore at either end. Inner spaces
    // and characters that are not allowed become one underscore each.
    const std::pair<const char*, const char*> cleaned[] = {
        {"a/b c", "a_b_c"}, {" x:y,z ", "x_y_z"}, {"a\\b'c\"d", "a_b_c_d"}, {"a*b?c|d;e", "a_b_c_d_e"}};
    for (const auto& [title, expected] : cleaned)
        EXPECT_EQ(CCommandRecord::CleanTitle(title), expected) << title;

    CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, 30, 60);
    // The clock moves to 2021 while the log day remains in 2019, so the results show that the
    // clock supplies the date.
    clock.now = CTime(2021, 7, 9, 8, 0, 0); // a Friday
    // Upper and lower case are different macros: !D is the two-digit day and !d the weekday name,
    // !Y the full year and !y its last two digits. An unknown one such as !x stays as it is.
    const std::pair<const char*, const char*> expanded[] = {
        {"Show", "Show"}, {"!D", "09"}, {"!d", "Day5"}, {"!M", "07"}, {"!Y", "2021"}, {"!y", "21"}, {"!Y!M!D-!x", "20210709-!x"}};
    for (const auto& [title, expected] : expanded)
        EXPECT_EQ(line.ExpandTitleMacros(title), expected) << title;
}

TEST_F(RecordCommandTest, TheRecordKeepsItsValuesAndARecordWithoutStopChannelStopsOnNone)
{
    CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, 30, 60);
    line.m_nType = 1;
    line.m_nCodecNumber = 4;
    line.m_nStopChannel = 7;
    line.m_bDay[3] = 0;
    // The folder and the extension are dropped when the record is read, which leaves News as the
    // parameter text.
    line.m_strTitle = "folder\\News.mpg";
    line.m_nMinLengthSec = 12;
    RecordBuffer buffer;
    int position = 0;
    ASSERT_EQ(line.WriteTaggedRecord(buffer, position), 1);
    CCommandRecord copy(video);
    // Reading starts behind the four-byte head and must end exactly where the writer stopped,
    // which proves that no item was skipped or read twice.
    int read = 4;
    copy.ReadTaggedRecord(buffer, read, CCommandRecord::kType, position);
    EXPECT_EQ(read, position);
    EXPECT_EQ(copy.m_nStopChannel, 7);
    EXPECT_EQ(copy.m_bDay[3], 0);
    EXPECT_EQ(copy.m_nMinLengthSec, 12);
    EXPECT_EQ(copy.m_strMarexPreset, "Preset1");
    EXPECT_EQ(copy.m_tStartTime, line.m_tStartTime);
    EXPECT_EQ(copy.m_strParameters, "News");
    // The frame rate was not set by the test; it follows from the type and codec number stored
    // above.
    EXPECT_EQ(copy.m_nFrameRateX1000, 59940) << "HD 720p";
    std::string outcue;
    copy.GetOutcue(outcue, 0);
    EXPECT_EQ(outcue, "SMT#TFS");

    // Only the head: no stop channel in it.
    RecordBuffer head;
    int headEnd = 0;
    // A record with a single item, the length. The copy still holds channel 7 from the first read,
    // so the reader has to clear the channel itself and not just leave out what is missing.
    PutTaggedInt(head, headEnd, 9, 60);
    int at = 0;
    copy.ReadTaggedRecord(head, at, CCommandRecord::kType, headEnd);
    EXPECT_EQ(copy.m_nStopChannel, CCommandRecord::kNoStopChannel);
    EXPECT_EQ(copy.m_nLengthSec, 60);
}

// The standard definition capture, where the file's size is the only sign of life. A file that
// stops growing is reported, but it does not end the line early.
TEST_F(RecordCommandTest, TheCaptureRoadInSdWatchesTheFileAndCleansUp)
{
    PutRecord(CCommandRecord::kModeCapture, 30, 3600);
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWaitStart);
    const std::string target = capture + "Show-!Y-!M-!D.mpg";
    const std::string temp = target + ".2019-03-04--10-00-12.tmp";
    // The length is passed in frames: 3600 s at 29.97 is 107892. The planned start goes along as
    // well, because the program is launched ahead of it.
    const std::string spawn = fmt::format(
        "C 1 1 4242 SpawnMinimized Command=C:\\Station\\QVCRec-1.exe;Parameters=-b1 -i1 -c2 -f2 15 3 100000 -a2 14 "
        "107892 {} -s10:00:30;StartOptions=\"1-Show-!Y-!M-!D\" /MIN \n",
        temp);
    EXPECT_TRUE(Sent(primary, spawn)) << "the title is used without expansion";

    // The file grows for a while, then stops.
    TestFolder::Write(temp, "");
    // 30 passes of 1000 bytes give the 30000 bytes that the size alert and the final file show
    // further down.
    for (int n = 0; n < 30; ++n)
    {
        Grow(temp, 1000);
        clock.Advance(1000);
        playlist.Step();
    }
    EXPECT_EQ(Status(), "Recording, but Time Left status has not update for more than 10 seconds.");
    // The state named here is not expected; the bound of 12 simply lets 12 s pass without growth.
    // The check below confirms that the line did not leave its watch.
    StepUntilState(CCommandRecord::kStatePrepareRename, 12);
    EXPECT_EQ(Status(), "!!! ERROR: File is not being recorded.");
    EXPECT_EQ(Line().m_nState, CCommandRecord::kStateWatch) << "the line waits for its deadline";
    // The recording counts as complete 5 s after its planned end (10:00:30 + 1 h), not counted
    // from the spawn a startup delay earlier.
    StepUntilState(CCommandRecord::kStateRename, 4000);
    EXPECT_EQ(clock.now, CTime(2019, 3, 4, 11, 0, 35));
    // These stand for the files the capture program leaves beside the recording. They are written
    // while the line waits to rename, so the cleanup has something to remove.
    for (const char* pszSide : {".idx", ".vid", "_1.aes", "_6.aes", "_mux.dat", "_vanc.bin", ".FRM"})
        TestFolder::Write(temp + pszSide, "side");
    StepUntilDone();
    // The file stood still for nearly an hour of steps, yet the alert must be raised only once.
    EXPECT_EQ(Alerts("Filesize not changing."), 1);
    EXPECT_EQ(Alerts("Recorded size is less than 1 MB. Size: 30000\n"), 1);
    EXPECT_EQ(TestFolder::Read(target).size(), 30000u);
    for (const char* pszSide : {"", ".idx", ".vid", "_1.aes", "_6.aes", "_mux.dat", "_vanc.bin", ".FRM"})
        EXPECT_FALSE(Exists(temp + pszSide)) << pszSide;
}

// In high definition, progress comes from a frame counter file, and its end mark starts a second
// program that joins picture and sound. The line then has to wait until that program has let go of
// its output.
TEST_F(RecordCommandTest, TheCaptureRoadInHdWaitsForTheEndMarkAndTheMuxer)
{
    CCommandRecord& line = PutRecord(CCommandRecord::kModeCapture, 30, 60);
    line.m_nType = 1;
    line.m_nCodecNumber = 1;
    line.m_nFrameRateX1000 = 29970;
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWatch);
    const std::string temp = line.m_strTempFile;
    // The length in frames is cut to a whole number: 60 s at 29.97 gives 1798.2, sent as 1798.
    EXPECT_TRUE(Sent(primary, "QVCRecHD-1.exe;Parameters=-b1 -i1 -c2 -o1 -f3 15 3 100000 -a2 14 1798 "));
    // 300 frames at 29.97 a second are a little over 10 s, which the status shows as 00:00:10.
    WriteCounter(temp + ".FRM", 300);
    TestFolder::Write(temp + ".Vid", std::string(2000000, 'v'));
    clock.Advance(1000);
    playlist.Step();
    EXPECT_EQ(Status(), "Recording: 00:00:10");
    // A counter that stands still is an error, but the line waits on for the mark.
    StepUntilState(CCommandRecord::kStateMuxStart, 12);
    EXPECT_EQ(Status(), "!!! ERROR: File is not being recorded.");
    EXPECT_EQ(Alerts("Filesize not changing."), 1);
    // The mark takes the place of a frame count in the same file, so it must not be read as a
    // length.
    WriteCounter(temp + ".FRM", CCommandRecord::kEndMark);
    StepUntilState(CCommandRecord::kStateMuxWait, 3);
    EXPECT_TRUE(Sent(primary, "SpawnMinimized Command=C:\\Station\\CRecMuxHD.exe;Parameters=" + temp +
                                  ".mpg;StartOptions=\"1-\" /MIN \n"));

    // The muxer writes: nothing moves while the file is empty, growing or held.
    StepUntilState(CCommandRecord::kStatePrepareRename, 3);
    EXPECT_EQ(Line().m_nState, CCommandRecord::kStateMuxWait);
    TestFolder::Write(temp + ".mpg", "muxed");
    const int fd = ::open((temp + ".mpg").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open file, so another attempt on the same file is refused even from
    // within this process. That lets the test act as the muxer; closing the descriptor gives the
    // lock up.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The file has content and no longer grows, so only the lock can be holding the line back
    // during these steps.
    StepUntilState(CCommandRecord::kStatePrepareRename, 4);
    EXPECT_EQ(Line().m_nState, CCommandRecord::kStateMuxWait) << "the muxer still holds its file";
    ::close(fd);
    StepUntilDone();
    EXPECT_EQ(TestFolder::Read(capture + "Show-!Y-!M-!D.mpg"), "muxed");
    EXPECT_TRUE(Logged("Record: Complete."));
    EXPECT_FALSE(Exists(temp + ".Vid")) << "the video file goes with the other side files";
}

TEST_F(RecordCommandTest, AnHdRecordingWithoutEndMarkGoesOnAfterTheGracePeriod)
{
    CCommandRecord& line = PutRecord(CCommandRecord::kModeCapture, 30, 60);
    line.m_nType = 1;
    line.m_nCodecNumber = 1;
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWatch);
    // The count reaches the full length of 1798 frames, but the end mark is missing, as after a
    // capture program that quit early.
    WriteCounter(line.m_strTempFile + ".FRM", 1798);
    StepUntilState(CCommandRecord::kStateMuxWait, 300);
    ASSERT_EQ(Line().m_nState, CCommandRecord::kStateMuxWait);
    // Start at 30 s, 60 s of recording and 60 s of grace make 150 s. After that the line goes on
    // to the muxer with what there is and raises one alert.
    EXPECT_EQ(clock.tick - 5000000, 30000u + 60000u + 60000u) << "the planned end and a minute's grace";
    EXPECT_EQ(Alerts("Capture program did not mark the end of the recording."), 1);
}

// A recording that cannot be renamed must neither be lost nor hold up the deck. The line tries 60
// times, raises its alerts and goes on to the end command.
TEST_F(RecordCommandTest, SixtyFailedRenamesRaiseTheJammedAlertAndTheEndCommandStillRuns)
{
    CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, 30, 60);
    line.m_nEndCommand = 9;
    playlist.Start();
    StepUntilState(CCommandRecord::kStateWatch);
    TestFolder::Write(line.m_strTempFile, "video");
    TestFolder::Write(line.m_strTempMtx, "new sidecar");
    TestFolder::Write(ingest + "Show-2019-03-04.mtx", "older sidecar");
    // A folder in the way of the final name: no rename can replace it.
    std::filesystem::create_directories(ingest + "Show-2019-03-04.mpg/inside");
    // The temporary files and the obstacle are in place before the completion arrives, so the
    // first rename attempt already fails.
    primary.Reply("R2 1 1 4242 Record Successfully Completed");
    DeliverReplies(primary, 1);
    // The bound of 80 leaves room for the 60 attempts and the steps around them.
    StepUntilState(CCommandRecord::kStateRunEndCommand, 80);
    EXPECT_EQ(jammed, std::vector<std::string>{"ENCODER 1 MAY BE JAMMED - PLEASE INVESTIGATE."});
    EXPECT_EQ(Alerts("Encoder 1 may be jammed."), 1);
    // Replacing a folder with a file fails with EISDIR. The number is put in from the system
    // header, since it is not the same by right on each platform.
    EXPECT_EQ(Alerts(fmt::format("Rename Record: Rename Unknown Error:  {}.\n Attempt#: 60", EISDIR)), 1);
    EXPECT_TRUE(Exists(line.m_strTempFile)) << "the recording keeps its temporary name";
    // The sidecar waits for the recording. Had it moved alone, the older one would be overwritten
    // and the new one separated from its video.
    EXPECT_EQ(TestFolder::Read(line.m_strTempMtx), "new sidecar") << "and so does its sidecar";
    EXPECT_EQ(TestFolder::Read(ingest + "Show-2019-03-04.mtx"), "older sidecar");
    StepUntilDone();
    EXPECT_EQ(nCustomRuns, 1);
    // Numbered like the start command: 9 asks for entry 8.
    EXPECT_EQ(customEntries, std::vector<int>{8});
}

// The server reports success in both rounds, so only a look at the file can show that there is
// nothing to keep.
TEST_F(RecordCommandTest, NothingRecordedLeavesTheOlderRecordingAlone)
{
    // No file at all, and an empty one: neither replaces last week's recording.
    for (const bool bEmptyFile : {false, true})
    {
        SCOPED_TRACE(bEmptyFile ? "empty file" : "no file");
        CCommandRecord& line = PutRecord(CCommandRecord::kModeIngest, 30, 60);
        // Each round has its own id, so a reply left over from the first cannot complete the
        // second.
        line.m_n64CommandId = bEmptyFile ? 4243 : 4242;
        // Both older files are written again for each round, under the very name the new recording
        // would take.
        TestFolder::Write(ingest + "Show-2019-03-04.mpg", "older");
        TestFolder::Write(ingest + "Show-2019-03-04.mtx", "older sidecar");
        playlist.m_nCurrentCommand = 0;
        playlist.Start();
        StepUntilState(CCommandRecord::kStateWatch);
        if (bEmptyFile)
            TestFolder::Write(line.m_strTempFile, "");
        primary.Reply(fmt::format("R2 1 1 {} Record Successfully Completed", line.m_n64CommandId));
        DeliverReplies(primary, 1);
        StepUntilDone();
        EXPECT_EQ(playlist.m_nCurrentCommand, 1);
        EXPECT_EQ(TestFolder::Read(ingest + "Show-2019-03-04.mpg"), "older");
        EXPECT_EQ(TestFolder::Read(ingest + "Show-2019-03-04.mtx"), "older sidecar");
        EXPECT_EQ(Exists(line.m_strTempFile), bEmptyFile) << "the empty file stays for a look";
        // A missing file passes without this alert, while an empty one is kept and reported once.
        EXPECT_EQ(Alerts("Recorded file " + line.m_strTempFile + " is empty and was not renamed."), bEmptyFile ? 1 : 0);
        playlist.Stop();
    }
}

} // namespace

// Silence Sense on the null input device: a tone, then silence, sensed after the maximum
// silence; the goto, the custom command with the recording going on, and the editor's checks.

#include "RecordCommandsTest.h"

#include "core/records/TaggedRecord.h"

#include <filesystem>

namespace
{

// A custom command that counts its runs and moves the deck on as any line does.
class CountingCommand : public CPlaylistCommand
{
public:
    // Both arguments are kept as references, so the list and the clock must outlive the command;
    // the fixture owns them. The tick is read when Process runs, not here.
    explicit CountingCommand(std::vector<uint64_t>& runs, const uint64_t& tick) : m_runs(runs), m_tick(tick) {}
    int Process(int) override
    {
        m_runs.push_back(m_tick);
        m_bDone = 1;
        Advance();
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypeComment; }
    void GetName(std::string& text) const override { text = "Counting"; }

private:
    std::vector<uint64_t>& m_runs;
    const uint64_t& m_tick;
};

// A line the deck stays on once it gets there.
class WaitingLine : public CPlaylistCommand
{
public:
    // Neither finishes nor calls Advance, so m_nCurrentCommand stays on this line and a test can
    // read afterwards where the deck went.
    int Process(int) override
    {
        m_bDone = 0;
        return 0;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypeComment; }
    void GetName(std::string& text) const override { text = "Waiting"; }
};

// Records from a generated signal on a simulated clock. Custom commands come from a factory that
// notes which entry was asked for and returns a command that notes when it ran, so a test can
// check both the choice and the moment.
class SilenceSenseTest : public RecordDeckFixture
{
protected:
    static constexpr int kRate = 8000; // "P08": one 1000 ms buffer a second

    SilenceSenseTest()
    {
        std::filesystem::create_directories(audio);
        // The entry number is noted when the command is requested, the tick only when it runs. The
        // playlist pointer is filled in before the command is handed over.
        services.NewCustomCommand = [this](int nEntry, CPlaylist* pPlaylist) -> std::unique_ptr<CPlaylistCommand> {
            entries.push_back(nEntry);
            auto pCommand = std::make_unique<CountingCommand>(customRuns, rig.nTick);
            pCommand->m_pPlaylist = pPlaylist;
            return pCommand;
        };
    }

    // Puts a line with common settings on the deck; tests change single fields afterwards, before
    // Start. The length is in seconds (60 shows as 00:01:00) and the silence in milliseconds.
    // Level 655 is what the editor stores for one percent.
    LoggedLine<CCommandSilenceSense>& PutSense(int nLine)
    {
        auto& line = PutLine<CCommandSilenceSense>(nLine);
        line.m_strFileName = "sense";
        line.m_strQuality = "P08";
        line.m_nMaxLength = 60;
        line.m_nSilenceLevel = 655;
        line.m_nMaxSilenceMs = 5000;
        return line;
    }

    // The line's own "deleting" message marks the end, so the checks that follow see a finished
    // recording.
    bool RunToEnd(const LoggedLine<CCommandSilenceSense>& line)
    {
        return RunUntilLogged(line, "CCommandSilenceSense::Process deleting", {16000, 16000});
    }

    // Zero-based entries in the order requested: a line's custom command 3 arrives here as 2.
    std::vector<int> entries;
    std::vector<uint64_t> customRuns;
};

TEST_F(SilenceSenseTest, SilenceStopsTheRecordingAndJumpsToTheGotoLine)
{
    rig.devices.SetInputSignal(ToneThenSilence(2000, kRate));
    auto& line = PutSense(0);
    Deck().Playlist().ReplaceLine(1, std::make_unique<WaitingLine>());
    // Waiting lines stand at both possible destinations, index 1 for a plain advance and index 5
    // for the goto, so the final position tells which way was taken.
    Deck().Playlist().ReplaceLine(5, std::make_unique<WaitingLine>());
    line.m_nGotoLine = 6;
    // Set although goto is on, to show that goto takes precedence and this command is never
    // requested.
    line.m_nCustomCommand = 3;
    line.m_strDescription = "Sensed";
    Start(0);
    ASSERT_TRUE(RunToEnd(line));

    const uint64_t started = line.LoggedAt("Starting recording");
    const uint64_t stopped = line.LoggedAt("CCommandSilenceSense::Process StopRecording:");
    // Must hold before the subtraction below: the ticks are unsigned, and a missing entry reported
    // as 0 would wrap to a huge difference.
    ASSERT_NE(stopped, 0u);
    EXPECT_GT(stopped - started, 2000u + 5000u) << "not before 5000 ms of silence after the tone";
    // With 2000 ms of tone and 5000 ms of silence the stop falls between 7000 and 9000 ms after
    // the start. The slack is needed because sound arrives in buffers of 1000 ms.
    EXPECT_LT(stopped - started, 2000u + 5000u + 2000u) << "within a buffer and a step of it";
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 5) << "goto line 6 is line 5 of the deck";
    EXPECT_TRUE(entries.empty()) << "no custom command runs with goto on";
    EXPECT_TRUE(customRuns.empty());

    const std::string path = audio + "sense.wav";
    const std::string info = SoxInfo(path);
    // One channel at 8000 Hz, as quality P08 asks for.
    EXPECT_EQ(info.substr(0, 7), "1 8000 ");
    const std::string bytes = TestFolder::Read(path);
    EXPECT_NE(bytes.find("ZELKDESC:Sensed\r\n"), std::string::npos) << "the header is written";
    // The line break directly after the colon means that the field is present but empty.
    EXPECT_NE(bytes.find("ZELKSTRT:\r\n"), std::string::npos) << "only the description";
}

TEST_F(SilenceSenseTest, WithoutStopTheCustomCommandRunsAndSensingWaitsForTheHoldOff)
{
    // Together with the 40 second length this allows exactly two sensings. One second of tone and
    // five of silence put the first just after 6 s, the hold-off puts the second at 26 s or later,
    // and a third could not come before 46 s, when the recording is over.
    settings.nSilenceSenseAutoResetSeconds = 20;
    rig.devices.SetInputSignal(ToneThenSilence(1000, kRate));
    auto& line = PutSense(0);
    Deck().Playlist().ReplaceLine(1, std::make_unique<WaitingLine>());
    // With goto and stop both off, silence only triggers the custom command and the recording runs
    // to its full length.
    line.m_bGotoOnSilence = false;
    line.m_bStopOnSilence = false;
    line.m_nCustomCommand = 7;
    line.m_nMaxLength = 40;
    Start(0);
    ASSERT_TRUE(RunToEnd(line));

    ASSERT_EQ(customRuns.size(), 2u);
    EXPECT_EQ(entries, (std::vector<int>{6, 6})) << "custom command 7 is entry 6";
    EXPECT_GE(customRuns[1] - customRuns[0], 20000u) << "the second sensing waits for the hold-off";
    EXPECT_FALSE(line.Logged("CCommandSilenceSense::Process StopRecording:")) << "the recording went on";
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1) << "the line ended with its length and moved on";
    EXPECT_EQ(line.m_nState, CCommandSilenceSense::kStateFinish);
}

TEST_F(SilenceSenseTest, StopOnSilenceStopsTheRecordingThenRunsTheCustomCommand)
{
    rig.devices.SetInputSignal(ToneThenSilence(2000, kRate));
    auto& line = PutSense(0);
    Deck().Playlist().ReplaceLine(1, std::make_unique<WaitingLine>());
    line.m_bGotoOnSilence = false;
    line.m_bStopOnSilence = true;
    line.m_nCustomCommand = 3;
    line.m_strDescription = "Stopped";
    Start(0);
    ASSERT_TRUE(RunToEnd(line));

    const uint64_t stopped = line.LoggedAt("CCommandSilenceSense::Process StopRecording:");
    ASSERT_NE(stopped, 0u);
    EXPECT_GT(stopped - line.LoggedAt("Starting recording"), 2000u + 5000u);
    ASSERT_EQ(customRuns.size(), 1u) << "the custom command runs once";
    EXPECT_EQ(entries, (std::vector<int>{2}));
    // The tick of the run is compared with that of the save message, which proves the order: a
    // custom command may rely on the finished file.
    EXPECT_GE(customRuns[0], line.LoggedAt("RecordByName - INFO saved to ")) << "after the file is finished";
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1) << "then the deck goes on to the next line";
    EXPECT_NE(TestFolder::Read(audio + "sense.wav").find("ZELKDESC:Stopped\r\n"), std::string::npos);
}

TEST_F(SilenceSenseTest, AFailedStartIsLoggedAgainOnTheNextRun)
{
    // A device number that makes every start fail, so no recording gets under way in either run.
    Deck().m_nRecordingDevice = 99;
    auto& line = PutSense(0);
    for (int nRun = 1; nRun <= 2; ++nRun)
    {
        // Deck position and done flag are put back so that the second run begins like the first.
        // The message count must then go from 1 to 2; a line that reported its failure only once
        // would stay at 1.
        Deck().Playlist().m_nCurrentCommand = 0;
        line.m_bDone = 1;
        EXPECT_EQ(line.Process(0), 1);
        EXPECT_EQ(line.CountLogged("Could not start recording because the recording device is set to NONE."), nRun);
    }
}

TEST_F(SilenceSenseTest, ParametersNameTheSilenceAction)
{
    // The callback receives the zero-based entry while the text shows the one-based number, so
    // command 3 reads "03 Jingle2". Command 0 means none.
    services.CustomCommandName = [](int nEntry) { return "Jingle" + std::to_string(nEntry); };
    auto& line = PutSense(0);
    struct Case
    {
        bool bGoto;
        int nCustomCommand;
        const char* action;
    };
    // The first case carries a custom command as well, and the text still names only the goto.
    for (const Case& c : {Case{true, 3, "On silence Goto: 6"}, Case{false, 0, "On silence execute: 00 None"},
                          Case{false, 3, "On silence execute: 03 Jingle2"}})
    {
        line.m_bGotoOnSilence = c.bGoto;
        line.m_nGotoLine = 6;
        line.m_nCustomCommand = c.nCustomCommand;
        std::string text;
        line.GetParameters(text, 0);
        EXPECT_EQ(text, "sense Length: 00:01:00 Quality: P08 " + std::string(c.action));
    }
}

TEST(SilenceSenseRecordTest, TaggedRecordDefaultsAndRoundTrip)
{
    CCommandSilenceSense line;
    // A record holding tags 0 to 7 only.
    RecordBuffer head;
    int position = 0;
    // Two words, the type and a zero, take the first four bytes. Reading therefore starts at
    // offset 4.
    WriteBufferWord(head, position, CCommandSilenceSense::kType);
    WriteBufferWord(head, position, 0);
    PutTaggedString(head, position, 0, "Desc");
    PutTaggedString(head, position, 1, "name");
    PutTaggedString(head, position, 2, "Q44");
    // The last tag written is 3, the maximum length. The fields checked below other than that
    // length have no tag in this record and must come out as defaults.
    PutTaggedInt(head, position, 3, 120);
    int at = 4;
    // Both fields are moved off their defaults first. Finding 6553 and true afterwards shows that
    // reading resets fields whose tags are absent, instead of leaving old values in a reused line.
    line.m_nSilenceLevel = 1;
    line.m_bStopOnSilence = false;
    line.ReadTaggedRecord(head, at, CCommandSilenceSense::kType, position);
    EXPECT_EQ(line.m_nSilenceLevel, 6553);
    EXPECT_EQ(line.m_nMaxSilenceMs, 5000);
    EXPECT_EQ(line.m_nGotoLine, 1);
    EXPECT_TRUE(line.m_bGotoOnSilence);
    EXPECT_EQ(line.m_nCustomCommand, 0);
    EXPECT_TRUE(line.m_bStopOnSilence);
    EXPECT_EQ(line.m_nMaxLength, 120);

    // These values differ from the defaults checked above, so the second line can only have got
    // them from the record.
    line.m_nGotoLine = 17;
    line.m_bGotoOnSilence = false;
    line.m_nCustomCommand = 9;
    line.m_tEndOfRecordingTime = CTime(2000, 1, 1, 8, 9, 10);
    RecordBuffer record;
    int end = 0;
    line.WriteTaggedRecord(record, end);
    CCommandSilenceSense back;
    int from = 4;
    back.ReadTaggedRecord(record, from, CCommandSilenceSense::kType, end);
    EXPECT_EQ(back.m_nGotoLine, 17);
    EXPECT_FALSE(back.m_bGotoOnSilence);
    EXPECT_EQ(back.m_nCustomCommand, 9);
    EXPECT_EQ(back.m_strQuality, "Q44");
    EXPECT_EQ(back.m_tEndOfRecordingTime, CTime(2000, 1, 1, 8, 9, 10));

    // The legacy record holds none of the fields.
    RecordBuffer old;
    int oldEnd = 0;
    line.WriteOldRecord(old, oldEnd);
    // The legacy form is 52 zero bytes whatever the line holds. FitsOldRecord answers false so
    // that a caller can tell the settings would be lost.
    EXPECT_EQ(old, RecordBuffer(52, 0));
    EXPECT_FALSE(line.FitsOldRecord());
}

TEST(SilenceSenseEditorTest, MaximumSilenceFollowsTheQualityAndGotoIsClamped)
{
    struct Case
    {
        const char* quality;
        int nMin;
    };
    // The shortest silence allowed depends on the quality: P08, at 8000 samples a second, gives
    // 8000 / 16 = 500 ms, and the higher qualities need more.
    for (const Case& c : {Case{"P08", 500}, Case{"P16", 1000}, Case{"P22", 1378}, Case{"Q32", 2000},
                          Case{"P44", 2756}, Case{"T48", 3000}})
        EXPECT_EQ(CCommandSilenceSenseDlg::MinSilenceMs(c.quality), c.nMin) << c.quality;

    std::vector<std::string> shown;
    CCommandSilenceSenseDlg dialog;
    dialog.MessageBox = [&](const std::string&, const std::string& caption) { shown.push_back(caption); };
    dialog.m_nQuality = FindRecordQuality("P44");
    // One millisecond below the P44 minimum is refused with a single message; the minimum itself
    // is accepted.
    dialog.m_nMaxSilenceMs = 2755;
    EXPECT_FALSE(dialog.OnOK());
    ASSERT_EQ(shown, std::vector<std::string>{"Error"});
    dialog.m_nMaxSilenceMs = 2756;
    EXPECT_TRUE(dialog.OnOK());

    CCommandSilenceSense line;
    // Store clamps the goto line to 1 to 2399 without a message: 0 becomes 1, 2400 and 9999 become
    // 2399, and 12 stays.
    for (const auto& [nGiven, nStored] : {std::pair{0, 1}, std::pair{2400, 2399}, std::pair{9999, 2399},
                                          std::pair{12, 12}})
    {
        dialog.m_nGotoLine = nGiven;
        dialog.Store(line);
        EXPECT_EQ(line.m_nGotoLine, nStored) << nGiven;
    }
    // One percent is 655 level units, so 10 is stored as 6550, and Load turns that back into 10.
    dialog.m_nLevelPercent = 10;
    dialog.Store(line);
    EXPECT_EQ(line.m_nSilenceLevel, 6550);
    dialog.Load(line);
    EXPECT_EQ(dialog.m_nLevelPercent, 10);

    // Switched off first, so that the change made by SetGotoOnSilence shows.
    dialog.m_bStopOnSilence = false;
    dialog.SetGotoOnSilence(true);
    EXPECT_TRUE(dialog.m_bStopOnSilence) << "goto forces stop on silence";
    dialog.CustomCommandName = [](int nEntry) { return nEntry == 0 ? std::string("Load News") : std::string(); };
    const std::vector<std::string> entries = dialog.CustomCommandEntries();
    // "None" and a hundred commands. The extra first element shifts the list by one, so entry 0 of
    // the callback appears at index 1 as number 01.
    ASSERT_EQ(entries.size(), 101u);
    EXPECT_EQ(entries[0], "    None");
    EXPECT_EQ(entries[1], "01 Load News");
}

} // namespace

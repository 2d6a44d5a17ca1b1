// Record By Name/Code: names and folders, a recording on the null input device with its header,
// the end-time limits, the records and the editor's rules.

#include "RecordCommandsTest.h"

#include "automation/AutomationTestSupport.h"
#include "automation/commands/CCommandChangePath.h"
#include "core/records/TaggedRecord.h"
#include "platform/FileShare.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace
{

// Puts recording lines into the fixture's deck and searches their logs. The tests set up the input
// signal, the clock and the services, then step the deck and compare the line's log and the
// finished file with the expected numbers.
class RecordNameTest : public RecordDeckFixture
{
protected:
    LoggedLine<CCommandRecordName>& PutRecord(int nLine, const std::string& name)
    {
        auto& line = PutLine<CCommandRecordName>(nLine);
        line.m_strFileName = name;
        return line;
    }

    // A line on line 0 recording a tone of the quality's rate into the audio folder.
    LoggedLine<CCommandRecordName>& PutTake(const std::string& name, const char* quality, int nMaxLength)
    {
        // The folder has to exist first: a line that cannot open its file does not fail but stays
        // on the deck and retries.
        std::filesystem::create_directories(audio);
        // The tone is generated at the rate of the quality code, for example 8000 samples a second
        // for "P08", so signal and recording agree.
        rig.devices.SetInputSignal(NullTone(1000, 12000, ParseRecordQuality(quality).nSamplesPerSec));
        auto& line = PutRecord(0, name);
        line.m_strQuality = quality;
        line.m_nMaxLength = nMaxLength;
        return line;
    }

    // A recorder trace line ("<tick> CAudioRecorder::<text>") in the line's deck log.
    static bool Traced(const LoggedLine<CCommandRecordName>& line, const std::string& text)
    {
        // The tick at the front of a trace line varies from run to run, so the text is searched
        // for inside the entry and not compared from its start.
        return std::any_of(line.log.begin(), line.log.end(), [&](const auto& entry) {
            return entry.first.find(" CAudioRecorder::" + text) != std::string::npos;
        });
    }
};

TEST_F(RecordNameTest, NamesResolveTheirMacrosAndFolder)
{
    macros[5] = "Weather";
    struct Case
    {
        const char* name;
        std::string expected;
    };
    // Macros are upper case, so "x!d" stays as typed, and the unknown !X also leaves the !D after
    // it unexpanded. The extension .wav is recognised in either case and otherwise appended, even
    // after ".MP2". A leading backslash still lands in the audio folder, while a path starting
    // with a slash is used as it stands.
    const std::vector<Case> cases = {
        {"News!D", audio + "News2019-03-07.wav"},
        {"A!XB!D", audio + "A!XB!D.wav"},
        {"TAKE.MP2", audio + "TAKE.MP2.wav"},
        {"TAKE.WAV", audio + "TAKE.WAV"},
        {"take.wav", audio + "take.wav"},
        {"!05", audio + "Weather.wav"},
        {"AUTO!!-AUTO!!", audio + "100000-100000.wav"},
        {"L!L", audio + "L90.wav"},
        {"U!U", audio + "U" + std::to_string(wallClock.GetTime()) + ".wav"},
        {"x!d", audio + "x!d.wav"},
        {"\\lead", audio + "\\lead.wav"},
        {"/srv/cuts/take", "/srv/cuts/take.wav"},
    };
    for (const Case& c : cases)
    {
        auto& line = PutRecord(3, c.name);
        // !L prints the maximum length, so "L!L" becomes "L90".
        line.m_nMaxLength = 90;
        EXPECT_EQ(line.BuildFileName(3), c.expected) << c.name;
        // BuildFileName also keeps its result in the line, where later steps and the other tests
        // read it.
        EXPECT_EQ(line.m_strResolvedName, c.expected) << c.name;
    }

    // A Change Path line directly above gives the folder; one two lines above does not.
    auto& change = dynamic_cast<CCommandChangePath&>(Put(2, kTypeChangePath));
    change.m_strPath = folder.Path("elsewhere/");
    EXPECT_EQ(PutRecord(3, "take").BuildFileName(3), folder.Path("elsewhere/take.wav"));
    EXPECT_EQ(PutRecord(4, "take").BuildFileName(4), audio + "take.wav");
    // The display name shows words in place of the time and date values, fills in the text of
    // macro 05 and leaves !U as typed.
    EXPECT_EQ(RecordDisplayName("AUTO!!!D!05!Ux", &macros), "AUTOTIME-AUTODATE-Weather!Ux");
}

TEST_F(RecordNameTest, RecordsTheLengthAndWritesTheHeader)
{
    auto& line = PutTake("take", "Q44", 3);
    line.m_strDescription = "Morning";
    // 8 January 1980 means seven days after the recording, so 7 March gives 14 March in the
    // header. The stop date in 2030 is absolute and is written unchanged.
    line.m_start = {1980, 1, 8, 6, 0, 0};
    line.m_stop = {2030, 12, 31, 23, 59, 59};
    Start(0);
    // 176400 is one second of sound in bytes: 44100 frames of two 16-bit channels. The log text
    // after the assertion is only put together when the assertion fails.
    ASSERT_TRUE(RunUntilLogged(line, "CCommandRecordName::Process deleting", {176400, 32768})) << [&] {
        std::string text;
        for (const auto& [logged, tick] : line.log)
            text += logged + "\n";
        return text;
    }();

    const std::string path = audio + "take.wav";
    EXPECT_EQ(line.m_strResolvedName, path);
    // Three seconds at 44100 frames a second make 132300 frames.
    EXPECT_EQ(SoxInfo(path), "2 44100 132300");
    const std::string bytes = TestFolder::Read(path);
    EXPECT_NE(bytes.find("ZELKDESC:Morning\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("ZELKSTRT:03/14/2019 06:00:00\r\n"), std::string::npos) << "recording day + 7";
    EXPECT_NE(bytes.find("ZELKSTOP:12/31/2030 23:59:59\r\n"), std::string::npos);
    EXPECT_EQ(ini.GetString("Automation Deck 1", "RecordByNameLastName", "", false), path);
    EXPECT_EQ(line.m_bDone, 1);
    EXPECT_GE(Deck().Playlist().m_nCurrentCommand, 1) << "the deck moved on";
    EXPECT_TRUE(line.m_strErrorText.empty()) << line.m_strErrorText;
}

TEST_F(RecordNameTest, TheStopChannelEndsTheRecordingOnlyAfterTheMinimumLength)
{
    std::filesystem::create_directories(audio);
    FakeInputChannels inputs;
    services.pInputChannels = &inputs;
    // The channel is Hi before the recording starts, so the minimum length is the one thing that
    // holds the stop back.
    inputs.hi[3] = true;
    auto& line = PutRecord(0, "cut");
    line.m_strQuality = "P08";
    line.m_nMaxLength = 600;
    line.m_nMinLength = 2;
    line.m_nChannelID = 38; // input index 2, channel 3
    Start(0);
    for (int n = 0; n < 40; ++n)
        StepInStep(line, {16000, 16000});
    EXPECT_FALSE(line.Logged("Stopping recording because channel")) << "the minimum length has not passed";
    // The minimum length follows wallClock, which the test moves by hand. Three seconds pass the
    // two-second minimum, and the recording then ends long before its 600 seconds.
    wallClock = wallClock + 3;
    ASSERT_TRUE(RunUntilLogged(line, "CCommandRecordName::Process deleting", {16000, 16000}, 10));
    EXPECT_TRUE(line.Logged("Stopping recording because channel 3 went Hi."));
    // The input is asked by channel number, counted from 1: ID 38 is input index 2 and so channel
    // 3.
    EXPECT_EQ(inputs.asked.back(), (std::pair<int, bool>{3, true}));
    EXPECT_TRUE(TestFolder::Read(audio + "cut.wav").find("ZELKDESC:") != std::string::npos) << "header written";
    // Compares the channels and the rate alone, since the number of frames depends on the step in
    // which the stop took effect.
    EXPECT_EQ(SoxInfo(audio + "cut.wav").substr(0, 7), "1 8000 ");
}

TEST_F(RecordNameTest, ALockedCutIsNeverEmptiedAndTheSecondNameIsUsed)
{
    std::filesystem::create_directories(audio);
    TestFolder::Write(audio + "take.wav", "old cut");
    // Holds the file the way another program would, so that the write check cannot open it.
    const int fd = OpenShared(audio + "take.wav", O_RDWR, FileShare::Exclusive);
    ASSERT_GE(fd, 0);
    std::string path = audio + "take.wav";
    // The path is passed by reference and may come back changed. With take.wav locked the call
    // still succeeds, but under take_1.wav, so a caller must go on with the returned path.
    EXPECT_TRUE(TryRecordFile(path));
    EXPECT_EQ(path, audio + "take_1.wav");
    EXPECT_FALSE(std::filesystem::exists(path)) << "the check leaves no file of its own";
    ::close(fd);
    EXPECT_EQ(TestFolder::Read(audio + "take.wav"), "old cut");

    // An existing cut that can be opened is kept as it is until the recorder starts.
    path = audio + "take.wav";
    // The write check must open an existing file without truncating it, or the old cut would be
    // lost before any recording had started.
    EXPECT_TRUE(TryRecordFile(path));
    EXPECT_EQ(path, audio + "take.wav");
    EXPECT_EQ(TestFolder::Read(audio + "take.wav"), "old cut");
}

TEST_F(RecordNameTest, TheWriteCheckOfAStationPathLeavesNoFile)
{
    std::filesystem::create_directories(audio + "sub");
    // Mixes both separators on purpose: the backslash must lead into the folder sub, while the
    // path string itself comes back unchanged.
    std::string path = audio + "sub\\take.wav";
    EXPECT_TRUE(TryRecordFile(path));
    EXPECT_EQ(path, audio + "sub\\take.wav");
    EXPECT_TRUE(std::filesystem::is_empty(audio + "sub")) << "the file the check made is removed";
    // On POSIX systems a backslash is an ordinary file name character, so this also rules out a
    // file literally called "sub\take.wav" in the audio folder.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RecordNameBrowseTest, BrowseStartsInTheNamesFolderWhenItHasOneAfterItsFirstCharacter)
{
    struct Case
    {
        const char* name;
        const char* folder;
        const char* file;
    };
    // The name is split at its last backslash, provided that is not the first character.
    // "\sub\take.wav" splits at index 4 into "\sub\" and "take.wav". In "\take.wav" the backslash
    // is at index 0, so the default folder is shown with an empty file name, just as for a name
    // with no backslash.
    const std::vector<Case> cases = {
        {"\\sub\\take.wav", "\\sub\\", "take.wav"},
        {"sub\\take.wav", "sub\\", "take.wav"},
        {"\\take.wav", "/cuts/", ""},
        {"take.wav", "/cuts/", ""},
    };
    for (const Case& c : cases)
    {
        std::string name = c.name;
        std::string folder;
        std::string file;
        // The callback plays the file dialog: it records the folder and file it is offered, and
        // returns false for a cancelled choice.
        BrowseRecordName(name, "/cuts/", [&](std::string& shownFolder, std::string& shownFile) {
            folder = shownFolder;
            file = shownFile;
            return false;
        });
        EXPECT_EQ(folder, c.folder) << c.name;
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_EQ(name, c.name) << "a cancelled choice keeps the name";
    }
}

TEST_F(RecordNameTest, ALineDeletedWhileItRecordsFinishesItsFileWithItsOwnHeader)
{
    std::filesystem::create_directories(audio);
    rig.devices.SetInputSignal(NullTone(1000, 12000, 8000));
    struct Case
    {
        bool bSilenceSense;
        const char* start;
        const char* stop;
    };
    // Both kinds of line get the same start and stop dates below, but a silence sense line must
    // write these two fields empty.
    for (const Case& c : {Case{false, "ZELKSTRT:03/07/2019 06:00:00\r\n", "ZELKSTOP:12/31/2030 23:59:59\r\n"},
                          Case{true, "ZELKSTRT:\r\n", "ZELKSTOP:\r\n"}})
    {
        // The settings and the recorder belong to the shared base class, so one pointer serves
        // both kinds of line.
        CRecordingLine* pLine = nullptr;
        if (c.bSilenceSense)
            pLine = &PutLine<CCommandSilenceSense>(0);
        else
            pLine = &PutLine<CCommandRecordName>(0);
        const std::string name = c.bSilenceSense ? "sense" : "record";
        pLine->m_strFileName = name;
        pLine->m_strQuality = "P08";
        pLine->m_nMaxLength = 60;
        pLine->m_strDescription = "Cut short";
        pLine->m_start = {1980, 1, 1, 6, 0, 0};
        pLine->m_stop = {2030, 12, 31, 23, 59, 59};
        Start(0);
        // The recorder only exists once the line has started, so it is tested for null before its
        // recorded time is read.
        ASSERT_TRUE(StepUntil([&] {
            return pLine->m_pcRecorder && pLine->m_pcRecorder->m_nRecordedMs >= 2000;
        })) << name;

        // Replacing the line destroys it while it records, so pLine must not be used after this.
        // The log is out of reach as well, which is why the checks below rely on the file and on
        // copies made earlier.
        Deck().Playlist().ReplaceLine(0, std::make_unique<CCommandRecordName>(&play));
        const std::string path = audio + name + ".wav";
        EXPECT_EQ(SoxInfo(path).substr(0, 7), "1 8000 ") << name;
        const std::string bytes = TestFolder::Read(path);
        EXPECT_NE(bytes.find("ZELKDESC:Cut short\r\n"), std::string::npos) << name;
        EXPECT_NE(bytes.find(c.start), std::string::npos) << name;
        EXPECT_NE(bytes.find(c.stop), std::string::npos) << name;
        // Brings the deck to rest so that the next kind of line starts from a stopped deck.
        Deck().StopDeck(kByF4Stop);
    }
}

TEST_F(RecordNameTest, ADeckDestroyedWhileItsLineRecordsLeavesTheTakeClosedAndComplete)
{
    std::filesystem::create_directories(audio);
    rig.devices.SetInputSignal(NullTone(1000, 12000, 8000));
    // Records on a running deck for three seconds, then destroys the deck with the line still
    // recording; the milliseconds recorded, -1 when the recording never got that far.
    const auto recordThenDestroyDeck = [&](auto& line, const std::string& name) -> int64_t {
        line.m_strFileName = name;
        line.m_strQuality = "P08";
        line.m_nMaxLength = 60;
        line.m_strDescription = "Deck gone";
        Deck().m_nRecordingDevice = 0;
        Start(0);
        // Gives up after 400 steps, so a recording that never starts makes the test fail and not
        // hang.
        for (int n = 0; n < 400 && !(line.m_pcRecorder && line.m_pcRecorder->m_nRecordedMs >= 3000); ++n)
            StepInStep(line, {16000, 16000});
        // A tick of 0 means that the entry was never logged, which the next check treats as not
        // started.
        const uint64_t started = line.LoggedAt("Starting recording");
        if (!started || !line.m_pcRecorder || !line.m_pcRecorder->IsRecording())
            return -1;
        // Has to be worked out before the reset, which destroys the line together with its deck.
        // No step runs in between, so the span covers exactly what the input delivered.
        const auto elapsedMs = static_cast<int64_t>(rig.nTick - started);
        pDeck.reset();
        return elapsedMs;
    };
    for (const bool bSilenceSense : {false, true})
    {
        const std::string name = bSilenceSense ? "sense_gone" : "record_gone";
        const int64_t elapsedMs = bSilenceSense ? recordThenDestroyDeck(PutLine<CCommandSilenceSense>(0), name)
                                                : recordThenDestroyDeck(PutLine<CCommandRecordName>(0), name);
        ASSERT_GE(elapsedMs, 3000) << name;

        const std::string path = audio + name + ".wav";
        // 8000 mono 16-bit frames a second: every frame the input captured up to the end is there.
        EXPECT_EQ(CompleteWaveDataBytes(path), elapsedMs * 16) << name;
        // Eight frames belong to each millisecond, so 3000 ms would be 24000 frames, or 48000
        // bytes in the check above.
        EXPECT_EQ(SoxInfo(path), "1 8000 " + std::to_string(elapsedMs * 8)) << name;
        EXPECT_NE(TestFolder::Read(path).find("ZELKDESC:Deck gone\r\n"), std::string::npos) << name;
        const int fd = OpenShared(path, O_RDWR, FileShare::Exclusive);
        EXPECT_GE(fd, 0) << name << ": nothing holds the take open any more";
        if (fd >= 0)
            ::close(fd);
    }
}

TEST_F(RecordNameTest, ALockedTakeOnARunningDeckWaitsThenRecordsUnderItsSecondName)
{
    // Locked: another program holds the cut open for itself alone.
    std::filesystem::create_directories(audio);
    TestFolder::Write(audio + "take.wav", "old cut");
    // The second name is occupied and locked too, so for now there is no name the line could fall
    // back to.
    TestFolder::Write(audio + "take_1.wav", "older cut");
    const int first = OpenShared(audio + "take.wav", O_RDWR, FileShare::Exclusive);
    const int second = OpenShared(audio + "take_1.wav", O_RDWR, FileShare::Exclusive);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    auto& line = PutTake("take", "P08", 2);
    Start(0);
    // Ten steps are half a second, so the line tries more than once but may log the failure a
    // single time.
    for (int n = 0; n < 10; ++n)
        Step();
    EXPECT_EQ(line.CountLogged("Could not open " + audio + "take.wav"), 1) << "both names locked: logged once";
    EXPECT_FALSE(line.Logged("Starting recording"));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0) << "the line waits on the deck";
    EXPECT_EQ(TestFolder::Read(audio + "take_1.wav"), "older cut");

    ::close(second);
    // Only the second name has been released; the first stays locked until the recording is over.
    // The waiting line must notice this by itself and then record over the older cut.
    ASSERT_TRUE(RunUntilLogged(line, "CCommandRecordName::Process deleting", {16000, 16000}));
    ::close(first);
    const std::string take1 = audio + "take_1.wav";
    // The resolved name has to follow the fallback, because the last recorded name in the settings
    // is expected to be the same path.
    EXPECT_EQ(line.m_strResolvedName, take1);
    // Two seconds of 8000 mono 16-bit frames are 2 x 16000 = 32000 bytes.
    EXPECT_EQ(CompleteWaveDataBytes(take1), 32000) << "two seconds, and a header that agrees with the file";
    EXPECT_EQ(SoxInfo(take1), "1 8000 16000");
    EXPECT_EQ(TestFolder::Read(audio + "take.wav"), "old cut") << "the locked cut is never touched";
    EXPECT_EQ(ini.GetString("Automation Deck 1", "RecordByNameLastName", "", false), take1);
    EXPECT_TRUE(line.m_strErrorText.empty()) << line.m_strErrorText;
}

TEST_F(RecordNameTest, StoppingTheDeckFinishesTheRecording)
{
    auto& line = PutTake("stopped", "P08", 60);
    line.m_strDescription = "Stopped";
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return line.m_pcRecorder && line.m_pcRecorder->m_nRecordedMs >= 2000; }));
    // No step follows this call, so the file must be closed, its header written and the recorder
    // released by the time StopDeck returns.
    Deck().StopDeck(kByF4Stop);

    const std::string path = audio + "stopped.wav";
    EXPECT_EQ(line.m_bDone, 1);
    EXPECT_EQ(line.m_pcRecorder, nullptr);
    EXPECT_TRUE(line.Logged("RecordByName - Finished recording " + path));
    EXPECT_TRUE(line.Logged("RecordByName - INFO saved to " + path));
    EXPECT_EQ(SoxInfo(path).substr(0, 7), "1 8000 ");
    EXPECT_NE(TestFolder::Read(path).find("ZELKDESC:Stopped\r\n"), std::string::npos);
}

TEST_F(RecordNameTest, AnEndTimeStopsTheRecordingAndLargeSpansAreCappedByBytes)
{
    auto& line = PutTake("timed", "P08", 90);
    line.m_bUseEndOfRecordingTime = true;
    // Only the time of day counts, not the date in 2000. The clock stands at 10:00:00, so 10:02:00
    // gives 120 seconds, which replace the maximum length of 90.
    line.m_tEndOfRecordingTime = CTime(2000, 1, 1, 10, 2, 0);
    Start(0);
    ASSERT_TRUE(RunUntilLogged(line, "Starting recording", {16000, 16000}));
    const std::string path = audio + "timed.wav";
    // The file name sits in the middle of the entry, so the fixed beginning and the numbers at the
    // end are compared separately.
    const auto loggedPlan = [](const LoggedLine<CCommandRecordName>& recording, const std::string& values) {
        return std::any_of(recording.log.begin(), recording.log.end(), [&](const auto& entry) {
            return entry.first.starts_with("RecordByname EndOfRecordingTime Filename: ") &&
                   entry.first.ends_with(values);
        });
    };
    EXPECT_TRUE(loggedPlan(line, ", Total Seconds: 120, MaxLengthInSeconds: 120, OldMaxSeconds: 90"));
    // These steps leave wallClock alone, so the end time is not reached however much has been
    // recorded.
    for (int n = 0; n < 20; ++n)
        StepInStep(line, {16000, 16000});
    EXPECT_FALSE(line.Logged("RecordByName - Stopping recording"));
    // Jumps to the end time itself, which should already count as reached.
    wallClock = CTime(2019, 3, 7, 10, 2, 0);
    ASSERT_TRUE(RunUntilLogged(line, "CCommandRecordName::Process deleting", {16000, 16000}));
    // The recorder's own end falls on the same second, so either may stop it first.
    EXPECT_FALSE(line.Logged("CCommandRecordName::Process Error"));
    EXPECT_NE(TestFolder::Read(path).find("ZELKDESC:"), std::string::npos) << "header written";
    EXPECT_GE(Deck().Playlist().m_nCurrentCommand, 1) << "the deck moved on";
    // The next line goes to the same place on the deck, so the first run has to be over before it
    // is put there.
    Deck().StopDeck(kByF4Stop);

    // 1,300,000,000 bytes of 48 kHz stereo are 6770 seconds, less than the span.
    auto& capped = PutRecord(0, "capped");
    capped.m_strQuality = "Q48";
    capped.m_nMaxLength = 90;
    capped.m_bUseEndOfRecordingTime = true;
    // The clock now stands at 10:02:00, so the span is 5 hours 50 minutes, or 21000 seconds, just
    // inside the six-hour limit. One second of "Q48" takes 192000 bytes, and 1,300,000,000 /
    // 192000 rounds down to 6770.
    capped.m_tEndOfRecordingTime = CTime(2000, 1, 1, 15, 52, 0);
    Start(0);
    // The plan is logged before any sound matters, so this part needs no finished recording.
    ASSERT_TRUE(RunUntilLogged(capped, "RecordByname EndOfRecordingTime", {0, 0}));
    EXPECT_TRUE(loggedPlan(capped, ", Total Seconds: 21000, MaxLengthInSeconds: 6770, OldMaxSeconds: 90"));
}

TEST_F(RecordNameTest, ExtraLoggingBringsTheRecordersTraceIntoTheDeckLog)
{
    for (const bool bExtra : {false, true})
    {
        // Set before the line starts, so that the trace from the start of the recording is covered
        // too.
        Deck().m_bEnableExtraRecordNameLogging = bExtra;
        auto& line = PutTake(bExtra ? "traced" : "quiet", "P08", 2);
        Start(0);
        ASSERT_TRUE(RunUntilLogged(line, "CCommandRecordName::Process deleting", {16000, 16000})) << bExtra;
        // Written by the caller's thread and by the recorder's own, both reach the log through
        // the line's queue.
        EXPECT_EQ(Traced(line, "CAudioRecorder::Record - WM_RECORDSOUND_STARTRECORDING."), bExtra);
        EXPECT_EQ(Traced(line, "Record - End time set to"), bExtra);
        // Both passes must give the same two seconds, 16000 frames: tracing may not change the
        // recording.
        EXPECT_EQ(SoxInfo(audio + line.m_strFileName + ".wav"), "1 8000 16000") << bExtra;
        Deck().StopDeck(kByF4Stop);
    }
}

TEST_F(RecordNameTest, ALineStartedAgainWhileItRecordsSaysSoAtMostOnceASecond)
{
    auto& line = PutTake("busy", "P08", 60);
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return line.m_pcRecorder && line.m_pcRecorder->IsRecording(); }));
    // Kept to compare identities later: the same address shows that the line did not replace its
    // running recorder.
    CAudioRecorder* const pRecorder = line.m_pcRecorder.get();
    // The line is asked to start again while its recorder runs.
    line.m_bDone = 1;
    for (int n = 0; n < 10; ++n)
        Step();
    const std::string busy = "Could not start recording because we are already recording.";
    EXPECT_EQ(line.CountLogged(busy), 1) << "half a second: logged once";
    // With the first ten steps this makes a second and a half, enough for a second entry but not
    // for a third.
    for (int n = 0; n < 20; ++n)
        Step();
    EXPECT_EQ(line.CountLogged(busy), 2) << "and again a second later";
    EXPECT_EQ(line.m_pcRecorder.get(), pRecorder) << "the running recording is kept";
    EXPECT_TRUE(pRecorder->IsRecording());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0);
    Deck().StopDeck(kByF4Stop);
    EXPECT_TRUE(line.Logged("RecordByName - Finished recording " + audio + "busy.wav"));
}

TEST_F(RecordNameTest, PipelinedRecordingNeitherWatchesNorOffersTheStopChannel)
{
    FakeInputChannels inputs;
    services.pInputChannels = &inputs;
    inputs.hi[3] = true;
    Deck().m_bPipelinedRecording = true;
    auto& line = PutTake("piped", "P08", 4);
    // A short minimum, so that it cannot be the reason why the Hi channel is ignored.
    line.m_nMinLength = 1;
    line.m_nChannelID = 38; // input index 2, channel 3
    Start(0);
    ASSERT_TRUE(RunUntilLogged(line, "Starting recording", {16000, 16000}));
    EXPECT_TRUE(line.Logged("Starting recording Filename: " + audio + "piped.wav, Channels: 1, SamplesPerSecond: "
                            "8000, MaxLengthInSeconds: 4, RecordingAudioDevice: 1, PipelinedRecording: Yes"));
    // Two seconds pass the minimum with the channel Hi, the same situation that ends a recording
    // on a deck that is not pipelined.
    wallClock = wallClock + 2;
    ASSERT_TRUE(RunUntilLogged(line, "CCommandRecordName::Process deleting", {16000, 16000}));
    EXPECT_FALSE(line.Logged("Stopping recording because channel"));
    EXPECT_TRUE(inputs.asked.empty()) << "the input is not even asked";
    // Four seconds at 8000 frames a second: nothing was cut off.
    EXPECT_EQ(SoxInfo(audio + "piped.wav"), "1 8000 32000") << "the whole length";
    Deck().StopDeck(kByF4Stop);

    // The editor shows the first entry of a closed stop channel list.
    int nShownIndex = -1;
    bool bShownPipelined = false;
    // Takes the place of the editor window, notes what it would show and returns false, which
    // counts as cancelled.
    services.RunEditor = [&](CCommandDlg& dialog) {
        auto& record = dynamic_cast<CCommandRecordNameDlg&>(dialog);
        nShownIndex = record.m_nChannelIndex;
        bShownPipelined = record.m_bPipelined;
        return false;
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    // ID 38 would otherwise select input index 2, so 0 shows that the stored channel is not
    // offered here.
    EXPECT_EQ(nShownIndex, 0);
    EXPECT_TRUE(bShownPipelined);
    EXPECT_EQ(line.m_nChannelID, 38) << "a cancelled editor keeps the line's channel";
}

TEST_F(RecordNameTest, AnEditorWithoutTheEndTimeKeepsTheLinesLengths)
{
    // Accepts the editor without changing anything, so every difference in the line comes from
    // loading and storing it.
    services.RunEditor = [](CCommandDlg&) { return true; };
    for (const bool bPipelined : {false, true})
    {
        // The passes cover two set-ups without an end time: the old format on a normal deck, and
        // the new format on a pipelined one.
        bool bNewFormat = bPipelined;
        // The services keep a pointer to this local variable, so it is set again in each pass and
        // cleared after the loop.
        services.pUseNewPlaylistFileFormat = &bNewFormat;
        Deck().m_bPipelinedRecording = bPipelined;
        auto& line = PutRecord(0, "take");
        line.m_bUseEndOfRecordingTime = true;
        line.m_nMaxLength = 60;
        line.m_nMinLength = 5;
        ASSERT_EQ(line.Edit(nullptr), 1);
        // Storing drops the end time but must keep both lengths. When the end time is offered,
        // storing it sets the maximum length to 0 instead.
        EXPECT_FALSE(line.m_bUseEndOfRecordingTime) << bPipelined;
        EXPECT_EQ(line.m_nMaxLength, 60) << bPipelined;
        EXPECT_EQ(line.m_nMinLength, 5) << bPipelined;
    }
    services.pUseNewPlaylistFileFormat = nullptr;
}

TEST_F(RecordNameTest, AnUnwritableFolderKeepsTheLineRetryingWithFewLogLines)
{
    // The folder is left missing, and the leading slash of the path keeps the audio folder out of
    // it.
    auto& line = PutRecord(0, folder.Path("missing/dir/take"));
    Start(0);
    for (int n = 0; n < 10; ++n)
        Step();
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0) << "the line waits on the deck";
    // The line retries as the deck steps, but logs the failure at most once a second: 10 steps
    // give one entry and 30 steps, a second and a half, give two.
    EXPECT_EQ(line.CountLogged("Could not open "), 1) << "half a second: logged once";
    for (int n = 0; n < 20; ++n)
        Step();
    EXPECT_EQ(line.CountLogged("Could not open "), 2) << "and again a second later";
}

TEST_F(RecordNameTest, EndTimesOutsideSixHoursAbortWithoutAFile)
{
    std::filesystem::create_directories(audio);
    // With the clock at 10:00:00 the end times are 09:59:00, 10:00:00 and 16:00:01. The last is
    // one second beyond the limit of 6 x 3600 = 21600 seconds.
    for (const int nOffsetSeconds : {-60, 0, 21601})
    {
        auto& line = PutRecord(0, "late");
        line.m_bUseEndOfRecordingTime = true;
        const CTime end = wallClock + nOffsetSeconds;
        line.m_tEndOfRecordingTime = CTime(2000, 1, 1, end.GetHour(), end.GetMinute(), end.GetSecond());
        Deck().Playlist().m_nCurrentCommand = 0;
        line.m_bDone = 1;
        // Process is called directly, since the refusal has to come within this one call and move
        // the deck on.
        EXPECT_EQ(line.Process(0), 1) << nOffsetSeconds;
        EXPECT_TRUE(line.Logged("RecordByName aborted because recording time was either less than 1 second or "
                                "greater than 6 hours."))
            << nOffsetSeconds;
        EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);
        EXPECT_FALSE(std::filesystem::exists(audio + "late.wav"));
    }
}

TEST_F(RecordNameTest, DeviceNoneIsLoggedAndTheLineWaits)
{
    // 99 matches none of the rig's devices, which the line reports as NONE.
    Deck().m_nRecordingDevice = 99;
    auto& line = PutRecord(0, "take");
    Start(0);
    // Thirty steps are a second and a half, so a message limited to one a second appears twice.
    for (int n = 0; n < 30; ++n)
        Step();
    EXPECT_EQ(line.CountLogged("Could not start recording because the recording device is set to NONE."), 2);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0);
}

TEST_F(RecordNameTest, RecordsKeepTheFieldsAndTheirReadRules)
{
    CCommandRecordName line(&play);
    line.m_strDescription = "Desc";
    line.m_strFileName = "News!D";
    line.m_start = {1980, 1, 3, 0, 0, 1};
    line.m_stop = {2027, 6, 30, 23, 59, 59};
    line.m_nChannelID = 40;
    line.m_strQuality = "Q44";
    line.m_nMaxLength = 300;
    line.m_nMinLength = 5;
    line.m_bUseEndOfRecordingTime = true;
    line.m_tEndOfRecordingTime = CTime(2000, 1, 1, 13, 14, 15);

    RecordBuffer tagged;
    int position = 0;
    line.WriteTaggedRecord(tagged, position);
    CCommandRecordName back(&play);
    // The reader starts at offset 4, not 0, and is given the end that the writer left in position.
    int at = 4;
    back.ReadTaggedRecord(tagged, at, 1, position);
    EXPECT_EQ(back.m_strDescription, "Desc");
    EXPECT_EQ(back.m_strFileName, "News!D");
    EXPECT_EQ(back.m_start, line.m_start);
    EXPECT_EQ(back.m_stop, line.m_stop);
    EXPECT_EQ(back.m_nChannelID, 40);
    EXPECT_EQ(back.m_nMaxLength, 300);
    EXPECT_EQ(back.m_nMinLength, 5);
    EXPECT_TRUE(back.m_bUseEndOfRecordingTime);
    EXPECT_EQ(back.m_tEndOfRecordingTime, CTime(2000, 1, 1, 13, 14, 15));

    // Stop channels of 35 or less read back as none; the legacy record keeps the low byte only.
    struct Case
    {
        int nStored;
        int nTagged;
        int nOld;
    };
    // 36 is the lowest ID that names an input. 292 is 256 + 36, so its low byte 36 is still a
    // channel in the legacy record; 291 leaves 35, which reads back as 255.
    for (const Case c : {Case{35, 255, 255}, Case{0, 255, 255}, Case{36, 36, 36}, Case{292, 292, 36},
                         Case{291, 291, 255}})
    {
        line.m_nChannelID = c.nStored;
        RecordBuffer record;
        int end = 0;
        line.WriteTaggedRecord(record, end);
        int from = 4;
        // The same object is read into for each case, so a reader that left the ID alone would
        // show the value of the case before.
        back.ReadTaggedRecord(record, from, 1, end);
        EXPECT_EQ(back.m_nChannelID, c.nTagged) << c.nStored;
        RecordBuffer old;
        int oldEnd = 0;
        line.WriteOldRecord(old, oldEnd);
        // The legacy record has a fixed size: the length of the texts makes no difference to it.
        ASSERT_EQ(oldEnd, 52);
        int oldAt = 0;
        back.ReadOldRecord(old, oldAt);
        EXPECT_EQ(back.m_nChannelID, c.nOld) << c.nStored;
    }

    // The legacy record cuts the texts and keeps 1980 to 2027.
    line.m_strDescription = "Description";
    line.m_strFileName = "LongerName";
    // One year beyond the range the legacy record can hold; it reads back as 1980.
    line.m_stop = {2028, 1, 2, 3, 4, 5};
    RecordBuffer old;
    int oldEnd = 0;
    line.WriteOldRecord(old, oldEnd);
    int oldAt = 0;
    back.ReadOldRecord(old, oldAt);
    // Nine characters of the description survive and eight of the name, the same eight that the
    // editor allows for the old format.
    EXPECT_EQ(back.m_strDescription, "Descripti");
    EXPECT_EQ(back.m_strFileName, "LongerNa");
    EXPECT_EQ(back.m_start, (std::array<int, 6>{1980, 1, 3, 0, 0, 1}));
    EXPECT_EQ(back.m_stop[0], 1980);
    // The tagged reads above left this flag set, so the legacy reader has to clear it and not just
    // skip it.
    EXPECT_FALSE(back.m_bUseEndOfRecordingTime);
    EXPECT_EQ(back.m_nMaxLength, 300);
    EXPECT_EQ(back.m_nMinLength, 5);
}

TEST(RecordHeaderDateTest, RelativeDatesCountFromTheRecordingDay)
{
    const CTime today(2019, 3, 7, 10, 0, 0);
    struct Case
    {
        std::array<int, 3> date;
        const char* expected;
    };
    // Dates in 1980 count from 1 January: day 8 adds 7 days and day 32 adds 31, which takes 7
    // March to 7 April. Other years are absolute. A year before 1980 is raised to 1980 with its
    // month and day kept, and is not counted from today.
    for (const Case& c : {Case{{1980, 1, 1}, "03/07/2019 01:02:03"}, Case{{1980, 1, 8}, "03/14/2019 01:02:03"},
                          Case{{1980, 1, 32}, "04/07/2019 01:02:03"}, Case{{2019, 6, 1}, "06/01/2019 01:02:03"},
                          Case{{1975, 5, 1}, "05/01/1980 01:02:03"}})
        EXPECT_EQ(RecordHeaderDate(c.date[0], c.date[1], c.date[2], 1, 2, 3, today), c.expected) << c.expected;
}

TEST(RecordQualityTest, CodesGiveChannelsAndRate)
{
    struct Case
    {
        const char* code;
        int nChannels;
        int nRate;
    };
    // The letter gives the channels and the digits the rate, in either case. An unknown or empty
    // code does not fail but falls back to mono at 16000.
    for (const Case& c : {Case{"P08", 1, 8000}, Case{"Q44", 2, 44100}, Case{"t22", 2, 22050}, Case{"S48", 1, 48000},
                          Case{"X99", 1, 16000}, Case{"", 1, 16000}})
    {
        const RECORD_QUALITY quality = ParseRecordQuality(c.code);
        EXPECT_EQ(quality.nChannels, c.nChannels) << c.code;
        EXPECT_EQ(quality.nSamplesPerSec, c.nRate) << c.code;
    }
    // Unlike ParseRecordQuality, the search reports an unknown code, as -1; it ignores case as
    // well.
    EXPECT_EQ(FindRecordQuality("q44"), 10);
    EXPECT_EQ(FindRecordQuality("Z00"), -1);
}

TEST(RecordNameEditorTest, FormStoresRelativeDatesShownTimesAndMinimumLength)
{
    CCommandRecordName line;
    line.m_start = {1980, 1, 1, 0, 0, 0};
    // All zeros mean that no stop date was set, and the editor then proposes one.
    line.m_stop = {0, 0, 0, 0, 0, 0};
    line.m_nMinLength = 0;
    line.m_nMaxLength = 60;
    CCommandRecordNameDlg dialog;
    dialog.Load(line, CTime(2019, 3, 7, 10, 0, 0));
    EXPECT_EQ(dialog.m_startTime, (CCommandRecordNameDlg::TIME{0, 0, 1})) << "00:00:00 shows as 00:00:01";
    EXPECT_EQ(dialog.m_stopDate.nYear, 2029) << "no stop date: ten years ahead";
    EXPECT_EQ(dialog.m_stopTime, (CCommandRecordNameDlg::TIME{23, 59, 59}));
    EXPECT_EQ(CCommandRecordNameDlg::RelativeEntryOf(dialog.m_startDate), 1);
    EXPECT_EQ(CCommandRecordNameDlg::RelativeDateEntries().size(), 33u);
    EXPECT_EQ(CCommandRecordNameDlg::RelativeDateEntries()[3], "2 days after recorded");
    EXPECT_EQ(CCommandRecordNameDlg::RelativeDateEntries()[32], "31 days after recorded");

    dialog.m_startDate = CCommandRecordNameDlg::DateOfRelativeEntry(3);
    // Day 32 of January is no calendar date but is kept on purpose: the day number minus one is
    // the number of days after the recording, so it must not be turned into 1 February.
    dialog.m_stopDate = CCommandRecordNameDlg::DateOfRelativeEntry(32);
    ASSERT_TRUE(dialog.OnOK());
    dialog.Store(line);
    EXPECT_EQ(line.m_start, (std::array<int, 6>{1980, 1, 3, 0, 0, 1}));
    EXPECT_EQ(line.m_stop[2], 32) << "31 days after: day 32 of January 1980";
    // The line had 0, but the editor stores no minimum below three seconds.
    EXPECT_EQ(line.m_nMinLength, 3);
    EXPECT_EQ(line.m_nMaxLength, 60);
    EXPECT_EQ(RecordHeaderDate(1980, 1, line.m_stop[2], 0, 0, 0, CTime(2019, 3, 7, 0, 0, 0)), "04/07/2019 00:00:00");

    // With the end time the length edits show 00:00:00: the maximum becomes 0, the minimum 3.
    line.m_bUseEndOfRecordingTime = true;
    // The end time is a feature of the new format; without this the editor would drop it and keep
    // the lengths.
    dialog.m_bNewFormat = true;
    dialog.Load(line, CTime(2019, 3, 7, 10, 0, 0));
    dialog.Store(line);
    EXPECT_EQ(line.m_nMaxLength, 0);
    EXPECT_EQ(line.m_nMinLength, 3);

    EXPECT_EQ(CCommandRecordNameDlg::PresetOf({23, 59, 59}), 2);
    EXPECT_EQ(CCommandRecordNameDlg::PresetOf({0, 0, 0}), 1);
    // Choosing preset 1 gives 00:00:01, yet that time is matched as 0, since midnight itself is
    // what matches preset 1.
    EXPECT_EQ(CCommandRecordNameDlg::PresetOf({0, 0, 1}), 0);
    EXPECT_EQ(CCommandRecordNameDlg::TimeOfPreset(1), (CCommandRecordNameDlg::TIME{0, 0, 1}));
}

TEST(RecordNameEditorTest, OldFormatLimitsTheNameToEightCharacters)
{
    std::vector<std::string> shown;
    CCommandRecordNameDlg dialog;
    // Collects caption and text together, so the order and the exact wording of the refusals can
    // be compared.
    dialog.MessageBox = [&](const std::string& text, const std::string& caption) { shown.push_back(caption + ": " + text); };
    dialog.m_bOldNameLimit = true;
    dialog.m_strName = "ABCDEFGH";
    EXPECT_TRUE(dialog.OnNameChanged());
    dialog.m_strName = "ABCDEFGHI";
    // Nine characters are refused twice, while typing and again on OK, each time with its own
    // message, so confirming cannot get round the limit.
    EXPECT_FALSE(dialog.OnNameChanged());
    EXPECT_FALSE(dialog.OnOK());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "ERROR: The name can only be a maximum of 8 characters long.");
    EXPECT_EQ(shown[1], "ERROR: The name can only be a maximum of 8 characters long when using the old playlist format.");

    // A macro that would make the name too long is not appended.
    dialog.m_strName = "NEWS";
    // Macro 1 is "AUTO!!", and 4 + 6 = 10 characters exceed the eight allowed. Macro 2, "!D",
    // gives only 6 and fits.
    EXPECT_FALSE(dialog.AppendMacro(1));
    EXPECT_EQ(dialog.m_strName, "NEWS");
    EXPECT_TRUE(dialog.AppendMacro(2));
    EXPECT_EQ(dialog.m_strName, "NEWS!D");
    dialog.m_bOldNameLimit = false;
    // With the limit off the same macro is accepted, and the name grows to 12 characters.
    EXPECT_TRUE(dialog.AppendMacro(1));
    EXPECT_EQ(dialog.m_strName, "NEWS!DAUTO!!");
}

} // namespace

/*
 * Drives the recorder's window through whole recordings on the null input device: starting, saving
 * clips, stopping, and closing. Advance moves the virtual clock, waits until the recorder thread
 * has written the filled buffers, and steps the window, which is where results, times and meters
 * get updated. Clip writers and the recorder run on real threads, so the tests wait for those in
 * real time before they look at files. Dialog answers are queued in m_chosen and m_answers before
 * the call that uses them.
 */
#include "SnipwellFixture.h"

#include "audio/CAudioRecorder.h"

#include <filesystem>

namespace
{
using SnipwellRecording = SnipwellFixture;

std::string Header(const std::string& path)
{
    // The 46 bytes are 12 of RIFF and WAVE, 8 + 18 of the fmt chunk and 8 of the data chunk's
    // head. A shorter file gives a shorter string, so check the size before reading fields from
    // it.
    return TestFolder::Read(path).substr(0, 46);
}
} // namespace

TEST_F(SnipwellRecording, RecordWritesTheMasterHeaderShowsTheTitleAndTraces)
{
    CSnipwellDlg& dlg = Open();
    const std::string master = StartRecording();
    Advance(500);

    const std::string header = Header(master);
    ASSERT_EQ(header.size(), 46u);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(GetLe32At(header, 16), 18u);
    EXPECT_EQ(header.substr(20, 18), PcmFormatBody(1, kRate, 16) + Le16(0));
    EXPECT_EQ(header.substr(38, 4), "data");
    // The size is declared at the start, long before the data exists: 7200 s * 16000 bytes =
    // 115,200,000. Clips can therefore be read from the master while it still grows.
    EXPECT_EQ(GetLe32At(header, 42), uint32_t{7200} * kBytesPerSecond) << "the planned size of the default 120 minutes";

    EXPECT_TRUE(dlg.Display().bRecording);
    EXPECT_EQ(dlg.Display().strTitle, "Snipwell / ZararErer - Recording 1-" + std::string(CNullAudioDevices::kDeviceName) +
                                          " - " + master);
    EXPECT_EQ(dlg.Display().strRecordTime, "00:00:00");
    Advance(1000);
    // 1500 ms have passed by now; the display cuts down to whole seconds, just as it showed
    // 00:00:00 at 500 ms.
    EXPECT_EQ(dlg.Display().strRecordTime, "00:00:01");
    EXPECT_TRUE(Traced("Snipwell: Started Recording. Master Filename: " + master + ", Channels: 1, SamplesPerSec: 8000, "
                       "Length In Seconds: 7200, Audio Device: 1"));
    EXPECT_FALSE(dlg.CanRecord()) << "never a second recorder beside the running one";
}

TEST_F(SnipwellRecording, AMasterNameGetsWavAndAnExistingOneIsAskedAbout)
{
    CSnipwellDlg& dlg = Open();
    dlg.ApplyMasterConfig(m_folder.Path("master.wav"), 600000, true, false, false);
    const std::string taken = m_folder.Path("take.wav");
    TestFolder::Write(taken, "keep");
    // The first name becomes take.wav, which exists, and the No below sends the user back to the
    // dialog, where the second name becomes fresh.wav.
    m_chosen = {m_folder.Path("take"), m_folder.Path("fresh")};
    m_answers = {SnipwellAnswer::No};
    // StartRecording would queue a name of its own, so its steps are done by hand here. Without
    // this start time, WaitForFilledBuffers would count the filled buffers from the wrong moment.
    m_nDeviceStartMs = m_devices.GetClockMs();
    dlg.OnRecord();
    dlg.Step(m_nTick);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0], "The file " + taken + " already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(m_saveAs.size(), 2u) << "No opens the file dialog again";
    EXPECT_TRUE(dlg.Display().bRecording);
    const std::string fresh = m_folder.Path("fresh.wav");
    EXPECT_EQ(m_store.GetString("Snipwell", "FilenameOfMasterFile", "", false), fresh)
        << "the path is remembered when asked to";
    Advance(1000);
    EXPECT_EQ(TestFolder::Read(fresh).substr(0, 4), "RIFF");
    EXPECT_EQ(TestFolder::Read(taken), "keep");
}

TEST_F(SnipwellRecording, ClipsCopyTheMastersOwnBytesOfTheirSpan)
{
    struct Case
    {
        const char* name;
        int64_t nPressAtMs;
        int nClip;
        const char* proposed;
        int64_t nFirstFrame;
        int64_t nFrames;
    };
    // At 8 frames per ms, a press at 1000 ms with a 1 ms clip starts at 999 ms, which is frame
    // 7992, and takes 8 frames. The 5 s clip pressed at 9 s starts at 4 s, frame 32000.
    const Case cases[] = {
        {"All 3 s in: the second from 2 s", 3000, 0, "ClipAll_00-00-02.wav", 16000, 8000},
        {"within the first 2 s: 1 ms", 1000, 1, "Clip1_00-00-00.wav", 7992, 8},
        {"5 s clip 9 s in", 9000, 1, "Clip1_00-00-04.wav", 32000, 40000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied so that in every round entry 0 is the master's dialog and entry 1 the clip's.
        m_saveAs.clear();
        CSnipwellDlg& dlg = Open();
        const std::string master = StartRecording();
        Advance(c.nPressAtMs);
        const std::string clip = m_folder.Path(std::string("clip-") + std::to_string(c.nPressAtMs) + ".wav");
        m_chosen.push_back(clip);
        dlg.SaveClip(c.nClip);
        ASSERT_EQ(m_saveAs.size(), 2u);
        EXPECT_EQ(m_saveAs[1].strName, c.proposed);
        EXPECT_EQ(m_saveAs[1].strFolder, m_folder.Path("archive/"));
        EXPECT_EQ(dlg.Display().strStatus, "Saving Clip");
        FinishClips();
        EXPECT_EQ(dlg.Display().strStatus, "") << "the writer's success reached the window";
        EXPECT_TRUE(Traced("Snipwell: Success. Clip Filename: " + clip));

        const std::string bytes = TestFolder::Read(clip);
        ASSERT_GE(bytes.size(), 46u);
        const uint32_t nData = GetLe32At(bytes, 42);
        EXPECT_EQ(nData, c.nFrames * 2);
        EXPECT_EQ(GetLe32At(bytes, 4), nData + 38);
        EXPECT_EQ(GetLe32At(bytes, 16), 18u);
        EXPECT_EQ(bytes.substr(20, 18), Header(master).substr(20, 18)) << "the clip's format is the master's";
        // Each sample is worked out from its frame number, so a span that begins even one frame
        // off fails here. The next check compares the same span with the master file itself, at 46
        // + frame * 2.
        EXPECT_EQ(bytes.substr(46), RampBytes(c.nFirstFrame, c.nFrames));
        EXPECT_EQ(bytes.substr(46), TestFolder::Read(master).substr(46 + c.nFirstFrame * 2, c.nFrames * 2));
        m_bStopConfirmed = true;
        dlg.OnStop();
        Advance(500);
        // Open builds the new window before the assignment destroys the old one. Resetting here
        // keeps two windows from being alive on the same device.
        m_pDlg.reset();
    }
}

TEST_F(SnipwellRecording, AnExistingTargetAsksAndNoOpensTheFileDialogAgain)
{
    CSnipwellDlg& dlg = Open();
    StartRecording();
    Advance(3000);
    const std::string taken = m_folder.Path("taken.wav");
    TestFolder::Write(taken, "keep");
    m_chosen = {m_folder.Path("taken"), m_folder.Path("x.mp3")};
    m_answers = {SnipwellAnswer::No};
    dlg.SaveClip(0);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0], "The file " + taken + " already exists.\nDo you want to overwrite it?");
    // One dialog for the master, one for taken, and one more after the No.
    ASSERT_EQ(m_saveAs.size(), 3u);
    EXPECT_EQ(m_saveAs[2].strName, "taken.wav") << "No reopens the dialog on the chosen name";
    FinishClips();
    EXPECT_EQ(TestFolder::Read(taken), "keep");
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("x.mp3.wav")));

    // Cancel at the question ends the request.
    m_chosen = {taken};
    // The same name is chosen again, but Cancel does not go back to the dialog as No does: no
    // writer starts and the file keeps its bytes.
    m_answers = {SnipwellAnswer::Cancel};
    dlg.SaveClip(0);
    FinishClips();
    EXPECT_EQ(TestFolder::Read(taken), "keep");
}

TEST_F(SnipwellRecording, AWriterIsGoneOnceTheWindowHasShownItsClip)
{
    CSnipwellDlg& dlg = Open();
    StartRecording();
    Advance(3000);
    m_chosen = {m_folder.Path("first.wav"), m_folder.Path("second.wav")};
    dlg.SaveClip(0);
    dlg.SaveClip(1);
    EXPECT_EQ(dlg.RunningClipWriters(), 2);
    // This takes the virtual clock past the writers' wait for the master to settle. The loop below
    // does not move the clock, so without it the writers would still be waiting when the loop
    // gives up.
    Advance(3100);
    // Only the window's steps, as in a long shift of clips: each result shown lets its writer go.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The writers finish on their own threads in real time, so the loop is bounded by the real
    // clock and not by a number of steps.
    while (dlg.RunningClipWriters() > 0 && std::chrono::steady_clock::now() < giveUp)
    {
        dlg.Step(m_nTick);
        std::this_thread::yield();
    }
    EXPECT_EQ(dlg.RunningClipWriters(), 0);
    EXPECT_TRUE(Traced("Snipwell: Success. Clip Filename: " + m_folder.Path("first.wav")));
    EXPECT_TRUE(Traced("Snipwell: Success. Clip Filename: " + m_folder.Path("second.wav")));
}

TEST_F(SnipwellRecording, AClipConfirmedNearTheMastersEndIsRefusedAndWritesNothing)
{
    CSnipwellDlg& dlg = Open();
    dlg.ApplyMasterConfig(m_folder.Path("master.wav"), 10000, false, false, false);
    StartRecording();
    // The master is planned for 10 s, so 4 s are left. That is already too close to the end for a
    // clip, although the recorder is still running.
    Advance(6000);
    m_chosen = {m_folder.Path("late.wav")};
    dlg.SaveClip(1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Fatal Error: The saving of the clip will abort because the master file has already "
                             "terminated recording.");
    // The refusal comes from SaveClip itself, before any further window step, so no writer was
    // ever started.
    EXPECT_EQ(dlg.RunningClipWriters(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("late.wav")));
}

TEST_F(SnipwellRecording, AMasterThatReachesItsLengthStopsAndIsReleased)
{
    CSnipwellDlg& dlg = Open();
    dlg.ApplyMasterConfig(m_folder.Path("master.wav"), 10000, false, false, false);
    const std::string master = StartRecording();
    int nSteps = 0;
    // 400 steps of 50 ms are 20 s of virtual time, twice the planned length, so a master that
    // fails to stop ends the loop and not the test run.
    while (dlg.Display().bRecording && nSteps++ < 400)
        Advance(50);
    ASSERT_FALSE(dlg.Display().bRecording);
    EXPECT_TRUE(dlg.HasRecorder()) << "released only after its wait";
    EXPECT_FALSE(dlg.RequestClose());
    // The recorder thread has to be finished before the steps below can release it, and it
    // finishes in real time, whatever the virtual clock says.
    ASSERT_TRUE(dlg.Recorder()->WaitUntilEnded(std::chrono::seconds(10)));
    // The release is counted in window steps; m_nTick stays the same throughout this loop.
    for (int n = 0; n < CSnipwellDlg::kReleaseWaitTicks && dlg.HasRecorder(); ++n)
        dlg.Step(m_nTick);
    EXPECT_FALSE(dlg.HasRecorder());
    EXPECT_EQ(GetLe32At(Header(master), 42), uint32_t{10} * kBytesPerSecond);

    const size_t nDialogs = m_saveAs.size();
    dlg.SaveClip(0);
    EXPECT_EQ(m_saveAs.size(), nDialogs) << "a clip button does nothing without a recording";
    // The refused close above left its own message, which would spoil the check that this close is
    // silent.
    m_messages.clear();
    EXPECT_TRUE(dlg.RequestClose());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SnipwellRecording, StopAsksFirstAndReleasesTheRecorderAfterItsWait)
{
    CSnipwellDlg& dlg = Open();
    const std::string master = StartRecording();
    Advance(1000);
    // The first stop request is answered with Cancel and must leave the recorder running; the
    // second one is confirmed.
    m_bStopConfirmed = false;
    dlg.OnStop();
    EXPECT_EQ(m_questions.back(), "Are you sure that you want to stop master recording?");
    EXPECT_TRUE(Traced("Snipwell: User cancelled Stop request."));
    EXPECT_TRUE(dlg.Recorder()->IsRecording());

    m_bStopConfirmed = true;
    dlg.OnStop();
    EXPECT_TRUE(Traced("Snipwell: Stopped Master File recording."));
    EXPECT_EQ(dlg.LastMasterFile(), master);
    EXPECT_FALSE(dlg.CanRecord()) << "refused while the stopped recorder is released";
    EXPECT_FALSE(dlg.RequestClose());
    EXPECT_EQ(m_messages.back(), "Error: There is a recording currently in progress.\nPlease stop that recording before "
                                 "closing this window.");
    ASSERT_TRUE(dlg.Recorder()->WaitUntilEnded(std::chrono::seconds(10)));
    // No step has run since OnStop, so the loop allows one more than kReleaseWaitTicks. It ends
    // early once the recorder is gone.
    for (int n = 0; n < CSnipwellDlg::kReleaseWaitTicks + 1 && dlg.HasRecorder(); ++n)
        dlg.Step(m_nTick);
    EXPECT_FALSE(dlg.HasRecorder());
    EXPECT_TRUE(dlg.CanRecord());
}

TEST_F(SnipwellRecording, ABadTemplateOrAFailedStartLeavesAWindowThatCanClose)
{
    struct Case
    {
        const char* name;
        std::string templateBytes;
        int nFailedOpens;
        std::string message;
    };
    const std::string good = RiffWave(Chunk("fmt ", PcmFormatBody(1, kRate, 16)) + Chunk("data", ""));
    std::string notWave = good;
    notWave.replace(8, 4, "AVI ");
    std::string compressed = good;
    // Byte 20 is the low byte of the format tag, after 12 bytes of RIFF and WAVE and 8 of chunk
    // head. PCM is 1, so 2 makes the template a compressed format.
    compressed[20] = 2;
    // The first three cases fail on the template file. The last has a good template, but the
    // device refuses to open, with enough failures queued to outlast repeated tries.
    const Case cases[] = {
        {"not a wave", notWave, 0, "Fatal Error: File is not the correct format: " + m_templatePath + "."},
        {"not PCM", compressed, 0, "Fatal Error: File not uncompressed wave file " + m_templatePath + "."},
        {"too short", "RIFF", 0, "Fatal Error: Can't read file " + m_templatePath + "."},
        {"device busy", good, 100, "Error: Unable to start recording"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        WriteTemplate(c.templateBytes);
        m_devices.FailNextOpens(c.nFailedOpens);
        CSnipwellDlg& dlg = Open();
        StartRecording();
        ASSERT_FALSE(m_messages.empty());
        EXPECT_EQ(m_messages[0], c.message);
        EXPECT_FALSE(dlg.Display().bRecording);
        // A failed start may leave a recorder behind for a while, so the window gets up to 2 s of
        // virtual time to release it before it must agree to close.
        for (int n = 0; n < 40 && dlg.HasRecorder(); ++n)
            Advance(50);
        EXPECT_FALSE(dlg.HasRecorder());
        m_messages.clear();
        EXPECT_TRUE(dlg.RequestClose());
        // Failures that were not used up would otherwise carry over to the next window that opens
        // the device.
        m_devices.FailNextOpens(0);
    }
}

TEST_F(SnipwellRecording, ClipPathsAreRememberedAndClipsOpenAndLoadWhereAsked)
{
    CSnipwellDlg& dlg = Open();
    // The flags leave the master's path unremembered, but turn on remembering clip paths and
    // loading clips onto presets.
    dlg.ApplyMasterConfig(m_folder.Path("master.wav"), 600000, false, true, true);
    dlg.SetAutoLaunch(true);
    StartRecording();
    Advance(4000);
    const std::string clip = m_folder.Path("Goal_00-12-34.wav");
    m_chosen = {clip};
    dlg.SaveClip(2);
    // The path is stored as soon as the clip is confirmed, before its writer has finished, and
    // without the time mark. The open window keeps its old setting, as the next check shows.
    EXPECT_EQ(m_store.GetString("ClipButton2", "OutputFilename", "", false), m_folder.Path("Goal.wav"));
    EXPECT_EQ(dlg.Settings().astrClipOutput[2], m_folder.Path("archive/") + "Clip2.wav") << "used from the next opening";
    FinishClips();
    EXPECT_EQ(m_opened, std::vector<std::string>{clip});
    EXPECT_TRUE(Traced("Snipwell: Launching Clip File. Clip Filename: " + clip));
    // No on-air window: the clip is saved but lands on no preset.
    EXPECT_TRUE(Traced("On-air window closed, clip not loaded onto a preset."));
    EXPECT_TRUE(std::filesystem::exists(clip));
}

TEST_F(SnipwellRecording, AClipIsNeverWrittenOverTheMasterOrTheTemplate)
{
    CSnipwellDlg& dlg = Open();
    const std::string master = StartRecording();
    Advance(3000);
    const std::string masterBytes = TestFolder::Read(master).substr(0, 46);
    // The master in other letters would share the master's open file and be written over.
    const std::string masterInCapitals = m_folder.Path("MASTER.wav");
    // All three names are refused in one SaveClip call. The queue is then empty, so the fourth
    // clip dialog counts as cancelled and ends the request.
    m_chosen = {master, masterInCapitals, m_templatePath};
    dlg.SaveClip(0);
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[1], "Error: A clip can not be saved as " + masterInCapitals +
                                 ".\nPlease choose another file name.");
    // One dialog for the master and four for the clip.
    EXPECT_EQ(m_saveAs.size(), 5u) << "each refusal opens the dialog again; the last one was cancelled";
    EXPECT_EQ(dlg.RunningClipWriters(), 0);
    FinishClips();
    EXPECT_EQ(TestFolder::Read(master).substr(0, 46), masterBytes);
    // The first 3 s of sound are compared as well, since a clip written over the master could
    // leave the header looking right.
    EXPECT_EQ(TestFolder::Read(master).substr(46, kBytesPerSecond * 3), RampBytes(0, kRate * 3));
    EXPECT_FALSE(std::filesystem::exists(masterInCapitals));
}

TEST_F(SnipwellRecording, RecordIsOffUntilTheStoppedRecorderIsReleased)
{
    CSnipwellDlg& dlg = Open();
    StartRecording();
    Advance(1000);
    dlg.OnStop();
    EXPECT_FALSE(dlg.CanRecord());
    // Called directly, as if the button were still on: OnRecord has to refuse by itself, without
    // opening the wait for a stopping recorder.
    dlg.OnRecord();
    EXPECT_EQ(m_nStoppingWaits, 0) << "Record is off while the recorder is released";
    ASSERT_TRUE(dlg.Recorder()->WaitUntilEnded(std::chrono::seconds(10)));
    // Six window steps, enough to count down the release now that the recorder thread has ended.
    Advance(300);
    EXPECT_FALSE(dlg.HasRecorder());
    const std::string second = StartRecording("second.wav");
    EXPECT_TRUE(dlg.Display().bRecording);
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(SnipwellRecording, AClipAskedForJustBeforeTheWindowClosesIsStillWritten)
{
    CSnipwellDlg& dlg = Open();
    StartRecording();
    Advance(4000);
    const std::string clip = m_folder.Path("last.wav");
    m_chosen = {clip};
    dlg.SaveClip(1);
    dlg.OnStop();
    ASSERT_TRUE(dlg.Recorder()->WaitUntilEnded(std::chrono::seconds(10)));
    // These steps pass the same m_nTick, so the recorder is released while the clip writer's
    // settling time has not moved on at all.
    for (int n = 0; n < CSnipwellDlg::kReleaseWaitTicks + 1 && dlg.HasRecorder(); ++n)
        dlg.Step(m_nTick);
    ASSERT_TRUE(dlg.RequestClose());
    EXPECT_FALSE(std::filesystem::exists(clip)) << "still waiting for the master to settle";
    // The virtual clock still stands at the moment of the press, so the writer can't finish by
    // time passing. Destroying the window must bring it to its end, with the clip complete when
    // the reset returns.
    m_pDlg.reset();
    const std::string bytes = TestFolder::Read(clip);
    ASSERT_GE(bytes.size(), 46u);
    // Clip button 1 asks for 5 s, but a press at 4 s leaves 4000 - 2000 = 2000 ms, so the clip
    // starts at frame 16000 and holds 16000 frames.
    EXPECT_EQ(bytes.substr(46), RampBytes(2000 * 8, 2000 * 8));
}

TEST_F(SnipwellRecording, TheMetersShowTheInputScaledByTheVuMultiplier)
{
    // The value is the multiplier times ten. It goes into the store before Open, because the
    // window takes its settings from there when it opens.
    m_store.PutInt("Snipwell", "VUMultiplierX10", 20);
    CSnipwellDlg& dlg = Open();
    StartRecording();
    // One second fills exactly one 16000-byte input buffer. Advance waits until it is written and
    // then steps the window, so the display already shows this peak.
    Advance(1000);
    const int nPeakLeft = dlg.Recorder()->m_nPeakLeft;
    // With a peak of 0 the doubled value would match without any scaling.
    ASSERT_GT(nPeakLeft, 0);
    EXPECT_EQ(dlg.Display().nVuLeft, nPeakLeft * 2) << "20 doubles the level";
}

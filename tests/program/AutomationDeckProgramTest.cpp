// The automation deck in the running program: its lines play, record and listen on the
// program's own devices.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "commands/CRecordingLine.h"
#include "import/ui/ImportLogDialogs.h"
#include "recording/VoiceTrackPass.h"
#include "recording/ui/CStoppingRecordingDlg.h"
#include "recording/ui/CVoiceTrackDlg.h"

#include <QAction>
#include <QFileDialog>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace
{

class AutomationDeckProgramTest : public ProgramFixture
{
};

struct CUT
{
    const char* name;
    int nLengthMs;
    int nOutroMs;
    int16_t nMarker;
};

// Type ids of the playlist lines the tests write.
constexpr int kRecordByNameType = 1;
constexpr int kSilenceSenseType = 73;
constexpr int kLabelType = 20;
constexpr int kStopType = 11;
constexpr int kImportMusicScheduleCommand = 3089;

RecordBuffer StopLine()
{
    return ProgramFixture::TaggedLine(kStopType, [](RecordBuffer&, int&) {});
}

} // namespace

TEST_F(AutomationDeckProgramTest, ADeckStartedOnThreeCutsPlaysThemInOrderOverlappingOnTheNullOutput)
{
    const std::vector<CUT> cuts = {{"ONE", 3000, 1000, 1000}, {"TWO", 3000, 1000, 5000}, {"THREE", 2000, 0, 9000}};
    std::vector<RecordBuffer> lines;
    for (const CUT& cut : cuts)
        lines.push_back(
            PlayWaveLine(MakeCut(std::string("Audio/") + cut.name + ".wav", cut.nLengthMs, cut.nMarker, cut.nOutroMs)));
    WriteDeckPlaylist(0, lines);
    PutUserSetting("Confirmation Log", "1", "New");
    // Now playing goes to a drop folder, with the station's site record.
    PutUserSetting("RDS", "Master Enable", "1");
    PutUserSetting("RDS", "Output Folder 1", Home("NowPlaying/"));
    std::ofstream(Home("System/System.ini"), std::ios::binary | std::ios::app)
        << "[Station]\r\nSite Name=KXYZ On Air\r\nSite Number=7\r\n";
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr) << "deck 1 opens at start-up";
    CMallowbyView& deck = pView->Deck();

    // F3 starts the deck; it plays its three lines and goes on to the Skip lines after them.
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    EXPECT_TRUE(deck.IsRunning());
    const auto allPlayed = [&] {
        const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
        return outputs.size() == cuts.size() &&
               outputs.back().played.size() >= static_cast<size_t>(cuts.back().nLengthMs) * kRate / 1000 * 2;
    };
    ASSERT_TRUE(AdvanceUntil(allPlayed, 20000))
        << PlayedOutputs().size() << " cuts played; the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    // Every frame of each cut, in order, each cut on an output of its own; the next cut starts
    // when the one before reaches its outro, while it still plays.
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    for (size_t n = 0; n < cuts.size(); ++n)
    {
        EXPECT_TRUE(PlayedWholeCut(outputs[n], cuts[n].nMarker, cuts[n].nLengthMs)) << cuts[n].name;
        if (n == 0)
            continue;
        const double dOutroAt = outputs[n - 1].dStartMs + cuts[n - 1].nLengthMs - cuts[n - 1].nOutroMs;
        EXPECT_GE(outputs[n].dStartMs, dOutroAt - CMallowbyView::kTimerIntervalMs) << cuts[n].name;
        EXPECT_LT(outputs[n].dStartMs, dOutroAt + 2 * CMallowbyView::kTimerIntervalMs) << cuts[n].name;
    }

    // The confirmation log names the three cuts as played, in order, and no failure: once the
    // as-run writer has written them and the outputs after them.
    theApp.FinishNowPlaying();
    const std::vector<std::string> logs = FilesIn(UserFolder("Confirm/"), ".LOG");
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = Read(logs[0]);
    size_t at = 0;
    for (const CUT& cut : cuts)
    {
        at = log.find(cut.name, at);
        ASSERT_NE(at, std::string::npos) << cut.name << " in\n" << log;
    }
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    // Each start left a work-file pair naming the station's site.
    const std::vector<std::string> descriptors = FilesIn(Home("NowPlaying/"), ".dat");
    ASSERT_FALSE(descriptors.empty());
    const std::string descriptor = Read(descriptors.front());
    EXPECT_NE(descriptor.find("KXYZ On Air"), std::string::npos) << descriptor;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Cuts that follow each other without overlap: each is readied on the deck's free output while
// the one before plays, and starts from there with every frame, as the one before ends.
TEST_F(AutomationDeckProgramTest, ADeckReadiesEachNextCutWhileTheOneBeforePlaysAndPlaysEveryCutWholeOnTime)
{
    const std::vector<CUT> cuts = {
        {"ONE", 3000, 0, 1000}, {"TWO", 2500, 0, 5000}, {"THREE", 3000, 0, 9000}, {"FOUR", 2000, 0, 13000}};
    std::vector<RecordBuffer> lines;
    for (const CUT& cut : cuts)
        lines.push_back(PlayWaveLine(MakeCut(std::string("Audio/") + cut.name + ".wav", cut.nLengthMs, cut.nMarker)));
    lines.push_back(StopLine());
    WriteDeckPlaylist(0, lines);
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    const CPlayEngine& engine = deck.Playlist().m_PlayEngine;

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(deck.IsRunning());
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 20000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;
    Advance(500);

    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), cuts.size());
    for (size_t n = 0; n < cuts.size(); ++n)
    {
        EXPECT_TRUE(PlayedWholeCut(outputs[n], cuts[n].nMarker, cuts[n].nLengthMs)) << cuts[n].name;
        if (n == 0)
            continue;
        EXPECT_LT(static_cast<double>(outputs[n].nOpenedAtMs), outputs[n].dStartMs - CMallowbyView::kTimerIntervalMs)
            << cuts[n].name << ": readied while the cut before played";
        const double dEndBefore = outputs[n - 1].dStartMs + cuts[n - 1].nLengthMs;
        EXPECT_GE(outputs[n].dStartMs, dEndBefore - CMallowbyView::kTimerIntervalMs) << cuts[n].name;
        EXPECT_LT(outputs[n].dStartMs, dEndBefore + 2 * CMallowbyView::kTimerIntervalMs) << cuts[n].name;
    }
    EXPECT_EQ(engine.GetPreparedSlot(), -1);
    for (const NULL_OUTPUT_RECORD& output : NullDevice().GetOutputRecords())
        EXPECT_FALSE(output.bOpen) << "no output left open";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(AutomationDeckProgramTest, ARecordByNameLineRecordsThreeSecondsOfTheNullInputIntoItsFile)
{
    // "TAKE", 8 kHz mono, 3 seconds; the deck's recording device is the null device.
    WriteDeckPlaylist(0, {TaggedLine(kRecordByNameType, [](RecordBuffer& body, int& position) {
                              PutTaggedString(body, position, 0, "Take");
                              PutTaggedString(body, position, 1, "TAKE");
                              PutTaggedString(body, position, 15, "P08");
                              PutTaggedInt(body, position, 16, 3);
                          }),
                          StopLine()});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    // A ramp the recording must carry frame by frame.
    NullDevice().SetInputSignal([](int64_t nFrame, int) { return static_cast<int16_t>(nFrame % 1000); });

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    // Minimised, the deck draws no row: the recording stops at its length all the same.
    pView->Window().showMinimized();
    Advance(2500);
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 0) << "the line records for its 3 seconds";
    EXPECT_TRUE(deck.IsRunning());
    auto* pLine = dynamic_cast<CRecordingLine*>(deck.Playlist().GetLine(0));
    ASSERT_NE(pLine, nullptr);
    const auto status = [&] {
        std::string text;
        pLine->GetStatusText(0, text);
        return text;
    };
    // The input has handed over its 3 seconds. The recorder's thread then stops the device on the
    // machine's clock, which the test's time does not move: its end is waited for, not stepped to.
    Advance(1000);
    if (pLine->m_pcRecorder)
    {
        ASSERT_TRUE(pLine->m_pcRecorder->WaitUntilEnded(std::chrono::seconds(30)))
            << "the recording never stopped: " << status();
    }
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 1000))
        << "the deck never reached its Stop line: " << status();

    const std::string path = Home("Audio/TAKE.wav");
    const WAVE_FILE take = ReadWave(path);
    EXPECT_EQ(take.nChannels, 1);
    EXPECT_EQ(take.nRate, 8000);
    const std::vector<int16_t>& samples = take.samples;
    EXPECT_EQ(samples.size(), 3u * 8000) << path;
    size_t nBroken = 0;
    for (size_t n = 1; n < samples.size(); ++n)
        nBroken += samples[n] != (samples[n - 1] + 1) % 1000;
    EXPECT_EQ(nBroken, 0u) << "frames lost or doubled";
    EXPECT_EQ(theApp.m_iniCache.GetString("Automation Deck 1", "RecordByNameLastName", "", false), path);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(AutomationDeckProgramTest, ASilenceSenseLineJumpsOnceTheNullInputHasBeenSilentForItsTime)
{
    // Line 1 records and listens: 5 s of silence send the deck to line 3, which plays a cut and
    // stops the deck; line 2 is never played. (The recorder hears the input a second at a time.)
    const std::string skipped = MakeCut("Audio/SKIPPED.wav", 1000, 3000);
    const std::string after = MakeCut("Audio/AFTER.wav", 1000, 6000);
    WriteDeckPlaylist(0, {TaggedLine(kSilenceSenseType,
                                     [](RecordBuffer& body, int& position) {
                                         PutTaggedString(body, position, 1, "QUIET");
                                         PutTaggedString(body, position, 2, "P08");
                                         PutTaggedInt(body, position, 3, 60);
                                         PutTaggedInt(body, position, 8, 6553);
                                         PutTaggedInt(body, position, 9, 5000);
                                         PutTaggedInt(body, position, 10, 3);
                                         PutTaggedBool(body, position, 11, true);
                                         PutTaggedBool(body, position, 13, true);
                                     }),
                          PlayWaveLine(skipped), PlayWaveLine(after), StopLine()});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    NullDevice().SetInputSignal(NullTone(440, 20000, static_cast<int>(kRate)));

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    Advance(7000);
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 0) << "no silence while the tone lasts";
    NullDevice().SetInputSignal(NullSilence());
    Advance(4900);
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 0) << "a silence shorter than the line's time";
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 8000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    // The recording holds the tone, then the silence that ended it; only line 3's cut played.
    const WAVE_FILE quiet = ReadWave(Home("Audio/QUIET.wav"));
    const std::vector<int16_t>& samples = quiet.samples;
    ASSERT_EQ(quiet.nRate, 8000);
    ASSERT_GE(samples.size(), 12u * 8000);
    EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + 6 * 8000), 15000);
    EXPECT_EQ(*std::max_element(samples.end() - 4 * 8000, samples.end()), 0);
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 6000, 1000));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(AutomationDeckProgramTest, AVoiceTrackPassHearsTheEndOfTheFirstCutAndRecordsTheVoiceInItsPlace)
{
    // Cut, voice-track placeholder, cut; the pass plays the first cut's last 3 seconds and
    // records from its outro on.
    const std::string first = MakeCut("Audio/FIRST.wav", 5000, 21000, 1000);
    const std::string second = MakeCut("Audio/SECOND.wav", 2000, 25000);
    WriteDeckPlaylist(0, {PlayWaveLine(first),
                          TaggedLine(kLabelType, [](RecordBuffer& body, int& position) {
                              PutTaggedString(body, position, 0, "VT_1");
                          }),
                          PlayWaveLine(second)});
    PutUserSetting("Voice Track", "Previous Seconds To Play", "3");
    PutUserSetting("Voice Track", "PrevSecondsToPlay", "3");
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    NullDevice().SetInputSignal([](int64_t nFrame, int) { return static_cast<int16_t>(nFrame % 1000); });

    // Ctrl+T on the placeholder: the screen opens on the first cut, the voice track and the
    // second cut. 1 starts the first cut; the recording starts at its outro; after two seconds
    // of voice 4 stops and saves it, and Done closes the screen.
    pView->Window().Table()->selectRow(1);
    bool bRecorded = false;
    std::string voiceTrackPath;
    const auto pShown = WhenModal<CVoiceTrackDlg>([&](CVoiceTrackDlg& screen) {
        voiceTrackPath = screen.TextOf(CVoiceTrackDlg::IDC_VT_PATH);
        screen.OnCommand(CVoiceTrackDlg::IDC_START_FIRST);
        if (AdvanceUntil([&] { return screen.Pass().IsRecording(); }, 3000))
        {
            Advance(2000);
            bRecorded = screen.Pass().IsRecording();
            // The save waits in "Record Stopping" while the input gives its last buffers back:
            // the program's time goes on meanwhile.
            WhenModal<CStoppingRecordingDlg>([&](CStoppingRecordingDlg& wait) {
                AdvanceUntil([&] { return QApplication::activeModalWidget() != &wait; }, kRecorderStopWaitMs);
            });
            screen.OnCommand(CVoiceTrackDlg::IDC_STOP_VT);
            Advance(500);
        }
        screen.OnCommand(CVoiceTrackDlg::IDC_DONE);
    });
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::CTRL | Qt::Key_T)));
    ASSERT_TRUE(*pShown) << "no voice tracking screen";
    ASSERT_TRUE(bRecorded) << "the recording never started";
    EXPECT_EQ(voiceTrackPath, Home("Audio/VT_1.wav"));

    // The first cut's last 3 seconds were heard, frame by frame up to its outro, where the
    // recording began (the cut goes on under the voice, lower).
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    const std::vector<int16_t> heard = PlayedSamples(outputs[0]);
    ASSERT_EQ(heard.size(), 3u * kRate);
    size_t nWrong = 0;
    for (size_t n = 0; n < 2 * kRate; ++n)
        nWrong += heard[n] != CutSample(21000, static_cast<int64_t>(2 * kRate + n));
    EXPECT_EQ(nWrong, 0u);

    // The voice track, in the station template's format, holds the input from the outro on; the
    // deck plays it between the cuts.
    const WAVE_FILE voice = ReadWave(voiceTrackPath);
    ASSERT_GT(voice.nChannels, 0);
    const size_t nFrames = voice.samples.size() / static_cast<size_t>(voice.nChannels);
    EXPECT_GE(nFrames, 2u * static_cast<size_t>(voice.nRate));
    EXPECT_LE(nFrames, 3u * static_cast<size_t>(voice.nRate));
    size_t nBroken = 0;
    for (size_t n = 1; n < voice.samples.size(); ++n)
        nBroken += voice.samples[n] != (n % static_cast<size_t>(voice.nChannels) == 0
                                            ? (voice.samples[n - 1] + 1) % 1000
                                            : voice.samples[n - 1]);
    EXPECT_EQ(nBroken, 0u) << "frames lost or doubled";
    const auto* pLine = dynamic_cast<const IFileNameLine*>(pView->Deck().Playlist().GetLine(1));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetFileName(), voiceTrackPath);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Folders a station's settings still name in the form of the platform they were written on (the
// deck's playlist folder, the music import's last log "C:\*.log") lead nowhere here: the deck's
// Load and Save Playlist dialogs and the import's log dialog open in the station's files folder,
// not in the folder the program was started in.
TEST_F(AutomationDeckProgramTest, PlaylistAndLogDialogsOnFoldersThisSystemDoesNotHaveOpenInTheFilesFolder)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/ONE.wav", 1000, 1000))});
    PutUserSetting("Automation Deck 1", "PlaylistLoadPath", "P:\\PLAYLISTS\\");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyViewWindow& window = pView->Window();
    const std::string files = Home("USERS/PUBLIC/FILES");

    const struct
    {
        const char* pszDialog;
        std::function<bool()> open;
    } cases[] = {
        {"Import Music Log Filename",
         [this, &window] {
             // The import's window asks for the log as its first step, on the program's time.
             const auto pImport = WhenModal<CImportLogStatusWindow>([this](CImportLogStatusWindow& status) {
                 AdvanceUntil([&status] { return !status.isVisible(); }, 5000);
             });
             window.UpdateMenuStates();
             QAction* pImportMusic = window.MenuAction(kImportMusicScheduleCommand);
             if (!pImportMusic || !pImportMusic->isEnabled())
                 return false;
             pImportMusic->trigger();
             return *pImport;
         }},
        {"Load Playlist", [&window] { return Press(&window, QKeySequence(Qt::Key_F8)); }},
        {"Save Playlist", [&window] { return Press(&window, QKeySequence(Qt::Key_F9)); }},
    };
    for (const auto& c : cases)
    {
        std::string title, folder;
        const auto pShown = WhenModal<QFileDialog>([&title, &folder](QFileDialog& dialog) {
            title = dialog.windowTitle().toStdString();
            folder = dialog.directory().absolutePath().toStdString();
            dialog.reject();
        });
        ASSERT_TRUE(c.open()) << c.pszDialog;
        ASSERT_TRUE(*pShown) << c.pszDialog;
        EXPECT_EQ(title, c.pszDialog);
        EXPECT_EQ(folder, files) << c.pszDialog;
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

/*
 * Drives the voice-track windows through their controls and commands: first the separate dialogs,
 * then the whole screen over a real playlist. Dialogs that block are answered by calls queued
 * beforehand, which run once the dialog's own event loop does. The screen is opened without such a
 * loop, and its playing and recording time moves when a test calls Run, which advances the tick,
 * the null device and the screen's timer together. Errors and questions go to hooks that collect
 * them, so tests can count and read them. Services registered globally point into the fixture and
 * have to be withdrawn when it ends.
 */
#include "audio/PlayTestRig.h"

#include "shell/app/CQVApp.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandPlayWave.h"
#include "commands/PlayCommandServices.h"
#include "core/settings/CIniCache.h"
#include "recording/VoiceTrackLines.h"
#include "recording/ui/CVoiceTrackDlg.h"
#include "recording/ui/RecordingWindows.h"
#include "recording/ui/VoiceTrackDialogs.h"
#include "platform/CNullAudioDevices.h"
#include "support/TestFolder.h"
#include "ui/controls/CColorEditCtrl.h"
#include "ui/dialogs/DialogResult.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
// One message that a window wanted to show. The screen's questions are kept here too, with "ask"
// in place of their caption.
struct SHOWN
{
    std::string text;
    std::string caption;
};

class VoiceTrackWindow : public ::testing::Test
{
protected:
    VoiceTrackWindow() { m_store.m_strDefaultFile = m_folder.Path("user.ini"); }

    std::string Stored(const std::string& key) { return m_store.GetString(kVoiceTrackSection, key, "<missing>", false); }
    // The callback holds a pointer to the fixture, so a window given it must not call it after the
    // fixture is gone.
    VoiceTrackMessage Record()
    {
        return [this](const std::string& text, const std::string& caption) { m_shown.push_back({text, caption}); };
    }

    TestFolder m_folder;
    CIniCache m_store;
    std::vector<SHOWN> m_shown;
};
} // namespace

TEST_F(VoiceTrackWindow, TheFileNameDialogKeepsATypedNameOnlyWhenTheRuleAndTheDiskAllowIt)
{
    // The file behind the second case: the name is typed without an extension, yet it collides
    // with this one on disk.
    TestFolder::Write(m_folder.Path("VT_77.wav"), "RIFF");
    struct Case
    {
        std::string typed;
        bool bAccepted;
    };
    const Case cases[] = {
        {m_folder.Path("VT_78"), true},
        {m_folder.Path("VT_77"), false}, // its ".wav" exists
        {m_folder.Path("XX_1"), false},
    };
    for (const Case& c : cases)
    {
        m_shown.clear();
        CVoiceTrackFilenameDlg dialog;
        // Set before the dialog runs, since the name it proposes is this folder followed by the
        // prefix, "/play/VT_".
        dialog.m_strDefaultPlayPath = "/play/";
        dialog.m_showError = Record();
        dialog.show();
        // What it opens with when the caller gives no name.
        QMetaObject::invokeMethod(&dialog, [&] { dialog.reject(); }, Qt::QueuedConnection);
        // The queued reject is delivered inside this call and ends it; without it the test would
        // wait here for an operator.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("4290")->text().toStdString(), "/play/VT_");
        EXPECT_EQ(dialog.m_strRuleText, "The Voice Track files must all begin: VT_");

        dialog.m_pFileName->setText(QString::fromStdString(c.typed));
        // Wipes the result of the first run, so that Accepted below can only come from the OnOK
        // that follows.
        dialog.setResult(0);
        dialog.OnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.bAccepted) << c.typed;
        // Holds for refused names too. A caller has to go by the result, since the member is
        // filled either way, and it carries no ".wav" that was not typed.
        EXPECT_EQ(dialog.m_strFileName, c.typed) << "as typed";
        if (c.bAccepted)
            EXPECT_TRUE(m_shown.empty());
        else
        {
            ASSERT_EQ(m_shown.size(), 1u) << c.typed;
            EXPECT_EQ(m_shown[0].caption, "Bad Filename");
            EXPECT_NE(m_shown[0].text.find("Please enter a different one."), std::string::npos);
        }
    }
}

TEST_F(VoiceTrackWindow, TheSetupDialogWritesBackTheRangeAndStoresOnlyAUsableSetup)
{
    // Stored before the dialog is built, because its constructor already reads the range, repairs
    // it and writes it back.
    m_store.PutInt(kVoiceTrackSection, "VTMin", -5);
    m_store.PutInt(kVoiceTrackSection, "VTMax", 100);
    CVoictTrackSetupDlg dialog(m_store, {"Desk A", "Desk B"}, {"Mic A", "Mic B"});
    dialog.m_showError = Record();
    EXPECT_EQ(Stored("VTMin"), "9000");
    EXPECT_EQ(Stored("VTMax"), "9999");
    EXPECT_EQ(dialog.m_pMin->text(), "9000");
    EXPECT_EQ(dialog.m_pMax->text(), "9999");
    EXPECT_EQ(dialog.m_apPlayDevices[0]->count(), 3) << "\"--\" and the two devices";
    EXPECT_FALSE(dialog.m_pMin->isEnabled()) << "the prefix is the rule";

    // The two naming boxes work as one choice.
    dialog.m_pUseRange->click();
    EXPECT_TRUE(dialog.m_pUseRange->isChecked());
    EXPECT_FALSE(dialog.m_pUsePrefix->isChecked());
    EXPECT_TRUE(dialog.m_pMin->isEnabled());
    EXPECT_FALSE(dialog.m_pPrefix->isEnabled());

    // The maximum is still 9999, so the ends are equal and the first OK is refused.
    dialog.m_pMin->setText("9999");
    // Both slots get "Desk A". The refusal below is about the range; the repeated device raises no
    // message and is dropped when the setup is finally stored.
    dialog.m_apPlayDevices[0]->setCurrentIndex(1);
    dialog.m_apPlayDevices[1]->setCurrentIndex(1);
    dialog.OnOK();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, "When using a numeric range, \nthe min value must be less than the max value.");
    EXPECT_EQ(m_shown[0].caption, "Invalid Values");
    EXPECT_EQ(Stored("UseNumericRange"), "No") << "nothing stored";
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The refused dialog stays usable. Correcting this one field gives 100 to 9999, and the
    // choices made earlier are stored by the second OK.
    dialog.m_pMin->setText("100");
    dialog.m_pRecordDevice->setCurrentIndex(0);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Stored("UseNumericRange"), "Yes");
    EXPECT_EQ(Stored("UsePrefix"), "No");
    EXPECT_EQ(Stored("VTMin"), "100");
    EXPECT_EQ(Stored("Audio Device Name 1"), "Desk A");
    EXPECT_EQ(Stored("Audio Device Name 2"), "None") << "the same device twice";
    EXPECT_EQ(Stored("AudioDevice1"), "99");
    EXPECT_EQ(Stored("Audio Record Device Name"), "Mic A");
    EXPECT_EQ(Stored("RecordDeviceNew0"), "0");
}

TEST_F(VoiceTrackWindow, TheSecondsDialogGivesBackSecondsWithinItsRange)
{
    // Values outside 0 to 99 are pulled to the nearer end: 150 comes back as 99 and -3 as 0.
    for (const auto& [typed, nExpected] : {std::pair{25, 25}, std::pair{150, 99}, std::pair{-3, 0}})
    {
        CVoiceTrackSecondsDlg dialog;
        dialog.m_nSeconds = 10;
        // Queued before the dialog runs, so it fires inside it. The value is copied under its own
        // name because C++17 does not let a lambda capture a structured binding directly.
        QMetaObject::invokeMethod(&dialog, [&dialog, typed = typed] {
            EXPECT_EQ(dialog.m_pSeconds->value(), 10);
            dialog.m_pSeconds->setValue(typed);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }, Qt::QueuedConnection);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nSeconds, nExpected) << typed;
    }
}

TEST_F(VoiceTrackWindow, TheDecksSetupCommandRunsTheSetupOnTheProgramsSettings)
{
    // The program's own settings are global, so they are emptied before the test and again at its
    // end to keep other tests apart.
    theApp.m_iniCache.RemoveAll();
    theApp.m_iniCache.m_strDefaultFile = m_folder.Path("Program.ini");
    theApp.m_iniCache.PutInt(kVoiceTrackSection, "VTMin", -5);
    // Created just when no earlier test has left one, and left in place afterwards.
    if (!theApp.m_pAudioDevices)
        theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
    RegisterRecordingWindows();
    ASSERT_TRUE(theApp.m_programHooks.NewVoiceTrackSession);
    ASSERT_TRUE(theApp.m_programHooks.SetupVoiceTracking);
    std::string shown;
    // The command creates its dialog itself and hands out no pointer, so the queued call looks for
    // it among the visible top-level windows. Rejecting it there is what lets the command return.
    QMetaObject::invokeMethod(qApp, [&shown] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pSetup = qobject_cast<CVoictTrackSetupDlg*>(pWidget); pSetup && pSetup->isVisible())
            {
                shown = pSetup->windowTitle().toStdString();
                pSetup->reject();
            }
    }, Qt::QueuedConnection);
    theApp.m_programHooks.SetupVoiceTracking();
    EXPECT_EQ(shown, "Voice Track Setup");
    // The dialog was cancelled, so the repaired minimum can only have been written while opening.
    EXPECT_EQ(theApp.m_iniCache.GetString(kVoiceTrackSection, "VTMin", "", false), "9000") << "written back on opening";
    // The hooks are global as well and would otherwise stay registered for the tests that follow.
    theApp.m_programHooks.NewVoiceTrackSession = nullptr;
    theApp.m_programHooks.SetupVoiceTracking = nullptr;
    theApp.m_iniCache.RemoveAll();
}

namespace
{
// The voice-tracking screen over a real playlist, playing and recording on the null device.
class VoiceTrackScreen : public VoiceTrackWindow
{
protected:
    // The services get their folder before the playlist is built on them. Both registrations hand
    // over the address of a member, so they hold only as long as the fixture does.
    VoiceTrackScreen()
    {
        m_services.SysdatFolder = [this] { return m_folder.Path("sysdat/"); };
        SetPlaylistCommandServices(&m_services);
        RegisterPlayCommands(&m_playServices);
        m_pPlaylist = std::make_unique<CPlaylist>(m_services);
        // Open puts the three players on device 0, and a pass can have two of them sounding at
        // once, so sharing has to be allowed.
        m_engineSettings.bAllowSameAudioDevice = true;
        m_rig.devices.SetInputSignal(NullSamples(PatternSamples(100000), 1));
        // This is the template path that Open passes on, so the file must exist before a recording
        // starts.
        WriteWave(m_folder.Path("SYSTEM/") + "new.wav", 1, 8000, PatternSamples(800));
    }
    // The dialog goes first because it works on the playlist's lines and the rig. The services are
    // withdrawn last, after the playlist with its commands is gone.
    ~VoiceTrackScreen() override
    {
        m_pDialog.reset();
        m_pPlaylist.reset();
        RegisterPlayCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }

    // Writes a file of the given length and returns its full path. At 8000 samples a second one
    // millisecond is 8 samples, so 500 ms needs 4000. An existing file of that name is replaced,
    // which tests running in a loop use to start afresh.
    std::string Cut(const std::string& name, int ms, const std::string& metadata = {})
    {
        const std::string path = m_folder.Path(name);
        WriteWave(path, 1, 8000, PatternSamples(static_cast<size_t>(ms) * 8), metadata);
        return path;
    }
    void PutPlayWave(int nLine, const std::string& path)
    {
        m_pPlaylist->ReplaceLine(nLine, CreatePlaylistCommand(kTypePlayWave));
        m_pPlaylist->GetLine(nLine)->SetFileName(path);
    }

    // Builds the lines and the screen anew. A test that opens more than once resets the former
    // dialog first, because the lines it was built on are replaced here.
    CVoiceTrackDlg& Open(int nVoiceTrackLine)
    {
        m_pLines = std::make_unique<CVoiceTrackLines>(*m_pPlaylist, VOICE_TRACK_NAMING{}, m_folder.Path(""));
        VOICE_TRACK_PASS_SERVICES services;
        services.channel = m_rig.Services();
        services.pEngineSettings = &m_engineSettings;
        services.strDefaultPlayPath = m_folder.Path("");
        services.strTemplatePath = m_folder.Path("SYSTEM/new.wav");
        services.WaitForRecorderEnd = [](CAudioRecorder& recorder) {
            return recorder.WaitUntilEnded(std::chrono::milliseconds(kRecorderStopWaitMs));
        };
        VOICE_TRACK_DLG_HOOKS hooks;
        hooks.ShowError = Record();
        // Warnings are dropped, so a test that finds no messages says nothing about them.
        hooks.ShowWarning = [](const std::string&, const std::string&) {};
        hooks.SelectLine = [this](int nIndex) { m_selected.push_back(nIndex); };
        hooks.AskYesNoCancel = [this](const std::string& text, const std::string&) {
            // Questions land in the same list as errors, so a test can see whether the operator
            // was asked at all.
            m_shown.push_back({text, "ask"});
            return m_nAnswer;
        };
        // Without an answer set by the test this returns false, the same as cancelling.
        hooks.AskSeconds = [this](int& nSeconds) { return m_askSeconds && m_askSeconds(nSeconds); };
        m_pDialog = std::make_unique<CVoiceTrackDlg>(*m_pLines, m_store, services, VOICE_TRACK_DEVICES{{0, 0, 0}, 0}, hooks);
        // The line has to be set before OnInitDialog, which fills the boxes from it.
        m_pDialog->m_nVoiceTrackLine = nVoiceTrackLine;
        m_pDialog->OnInitDialog();
        return *m_pDialog;
    }

    // The screen's timer over ms, with the device and the clock moving on together.
    void Run(int ms)
    {
        // Time moves in steps of 50 ms, and a length in between is rounded up to the next step.
        // Tick and device advance before the timer runs, so the screen sees both at the same
        // moment.
        for (int done = 0; done < ms; done += 50)
        {
            m_rig.nTick += 50;
            m_rig.devices.AdvanceClock(50);
            m_pDialog->OnTick();
        }
    }

    // The screen's controls carry their numeric id as object name, which is how a button is found
    // without a pointer to it.
    bool Enabled(int nId) { return m_pDialog->findChild<QPushButton*>(QString::number(nId))->isEnabled(); }

    AUTOMATION_SERVICES m_services;
    PLAY_COMMAND_SERVICES m_playServices;
    std::unique_ptr<CPlaylist> m_pPlaylist;
    std::unique_ptr<CVoiceTrackLines> m_pLines;
    PlayTestRig m_rig;
    PLAY_ENGINE_SETTINGS m_engineSettings;
    std::unique_ptr<CVoiceTrackDlg> m_pDialog;
    std::vector<int> m_selected;
    int m_nAnswer = IDCANCEL;
    std::function<bool(int&)> m_askSeconds;
};
} // namespace

TEST_F(VoiceTrackScreen, ShowsTheThreeLinesAndRecordsTheVoiceTrackBetweenThem)
{
    // Playing starts 10 s before the end, at 2 s into these 12 s. The outro is the last 2 s, so 8
    // s remain until it.
    PutPlayWave(0, Cut("first.wav", 12000, CutMetadata("", "", "2", "EOM")));
    // The path is set but no file is written, which is why the length box starts out empty and the
    // file found later must come from the recording.
    PutPlayWave(1, m_folder.Path("VT_9001.wav"));
    PutPlayWave(2, Cut("second.wav", 6000, CutMetadata("1.5", "Talk over previous cart", "", "")));
    CVoiceTrackDlg& dialog = Open(2);
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_LINE), "1");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_LINE), "2");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_SECOND_LINE), "3");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_PATH), m_folder.Path("VT_9001.wav"));
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_SECONDS_TEXT), "Start playing 10 seconds before the end.");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_UNTIL_OUTRO), "8.0") << "10 s less its 2 s outro";
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_SECOND_INTRO_LEFT), "1.5");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_LENGTH), "") << "not recorded yet";
    EXPECT_TRUE(Enabled(CVoiceTrackDlg::IDC_START_FIRST));
    EXPECT_FALSE(Enabled(CVoiceTrackDlg::IDC_START_SECOND));

    // Together with the first 100 ms the run covers 10.1 s, past the outro after 8 s and past the
    // end of the item after 10 s.
    dialog.OnCommand(CVoiceTrackDlg::IDC_START_FIRST);
    Run(100);
    EXPECT_FALSE(Enabled(CVoiceTrackDlg::IDC_NEXT_VT)) << "not while playing";
    // The recording starts by itself at the outro; key 3 once the first item has ended.
    Run(10000);
    ASSERT_TRUE(dialog.Pass().IsRecording());
    EXPECT_TRUE(Enabled(CVoiceTrackDlg::IDC_START_SECOND));
    dialog.OnCommand(CVoiceTrackDlg::IDC_START_SECOND);
    Run(1000);
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_SECOND_PLAYED), "1.0");
    // Two seconds into the second item its 1.5 s intro is over, and the recording must have
    // stopped without a command.
    Run(1000);
    EXPECT_FALSE(dialog.Pass().IsRecording()) << "stopped at the end of the intro";
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_shown.empty()) << m_shown.front().text;
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("VT_9001.wav")));
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_INTRO), "0.00") << "the saved file's intro";

    // Done keeps the options and the seconds.
    dialog.OnCommand(CVoiceTrackDlg::IDC_DONE);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Stored("PrevSecondsToPlay"), "10");
    EXPECT_EQ(Stored("Auto Start At Outro"), "Yes");
}

TEST_F(VoiceTrackScreen, MovesBetweenVoiceTracksAndSaysWhenThereIsNoOther)
{
    PutPlayWave(3, m_folder.Path("VT_1.wav"));
    PutPlayWave(7, m_folder.Path("VT_2.wav"));
    CVoiceTrackDlg& dialog = Open(4);
    dialog.OnCommand(CVoiceTrackDlg::IDC_NEXT_VT);
    EXPECT_EQ(dialog.m_nVoiceTrackLine, 8);
    EXPECT_EQ(dialog.m_nFirstLine, 7);
    EXPECT_EQ(dialog.m_nSecondLine, 9);
    EXPECT_EQ(m_selected, std::vector<int>{7});
    dialog.OnCommand(CVoiceTrackDlg::IDC_PREVIOUS_VT);
    EXPECT_EQ(dialog.m_nVoiceTrackLine, 4);
    EXPECT_TRUE(m_shown.empty());
    dialog.OnCommand(CVoiceTrackDlg::IDC_PREVIOUS_VT);
    ASSERT_EQ(m_shown.size(), 1u);
    // Searching backwards from position 0 makes this a test of how the text begins; what follows
    // the first line is left open.
    EXPECT_EQ(m_shown[0].text.rfind("There are no more Voice Tracks to modify.\n", 0), 0u);
    EXPECT_EQ(m_shown[0].caption, "Error");
    EXPECT_EQ(dialog.m_nVoiceTrackLine, 4) << "the lines stay";
}

TEST_F(VoiceTrackScreen, DoneSavesARunningRecordingAndEscAsksFirst)
{
    struct Case
    {
        bool bDone;
        int nAnswer; // to the question Esc asks
        bool bClosed;
        bool bSaved;
    };
    // Cancel leaves the screen open and recording, No closes it without saving, Yes closes and
    // saves. The last row uses Done, which asks nothing, so its answer has no effect.
    for (const Case& c : {Case{false, IDCANCEL, false, false}, Case{false, IDNO, true, false},
                          Case{false, IDYES, true, true}, Case{true, IDCANCEL, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.bDone << " " << c.nAnswer);
        m_shown.clear();
        m_nAnswer = c.nAnswer;
        // Written again for each row, so a recording saved by the row before does not count as the
        // state to compare with.
        const std::string voiceTrack = Cut("VT_5.wav", 500);
        const std::string before = TestFolder::Read(voiceTrack);
        PutPlayWave(4, voiceTrack);
        CVoiceTrackDlg& dialog = Open(5);
        dialog.show();
        dialog.OnCommand(CVoiceTrackDlg::IDC_RECORD);
        ASSERT_TRUE(dialog.Pass().IsRecording());
        Run(2000);
        if (c.bDone)
            dialog.OnDone();
        else
            dialog.reject();
        EXPECT_EQ(m_shown.size(), c.bDone ? 0u : 1u) << "only Esc asks";
        EXPECT_EQ(dialog.isVisible(), !c.bClosed);
        // After No the screen is closed but the recorder still runs; it ends when the dialog is
        // destroyed below.
        EXPECT_EQ(dialog.Pass().IsRecording(), !c.bSaved);
        m_pDialog.reset(); // a recording still running is stopped and not saved
        EXPECT_EQ(TestFolder::Read(voiceTrack) != before, c.bSaved);
        // A saved recording leaves no temporary file, while an unsaved one leaves it behind, so it
        // is removed before the next row.
        EXPECT_EQ(std::filesystem::exists(VoiceTrackTempPath(voiceTrack)), !c.bSaved);
        std::filesystem::remove(VoiceTrackTempPath(voiceTrack));
    }
}

TEST_F(VoiceTrackScreen, OnTheFirstLineThereIsNothingBeforeToPlayButRecordingWorks)
{
    PutPlayWave(0, m_folder.Path("VT_1.wav"));
    CVoiceTrackDlg& dialog = Open(1);
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_LINE), "0");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_PATH), "");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_UNTIL_OUTRO), " ");
    EXPECT_FALSE(Enabled(CVoiceTrackDlg::IDC_START_FIRST));
    EXPECT_TRUE(Enabled(CVoiceTrackDlg::IDC_RECORD));
    dialog.OnCommand(CVoiceTrackDlg::IDC_RECORD);
    EXPECT_TRUE(dialog.Pass().IsRecording());
    // With nothing playing before the voice track there is no overlap to work out.
    EXPECT_EQ(dialog.Pass().IntroOverlapMs(), 0);
    Run(500);
    // While recording, this box shows the time recorded so far: 500 ms gives "0.5".
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_LENGTH), "0.5");
    dialog.OnCommand(CVoiceTrackDlg::IDC_STOP_VT);
    EXPECT_FALSE(dialog.Pass().IsRecording());
    EXPECT_TRUE(m_shown.empty());
}

namespace
{
// A Play Wave line that keeps the lines it was asked to look its file up again for.
class RefreshCountingPlayWave : public CCommandPlayWave
{
public:
    using CCommandPlayWave::CCommandPlayWave;
    // The base is still called, so the line looks its file up as usual and the count does not
    // change what is tested.
    void Refresh(int nLine) override
    {
        refreshed.push_back(nLine);
        CCommandPlayWave::Refresh(nLine);
    }
    std::vector<int> refreshed;
};
} // namespace

TEST_F(VoiceTrackScreen, ASavedVoiceTrackIsLookedUpAgainByItsPlayLine)
{
    PutPlayWave(3, Cut("VT_1.wav", 500));
    auto pOwned = std::make_unique<RefreshCountingPlayWave>(m_playServices);
    // Taken before ownership moves to the playlist. Moving the pointer does not move the object,
    // so the reference stays good while the line remains in place.
    RefreshCountingPlayWave& line = *pOwned;
    m_pPlaylist->ReplaceLine(7, std::move(pOwned));
    line.SetFileName(Cut("VT_2.wav", 500));
    PutPlayWave(8, Cut("after.wav", 3000));
    CVoiceTrackDlg& dialog = Open(4);
    // The operator moves on to the second voice track and records it there.
    dialog.OnCommand(CVoiceTrackDlg::IDC_NEXT_VT);
    ASSERT_EQ(dialog.m_nVoiceTrackLine, 8);
    dialog.OnCommand(CVoiceTrackDlg::IDC_RECORD);
    ASSERT_TRUE(dialog.Pass().IsRecording());
    Run(2000);
    // Neither opening, moving on nor recording looks the file up again; that comes with the save.
    EXPECT_TRUE(line.refreshed.empty());
    dialog.OnCommand(CVoiceTrackDlg::IDC_STOP_VT);
    ASSERT_FALSE(dialog.Pass().IsRecording());
    EXPECT_TRUE(m_shown.empty()) << m_shown.front().text;
    EXPECT_EQ(line.refreshed, std::vector<int>{7}) << "the line of the voice track just saved";
}

TEST_F(VoiceTrackScreen, TheKeysOfCommandsWithoutAConditionWorkWhileTheirButtonsAreDisabled)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool bClosed;
    };
    // Each row ends the recording and saves it; the last two also close the screen as accepted,
    // while Alt+5 leaves it open.
    const Case cases[] = {
        {"Alt+5 stops all", Qt::Key_5, Qt::AltModifier, false},
        {"Alt+D is Done", Qt::Key_D, Qt::AltModifier, true},
        {"Enter is Done", Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string voiceTrack = Cut("VT_5.wav", 500);
        const std::string before = TestFolder::Read(voiceTrack);
        PutPlayWave(4, voiceTrack);
        CVoiceTrackDlg& dialog = Open(5);
        dialog.show();
        dialog.activateWindow();
        // Keys are sent once the window is active, since Qt matches shortcuts against the active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // While recording, Done and Stop are disabled.
        dialog.OnCommand(CVoiceTrackDlg::IDC_RECORD);
        ASSERT_TRUE(dialog.Pass().IsRecording());
        Run(1000);
        // Makes sure of the condition under test: a disabled button does not answer its own
        // shortcut, so the key has to be handled by the screen.
        ASSERT_FALSE(Enabled(CVoiceTrackDlg::IDC_DONE));
        ASSERT_FALSE(Enabled(CVoiceTrackDlg::IDC_STOP));
        QTest::keyClick(&dialog, c.key, c.modifiers);
        EXPECT_FALSE(dialog.Pass().IsRecording());
        EXPECT_NE(TestFolder::Read(voiceTrack), before) << "the recording is saved";
        EXPECT_EQ(dialog.isVisible(), !c.bClosed);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.bClosed);
        EXPECT_TRUE(m_shown.empty()) << m_shown.front().text;
        // Destroyed before the next row, which builds new lines and writes the same file again.
        m_pDialog.reset();
    }
}

TEST_F(VoiceTrackScreen, WhileDoneIsEnabledItsAltKeyAndEnterClickIt)
{
    // Nothing is recording here, so unlike in the test above the buttons are enabled and can be
    // clicked by the key.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_D, Qt::AltModifier},
                                                              {Qt::Key_Return, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys)
    {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        PutPlayWave(4, Cut("VT_5.wav", 500));
        CVoiceTrackDlg& dialog = Open(5);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_TRUE(Enabled(CVoiceTrackDlg::IDC_DONE));
        QTest::keyClick(&dialog, key, modifiers);
        // The button's Alt key shows the press first and clicks once it is shown: awaited.
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Stored("PrevSecondsToPlay"), "10") << "Done stores the seconds";
        EXPECT_TRUE(m_shown.empty()) << m_shown.front().text;
        m_pDialog.reset();
        // Emptied so that the seconds found for the second key cannot be those stored for the
        // first.
        m_store.RemoveAll();
    }
}

TEST_F(VoiceTrackScreen, ChangeSetsTheSecondsAndThePlayingVoiceTrackCountsDownLit)
{
    // 30 s leave room for the 25 s chosen below, and the 2 s outro then makes the countdown start
    // at 23.0.
    PutPlayWave(0, Cut("first.wav", 30000, CutMetadata("", "", "2", "EOM")));
    PutPlayWave(1, Cut("VT_1.wav", 3000));
    CVoiceTrackDlg& dialog = Open(2);
    // Cancel keeps the seconds; OK shows the new ones at once, and only Done stores them.
    for (const auto& [nTyped, bOk] : {std::pair{40, false}, std::pair{25, true}})
    {
        // The hook writes its number even when it answers false, so the first round shows that a
        // cancelled 40 is ignored and not merely left unset.
        m_askSeconds = [nTyped = nTyped, bOk = bOk](int& nSeconds) {
            nSeconds = nTyped;
            return bOk;
        };
        dialog.OnCommand(CVoiceTrackDlg::IDC_CHANGE_SECONDS);
    }
    Run(50);
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_SECONDS_TEXT), "Start playing 25 seconds before the end.");
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_UNTIL_OUTRO), "23.0") << "25 s less its 2 s outro";
    // Opening wrote the default of 10, and it stays there until Done.
    EXPECT_EQ(Stored("PrevSecondsToPlay"), "10");

    // F2: the voice track's length counts down in a lit box.
    auto* pLength = dialog.findChild<CColorEditCtrl*>(QString::number(CVoiceTrackDlg::IDC_VT_LENGTH));
    ASSERT_NE(pLength, nullptr);
    const QColor lit(255, 255, 204);
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_LENGTH), "3.0");
    EXPECT_NE(pLength->palette().color(QPalette::Base), lit);
    dialog.OnCommand(CVoiceTrackDlg::IDC_PLAY_VT);
    Run(1000);
    // After one of the three seconds about 2.0 should be left; the limits allow half a second
    // either way.
    const double left = std::stod(dialog.TextOf(CVoiceTrackDlg::IDC_VT_LENGTH));
    EXPECT_GT(left, 1.5);
    EXPECT_LE(left, 2.5);
    EXPECT_EQ(pLength->palette().color(QPalette::Base), lit);
    // Four seconds in total run past the end of the 3 s file, so the box goes back to the full
    // length and loses its colour.
    Run(3000);
    EXPECT_FALSE(dialog.Pass().IsPlaying(kVoiceTrack));
    EXPECT_EQ(dialog.TextOf(CVoiceTrackDlg::IDC_VT_LENGTH), "3.0");
    EXPECT_NE(pLength->palette().color(QPalette::Base), lit);

    dialog.OnCommand(CVoiceTrackDlg::IDC_DONE);
    // Both the newer and the older key receive the changed seconds.
    EXPECT_EQ(Stored("PrevSecondsToPlay"), "25");
    EXPECT_EQ(Stored("Previous Seconds To Play"), "25");
}

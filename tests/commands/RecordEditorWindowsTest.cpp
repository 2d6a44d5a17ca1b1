/*
 * Drives the command editor windows as a user would and checks what reaches the command
 * afterwards. Each test fills a dialog object, hands it to MakeAudioCommandEditorWindow, finds the
 * controls by their IDs and then clicks or types. The window works on the dialog object, so what
 * it is to show has to be set there before the window is built. After OK the results are read from
 * the dialog, or from the line once Store has copied them over.
 */
#include "audio/AudioDialogTestSupport.h"
#include "commands/CCommandRecordName.h"
#include "commands/CCommandRecordWav.h"
#include "commands/CCommandRun.h"
#include "commands/CCommandSilenceSense.h"
#include "commands/ui/AudioCommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/CTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// googletest takes ownership of the environment and sets it up before the first test runs, which
// matters because Qt cannot build a widget without a QApplication.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Compares the whole caption, mnemonic ampersand included: Record Name and Auto-Record use "&OK",
// while Silence Sense and Run use "OK".
QPushButton* Button(const QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

TEST(RecordEditorWindowsTest, RecordNameSwapsTheLengthEditsAndStoresTheRelativeDate)
{
    CCommandRecordName line;
    // A date in January 1980 is relative to the recording day, and the 1st means that day itself.
    line.m_start = {1980, 1, 1, 0, 0, 0};
    CCommandRecordNameDlg dialog;
    dialog.Load(line, CTime(2019, 3, 7, 10, 0, 0));
    dialog.m_bNewFormat = true;
    dialog.m_channels = {{"B1-A Studio", 0}, {"B1-B Remote", 1}};
    // Index 1 is the entry for input 1, which Store later writes as stop channel ID 36 + 1 = 37.
    dialog.m_nChannelIndex = 1;
    const std::unique_ptr<QDialog> pWindow = MakeAudioCommandEditorWindow(dialog, CUiHooks::Default(), nullptr);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "Record Name");
    auto* pUseEnd = FindControl<QCheckBox>(*pWindow, CCommandRecordNameDlg::IDC_USE_END_TIME);
    auto* pEnd = FindControl<CTimeEdit>(*pWindow, CCommandRecordNameDlg::IDC_END_TIME);
    auto* pMax = FindControl<CTimeEdit>(*pWindow, CCommandRecordNameDlg::IDC_MAX_LENGTH);
    auto* pStartList = FindControl<QComboBox>(*pWindow, CCommandRecordNameDlg::IDC_START_DATE_PRESET);
    auto* pStartDate = FindControl<QLineEdit>(*pWindow, CCommandRecordNameDlg::IDC_START_DATE);
    auto* pChannel = FindControl<QComboBox>(*pWindow, CCommandRecordNameDlg::IDC_STOP_CHANNEL);
    auto* pStartTime = FindControl<CTimeEdit>(*pWindow, CCommandRecordNameDlg::IDC_START_TIME);
    ASSERT_TRUE(pUseEnd && pEnd && pMax && pStartList && pStartDate && pChannel && pStartTime);
    // Entries 1 to 32 stand for 0 to 31 days after the recording, and entry 0 comes before them,
    // which makes 33.
    EXPECT_EQ(pStartList->count(), 33);
    EXPECT_EQ(pStartList->currentIndex(), 1) << "01/01/1980: same day as recorded";
    EXPECT_FALSE(pStartDate->isEnabled());
    EXPECT_EQ(pChannel->currentIndex(), 1);
    EXPECT_EQ(pStartTime->GetSeconds(), 1) << "00:00:00 shows as 00:00:01";
    EXPECT_FALSE(pEnd->isEnabled());
    EXPECT_TRUE(pMax->isEnabled());
    // The end time and the maximum length exclude each other, so ticking the box must swap which
    // of the two edits is enabled.
    pUseEnd->setChecked(true);
    EXPECT_TRUE(pEnd->isEnabled());
    EXPECT_FALSE(pMax->isEnabled());

    pStartList->setCurrentIndex(3);
    // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
    // reach a handler connected to it.
    emit pStartList->activated(3);
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    dialog.Store(line);
    // Entry 3 is two days after the recording, hence 3 January 1980; the final 1 is the second
    // that the start time edit showed for midnight.
    EXPECT_EQ(line.m_start, (std::array<int, 6>{1980, 1, 3, 0, 0, 1}));
    EXPECT_EQ(line.m_nChannelID, 37);
    EXPECT_TRUE(line.m_bUseEndOfRecordingTime);
}

TEST(RecordEditorWindowsTest, ALineWithoutAStopChannelKeepsNone)
{
    CCommandRecordName line;
    ASSERT_EQ(line.m_nChannelID, 255);
    CCommandRecordNameDlg dialog;
    dialog.m_bNewFormat = true;
    dialog.Load(line, CTime(2019, 3, 7, 10, 0, 0));
    dialog.m_channels = {{"B1-A Studio", 0}, {"B1-B Remote", 1}};
    const std::unique_ptr<QDialog> pWindow = MakeAudioCommandEditorWindow(dialog, CUiHooks::Default(), nullptr);
    ASSERT_NE(pWindow, nullptr);
    auto* pChannel = FindControl<QComboBox>(*pWindow, CCommandRecordNameDlg::IDC_STOP_CHANNEL);
    ASSERT_NE(pChannel, nullptr);
    // ID 255 means no stop channel. If the list fell back to its first entry, OK would store 36
    // and the line would start watching an input.
    EXPECT_EQ(pChannel->currentIndex(), -1) << "no channel is shown as chosen";
    Button(*pWindow, "&OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    dialog.Store(line);
    EXPECT_EQ(line.m_nChannelID, 255) << "confirming the editor arms no stop channel";
}

TEST(RecordEditorWindowsTest, SilenceSenseRefusesTooShortASilenceAndGotoForcesStop)
{
    CCommandSilenceSense line;
    line.m_strQuality = "P44";
    // One millisecond below the shortest silence the editor accepts for this quality; 2756 passes
    // further down.
    line.m_nMaxSilenceMs = 2755;
    line.m_bGotoOnSilence = false;
    line.m_bStopOnSilence = false;
    CCommandSilenceSenseDlg dialog;
    dialog.Load(line);
    std::vector<std::string> captions;
    // Collects the captions in place of a real message box, so a refusal can be counted and
    // nothing waits for a user.
    dialog.MessageBox = [&](const std::string&, const std::string& caption) { captions.push_back(caption); };
    const std::unique_ptr<QDialog> pWindow = MakeAudioCommandEditorWindow(dialog, CUiHooks::Default(), nullptr);
    ASSERT_NE(pWindow, nullptr);
    auto* pGoto = FindControl<QCheckBox>(*pWindow, CCommandSilenceSenseDlg::IDC_GOTO_ON_SILENCE);
    auto* pStop = FindControl<QCheckBox>(*pWindow, CCommandSilenceSenseDlg::IDC_STOP_ON_SILENCE);
    auto* pCustom = FindControl<QComboBox>(*pWindow, CCommandSilenceSenseDlg::IDC_CUSTOM_COMMAND);
    auto* pSilence = FindControl<QLineEdit>(*pWindow, CCommandSilenceSenseDlg::IDC_MAX_SILENCE);
    ASSERT_TRUE(pGoto && pStop && pCustom && pSilence);
    EXPECT_TRUE(pCustom->isEnabled());
    // Going to another line implies stopping, so this tick also sets and locks the stop box and
    // rules out a custom command.
    pGoto->setChecked(true);
    EXPECT_TRUE(pStop->isChecked());
    EXPECT_FALSE(pStop->isEnabled());
    EXPECT_FALSE(pCustom->isEnabled());

    Button(*pWindow, "OK")->click();
    EXPECT_EQ(captions, std::vector<std::string>{"Error"});
    // A refused OK leaves the window usable, so the same window can be corrected and confirmed
    // below.
    EXPECT_NE(pWindow->result(), QDialog::Accepted);
    pSilence->setText("2756");
    Button(*pWindow, "OK")->click();
    EXPECT_EQ(pWindow->result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nMaxSilenceMs, 2756);
}

TEST(RecordEditorWindowsTest, AutoRecordAndRunWindowsOpenAndStore)
{
    CCommandRecordWaveDlg record;
    record.SetPath("C:\\News\\take.wav");
    record.m_strLength = "000010";
    const std::unique_ptr<QDialog> pRecord = MakeAudioCommandEditorWindow(record, CUiHooks::Default(), nullptr);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->windowTitle(), "Auto-Record");
    auto* pCard = FindControl<QLineEdit>(*pRecord, CCommandRecordWaveDlg::IDC_CARD);
    ASSERT_NE(pCard, nullptr);
    pCard->setText("12");
    Button(*pRecord, "&OK")->click();
    EXPECT_EQ(pRecord->result(), QDialog::Accepted);
    EXPECT_EQ(record.m_strCard, "12");
    EXPECT_EQ(record.FullName(), "C:\\News\\take.wav");

    CCommandRunDlg run;
    run.m_strCommand = "C:\\Tools\\App.exe /a";
    // Stands in for the file dialog. It is offered the program without its "/a" parameter, and
    // returning true means that a file was chosen.
    run.OpenFileDialog = [](const std::string&, const std::string&, const std::string&, std::string& path) {
        EXPECT_EQ(path, "C:\\Tools\\App.exe");
        path = "/usr/bin/true";
        return true;
    };
    const std::unique_ptr<QDialog> pRun = MakeAudioCommandEditorWindow(run, CUiHooks::Default(), nullptr);
    ASSERT_NE(pRun, nullptr);
    auto* pCommand = FindControl<QLineEdit>(*pRun, CCommandRunDlg::IDC_COMMAND);
    ASSERT_NE(pCommand, nullptr);
    FindControl<QPushButton>(*pRun, CCommandRunDlg::IDC_BROWSE)->click();
    EXPECT_EQ(pCommand->text(), "/usr/bin/true") << "a choice replaces the parameters too";
    Button(*pRun, "OK")->click();
    EXPECT_EQ(run.m_strCommand, "/usr/bin/true");
}

} // namespace

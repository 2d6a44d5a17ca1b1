/*
 * Opens the voice track windows the way a user does, by Ctrl+T and by the setup menu on automation
 * deck 1, against the program's global theApp. The fixture's constructor points theApp at a test
 * main window, test folders and a message collector, and its destructor takes those window and
 * hook links down again. Both dialogs are modal, so a test first arms WhenModal with what to do in
 * the dialog, then triggers it; the trigger returns once the dialog is closed.
 */
#include "audio/PlayTestRig.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CDocument.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "platform/CNullAudioDevices.h"
#include "recording/VoiceTrackLines.h"
#include "recording/VoiceTrackPass.h"
#include "recording/ui/CVoiceTrackDlg.h"
#include "recording/ui/RecordingWindows.h"
#include "recording/ui/VoiceTrackDialogs.h"
#include "support/TestFolder.h"
#include "program/ShellWiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
// Acts on the modal dialog of that class once its own event loop shows it; one that never shows
// leaves the test failed rather than hanging (any other modal dialog is rejected).
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> act)
{
    // The timer belongs to the application, as it must outlive this call; it deletes itself after
    // acting once. The count below is shared because a plain copied capture would be const inside
    // the lambda.
    auto* pPoll = new QTimer(qApp);
    auto nPolls = std::make_shared<int>(0);
    QObject::connect(pPoll, &QTimer::timeout, pPoll, [pPoll, act, nPolls] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pDialog = dynamic_cast<Dialog*>(pModal);
        // Polling goes on only while nothing is modal and fewer than 20000 polls are done, at 1 ms
        // each about 20 seconds or more. A modal dialog of another class ends it at once.
        if (!pDialog && ++*nPolls < 20000 && !pModal)
            return;
        // act must not run an event loop of its own: the timer still ticks until stop() below and
        // would call it again.
        if (pDialog)
            act(*pDialog);
        else
        {
            ADD_FAILURE() << "another dialog or none: " << (pModal ? pModal->windowTitle().toStdString() : "");
            // Rejecting the wrong dialog lets the call that opened it return, so the test can end.
            if (auto* pOther = qobject_cast<QDialog*>(pModal))
                pOther->reject();
        }
        pPoll->stop();
        pPoll->deleteLater();
    });
    pPoll->start(1);
}

// The program's automation deck 1 in a main window of the test's, with the recording tools'
// windows registered as the program registers them at start.
class VoiceTrackFromTheDeck : public ::testing::Test
{
protected:
    VoiceTrackFromTheDeck()
    {
        m_main.setCentralWidget(m_pArea = new QMdiArea(&m_main));
        m_main.resize(1200, 900);
        CPersisIniMDIChildWnd::SetIniCache(&theApp.m_iniCache);
        theApp.m_pMainWnd = &m_main;
        theApp.m_docManager.SetMdiArea(m_pArea);
        theApp.m_iniCache.RemoveAll();
        theApp.m_strSysdatPath = m_folder.Path("sysdat/");
        theApp.m_strSecondIni = m_folder.Path("user.ini");
        theApp.m_iniCache.m_strDefaultFile = theApp.m_strSecondIni;
        theApp.m_strDefaultPlayPath = m_folder.Path("play/");
        m_folder.Path("SYSTEM/");
        const std::string home = m_folder.Path("");
        // string::copy writes no terminating null, so one byte is left over; the text ends
        // correctly as long as the array was zero beyond it.
        home.copy(theApp.m_stationConfig.szHomeFolder, std::min(home.size(), sizeof theApp.m_stationConfig.szHomeFolder - 1));
        theApp.m_bAllowAutomate = 1;
        theApp.m_nMaxAutomates = 8;
        if (!theApp.m_pAudioDevices)
            theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
        // The hook captures this fixture, so the destructor must clear it.
        theApp.m_uiHooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            m_shown.push_back(caption + ": " + text);
        };
        theApp.RegisterDocumentTemplates();
        RegisterAutomationDeckWindows(theApp);
        ConnectShellToProgram(theApp);
        RegisterRecordingWindows();
        m_main.show();
    }
    ~VoiceTrackFromTheDeck() override
    {
        // The deck closes first, while the main window, the MDI area and the ini cache it was
        // opened with are still connected. A test that opened none gets a null view here.
        if (CMallowbyDeckView* pView = GetDeckView(theApp, 0))
            pView->OnCommand(CMallowbyDeckView::ID_FILE_CLOSE);
        theApp.m_programHooks.NewVoiceTrackSession = nullptr;
        theApp.m_programHooks.SetupVoiceTracking = nullptr;
        theApp.m_uiHooks.MessageBoxCaptioned = nullptr;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        // Each name is removed from all three registries, so the loop need not know which class a
        // name belongs to. The next fixture registers them anew.
        for (const char* name : {"CMallowbyDoc", "CMallowbyFrame", "CMallowbyView"})
        {
            CRuntimeClass<CDocument>::Unregister(name);
            CRuntimeClass<CPersisIniMDIChildWnd>::Unregister(name);
            CRuntimeClass<CView>::Unregister(name);
        }
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }

    // Deck index 0 is deck 1. The view belongs to the program, and the tests check for null before
    // using it.
    CMallowbyDeckView* OpenDeck()
    {
        theApp.OpenAutomationDeck(0);
        return GetDeckView(theApp, 0);
    }
    std::string Cut(const std::string& name, int ms)
    {
        const std::string path = m_folder.Path("play/") + name;
        // 8 samples per millisecond match the 8000 per second of the file: 3000 ms makes 24000
        // samples.
        WriteWave(path, 1, 8000, PatternSamples(static_cast<size_t>(ms) * 8));
        return path;
    }
    static void PutPlayWave(CPlaylist& playlist, int nLine, const std::string& path)
    {
        playlist.ReplaceLine(nLine, CreatePlaylistCommand(kTypePlayWave));
        playlist.GetLine(nLine)->SetFileName(path);
    }

    TestFolder m_folder;
    QMainWindow m_main;
    QMdiArea* m_pArea = nullptr;
    std::vector<std::string> m_shown;
};
} // namespace

TEST_F(VoiceTrackFromTheDeck, CtrlTOnAVoiceTrackLabelOpensTheScreenOnItsLinesAndCancelLeavesTheFilesAlone)
{
    CMallowbyDeckView* pView = OpenDeck();
    ASSERT_NE(pView, nullptr);
    CPlaylist& playlist = pView->Deck().Playlist();
    const std::string first = Cut("first.wav", 3000);
    const std::string second = Cut("second.wav", 2000);
    PutPlayWave(playlist, 0, first);
    auto pLabel = CreatePlaylistCommand(kTypeLabel);
    static_cast<CCommandLabel&>(*pLabel).m_strName = "VT_1";
    playlist.ReplaceLine(1, std::move(pLabel));
    PutPlayWave(playlist, 2, second);
    const std::string firstBefore = TestFolder::Read(first);
    const std::string secondBefore = TestFolder::Read(second);

    pView->Deck().SelectLine(1);
    QTableView* pTable = pView->Window().Table();
    // The key goes to the table and may be taken by a shortcut, which Qt matches only in the
    // active window; hence the wait.
    QApplication::setActiveWindow(&m_main);
    pTable->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_main));
    // Copied out inside the dialog, because it is closed by the time keyClick() returns.
    std::string firstLine, voiceTrackLine, secondLine, voiceTrackPath, firstPath;
    WhenModal<CVoiceTrackDlg>([&](CVoiceTrackDlg& dialog) {
        firstLine = dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_LINE);
        voiceTrackLine = dialog.TextOf(CVoiceTrackDlg::IDC_VT_LINE);
        secondLine = dialog.TextOf(CVoiceTrackDlg::IDC_SECOND_LINE);
        firstPath = dialog.TextOf(CVoiceTrackDlg::IDC_FIRST_PATH);
        voiceTrackPath = dialog.TextOf(CVoiceTrackDlg::IDC_VT_PATH);
        dialog.reject(); // nothing recorded: closes without asking
    });
    QTest::keyClick(pTable, Qt::Key_T, Qt::ControlModifier);

    // The screen counts from 1: the first cut at index 0 is "1", the play line put in front of the
    // Label at index 1 is "2", and the line after it is "3".
    EXPECT_EQ(firstLine, "1");
    EXPECT_EQ(voiceTrackLine, "2");
    EXPECT_EQ(secondLine, "3");
    EXPECT_EQ(firstPath, first);
    EXPECT_EQ(voiceTrackPath, m_folder.Path("play/") + "VT_1.wav") << "not recorded yet: the name the line keeps";
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    // The label got its play line in front of it; the cuts are as they were and no voice track
    // (nor its temporary file) was written.
    ASSERT_EQ(playlist.GetLine(1)->GetType(), kTypePlayWave);
    EXPECT_EQ(dynamic_cast<const IFileNameLine&>(*playlist.GetLine(1)).GetFileName(), voiceTrackPath);
    EXPECT_EQ(playlist.GetLine(2)->GetType(), kTypeLabel);
    EXPECT_EQ(TestFolder::Read(first), firstBefore);
    EXPECT_EQ(TestFolder::Read(second), secondBefore);
    EXPECT_FALSE(std::filesystem::exists(voiceTrackPath));
    EXPECT_FALSE(std::filesystem::exists(VoiceTrackTempPath(voiceTrackPath)));
}

TEST_F(VoiceTrackFromTheDeck, TheSetupMenusVoiceTrackOpensTheSetupDialog)
{
    CMallowbyDeckView* pView = OpenDeck();
    ASSERT_NE(pView, nullptr);
    QAction* pSetup = pView->Window().MenuAction(3506);
    ASSERT_NE(pSetup, nullptr);
    // The enabled state is worked out here, and trigger() does nothing on a disabled action, so
    // the check below must pass before WhenModal is armed.
    pView->Window().UpdateMenuStates();
    ASSERT_TRUE(pSetup->isEnabled());
    std::string title;
    WhenModal<CVoictTrackSetupDlg>([&title](CVoictTrackSetupDlg& dialog) {
        title = dialog.windowTitle().toStdString();
        dialog.reject();
    });
    pSetup->trigger();
    EXPECT_EQ(title, "Voice Track Setup");
}

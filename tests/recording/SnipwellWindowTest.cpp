/*
 * Drives the clip recorder through its real widgets, by clicks, menu actions and close(), and
 * checks captions, enabled states, title and messages. Show() builds the window and hands its
 * engine and timer step to the base fixture, so the tests advance time themselves; answers to file
 * questions wait in m_chosen and messages collect in m_messages. Further tests cover the modal
 * dialog that waits for a recorder to end, the program command that opens a single window, and the
 * way a saved clip reaches the desktop.
 */
#include "SnipwellFixture.h"

#include "shell/app/CQVApp.h"
#include "shell/app/CShellHooks.h"
#include "library/ui/CWaveLogView.h"
#include "recording/ui/CSnipwellDlgWindow.h"
#include "recording/ui/CStoppingRecordingDlg.h"
#include "recording/ui/RecordingWindows.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/dialogs/DialogResult.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "support/OpenerStub.h"

#include <cstdio>

namespace
{
// The clip recorder window over the rig's null input and scripted questions.
class SnipwellWindow : public SnipwellFixture
{
protected:
    // Builds the window with a fixed placement and routes the fixture's steps through OnTimer. The
    // fixture owns it through m_pWindow alone, so a test that calls this twice must delete the
    // first window before the second call.
    CSnipwellDlgWindow& Show()
    {
        SNIPWELL_WINDOW_HOOKS hooks;
        hooks.OnClosed = [this] { ++m_nClosed; };
        hooks.RestorePlacement = [] { return QRect(40, 50, 543, 275); };
        m_pWindow = new CSnipwellDlgWindow(Services(), hooks);
        m_pWindow->OnRestoreWindowPosition();
        m_pStepped = &m_pWindow->Engine();
        m_stepWindow = [this] { m_pWindow->OnTimer(); };
        m_pWindow->show();
        return *m_pWindow;
    }
    ~SnipwellWindow() override
    {
        // The engine lives in the window, so the pointer to it goes first. Deleting through the
        // QPointer does nothing when the window is already gone.
        m_pStepped = nullptr;
        delete m_pWindow.data();
    }

    // Every line of every caption of the crowded rows fits its button as the window is now.
    void ExpectCaptionsWhole() const
    {
        for (int nId : {int{CSnipwellDlgWindow::ID_RECORD}, int{CSnipwellDlgWindow::ID_STOP},
                        int{CSnipwellDlgWindow::ID_CLIP_ALL}, int{CSnipwellDlgWindow::ID_CLIP_1},
                        CSnipwellDlgWindow::ID_CLIP_1 + 3, int{CSnipwellDlgWindow::ID_VAR},
                        int{CSnipwellDlgWindow::ID_CHANGE_PRESETS}})
        {
            const QPushButton* pButton = m_pWindow->findChild<QPushButton*>(QString::number(nId));
            // The mnemonic mark takes no width and each line counts by itself: "Snipwell-&2\nLast
            // 30 Secs" is measured as "Snipwell-2" and "Last 30 Secs".
            for (const QString& line : pButton->text().remove('&').split('\n'))
                EXPECT_GE(pButton->width(), pButton->fontMetrics().horizontalAdvance(line)) << line.toStdString();
        }
    }

    // Child widgets carry their numeric id as object name. Reading the "text" property serves
    // buttons and labels alike; the id must belong to an existing child.
    QString Text(int nId) const { return m_pWindow->findChild<QWidget*>(QString::number(nId))->property("text").toString(); }

    QPointer<CSnipwellDlgWindow> m_pWindow;
    int m_nClosed = 0;
};
} // namespace

TEST_F(SnipwellWindow, ShowsItsControlsRecordsAndClosesOnlyOnceTheRecorderIsGone)
{
    CSnipwellDlgWindow& window = Show();
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_RECORD), "&Record - R");
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_CLIP_ALL), "Snipwell-All");
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_CLIP_1 + 1), "Snipwell-&2\nLast 30 Secs");
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_PRESET_B + 8), "J");
    EXPECT_EQ(Text(CSnipwellDlgWindow::IDC_RECORD_TIME), "00:00:00");
    EXPECT_EQ(window.windowTitle(), "Snipwell / ZararErer");
    // The size a new user's window opens at, widened to what its captions need in the font in use.
    EXPECT_EQ(window.size(), QSize(543, 275).expandedTo(window.minimumSize()));
    ExpectCaptionsWhole();

    // A new length shows in the caption only from the next opening.
    window.Engine().ApplyClipConfig(2, "/clips/Goal.wav", 60000);
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_CLIP_1 + 1), "Snipwell-&2\nLast 30 Secs");

    // The answer is queued before the click, because click() runs the handler, with its file
    // question, before it returns.
    m_chosen.push_back(m_folder.Path("master.wav"));
    window.Button(CSnipwellDlgWindow::ID_RECORD)->click();
    Advance(1000);
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_RECORD), "Recording - &R");
    ExpectCaptionsWhole();
    EXPECT_FALSE(window.Button(CSnipwellDlgWindow::ID_RECORD)->isEnabled());
    EXPECT_FALSE(window.FindAction(CSnipwellDlgWindow::ID_CONFIGURE_MASTER)->isEnabled());
    EXPECT_EQ(Text(CSnipwellDlgWindow::IDC_RECORD_TIME), "00:00:01");
    EXPECT_EQ(window.windowTitle().toStdString(), "Snipwell / ZararErer - Recording 1-" +
                                                      std::string(CNullAudioDevices::kDeviceName) + " - " +
                                                      m_folder.Path("master.wav"));
    EXPECT_TRUE(window.grab().save("snipwell_window.png"));

    // close() returns false when the window refuses the close event: it stays visible, the
    // OnClosed hook does not run, and the message gives the reason.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_nClosed, 0);
    EXPECT_EQ(m_messages.back(), "Error: There is a recording currently in progress.\nPlease stop that recording "
                                 "before closing this window.");

    window.Button(CSnipwellDlgWindow::ID_STOP)->click();
    // The click only asks the recorder to stop. The test waits for its end, then advances the
    // clock so that the window's own steps can notice it and restore the caption and the menu.
    ASSERT_TRUE(window.Engine().Recorder()->WaitUntilEnded(std::chrono::seconds(10)));
    Advance(300);
    EXPECT_EQ(Text(CSnipwellDlgWindow::ID_RECORD), "Record - &R");
    EXPECT_TRUE(window.FindAction(CSnipwellDlgWindow::ID_OPEN_LAST_MASTER)->isEnabled());
    window.FindAction(CSnipwellDlgWindow::ID_OPEN_LAST_MASTER)->trigger();
    EXPECT_EQ(m_opened, std::vector<std::string>{m_folder.Path("master.wav")}) << "the last master goes to the opener";
    EXPECT_TRUE(window.close());
    EXPECT_EQ(m_nClosed, 1);
}

TEST_F(SnipwellWindow, DisabledPresetsAreHiddenAndAClosedScreenLeavesThemOff)
{
    // Stored before Show(), as the window decides at opening whether its preset buttons are shown.
    m_store.PutBool("Snipwell", "Enable Preset Buttons", false);
    CSnipwellDlgWindow& window = Show();
    for (int nId : {int{CSnipwellDlgWindow::ID_PRESET_A}, CSnipwellDlgWindow::ID_PRESET_B + 4,
                    int{CSnipwellDlgWindow::ID_CHANGE_PRESETS}})
    {
        EXPECT_TRUE(window.Button(nId)->isHidden()) << nId;
        EXPECT_FALSE(window.Button(nId)->isEnabled()) << nId;
    }
    EXPECT_TRUE(window.findChild<QLabel*>(QString::number(CSnipwellDlgWindow::IDC_PRESET_TIME))->isHidden());

    window.Engine().SetPresetsEnabled(true);
    EXPECT_TRUE(m_store.GetBool("Snipwell", "Enable Preset Buttons", false, false)) << "the choice is stored at once";
    // The second window reads the choice back from the store. The first must go before Show() puts
    // another into m_pWindow.
    delete m_pWindow.data();
    CSnipwellDlgWindow& reopened = Show();
    EXPECT_FALSE(reopened.Button(CSnipwellDlgWindow::ID_PRESET_A)->isHidden());
    EXPECT_FALSE(reopened.Button(CSnipwellDlgWindow::ID_PRESET_A)->isEnabled()) << "no on-air window is open";
}

TEST(StoppingRecordingDlg, EndsWhenThePointerIsGoneOrOnAbortButNotOnEsc)
{
    struct Case
    {
        const char* name;
        bool bWatch;
        // The watched pointer comes by reference, so a case can clear the very variable whose
        // address the dialog holds.
        std::function<void(CStoppingRecordingDlg&, int*&)> act;
        int nResult;
    };
    // With no watched pointer, or once it is null, the dialog ends itself with IDCANCEL; abort
    // returns its own id.
    const Case cases[] = {
        {"nothing watched", false, [](CStoppingRecordingDlg&, int*&) {}, IDCANCEL},
        {"pointer cleared", true, [](CStoppingRecordingDlg&, int*& p) { p = nullptr; }, IDCANCEL},
        {"abort", true,
         [](CStoppingRecordingDlg& dialog, int*&) {
             dialog.findChild<QPushButton*>(QString::number(CStoppingRecordingDlg::IDC_ABORT))->click();
         },
         CStoppingRecordingDlg::IDC_ABORT},
        {"esc, then abort", true,
         [](CStoppingRecordingDlg& dialog, int*&) {
             // QDialog would close on Esc by default. This dialog must stay open, and the abort
             // click afterwards is what lets DoModal() return.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&dialog, &escape);
             EXPECT_TRUE(dialog.isVisible());
             dialog.findChild<QPushButton*>(QString::number(CStoppingRecordingDlg::IDC_ABORT))->click();
         },
         CStoppingRecordingDlg::IDC_ABORT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int nRecorder = 0;
        int* pRecorder = &nRecorder;
        // Declared after pRecorder, so the dialog is destroyed before the pointer it watches.
        CStoppingRecordingDlg dialog;
        if (c.bWatch)
            dialog.Watch(&pRecorder);
        // Queued, because DoModal() blocks: the action runs once the dialog's event loop turns.
        // The captured locals outlive that loop.
        QTimer::singleShot(0, &dialog, [&] { c.act(dialog, pRecorder); });
        EXPECT_EQ(dialog.DoModal(), c.nResult);
    }
}

TEST_F(SnipwellWindow, TheProgramCommandOpensOneWindowWhereItWasLeft)
{
    QMainWindow main;
    main.show();
    // theApp outlives this test while main is a local, so this pointer is cleared again at the
    // end.
    theApp.m_pMainWnd = &main;
    theApp.m_iniCache.RemoveAll();
    theApp.m_iniCache.m_strDefaultFile = m_folder.Path("Program.ini");
    theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
    // The archive folder is looked for among the folders beside the home folder.
    const STATION_CONFIG savedConfig = theApp.m_stationConfig;
    const std::string home = m_folder.Path("station/home/");
    std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s", home.c_str());
    // Only a position is stored. The size has no keys, so the window opens at 543 by 275, widened
    // to its minimum where that is larger.
    theApp.m_iniCache.PutInt("Snipwell", "Restore Left", 30);
    theApp.m_iniCache.PutInt("Snipwell", "Restore Top", 60);
    std::vector<std::string> shown;
    const auto savedMessage = theApp.m_uiHooks.MessageBox;
    theApp.m_uiHooks.MessageBox = [&](const std::string& text) { shown.push_back(text); };
    RegisterRecordingWindows();

    theApp.OnCommand(3994); // Programs: "Tinsallow"
    QPointer<QWidget> pOpened = theApp.m_pSnipwellWnd;
    ASSERT_TRUE(pOpened);
    EXPECT_TRUE(pOpened->isVisible());
    EXPECT_EQ(pOpened->pos(), QPoint(30, 60));
    EXPECT_EQ(pOpened->size(), QSize(543, 275).expandedTo(pOpened->minimumSize()));
    // Moved away first, so that finding it at (30, 60) again proves the hook moved it.
    pOpened->move(200, 220);
    CWaveLogView::ProgramHooks().RestoreSnipwellWindow();
    EXPECT_EQ(pOpened->pos(), QPoint(30, 60)) << "the media log's Restore Snipwell Window Position";
    theApp.OnSnipwell();
    EXPECT_EQ(shown, std::vector<std::string>{"A Snipwell window is already open.\nYou can only have one Snipwell "
                                              "window open at a time."});

    // Closing lets the next command open a window again, and with "DisplayOnlySnipwellWindow"
    // takes the program's main window with it.
    theApp.m_bDisplayOnlySnipwellWindow = true;
    EXPECT_TRUE(pOpened->close());
    EXPECT_FALSE(theApp.m_pSnipwellWnd);
    // The program's pointer is cleared within the close, but the window object goes by a deferred
    // delete. processEvents() alone would leave that pending outside an event loop, so it is sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pOpened) << "the window is gone with its close";
    EXPECT_FALSE(main.isVisible());

    theApp.m_bDisplayOnlySnipwellWindow = false;
    theApp.m_pMainWnd = nullptr;
    theApp.m_uiHooks.MessageBox = savedMessage;
    theApp.m_programHooks.CreateSnipwellWindow = nullptr;
    theApp.m_iniCache.RemoveAll();
    theApp.m_stationConfig = savedConfig;
}

TEST_F(SnipwellWindow, ASavedClipIsOpenedThroughTheDesktopsOpener)
{
    // The program's own opener, through the desktop to the first xdg-open on the path: here a
    // script that writes what it was given into a pipe the test reads.
    OpenerStub opener(m_folder.Path("opener/"));
    ASSERT_TRUE(opener.IsReady());

    SNIPWELL_SERVICES services = Services();
    // Only the opener is replaced; the other services stay the fixture's, so the save still gets
    // its answer from m_chosen.
    services.ShellOpen = [](const std::string& path) { CShellHooks::OpenOnDesktop(path, {}); };
    m_pDlg = std::make_unique<CSnipwellDlg>(services);
    m_pDlg->SetAutoLaunch(true);
    StartRecording();
    Advance(3000);
    const std::string clip = m_folder.Path("Opened.wav");
    m_chosen = {clip};
    m_pDlg->SaveClip(0);
    FinishClips();

    const std::string argv = opener.ReadArguments();
    EXPECT_NE(argv.find(clip), std::string::npos) << argv;
}

/*
 * Opens real deck windows through the program's own templates and hooks and drives them as a user
 * or the main program would: with menu actions, key events, timer ticks and replies from local
 * peer servers. The fixture wires the application and points its settings at a temporary folder;
 * settings that a deck reads while opening have to be stored before Open is called. A command that
 * runs a modal dialog blocks the test, so the answer is queued beforehand with WhenModal or a hook
 * is replaced. Results are read from the deck's playlist, the settings cache and the text the
 * peers received.
 */
#include "ProgramTestSupport.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "program/AutomationHooks.h"
#include "video/ui/CStradisVideoStandardDlg.h"
#include "shell/app/IAutomationEngine.h"
#include "program/PlayCommandHooks.h"
#include "shell/app/ProgramCommands.h"
#include "automation/BulkDialogFakes.h"
#include "automation/ui/CAutomateSelectorDlg.h"
#include "automation/ui/CAutomationCommandColorSelectionDlg.h"
#include "automation/deck/DeckCommandColors.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/KeyModifiers.h"
#include "support/SocketPolling.h"
#include "video/ui/CSorrendoSetupDlgWindow.h"
#include "library/ui/CFileSelectList.h"
#include "newsroomlink/CMosLink.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "core/settings/IniFonts.h"
#include "ui/dialogs/CRtfFileViewerSetupDlg.h"
#include "peers/SocatPair.h"
#include "peers/TcpPeer.h"
#include "peers/UnansweringServer.h"
#include "stationio/CComPort.h"
#include "stationio/CMyAsyncSocket.h"
#include "ui/controls/ControlId.h"
#include "video/CSorrendoSetupDlg.h"
#include "program/VideoHooks.h"
#include <fmt/format.h>
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "peers/PlayoutServerPeer.h"
#include "peers/SmtpServerPeer.h"
#include "video/CCommandPlayVideoFile.h"
#include "video/CCommandRecord.h"
#include "video/ui/CCommandRecordEncoderJammedDlg.h"
#include "video/ui/CSorrendoSetupDlgWindow.h"
#include "shell/dialogs/CHelpChoiceDlg.h"
#include "shell/dialogs/CMacroWindowDlg.h"
#include "ui/dialogs/CLogStatusDlg.h"
#include "automation/commands/CCommandDelayFor.h"
#include "automation/ui/CCommandCustomDlgWindow.h"
#include "program/ShellWiring.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTableView>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{
// The deck template's real classes, on a settings file and system data folder of the test's.
class AutomationDeckWindowsTest : public ProgramTest
{
protected:
    AutomationDeckWindowsTest()
    {
        app().RegisterDocumentTemplates();
        RegisterAutomationDeckWindows(app());
        ConnectShellToProgram(app());
        registered.insert(registered.end(), {"CMallowbyDoc", "CMallowbyFrame", "CMallowbyView"});
        home.MakeFolder("sysdat");
        app().m_strSysdatPath = home.Path() + "sysdat/";
        // Both names lead to one file, so what a deck stores and what a test reads back through
        // the cache without naming a file meet in the same place.
        app().m_strSecondIni = home.Path() + "user.ini";
        app().m_iniCache.m_strDefaultFile = app().m_strSecondIni;
        // Decks are allowed and limited to eight, which covers indexes 0 to 7. Tests that need a
        // deck that refuses to open lower the limit to 4 and ask for index 6.
        app().m_bAllowAutomate = 1;
        app().m_nMaxAutomates = 8;
    }

    // nDeck counts from 0, while the settings sections, window captions and server messages count
    // from 1: Open(0) is the deck of the section "Automation Deck 1". The result is null when the
    // deck did not open, so callers assert on it before using it.
    CMallowbyDeckView* Open(int nDeck)
    {
        app().OpenAutomationDeck(nDeck);
        return GetDeckView(app(), nDeck);
    }
    // Deck 1 on the playlist "Morning" on 7 March 2026, keeping an "Old" confirmation log in the
    // user folder; the paths the shell is asked to open are collected.
    CMallowbyDeckView* OpenConfirmingDeck(std::vector<std::string>& opened)
    {
        // The log's file name contains the date and its lines begin with the time, so the clock is
        // fixed to make both predictable.
        app().m_clock.Now = [] { return CTime(2026, 3, 7, 9, 30, 0); };
        std::snprintf(app().m_stationConfig.szUserFolder, kConfigPathSize, "%s", home.Path().c_str());
        app().m_iniCache.PutString("Confirmation Log", "1", "Old");
        // Nothing is launched; returning true tells the program that the file was opened. The hook
        // keeps a reference to the caller's vector, which therefore has to live as long as the
        // deck can still open files.
        app().m_shellHooks.ShellOpen = [&opened](const std::string& path, CShellHooks::REFUSED) { opened.push_back(path); return true; };
        CMallowbyDeckView* pView = Open(0);
        // A deck that did not open is passed back as null, so that the caller's own assertion
        // reports it instead of a crash here.
        if (pView)
            pView->Deck().Playlist().m_strName = "Morning";
        return pView;
    }
};

// Acts on the modal dialog of that class once its own event loop shows it and it is ready (the
// action returns false while it is not). A dialog that never gets ready within the polls is
// rejected and the test fails, rather than hanging in the dialog.
template <class Dialog>
void WhenModal(std::function<bool(Dialog&)> act, int nMaxPolls = 20000)
{
    // The timer belongs to the application and deletes itself at the end, so this function returns
    // at once. It has to be called before the command that opens the dialog, because that command
    // does not return until the dialog is closed, and only timer ticks inside the dialog's event
    // loop can reach it.
    auto* pPoll = new QTimer(qApp);
    auto nPolls = std::make_shared<int>(0);
    QObject::connect(pPoll, &QTimer::timeout, pPoll, [pPoll, act, nPolls, nMaxPolls] {
        // The cast gives null while no modal window is up or while one of another class is on top,
        // and both count as not ready. The action is therefore tried again at each tick until it
        // returns true.
        auto* pDialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        const bool bDone = pDialog && act(*pDialog);
        // The default of 20000 polls at one millisecond gives a dialog at least 20 seconds. The
        // count is shared through a pointer because the lambda's own captures cannot be changed.
        if (!bDone && ++*nPolls < nMaxPolls)
            return;
        if (!bDone)
        {
            // At the limit, whichever modal dialog is on top is rejected, even one of another
            // class, so that the blocked command returns and the test can finish with this
            // failure.
            ADD_FAILURE() << "the dialog never became ready";
            if (auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                pModal->reject();
        }
        pPoll->stop();
        pPoll->deleteLater();
    });
    pPoll->start(1);
}

std::string ReceiveAtLeast(const TcpPeer& peer, size_t count)
{
    std::string got;
    // The wait ends when count bytes are there or after five seconds. The caller gets whatever
    // came, which can be less or more than count, so a missing message shows up as a failed
    // comparison and not as a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        peer.TakeArrived(got);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
}
} // namespace

TEST_F(AutomationDeckWindowsTest, TheDeckOpensInItsFrameAndTheShellReachesIt)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    EXPECT_NE(qobject_cast<CMallowbyFrame*>(app().m_deckFrames[0].data()), nullptr);
    EXPECT_EQ(pView->Window().Table()->model()->columnCount(), 16);
    EXPECT_EQ(app().m_bDeckTimerRequest, 1) << "the main frame starts the deck's timer";
    // The shell reaches a deck only through this interface, so each of its calls is compared with
    // the state of the deck itself. Line numbers here count from 0 and are taken over unchanged as
    // the current command.
    IAutomationEngine& engine = *app().m_pAutomation;
    EXPECT_TRUE(engine.HasDeck(0));
    EXPECT_FALSE(engine.HasDeck(1));
    engine.StartDeckAtLine(0, 4);
    EXPECT_TRUE(engine.IsDeckRunning(0));
    EXPECT_EQ(pView->Deck().Playlist().m_nCurrentCommand, 4);
    engine.StopDeck(0);
    EXPECT_FALSE(engine.IsDeckRunning(0));
}

TEST_F(AutomationDeckWindowsTest, TheCloseBoxDoesNothingAndFileCloseWritesThePlacement)
{
    ASSERT_NE(Open(0), nullptr);
    // A QPointer becomes null when its window is destroyed. That lets the test tell a close box
    // that was ignored (still alive and visible) from a real close, after which the frame may be
    // either deleted or just hidden.
    QPointer<CPersisIniMDIChildWnd> pFrame = app().m_deckFrames[0];
    pFrame->close();
    ASSERT_TRUE(pFrame);
    EXPECT_TRUE(pFrame->isVisible());
    GetDeckView(app(), 0)->OnCommand(CMallowbyDeckView::ID_FILE_CLOSE);
    EXPECT_FALSE(pFrame && pFrame->isVisible());
    // The empty default tells a stored placement from a missing one: the file close must have
    // written something under this key.
    EXPECT_NE(app().m_iniCache.GetString("Mallowby", "WindowPos", "", false), "");
}

TEST_F(AutomationDeckWindowsTest, StopTellsThePlayoutServerWhereTheDeckStopped)
{
    TcpPeer server = TcpPeer::Listen();
    // The listener has to exist first, because its port is chosen at run time, and the address has
    // to be in the settings before Open, where the deck picks up its servers.
    app().m_iniCache.PutString("Automation Deck 1", "Sorrendo IP", "127.0.0.1");
    app().m_iniCache.PutInt("Automation Deck 1", "Sorrendo Port", server.Port());
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    app().m_pAutomation->StartDeckAtLine(0, 7);
    pView->Window().Action(CMallowbyViewWindow::ID_STOP_KEY)->trigger();
    EXPECT_FALSE(pView->Deck().IsRunning());
    TcpPeer connection = server.Accept();
    ASSERT_TRUE(connection.IsValid());
    // The numbers are the deck, the line and the command id. The first two count from 1 on the
    // wire, so deck index 0 stopped at line index 7 is sent as 1 and 8. The id is 0 here because
    // the text belongs to the whole deck and not to one command.
    const std::string expected = "C 1 8 0 StopAllOperations\n";
    EXPECT_EQ(ReceiveAtLeast(connection, expected.size()), expected);
}

TEST_F(AutomationDeckWindowsTest, ADeckThatWasRunningRestartsWhenItsWindowOpensAgain)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    app().m_pAutomation->StartDeckAtLine(0, 12);
    ASSERT_TRUE(pView->Deck().Playlist().SavePlayState());
    pView->Deck().Playlist().m_bRunning = 0; // as a killed program leaves it
    pView->OnCommand(CMallowbyDeckView::ID_FILE_CLOSE);
    // Closing need not destroy the frame at once. Deleting it here makes sure that the second Open
    // builds a new window and reads the saved state, and does not just bring back the old one with
    // its playlist in memory.
    delete app().m_deckFrames[0].data();
    ASSERT_FALSE(app().m_deckFrames[0]);

    pView = Open(0);
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->Deck().IsRunning());
    EXPECT_EQ(pView->Deck().Playlist().m_nCurrentCommand, 12);
}

TEST_F(AutomationDeckWindowsTest, TheRdsEncoderPortOpensOnTheMappedSerialPort)
{
    SocatPair pair(home.Path("serial"));
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
    app().m_iniCache.m_strSystemFile = home.Path() + "System.ini";
    app().m_iniCache.PutSystemString("COM Port Map", "COM3", pair.Port());
    app().m_iniCache.PutBool("RDS", "Master Enable", true);
    app().m_iniCache.PutBool("RDS", "Enable1", true);
    // The value is a port number and a baud rate. For deck 1, 3 leads to the COM3 entry of the
    // port map and so to the pseudo-terminal that socat provides, opened at 19200 baud. The value
    // for deck 2 has nothing before the comma, so there is no port to open even though its encoder
    // is enabled.
    app().m_iniCache.PutString("RDS", "Port1", "3,19200");
    app().m_iniCache.PutBool("RDS", "Enable2", true);
    app().m_iniCache.PutString("RDS", "Port2", ",19200");
    CMallowbyDeckView* pFirst = Open(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pFirst->Deck().m_bRdsPortReady);
    CComPort& port = app().m_comPorts.GetPort(3);
    ASSERT_TRUE(port.IsOpen());
    COM_LINE_SETTINGS line;
    ASSERT_TRUE(port.GetLineSettings(line));
    EXPECT_EQ(line.nBaud, 19200);
    EXPECT_EQ(line.nDataBits, 8);
    CMallowbyDeckView* pSecond = Open(1);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_FALSE(pSecond->Deck().m_bRdsPortReady) << "a port value that begins with the comma names none";
}

TEST_F(AutomationDeckWindowsTest, TheMainFrameStartsTheDeckTimerOnceStartUpHasFinished)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    // The main frame knows its views through this interface, so the test starts the timer the same
    // way. A request that arrives before start-up is complete is dropped and has to be made again
    // afterwards, as the second call does.
    ITimedView& timed = *pView;
    timed.StartTimer();
    EXPECT_FALSE(pView->Window().Timer()->isActive());
    app().m_bStartupComplete = true;
    timed.StartTimer();
    EXPECT_TRUE(pView->Window().Timer()->isActive());
}

TEST_F(AutomationDeckWindowsTest, StopNeverWaitsForAPlayoutServerThatDoesNotAnswer)
{
    UnansweringServer server;
    ASSERT_NE(server.Port(), 0);
    app().m_nTcpReconnectWaitMs = 600000;
    app().m_iniCache.PutString("Automation Deck 1", "Sorrendo IP", "127.0.0.1");
    app().m_iniCache.PutInt("Automation Deck 1", "Sorrendo Port", server.Port());
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    app().m_pAutomation->StartDeckAtLine(0, 3);
    pView->Window().Action(CMallowbyViewWindow::ID_STOP_KEY)->trigger();
    EXPECT_FALSE(pView->Deck().IsRunning());
    // Stopping only puts the text for the server into the queue, so the deck is already stopped
    // while the connection is still open to question. Exactly one entry is expected: the stop text
    // and nothing sent twice.
    EXPECT_EQ(app().m_pAutomationHooks->m_postQueue.PendingCount(), 1u) << "the text still waits for the server";
}

TEST_F(AutomationDeckWindowsTest, TheStoredColumnWidthsAreShownAndKept)
{
    app().m_iniCache.PutInt("Automation", "Column_Width_Description", 123);
    // The stored width is applied only with this switch on. Without it the information columns are
    // closed whatever their stored width, as the next test shows.
    app().m_bMulticolumnAudioInfo = 1;
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QTableView* pTable = pView->Window().Table();
    ASSERT_EQ(pTable->model()->headerData(4, Qt::Horizontal).toString(), "Description");
    EXPECT_EQ(pTable->columnWidth(4), 123);
    EXPECT_EQ(pTable->columnWidth(1), 1);
    pView->Window().SyncColumnWidths();
    EXPECT_EQ(app().m_iniCache.GetInt("Automation", "Column_Width_Description", 0, false), 123);
}

TEST_F(AutomationDeckWindowsTest, TheInformationColumnsStayClosedWithoutMulticolumnAudioInfo)
{
    app().m_iniCache.PutInt("Automation", "Column_Width_Description", 123);
    app().m_bMulticolumnAudioInfo = 0;
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QTableView* pTable = pView->Window().Table();
    ASSERT_EQ(pTable->model()->headerData(4, Qt::Horizontal).toString(), "Description");
    EXPECT_EQ(pTable->columnWidth(4), 0);
    // On the screen the closed column is 0 wide. If the sync wrote that into the settings, the
    // user's 123 would be lost and the column would have no width to return to when the switch is
    // turned on again.
    pView->Window().SyncColumnWidths();
    EXPECT_EQ(app().m_iniCache.GetInt("Automation", "Column_Width_Description", 0, false), 123)
        << "the closed column keeps its stored width";
}

TEST_F(AutomationDeckWindowsTest, EachDeckCountsItselfAndStopsTickingWhileTheProgramCloses)
{
    // Each deck adds itself to this count when it opens, so it has to start from 0 for two decks
    // to give 2.
    app().m_nAutomates = 0; // as start-up leaves it
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(Open(1), nullptr);
    EXPECT_EQ(app().m_nAutomates, 2);
    EXPECT_EQ(app().m_pAutomationHooks->m_services.playEngine.channel.pHeaderCache, &app().AudioFileHeaderCache());

    app().m_pAutomation->StartDeckAtLine(0, 3);
    app().m_bExitInProgress = true;
    pView->Deck().OnTimer(CMallowbyView::kTimerId, app().GetTickCount64() + 1000);
    EXPECT_EQ(pView->Deck().Playlist().m_nCurrentCommand, 3);
    app().m_bExitInProgress = false;
    pView->Deck().OnTimer(CMallowbyView::kTimerId, app().GetTickCount64() + 2000);
    EXPECT_GT(pView->Deck().Playlist().m_nCurrentCommand, 3);
}

TEST_F(AutomationDeckWindowsTest, AutomateOpensTheDeckPickedInTheSelectorAndADeckMenuOpensTheOthers)
{
    app().m_deckNames[2] = "3rd Automation Deck";
    QString caption;
    QString name;
    // Queued first, because the command below runs the selector modally and does not return before
    // it is closed. Row 2 stands for the third deck, whose name comes from the application's list
    // and not from a window, as that deck is not open yet.
    WhenModal<CAutomateSelectorDlg>([&](CAutomateSelectorDlg& dialog) {
        caption = dialog.windowTitle();
        name = dialog.List()->item(2, 0)->text();
        dialog.List()->selectRow(2);
        dialog.EditButton()->click();
        return true;
    });
    app().OnCommand(ID_AUTOMATE);
    EXPECT_EQ(caption, "Automate - Mallowby - Deck Selector");
    EXPECT_EQ(name, "3rd Automation Deck");
    CMallowbyDeckView* pView = GetDeckView(app(), 2);
    ASSERT_NE(pView, nullptr) << "the deck picked opens";

    // The command ids do not rise with the deck number: 3093 opens the second deck here, while
    // Ctrl+3 in the next test stands for 3092 and the third deck. A deck cannot be found by adding
    // its number to an id.
    QAction* pShowSecond = pView->Window().MenuAction(3093);
    ASSERT_NE(pShowSecond, nullptr);
    EXPECT_TRUE(pShowSecond->isEnabled());
    pShowSecond->trigger();
    EXPECT_NE(GetDeckView(app(), 1), nullptr) << "Automation Deck 2 opens the second deck";
}

TEST_F(AutomationDeckWindowsTest, CtrlDigitOnADeckShowsThatDeckAheadOfTheMainWindowsShortcut)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QTableView* pTable = pView->Window().Table();
    // As the keyboard sends it: the override first (a shortcut would take an unclaimed key),
    // then the press.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_3, Qt::ControlModifier);
    // A key event starts out accepted. Without ignoring it first, the check below would pass even
    // if the deck had never looked at the key.
    override.ignore();
    QApplication::sendEvent(pTable, &override);
    EXPECT_TRUE(override.isAccepted()) << "the deck claims Ctrl+3 before the main window's Ctrl+1..";
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier);
    QApplication::sendEvent(pTable, &press);
    // The press leaves Ctrl held in Qt's keyboard state. It is let go here, and checked, so that
    // later clicks and keys in this process are not taken as Ctrl combinations.
    LetGoOfKeyboardModifiers(pTable);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    EXPECT_NE(GetDeckView(app(), 2), nullptr) << "Ctrl+3 opens deck 3 (command 3092)";
    EXPECT_EQ(GetDeckView(app(), 1), nullptr);

}

TEST_F(AutomationDeckWindowsTest, TheViewMenusDisplayChoicesAreTheProgramsAndReachThePlayLines)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyViewWindow& window = pView->Window();
    struct Case
    {
        int nId;
        const char* pszKey;
        // A pointer to the member lets the same loop read and flip each of the three switches on
        // the application object.
        bool CQVApp::*pbChoice;
    };
    for (const Case& c : {Case{3309, "HideAudioPathsExtensions", &CQVApp::m_bHideAudioPathsExtensions},
                          Case{3312, "HideLogicParameters", &CQVApp::m_bHideLogicParameters},
                          Case{3313, "MulticolumnAudioInfo", &CQVApp::m_bMulticolumnAudioInfo}})
    {
        QAction* pAction = window.MenuAction(c.nId);
        ASSERT_NE(pAction, nullptr) << c.nId;
        // The starting value is not assumed. Each step is judged by the flip alone, so the test
        // holds whatever the defaults are.
        const bool bBefore = app().*c.pbChoice;
        window.UpdateMenuStates();
        EXPECT_TRUE(pAction->isEnabled()) << c.nId;
        pAction->trigger();
        EXPECT_EQ(app().*c.pbChoice, !bBefore) << c.nId;
        // The old value is passed as the default, so a key that was never written would return
        // bBefore and fail the check. The same trick is used with other defaults throughout these
        // tests.
        EXPECT_EQ(app().m_iniCache.GetBool("Automation", c.pszKey, bBefore, false), !bBefore) << c.pszKey;
        window.UpdateMenuStates();
        EXPECT_EQ(pAction->isChecked(), !bBefore) << c.nId;
    }
    ASSERT_NE(app().m_pPlayCommandHooks, nullptr);
    // Play lines take this setting from the hooks and not from the application object, so the
    // choice has to be carried over there as soon as the menu changes it.
    EXPECT_EQ(app().m_pPlayCommandHooks->m_settings.bHideAudioPathsExtensions, app().m_bHideAudioPathsExtensions)
        << "the play lines see the new choice at once";

    // Show All Columns: a narrow column opens to 40, is stored, and the information columns show.
    app().m_bMulticolumnAudioInfo = false;
    // Widths are kept by column number, while the table is ordered by position. PositionOfColumn
    // translates between them, and a check that used 6 directly as a table index could look at a
    // different column.
    pView->Deck().m_nColumnWidths[6] = 10; // Outcue
    window.MenuAction(3559)->trigger();
    EXPECT_EQ(pView->Deck().m_nColumnWidths[6], 40);
    EXPECT_EQ(window.Table()->columnWidth(pView->Deck().PositionOfColumn(6)), 40);
    EXPECT_TRUE(app().m_bMulticolumnAudioInfo);
    EXPECT_EQ(app().m_iniCache.GetString("Automation", "MulticolumnAudioInfo", "", false), "Yes");

    // DJ View closes the sequence, parameter, outcue, date and type columns.
    app().m_bHideLogicParameters = false;
    // The view is more than a set of widths: it also turns on the hiding of logic parameters,
    // which is why that switch is cleared first and checked at the end.
    window.MenuAction(3558)->trigger();
    for (const int nColumn : {0, 4, 6, 8, 9, 11, 13})
        EXPECT_EQ(window.Table()->columnWidth(pView->Deck().PositionOfColumn(nColumn)), 0) << nColumn;
    EXPECT_GT(window.Table()->columnWidth(pView->Deck().PositionOfColumn(3)), 0) << "Command stays";
    EXPECT_TRUE(app().m_bHideLogicParameters);
}

TEST_F(AutomationDeckWindowsTest, TheNamedDeckWritesItsAudioIntoTheApplicationsTitle)
{
    // The setting counts decks from 1, so 2 names the deck that Open(1) opens. The first deck is
    // ticked before it to show that its tick leaves the title alone.
    app().m_iniCache.PutInt("Automation", "Display Audio Info In App Title Bar For Deck", 2);
    CMallowbyDeckView* pFirst = Open(0);
    CMallowbyDeckView* pSecond = Open(1);
    ASSERT_NE(pSecond, nullptr);
    app().m_strTitleSuffix = "--- hi from ANN"; // an instant message the title has yet to show
    pFirst->Deck().OnTimer(CMallowbyView::kTimerId, app().GetTickCount64());
    EXPECT_EQ(app().m_strTitleBarText, "") << "only the named deck";
    pSecond->Deck().OnTimer(CMallowbyView::kTimerId, app().GetTickCount64());
    // rfind with start 0 finds the text only at the very beginning, so this asks whether the title
    // text starts with the separator. What follows depends on the audio and is not compared.
    EXPECT_EQ(app().m_strTitleBarText.rfind(" // ", 0), 0U) << app().m_strTitleBarText;
    EXPECT_EQ(app().m_strTitleSuffix, "--- hi from ANN") << "the message is not overwritten";

    // Closing is tried with the wrong deck first. A close that always cleared the text would pass
    // the last check but fail this one.
    pFirst->OnCommand(CMallowbyDeckView::ID_FILE_CLOSE);
    EXPECT_NE(app().m_strTitleBarText, "") << "another deck's close leaves the text";
    pSecond->OnCommand(CMallowbyDeckView::ID_FILE_CLOSE);
    EXPECT_EQ(app().m_strTitleBarText, "") << "the named deck's text goes with it";
}

TEST_F(AutomationDeckWindowsTest, GetMosPlaylistAsksForThePickedRunningOrderAndTheDeckWaitsForIt)
{
    app().m_bTVMode = 1; // the command is on the video menu
    for (const char* pszId : {"RO-5", "RO-6"})
    {
        auto rundown = std::make_unique<NM_RUN_DOWN>();
        rundown->Title = std::string("News ") + pszId;
        rundown->Id = pszId;
        app().m_runDowns.push_back(std::move(rundown));
    }
    app().m_nRunDownsTick = 7;
    // Any value other than 0 serves here. It shows that a cancelled pick leaves the mark alone and
    // that a real pick clears it.
    app().m_nPlaceHoldersTick = 5;
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pCommand = pView->Window().MenuAction(CMallowbyDeckView::ID_GET_MOS_PLAYLIST);
    ASSERT_NE(pCommand, nullptr);

    bool bCancelled = false;
    // Cancelling comes first, on the same deck, so that the later countdown and request can only
    // come from the second pick.
    WhenModal<CSelectRundownDlg>([&](CSelectRundownDlg& dialog) {
        bCancelled = true;
        dialog.reject();
        return true;
    });
    pCommand->trigger();
    ASSERT_TRUE(bCancelled);
    EXPECT_EQ(pView->Deck().m_n64MosCountdown, 0U) << "a cancelled pick asks for nothing";
    EXPECT_EQ(app().m_nPlaceHoldersTick, 5U);

    WhenModal<CSelectRundownDlg>([&](CSelectRundownDlg& dialog) {
        if (dialog.m_pList->topLevelItemCount() < 2)
            return false; // the picker fills its list on its own timer
        // Row 1 is the second running order, RO-6. Picking a row other than the first shows that
        // the request follows the selection and not just the top of the list.
        dialog.m_pList->setCurrentIndex(dialog.m_pList->model()->index(1, 0));
        dialog.OnOK();
        return true;
    });
    pCommand->trigger();
    // The pick starts the deck's countdown, and the deck then waits for the running order to
    // arrive. The request itself is only queued for the link: it is the last message there and
    // carries the id RO-6, not the title that the list shows.
    EXPECT_EQ(pView->Deck().m_n64MosCountdown, CMallowbyView::kMosCountdownTicks);
    EXPECT_EQ(app().m_nPlaceHoldersTick, 0U) << "the received mark is cleared for the deck's answer";
    ASSERT_FALSE(app().MosLink().NcsQueue().empty());
    EXPECT_NE(app().MosLink().NcsQueue().back()->strMessage.find("<roReq><roID>RO-6</roID></roReq>"), std::string::npos)
        << app().MosLink().NcsQueue().back()->strMessage;
}

TEST_F(AutomationDeckWindowsTest, ScheduleMusicRunsTheLogImportsScheduleKindForTodayOnAStoppedDeck)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pCommand = pView->Window().MenuAction(3758);
    ASSERT_NE(pCommand, nullptr);
    EXPECT_TRUE(pCommand->isEnabled()) << "the program's own log import schedules music";

    AUTOMATION_SERVICES& services = app().m_pAutomationHooks->m_services;
    IDeckLogImport* pProgramImport = services.pLogImport;
    ASSERT_NE(pProgramImport, nullptr);
    RecordingLogImport import;
    // The program's log import is replaced by a recorder, so no real log is read or changed. The
    // button state is read after UpdateControls, which works out afresh whether the command is
    // available for the stopped or the running deck.
    services.pLogImport = &import;
    pView->Window().UpdateControls();
    const bool bEnabled = pCommand->isEnabled();
    pCommand->trigger();
    const CTime today = services.GetNow();
    app().m_pAutomation->StartDeckAtLine(0, 4);
    pView->Window().UpdateControls();
    const bool bEnabledRunning = pCommand->isEnabled();
    app().m_pAutomation->StopDeck(0);
    // The recorder is a local of this test, so the program's own import has to be put back before
    // any assertion can leave the function. That is why the results are first kept in variables
    // and only checked below this line.
    services.pLogImport = pProgramImport;

    EXPECT_TRUE(bEnabled);
    EXPECT_FALSE(bEnabledRunning);
    ASSERT_EQ(import.requests.size(), 1u);
    const LOG_IMPORT_REQUEST& request = import.requests[0];
    EXPECT_EQ(request.nKind, IDeckLogImport::kScheduleMusic);
    EXPECT_EQ(request.strImportFolder, "");
    // The date is compared with the one the deck's own services give, since that is the clock the
    // command takes today from.
    EXPECT_EQ(std::make_tuple(request.nYear, request.nMonth, request.nDay),
              std::make_tuple(today.GetYear(), today.GetMonth(), today.GetDay()));
    EXPECT_EQ(import.currentLines[0], 2399) << "the import fills the playlist from its last line up";
}

TEST_F(AutomationDeckWindowsTest, SorrendoSetupHelpOpensTheProgramsHelpChoice)
{
    app().m_bTVMode = 1; // the command is on the video menu
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pCommand = pView->Window().MenuAction(CMallowbyDeckView::ID_SORRENDO_SETUP);
    ASSERT_NE(pCommand, nullptr);
    std::string helpText;
    // Two ways of running a dialog meet here. The help choice goes through this hook, so it never
    // appears and only its text is kept. The setup dialog runs its own event loop and is answered
    // by WhenModal. The cast holds because the help choice is the only dialog expected to reach
    // the hook.
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        helpText = static_cast<CHelpChoiceDlg&>(dialog).m_strLocalHelpText;
        return 0;
    };
    WhenModal<CSorrendoSetupDlgWindow>([&](CSorrendoSetupDlgWindow& dialog) {
        // The help button is found by its control id, so the test does not depend on its caption.
        // The click returns because the hook answers at once, and the setup dialog can then be
        // closed.
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
            if (GetControlId(pButton) == CSorrendoSetupDlg::IDC_HELP)
                pButton->click();
        dialog.reject();
        return true;
    });
    pCommand->trigger();
    EXPECT_NE(helpText.find("/SorrendoSetupDlg.htm"), std::string::npos) << helpText;
}

// A video line of a deck, through the program's own connections, sender, reply reading and mail.
TEST_F(AutomationDeckWindowsTest, AVideoLineTalksToThePlayoutServersThroughTheProgram)
{
    SmtpServerPeer smtp(home.Path("smtp"));
    ASSERT_TRUE(smtp.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    app().m_bMailEngineReady = true;
    app().m_strSmtpServer = fmt::format("127.0.0.1:{}", smtp.Port());
    app().m_strEmailFrom = "qv@station.test";
    app().m_bSendAutomationErrorsEmail = true;
    app().m_strAutomationErrorsEmailTo = "ops@station.test";
    app().m_strAutomationErrorsEmailSubject = "Deck alert";
    PlayoutServerPeer primary;
    PlayoutServerPeer secondary;
    // Primary and secondary are two separate peers on this machine, told apart only by their
    // ports. Both are stored before the deck opens, which then has two servers to send each video
    // request to.
    app().m_iniCache.PutString("Automation Deck 1", "Sorrendo IP", "127.0.0.1");
    app().m_iniCache.PutInt("Automation Deck 1", "Sorrendo Port", primary.Port());
    app().m_iniCache.PutString("Automation Deck 1", "Sorrendo SecondaryIP", "127.0.0.1");
    app().m_iniCache.PutInt("Automation Deck 1", "Sorrendo SecondaryPort", secondary.Port());
    ConnectVideo(app());
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    deck.Playlist().ReplaceLine(0, CreatePlaylistCommand(kTypePlayVideo));
    // The cast is valid because the line at index 0 was created just above with the play video
    // type.
    auto& line = static_cast<CCommandPlayVideoFile&>(*deck.Playlist().GetLine(0));
    line.m_nAction = CCommandPlayVideoFile::kActionStopAll;
    const std::string id = std::to_string(line.m_n64CommandId);
    const std::string request = "C 1 1 " + id + " StopAllOperations \n";
    uint64_t tick = app().GetTickCount64();
    const auto runFromTheTop = [&] {
        if (deck.IsRunning())
            deck.OnStop();
        primary.Forget();
        secondary.Forget();
        app().m_pAutomation->StartDeckAtLine(0, 0);
        // The first ticks may only pay back the time the last one overspent.
        line.m_bDone = 1;
        // The done mark was set by hand, and the line clears it when it really starts. The loop
        // therefore ends at the first tick that ran the line. The limit of 50 keeps a line that
        // never starts from hanging the test. tick keeps growing over all rounds, as time must not
        // run backwards for the deck.
        for (int n = 0; n < 50 && line.m_bDone; ++n)
            deck.OnTimer(CMallowbyView::kTimerId, tick += 1000);
    };
    // The heartbeat's reading of a server's replies, once the program's connection holds one.
    const auto readReply = [&](PlayoutServerPeer& server, const std::string& reply) {
        // The reply travels over the connection that the program itself opened to this port. The
        // test waits up to five seconds for it to arrive and then calls the hook that the
        // heartbeat uses, so the reply takes the program's own way to the line. An assertion that
        // fails in here leaves only this lambda.
        server.Reply(reply);
        CMyAsyncSocket* pSocket = app().GetTcpConnection("127.0.0.1", server.Port(), false);
        ASSERT_NE(pSocket, nullptr);
        pSocket->m_nWaitLimitMs = 5000;
        pSocket->WaitForReply();
        ASSERT_FALSE(pSocket->m_arrReplyLines.empty());
        app().m_heartbeatHooks.ReadTcpStatus(*pSocket);
        // The line takes the reply on its next step and the deck moves on at the one after.
        for (int n = 0; n < 5 && deck.Playlist().m_nCurrentCommand == 0; ++n)
            deck.OnTimer(CMallowbyView::kTimerId, tick += 1000);
    };

    runFromTheTop();
    EXPECT_EQ(primary.Received(request.size()), request);
    EXPECT_EQ(secondary.Received(request.size()), request);
    readReply(primary, "R2 1 1 " + id + " Play Successfully Completed");
    EXPECT_GT(deck.Playlist().m_nCurrentCommand, 0) << "the completion moved the deck on";
    EXPECT_EQ(smtp.Mail(), "");

    runFromTheTop();
    // This time the secondary server answers, with R0 for a failure. The deck still moves on, so
    // one missing file does not hold up the playlist, and the mail names the deck and the server's
    // words.
    readReply(secondary, "R0 1 1 " + id + " File not found");
    EXPECT_GT(deck.Playlist().m_nCurrentCommand, 0);
    const std::string mail = smtp.Mail();
    EXPECT_NE(mail.find("RCPT TO: ops@station.test\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Automation Error - Deck 1 - Play video command got: R0 File not found"), std::string::npos)
        << mail;

    // Nobody listens on a port from FreePort, so the primary cannot be reached while the secondary
    // still can. The line notes the error but stays current, because the secondary took the
    // request and its reply is still to come.
    deck.StorePlayoutServers({"127.0.0.1", TcpPeer::FreePort(), "127.0.0.1", secondary.Port()});
    runFromTheTop();
    EXPECT_EQ(line.m_strServerReply, "ERROR: Can't communicate with the Primary Sorrendo box.");
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 0) << "the secondary took it";

    // With both servers out of reach no reply can ever arrive, so a deck that waited here would
    // stand still for good. It has to go on to the next line by itself.
    deck.StorePlayoutServers({"127.0.0.1", TcpPeer::FreePort(), "127.0.0.1", TcpPeer::FreePort()});
    runFromTheTop();
    EXPECT_EQ(line.m_strServerReply, "FATAL ERROR: Can't communicate with either Sorrendo box.");
    EXPECT_GT(deck.Playlist().m_nCurrentCommand, 0) << "nothing to wait for: the deck moves on";
}

// A Record line on the capture road, through the program: the deck's Record defaults, the spawn
// line to the playout server, the alert mail, and the encoder-jammed warning over the main window.
TEST_F(AutomationDeckWindowsTest, ARecordLineAlertsByMailAndRaisesTheJammedWarning)
{
    SmtpServerPeer smtp(home.Path("smtp"));
    ASSERT_TRUE(smtp.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    app().m_bMailEngineReady = true;
    app().m_strSmtpServer = fmt::format("127.0.0.1:{}", smtp.Port());
    app().m_strEmailFrom = "qv@station.test";
    app().m_bSendAutomationErrorsEmail = true;
    app().m_strAutomationErrorsEmailTo = "ops@station.test";
    app().m_nVideoRecordingMode = kVideoRecordingMerlin;
    // The test has its own date and tick count. Both are moved forward together by stepUntil, so
    // the minutes that the recording needs pass without any real waiting.
    CTime now(2019, 3, 4, 10, 0, 0);
    uint64_t tick = 9000000;
    app().m_clock.Now = [&now] { return now; };
    app().m_clock.Tick = [&tick] { return tick; };
    PlayoutServerPeer primary;
    const std::string recordings = home.Path("rec/");
    app().m_iniCache.PutString("Automation Deck 1", "Sorrendo IP", "127.0.0.1");
    app().m_iniCache.PutInt("Automation Deck 1", "Sorrendo Port", primary.Port());
    app().m_iniCache.PutString("Automation Deck 1", "Record Command Path", recordings);
    // The board number counts from 0, while the capture program and the warning count from 1.
    // Board 1 is therefore expected as QVCRec-2.exe in the messages and as ENCODER 2 in the
    // dialog.
    app().m_iniCache.PutInt("Automation Deck 1", "Record Command Board Number", 1);
    ConnectVideo(app());
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    deck.Playlist().InsertLine(0, CCommandRecord::kType, true, true);
    auto& line = static_cast<CCommandRecord&>(*deck.Playlist().GetLine(0));
    EXPECT_EQ(line.m_strRecordPath, recordings) << "the deck's Record defaults";
    line.m_strTitle = "News";
    line.m_nLengthSec = 30;
    // The clock starts at 10:00:00, so the recording is due 25 simulated seconds later, and it is
    // to last 30 seconds.
    line.m_tStartTime = CTime(2000, 1, 1, 10, 0, 25);
    line.m_tStartDate = CTime(2019, 1, 1, 0, 0, 0);
    line.m_nStartCommand = 0;
    app().m_pAutomation->StartDeckAtLine(0, 0);
    // The deck lets a tick go when input waits (at most every other one), so the bound leaves
    // room for twice the steps the line needs.
    const auto stepUntil = [&](const std::function<bool()>& done) {
        for (int n = 0; n < 1000 && !done(); ++n)
        {
            // One second on the clock and 1000 ms on the tick count belong together. If only one
            // of them moved, the start time and the line's own waits would drift apart.
            now = now + 1;
            tick += 1000;
            deck.OnTimer(CMallowbyView::kTimerId, tick);
        }
    };
    stepUntil([&] { return line.m_nState == CCommandRecord::kStateWatch; });
    ASSERT_EQ(line.m_nState, CCommandRecord::kStateWatch);
    const std::string spawn = "SpawnMinimized Command=" + app().m_pVideoHooks->m_settings.strHomeFolder + "QVCRec-2.exe;";
    // The text is searched for and not compared as a whole, because the server may have been sent
    // other lines before it. The length passed to Received makes it wait until at least that much
    // has arrived.
    EXPECT_NE(primary.Received(spawn.size()).find(spawn), std::string::npos) << primary.Received();

    // Nothing grows: one mail says so.
    stepUntil([&] { return smtp.Mail().find("Filesize not changing.") != std::string::npos; });
    // No capture program runs behind the peer, so the recording never gets any bigger and the
    // line's check of the file size has to report it.
    EXPECT_NE(smtp.Mail().find("Automation Error - Deck 1 - Filesize not changing."), std::string::npos) << smtp.Mail();

    // A recording that cannot take its name raises the warning over the main window.
    std::filesystem::create_directories(recordings + "News.mpg/inside");
    // News.mpg is now a folder with another folder inside, so a file cannot be renamed to that
    // name and each attempt fails. The temporary file is given some content, so there is a
    // recording that wants to take its name.
    std::ofstream(line.m_strTempFile) << "video";
    // The loop also ends when the deck stops, so a line that gave up without a warning fails at
    // the next assertion at once and does not use up all the steps.
    stepUntil([&] { return app().m_pVideoHooks->m_pEncoderJammed != nullptr || !deck.IsRunning(); });
    QPointer<CCommandRecordEncoderJammedDlg> pAlert = app().m_pVideoHooks->m_pEncoderJammed;
    ASSERT_TRUE(pAlert) << "rename attempt " << line.m_nRenameAttempt << ", status " << line.m_strStatus;
    // The warning comes at the 60th failed rename and not at the first, which leaves a capture
    // program some time to let go of the file.
    EXPECT_EQ(line.m_nRenameAttempt, 60);
    EXPECT_TRUE(pAlert->isVisible());
    EXPECT_EQ(pAlert->parentWidget(), app().m_pMainWnd);
    EXPECT_EQ(pAlert->m_strMessage, "ENCODER 2 MAY BE JAMMED - PLEASE INVESTIGATE.");
    EXPECT_TRUE(pAlert->grab().save("EncoderJammedOverMainWindow.png"));
    const std::string kill = "KillProcess ProcessName=QVCRec-2.exe;\n";
    // Waits for the kill message without a fixed time. Each round remembers how much has arrived
    // and asks for one byte more; the loop ends when the message is there or when a whole round
    // has brought nothing new.
    for (size_t before = 0; primary.Received().find(kill) == std::string::npos && primary.Received().size() != before;)
        primary.Received((before = primary.Received().size()) + 1);
    EXPECT_NE(primary.Received().find(kill), std::string::npos) << "the capture program is asked to let go";
    pAlert->close();
}

TEST_F(AutomationDeckWindowsTest, TheDeckRunsOnWhileTheMosExportAsksForItsFile)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    app().m_pAutomation->StartDeckAtLine(0, 3);
    deck.m_n64MosCountdown = 1; // the wait for the running order ends on the next tick
    bool bAsked = false;
    int nLineWhenAsked = -1;
    int nLineAfterTick = -1;
    // This runs inside the file dialog's event loop, at a moment when the export is waiting for
    // its answer. The deck is ticked from here with rising times, as its timer would do. If the
    // open question held the deck up, the current line would stay the same through all 50 ticks.
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        bAsked = true;
        nLineWhenAsked = deck.Playlist().m_nCurrentCommand;
        // The first ticks may only pay back the time the last one overspent.
        for (int n = 1; n <= 50 && deck.Playlist().m_nCurrentCommand == nLineWhenAsked; ++n)
            deck.OnTimer(CMallowbyView::kTimerId, app().GetTickCount64() + 1000 + 50 * n);
        nLineAfterTick = deck.Playlist().m_nCurrentCommand;
        dialog.reject();
        return true;
    });
    deck.OnTimer(CMallowbyView::kTimerId, app().GetTickCount64() + 1000);
    // The tick above only ends the countdown, and the question is asked from the event loop
    // afterwards. Events are therefore processed until the dialog has been seen, with a limit for
    // the case that it never comes.
    for (int n = 0; n < 1000 && !bAsked; ++n)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(bAsked) << "the export asks for its file after the tick";
    EXPECT_TRUE(deck.IsRunning());
    EXPECT_GT(nLineAfterTick, nLineWhenAsked) << "a tick while the question waits runs lines";
}

TEST_F(AutomationDeckWindowsTest, TheDeckMenuOffersTheApplicationsWindowsAndOnlyTheProgramsTheUserMayOpen)
{
    app().m_bAllowNotePad = 0;
    app().m_bAllowPlanner = 1;
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyViewWindow& window = pView->Window();
    // The menu state is worked out on request, so the two permissions set above show only after
    // this call.
    window.UpdateMenuStates();
    for (int nId : {int{ID_DISPLAY_AUDIO_STATUS}, int{ID_DISPLAY_AUDIO_CACHE_INFO}, int{ID_RDS_STATUS}})
    {
        ASSERT_NE(window.MenuAction(nId), nullptr) << nId;
        EXPECT_TRUE(window.MenuAction(nId)->isEnabled()) << nId;
    }
    EXPECT_FALSE(window.MenuAction(ID_NOTEPAD)->isEnabled()) << "the user may not open the notepad";
    EXPECT_TRUE(window.MenuAction(ID_PLANNER)->isEnabled());

    std::string caption;
    // Keeps just the caption in place of showing a box, since the statistics in the text change
    // from run to run.
    app().m_uiHooks.MessageBoxCaptioned = [&caption](const std::string&, const std::string& title) { caption = title; };
    window.MenuAction(ID_DISPLAY_AUDIO_CACHE_INFO)->trigger();
    EXPECT_EQ(caption, "Audio Cache statistics Info") << "the application shows its cache statistics";
}

namespace
{
// A video play line that keeps the replies it is given.
class ReplyKeepingLine : public CPlaylistCommand
{
public:
    int Process(int) override { return 1; }
    int Edit(int*) override { return 0; }
    int GetType() const override { return 59; }
    void GetName(std::string& text) const override { text = "Play Video"; }
    void OnServerReply(const std::string& lineText, const std::string&, int, int nLine, int64_t, int) override
    {
        // Keeps the line index the caller found and the reply up to its carriage return. Without a
        // carriage return find gives npos and the whole text is kept.
        replies.push_back(std::to_string(nLine) + ": " + lineText.substr(0, lineText.find('\r')));
    }
    std::vector<std::string> replies;
};
} // namespace

TEST_F(AutomationDeckWindowsTest, TheFrameShowsTheDecksTitleAndNewCommandColoursRepaintEveryOpenDeck)
{
    CMallowbyDeckView* pFirst = Open(0);
    CMallowbyDeckView* pSecond = Open(1);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(app().m_deckFrames[0]->windowTitle().toStdString(), pFirst->Deck().m_strLastTitle);
    // Only the fixed beginning is compared. The 2 is the number of the deck at index 1, and the
    // rest of the title is left open.
    EXPECT_EQ(app().m_deckFrames[1]->windowTitle().left(27), "2: Automate - Mallowby - 2n");

    WhenModal<CAutomationCommandColorSelectionDlg>([](CAutomationCommandColorSelectionDlg& dialog) {
        // The chooser is replaced by a function that returns a colour at once. Returning true
        // stands for OK, so the dialog goes on as if the user had picked red 1, green 2 and blue
        // 3.
        dialog.SetColorChooser([](COLORREF& color) {
            color = RGB(1, 2, 3);
            return true;
        });
        // The button number is not the index of the colour: button 31 belongs to PlayWave, whose
        // colour each deck keeps at index 36. The colour is stored by the button itself, so the
        // reject that follows does not take it back.
        dialog.OnColorButton(31);
        dialog.reject();
        return true;
    });
    QAction* pColors = pFirst->Window().MenuAction(4333);
    ASSERT_NE(pColors, nullptr);
    pColors->trigger();
    // Each part of the colour is written with three digits, so 1, 2 and 3 become 001,002,003.
    EXPECT_EQ(app().m_iniCache.GetString(kCommandColorsSection, "PlayWave", "", false), "001,002,003");
    EXPECT_EQ(pSecond->Deck().m_crCommandColors[36], RGB(1, 2, 3)) << "the other open deck took the colour too";
}

TEST_F(AutomationDeckWindowsTest, TheHeartbeatHandsPlayoutServerRepliesToTheOpenDecksLines)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    auto pLine = std::make_unique<ReplyKeepingLine>();
    pLine->m_n64CommandId = 4242;
    // The playlist takes ownership of the line below, so a reference is kept now to read the
    // replies from it later.
    ReplyKeepingLine& line = *pLine;
    pView->Deck().Playlist().ReplaceLine(6, std::move(pLine));
    ASSERT_TRUE(app().m_heartbeatHooks.ReadTcpStatus);

    const TcpPeer server = TcpPeer::Listen();
    CMyAsyncSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    TcpPeer peer = server.Accept();
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));
    peer.Write("R1 1 7 4242 Playing.\r\nR1 3 7 4242 Playing.\r\nR1 51 7 4242 Playing.\r\n"
               "R2 1 1 4242 Play Successfully Completed\r\n");
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_arrReplyLines.size() == 4; }));
    app().m_heartbeatHooks.ReadTcpStatus(client);
    EXPECT_EQ(line.replies, (std::vector<std::string>{"6: R1 1 7 4242 Playing.", "6: R2 1 1 4242 Play Successfully Completed"}))
        << "deck 3 is not open, deck 51 has no deck; a wrong line number is found by the id";
}

TEST_F(AutomationDeckWindowsTest, SorrendoSetupStoresTheDecksServersOnlyOnOk)
{
    app().m_bTVMode = 1;
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pSetup = pView->Window().MenuAction(3756);
    ASSERT_NE(pSetup, nullptr);
    // The address is changed before the dialog is cancelled. Cancelling without a change would not
    // show whether the deck takes over the fields too early.
    WhenModal<CSorrendoSetupDlgWindow>([](CSorrendoSetupDlgWindow& dialog) {
        dialog.m_pPrimaryIp->setText("10.1.1.1");
        dialog.reject();
        return true;
    });
    pSetup->trigger();
    EXPECT_EQ(pView->Deck().m_servers.strPrimaryAddress, "0.0.0.0") << "Cancel changes nothing";

    WhenModal<CSorrendoSetupDlgWindow>([](CSorrendoSetupDlgWindow& dialog) {
        EXPECT_EQ(dialog.m_pPrimaryPort->text(), "60100");
        dialog.m_pPrimaryIp->setText("127.0.0.1");
        dialog.m_pSecondaryPort->setText("7000");
        // The button is clicked and the dialog not just accepted, so that its own OK handling runs
        // and stores the fields.
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pButton->click();
        return true;
    });
    pSetup->trigger();
    EXPECT_EQ(pView->Deck().m_servers.strPrimaryAddress, "127.0.0.1");
    EXPECT_EQ(app().m_iniCache.GetString("Automation Deck 1", "Sorrendo IP", "", false), "127.0.0.1");
    EXPECT_EQ(app().m_iniCache.GetInt("Automation Deck 1", "Sorrendo SecondaryPort", 0, false), 7000);
    EXPECT_EQ(app().m_iniCache.GetString("Automation Deck 1", "Sorrendo SecondaryIP", "", false), "0.0.0.0");
}

TEST_F(AutomationDeckWindowsTest, TheLiveReadDisplayAndTextViewerCommandsKeepTheirSettings)
{
    CMallowbyDeckView* pFirst = Open(0);
    CMallowbyDeckView* pSecond = Open(1);
    ASSERT_TRUE(pFirst && pSecond);
    const auto trigger = [](CMallowbyDeckView* pView, int nId) {
        QAction* pAction = pView->Window().MenuAction(nId);
        // An assertion inside a lambda leaves only the lambda, so a missing action is reported
        // here and the test goes on to its next check.
        ASSERT_NE(pAction, nullptr) << nId;
        pAction->trigger();
    };
    const auto checked = [](CMallowbyDeckView* pView) {
        QAction* pAction = pView->Window().MenuAction(3903);
        // The check mark is brought up to date just before a menu opens. The signal is sent by
        // hand to the menu that holds the action, which gives the mark the user would see without
        // showing the menu.
        for (QMenu* pMenu : pView->Window().findChildren<QMenu*>())
            if (pMenu->actions().contains(pAction))
                emit pMenu->aboutToShow();
        return pAction->isChecked();
    };

    // Enable Text Display Window: one program-wide switch, shown alike in every deck's menu.
    app().m_bEnableTextDisplayDialog = true;
    EXPECT_TRUE(checked(pFirst)) << "the mark follows the switch";
    trigger(pFirst, 3903);
    EXPECT_FALSE(app().m_bEnableTextDisplayDialog);
    EXPECT_FALSE(app().m_iniCache.GetBool("Live-Read-Announcements", "EnableTextDisplayDialog", true, false));
    EXPECT_FALSE(checked(pSecond)) << "the other deck's menu agrees";

    // Move Text Display Window to 0,0: in memory only, the display saves its own place.
    app().m_nTextDisplayLeft = 300;
    app().m_nTextDisplayTop = 200;
    // The stored place is set to the same 300 as the one in memory. After the command memory must
    // hold 0 and the settings still 300, which shows that the command itself saves nothing.
    app().m_iniCache.PutInt("Live-Read-Announcements", "Left", 300);
    trigger(pFirst, 3918);
    EXPECT_EQ(app().m_nTextDisplayLeft, 0);
    EXPECT_EQ(app().m_nTextDisplayTop, 0);
    EXPECT_EQ(app().m_iniCache.GetInt("Live-Read-Announcements", "Left", 0, false), 300);

    // The display's font: from the program's font, back into it and the settings.
    std::strcpy(app().m_textDisplayFont.lfFaceName, "Sans Serif");
    // A negative height gives the size of the characters in pixels, so -20 is a font of 20 pixels.
    // The 31 pixels chosen in the dialog have to come back as -31.
    app().m_textDisplayFont.lfHeight = -20;
    std::string opened;
    WhenModal<QFontDialog>([&opened](QFontDialog& dialog) {
        opened = dialog.currentFont().family().toStdString();
        QFont font = dialog.currentFont();
        font.setPixelSize(31);
        dialog.setCurrentFont(font);
        dialog.accept();
        return true;
    });
    trigger(pFirst, 3905);
    EXPECT_EQ(opened, "Sans Serif");
    EXPECT_EQ(app().m_textDisplayFont.lfHeight, -31) << "a display opened later takes the new font";
    LOGFONT stored{};
    // The defaults given here differ from the chosen font, so a font that was not stored would
    // come back with another height.
    LoadFontFromIni(app().m_iniCache, stored, "Live-Read-Announcements", "Courier New", 160);
    EXPECT_EQ(stored.lfHeight, -31);

    // Setup RTF File Viewer: the deck's address and port, written on OK only.
    const std::string before = app().m_iniCache.GetString("Automation Deck 1", "RTF IP", "none", false);
    WhenModal<CRtfFileViewerSetupDlg>([](CRtfFileViewerSetupDlg& dialog) {
        dialog.m_pAddress->setText("10.9.9.9");
        dialog.reject();
        return true;
    });
    trigger(pFirst, 3929);
    EXPECT_EQ(app().m_iniCache.GetString("Automation Deck 1", "RTF IP", "none", false), before);
    WhenModal<CRtfFileViewerSetupDlg>([](CRtfFileViewerSetupDlg& dialog) {
        dialog.m_pAddress->setText("10.9.9.9");
        dialog.m_pPort->setText("6100");
        dialog.OnOK();
        return true;
    });
    trigger(pFirst, 3929);
    EXPECT_EQ(app().m_iniCache.GetString("Automation Deck 1", "RTF IP", "", false), "10.9.9.9");
    EXPECT_EQ(app().m_iniCache.GetInt("Automation Deck 1", "RTF Port", 0, false), 6100);
    EXPECT_EQ(pFirst->Deck().m_nRtfPort, 6100);
}

TEST_F(AutomationDeckWindowsTest, TextToDisplayAndVoiceTrackSetupAreOfferedOnceTheirDialogsAreThere)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pChoice = pView->Window().MenuAction(4288);
    QAction* pSetup = pView->Window().MenuAction(3506);
    ASSERT_TRUE(pChoice && pSetup);
    // The menus are told that they are about to open, so they work out again whether the action is
    // available. Without this the test would see the state from before the hooks were set.
    const auto enabled = [pView](QAction* pAction) {
        for (QMenu* pMenu : pView->Window().findChildren<QMenu*>())
            if (pMenu->actions().contains(pAction))
                emit pMenu->aboutToShow();
        return pAction->isEnabled();
    };
    EXPECT_FALSE(enabled(pChoice));
    EXPECT_FALSE(enabled(pSetup));

    int nOffered = -1;
    int nSetups = 0;
    // The hook receives the current choice, may change it, and says by its return value whether
    // the change counts. The -1 above cannot be a choice, so the later check for 0 shows that the
    // hook was called with the application's value.
    app().m_programHooks.ChooseTextToDisplay = [&nOffered](int& nChoice) {
        nOffered = nChoice;
        nChoice = 1;
        return true;
    };
    app().m_programHooks.SetupVoiceTracking = [&nSetups] { ++nSetups; };
    app().m_nTextToDisplay = 0;
    EXPECT_TRUE(enabled(pChoice));
    pChoice->trigger();
    EXPECT_EQ(nOffered, 0);
    EXPECT_EQ(app().m_nTextToDisplay, 1);
    // The setting holds the name of the choice and not its number: 1 is stored as Description.
    EXPECT_EQ(app().m_iniCache.GetString("Live-Read-Announcements", "Text To Display", "", false), "Description");
    app().m_programHooks.ChooseTextToDisplay = [](int& nChoice) {
        // The hook changes the number and then cancels. The application has to ignore the changed
        // number, or it would fall back to 0.
        nChoice = 0;
        return false;
    };
    pChoice->trigger();
    EXPECT_EQ(app().m_nTextToDisplay, 1) << "Cancel keeps the choice";
    EXPECT_TRUE(enabled(pSetup));
    pSetup->trigger();
    EXPECT_EQ(nSetups, 1);
}

TEST_F(AutomationDeckWindowsTest, StradisVideoStandardStoresTheChosenStandardByName)
{
    app().m_bTVMode = 1;
    // The value is 3592, and the dialog has to open with the entry that belongs to it already
    // selected.
    app().m_nVideoStandard = 14 * 256 + 8;
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pAction = pView->Window().MenuAction(4065);
    ASSERT_NE(pAction, nullptr);
    std::string shown;
    WhenModal<CStradisVideoStandardDlg>([&shown](CStradisVideoStandardDlg& dialog) {
        shown = dialog.m_pStandard->currentText().toStdString();
        // Another entry is selected before the dialog is cancelled, to show that the selection
        // alone does not reach the application.
        dialog.m_pStandard->setCurrentIndex(3);
        dialog.reject();
        return true;
    });
    pAction->trigger();
    EXPECT_EQ(shown, "1080I_29_97_RGBHV");
    EXPECT_EQ(app().m_nVideoStandard, 14 * 256 + 8) << "Cancel changes nothing";
    WhenModal<CStradisVideoStandardDlg>([](CStradisVideoStandardDlg& dialog) {
        EXPECT_EQ(dialog.m_pStandard->count(), 76);
        dialog.m_pStandard->setCurrentIndex(3);
        dialog.OnOK();
        return true;
    });
    pAction->trigger();
    // The application keeps the value of the entry and not its place in the list: row 3 gives 515,
    // which is 2 * 256 + 3. The settings keep the name, PAL.
    EXPECT_EQ(app().m_nVideoStandard, 515);
    EXPECT_EQ(app().m_iniCache.GetString("Stradis", "Video Standard", "", false), "PAL");
}

TEST_F(AutomationDeckWindowsTest, MediaLogSwitchesTheAudioTraceOnlyAfterTheWarning)
{
    app().m_bAudioLog = false;
    app().m_audioTrace.SetOn(false);
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    std::string warning;
    // Queues the click on one button and keeps the text of the warning. The button is captured by
    // value, because the click happens later, while the command is waiting in the box.
    const auto answer = [&warning](QMessageBox::StandardButton button) {
        WhenModal<QMessageBox>([&warning, button](QMessageBox& box) {
            warning = box.windowTitle().toStdString() + ": " + box.text().toStdString();
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel));
            box.button(button)->click();
            return true;
        });
    };
    // With the audio log off the command is refused before any question is asked. That is why no
    // answer has been queued for it.
    EXPECT_FALSE(pView->OnCommand(3153)) << "no full path to trace to";
    EXPECT_FALSE(app().m_audioTrace.IsOn());

    app().m_bAudioLog = true;
    answer(QMessageBox::Cancel);
    EXPECT_TRUE(pView->OnCommand(3153));
    EXPECT_FALSE(app().m_audioTrace.IsOn()) << "Cancel leaves it off";
    // The first 61 characters hold the caption, the heading and the beginning of the sentence. The
    // rest of the text is not compared.
    EXPECT_EQ(warning.substr(0, 61), "Enabling Audio Logging: WARNING!!!\nYou are about to enable au");
    answer(QMessageBox::Ok);
    pView->OnCommand(3153);
    EXPECT_TRUE(app().m_audioTrace.IsOn());
    // The old text is removed so that a new warning would be noticed. No answer is queued for the
    // next command, as switching off must not open a box.
    warning.clear();
    pView->OnCommand(3153);
    EXPECT_FALSE(app().m_audioTrace.IsOn());
    EXPECT_TRUE(warning.empty()) << "switching off asks nothing";
}

TEST_F(AutomationDeckWindowsTest, TheSetupMenuShowsTheLogStatusAndTheMacroButtonWindow)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyViewWindow& window = pView->Window();
    window.UpdateMenuStates();
    for (const int nId : {4336, 4319})
        EXPECT_TRUE(window.MenuAction(nId)->isEnabled()) << nId;

    bool bShown = false;
    WhenModal<CLogStatusDlg>([&bShown](CLogStatusDlg& dialog) {
        bShown = true;
        dialog.reject();
        return true;
    });
    window.MenuAction(4336)->trigger();
    EXPECT_TRUE(bShown);
    // The default of -1 cannot be mistaken for a width, so the 8 must have been written to the
    // settings while the screen was opening.
    EXPECT_EQ(app().m_iniCache.GetInt("Confirmation Log", "FilenameWidth", -1, false), 8)
        << "the screen filled in its missing keys";

    // This window is not modal: the command returns while the window is still open, so it can be
    // checked and closed directly without WhenModal.
    window.MenuAction(4319)->trigger();
    EXPECT_TRUE(app().m_bMacroWindowIsOpen);
    ASSERT_TRUE(app().m_pMacroWindow);
    app().m_pMacroWindow->close();
    EXPECT_FALSE(app().m_bMacroWindowIsOpen);
}

TEST_F(AutomationDeckWindowsTest, TodaysConfirmationLogIsTheOneTheProgramWritesForTheDeck)
{
    std::vector<std::string> opened;
    CMallowbyDeckView* pView = OpenConfirmingDeck(opened);
    ASSERT_NE(pView, nullptr);
    // The name is made of the deck number, the month, the day, the year and the playlist: deck 1
    // on 7 March 2026 with Morning gives 1_3_7_2026_Morning.LOG. Month and day have no leading
    // zero.
    const std::string log = std::string(app().m_stationConfig.szUserFolder) + "Confirm/1_3_7_2026_Morning.LOG";

    pView->Window().OnCommand(3930);
    EXPECT_EQ(test.messages, std::vector<std::string>{"Error: Confirmation log doesn't exist yet."});
    std::filesystem::create_directories(std::filesystem::path(log).parent_path());
    std::ofstream(log) << "log";
    // The same command is given again with the file in place. Only now is the path passed on for
    // opening, and the message from the first try must not come again.
    pView->Window().OnCommand(3930);
    EXPECT_EQ(opened, std::vector<std::string>{log});

    // A Confirm line switched the deck's logging off.
    pView->Deck().Playlist().m_bConfirmLog = 0;
    pView->Window().OnCommand(3930);
    EXPECT_EQ(test.messages.back(),
              "Error: Confirmation logging is currently turned off.\nUse \"Open A Past Confirm Log\" to select a file.");
    // The log file still exists at this point, so it is the switch and not a missing file that
    // keeps it from being opened a second time.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(AutomationDeckWindowsTest, SaveRotationAsksTheOverwriteQuestionWithYesTheDefault)
{
    const std::string rotation = home.Path("Drive.rpl");
    std::ofstream(rotation) << "keep";
    // The chooser is answered with a name without extension. The program adds .rpl itself, so the
    // path becomes Drive.rpl, the file written above, and the question has to come up.
    app().m_programHooks.SelectFile = [this](FILE_CHOICE_REQUEST& request) {
        request.strFolder = home.Path();
        request.strFile = "Drive";
        return true;
    };
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    std::string question;
    WhenModal<QMessageBox>([&question](QMessageBox& box) {
        question = box.text().toStdString();
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        EXPECT_NE(box.button(QMessageBox::No), nullptr);
        // The answer is the button that is not the default, so a program that ignored the answer
        // and took the default would overwrite the file.
        box.button(QMessageBox::No)->click();
        return true;
    });
    pView->Window().OnCommand(CMallowbyViewWindow::ID_SAVE_ROTATION);
    EXPECT_EQ(question, "Destination File Exists\rWould You like to overwrite the existing file?");
    std::ifstream file(rotation);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "keep") << "No keeps the file";
}

TEST_F(AutomationDeckWindowsTest, CtrlMRunsThePickedCustomCommandAsTheMacroOfThatDeck)
{
    // Slot 3 holds a delay of an hour, so the macro it starts keeps running.
    CCommandDelayFor delay;
    delay.m_times.nHours = 1;
    RecordBuffer record(1000);
    int nEnd = 0;
    delay.WriteTaggedRecord(record, nEnd);
    // The slot keeps the name, the type and the record separately. The record was written with
    // nEnd moving along, and the slot takes the bytes from the fifth up to nEnd, without the first
    // four.
    app().m_customCommands[3] = {"Hold", delay.GetType(), {record.begin() + 4, record.begin() + nEnd}};
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CMallowbyViewWindow& window = pView->Window();
    window.UpdateControls();
    ASSERT_TRUE(window.Action(CMallowbyViewWindow::ID_MACRO)->isEnabled());

    std::vector<std::string> choosers;
    // Queues one answer for the chooser: a row number picks that slot, and a negative number
    // cancels. The row is captured by value because the chooser opens only later, when this call
    // has long returned.
    auto pickSlot = [&choosers](int nRow) {
        WhenModal<CCommandCustomDlgWindow>([&choosers, nRow](CCommandCustomDlgWindow& chooser) {
            choosers.push_back(chooser.windowTitle().toStdString());
            EXPECT_EQ(chooser.m_pList->currentRow(), 0) << "slot 0 comes preselected";
            if (nRow < 0)
                chooser.reject();
            else
            {
                // A double click on a row acts as OK.
                chooser.m_pList->selectRow(nRow);
                emit chooser.m_pList->cellDoubleClicked(nRow, 0);
            }
            return true;
        });
    };
    pickSlot(3);
    window.Action(CMallowbyViewWindow::ID_MACRO)->trigger();
    EXPECT_EQ(choosers, std::vector<std::string>{"Execute a Macro Custom Command"});
    EXPECT_TRUE(app().MacroRunner().m_bMacroRunning);
    EXPECT_EQ(app().m_nMacroChoice, 3);
    EXPECT_EQ(app().m_pMacroPlaylist, &pView->Deck().Playlist());

    // Another deck's Ctrl+M while that macro runs: No leaves everything as it was.
    std::vector<std::string> questions;
    auto answer = [&questions](QMessageBox::StandardButton button) {
        WhenModal<QMessageBox>([&questions, button](QMessageBox& box) {
            questions.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
            box.button(button)->click();
            return true;
        });
    };
    // The macro from slot 3 lasts an hour, so it is certain to be running when the second deck
    // asks for its own.
    answer(QMessageBox::No);
    app().m_programHooks.ExecuteMacroCommand(2);
    ASSERT_EQ(questions, std::vector<std::string>{"Error: There is already another macro that is still executing.\n"
                                                  "Do you wish to Stop that macro and start a different one?"});
    EXPECT_EQ(choosers.size(), 1u);
    EXPECT_EQ(GetDeckView(app(), 2), nullptr);
    // A stop takes effect only at the next poll. The macro is polled once here, since a stop
    // requested by mistake would otherwise go unnoticed.
    app().MacroRunner().PollMacroCommand();
    EXPECT_TRUE(app().MacroRunner().m_bMacroRunning);

    // Yes stops it; the chooser opens on the closed deck's playlist, the deck opened for it.
    answer(QMessageBox::Yes);
    // Two answers are waiting at once now. They do not get in each other's way, because each looks
    // only for its own class of dialog: the box is answered first and the chooser after it.
    pickSlot(-1);
    app().m_programHooks.ExecuteMacroCommand(2);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(choosers.size(), 2u);
    CMallowbyDeckView* pThird = GetDeckView(app(), 2);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(app().m_pMacroPlaylist, &pThird->Deck().Playlist());
    app().MacroRunner().PollMacroCommand();
    EXPECT_FALSE(app().MacroRunner().m_bMacroRunning) << "the stopped macro ends at the next poll";

    // Yes and a chosen slot: the new macro takes the place of the stopped one before any poll.
    pickSlot(3);
    app().m_programHooks.ExecuteMacroCommand(2);
    // The stopped macro was ended by the poll above, so this start raised no question. It gives
    // the next step a running macro to replace.
    ASSERT_TRUE(app().MacroRunner().m_bMacroRunning);
    answer(QMessageBox::Yes);
    pickSlot(3);
    app().m_programHooks.ExecuteMacroCommand(2);
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(choosers.size(), 4u);
    // The stop was requested for the old macro and has not been carried out by any poll yet. If
    // the request were still pending, this poll would end the new macro in its place.
    app().MacroRunner().PollMacroCommand();
    EXPECT_TRUE(app().MacroRunner().m_bMacroRunning) << "the new macro is not the stopped one";
    // Ends the macro for good, with the poll that a stop needs, so that the last part starts with
    // nothing running and no question comes up.
    app().MacroRunner().StopMacroCommand();
    app().MacroRunner().PollMacroCommand();
    ASSERT_FALSE(app().MacroRunner().m_bMacroRunning);

    // A deck beyond the configured ones will not open: no playlist, so no chooser and no macro.
    app().m_nMaxAutomates = 4;
    int nChoosers = 0;
    // Takes the place of the chooser dialog and counts its calls. It would accept, so a call made
    // by mistake would also start a macro and be seen in the later checks.
    app().m_chooseMacro = [&nChoosers](void*, int&) { return ++nChoosers > 0; };
    app().m_programHooks.ExecuteMacroCommand(6);
    EXPECT_EQ(nChoosers, 0);
    EXPECT_EQ(GetDeckView(app(), 6), nullptr);
    EXPECT_EQ(app().m_pMacroPlaylist, nullptr);
    EXPECT_FALSE(app().MacroRunner().m_bMacroRunning);
}

TEST_F(AutomationDeckWindowsTest, TheNowPlayingWriterOpensAClosedDeckForItsLogAndSkipsADeckThatWillNotOpen)
{
    std::vector<std::string> opened;
    app().m_clock.Now = [] { return CTime(2026, 3, 7, 9, 30, 0); };
    std::snprintf(app().m_stationConfig.szUserFolder, kConfigPathSize, "%s", home.Path().c_str());
    app().m_shellHooks.ShellOpen = [&opened](const std::string& path, CShellHooks::REFUSED) { opened.push_back(path); return true; };
    app().m_iniCache.PutString("Confirmation Log", "AllDecks", "Old");
    app().m_nMaxAutomates = 4;
    const std::filesystem::path confirm = home.Path() + "Confirm";
    std::filesystem::create_directories(confirm);
    // Counts what is in the folder at the moment of each call, so the same lambda can show that
    // nothing was written and later that one log was.
    const auto logs = [&confirm] { return std::distance(std::filesystem::directory_iterator(confirm), {}); };

    // A deck beyond the configured ones: no window, so no line anywhere.
    app().WriteNowPlaying(7, home.Path("ID 101.wav"), nullptr, "", "", "", "");
    // The writer has to be finished before the folder is looked at; otherwise a line still on its
    // way could be missed. WriteNowPlaying counts decks from 1, so its deck 7 is index 6.
    app().FinishNowPlaying();
    EXPECT_EQ(GetDeckView(app(), 6), nullptr);
    EXPECT_EQ(logs(), 0);

    // Deck 2 is closed: it opens, and its line goes to the log its own viewer names.
    ASSERT_EQ(GetDeckView(app(), 1), nullptr);
    app().WriteNowPlaying(2, home.Path("ID 101.wav"), nullptr, "", "", "", "");
    app().FinishNowPlaying();
    CMallowbyDeckView* pView = GetDeckView(app(), 1);
    ASSERT_NE(pView, nullptr);
    // The viewer command builds the log's name by itself and passes it to the shell hook. The text
    // is then read from exactly that path, so the check fails if the writer and the viewer do not
    // agree on the name.
    pView->Window().OnCommand(3930);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(logs(), 1);
    EXPECT_NE(TestHome::Read(opened[0]).find("09:30:00"), std::string::npos) << opened[0];
}

TEST_F(AutomationDeckWindowsTest, TheNowPlayingWriterFillsTheLogTheDeckOpens)
{
    std::vector<std::string> opened;
    CMallowbyDeckView* pView = OpenConfirmingDeck(opened);
    ASSERT_NE(pView, nullptr);

    const std::string log = home.Path() + "Confirm/1_3_7_2026_Morning.LOG";
    std::filesystem::create_directories(std::filesystem::path(log).parent_path());
    app().WriteNowPlaying(1, home.Path("ID 101.wav"), nullptr, "", "", "", "");
    app().FinishNowPlaying();
    pView->Window().OnCommand(3930);
    ASSERT_EQ(opened, std::vector<std::string>{log}) << "the writer and the viewer name the same file";
    std::ifstream file(log);
    std::string line;
    std::getline(file, line);
    // The line has fixed columns: the time takes the first 8 characters and the playlist's name
    // starts at offset 42. Moving a column in the log breaks this check.
    EXPECT_EQ(line.substr(0, 8), "09:30:00");
    EXPECT_EQ(line.substr(42, 7), "Morning");

    // A Confirm line switched the deck's logging off: the writer adds nothing either.
    const auto written = std::filesystem::file_size(log);
    pView->Deck().Playlist().m_bConfirmLog = 0;
    app().WriteNowPlaying(1, home.Path("ID 102.wav"), nullptr, "", "", "", "");
    app().FinishNowPlaying();
    EXPECT_EQ(std::filesystem::file_size(log), written);
}

// Closing the program's windows as a user does: the close box, and Close in a window's own menu,
// in the running program opened from its menus and keys.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "shell/app/CQVApp.h"
#include "shell/app/CQVAppPrograms.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "news/browser/ui/CChildFrame.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "sales/browser/CSelectDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <set>

namespace
{

// The windows of a template.
using TEMPLATE = CMultiDocTemplate* CQVAppPrograms::*;

// Windows are told apart by comparing sets of subwindow pointers taken before and after an action.
// Clicks that may close or open a window are followed by Settle, so that a deleted window has left
// the main window's area before IsOpen or the next snapshot looks at it.
class WindowCloseProgramTest : public ProgramFixture
{
protected:
    // A snapshot as a set, so that a later look can ask for membership. The pointers in it may
    // outlive their windows and are meant for comparing, not for calling through.
    std::set<QMdiSubWindow*> OpenWindows() const
    {
        const QList<QMdiSubWindow*> windows = Frame().GetMdiArea()->subWindowList();
        return {windows.begin(), windows.end()};
    }

    // The one window that the command opened, else the window of the template that it brought
    // forward (the Dual Screen layout opens its file logs and browsers at start); Sales opens for
    // the first caller it offers.
    QMdiSubWindow* OpenFromProgramsMenu(int nCommand, TEMPLATE pOpenAtStart = nullptr)
    {
        // Taken before the command runs; a snapshot taken later would already hold the new window
        // and nothing would count as opened.
        const std::set<QMdiSubWindow*> before = OpenWindows();
        // The answer is set up before the command, because the caller dialog comes up while the
        // command is still running.
        if (nCommand == ID_SALES)
            WhenModal<CSelectDlg>([](CSelectDlg& choice) {
                choice.GetSingleList()->setCurrentRow(0);
                choice.OnOK();
            });
        // A command that could not be run gives null, which callers meet with their ASSERT_NE.
        if (!RunMenuCommand(nCommand))
            return nullptr;
        QMdiSubWindow* pOpened = nullptr;
        // The active window counts only when the caller named a template. Without one, a command
        // that opens nothing new returns null even though some window is in front.
        if (QMdiSubWindow* pFront = Frame().GetMdiArea()->activeSubWindow(); pFront && pOpenAtStart)
        {
            // The member pointer picks the template from theApp at this moment, after Start, so
            // the case tables can name a template that does not exist yet when they are built.
            const auto frames = (theApp.*pOpenAtStart)->GetFrames();
            if (std::find(frames.begin(), frames.end(), pFront) != frames.end())
                pOpened = pFront;
        }
        // This runs after the check of the front window, so a newly opened window wins over one
        // that was merely brought forward.
        for (QMdiSubWindow* pWindow : OpenWindows())
            if (!before.count(pWindow))
                pOpened = pWindow;
        return pOpened;
    }

    // The wire browser's first story, clicked and opened with Enter: its story viewer.
    QMdiSubWindow* OpenStoryViewer()
    {
        // qobject_cast passes a null through, so a browser that did not open and a window of
        // another class both end as a null pBrowser and a null result.
        auto* pBrowser =
            qobject_cast<CChildFrame*>(OpenFromProgramsMenu(ID_STORY_BROWSER, &CQVAppPrograms::m_pBrowserTemplate));
        CQVBrowserView* pList = pBrowser ? pBrowser->GetList() : nullptr;
        // The list is filled by a search that runs on beside the test; clicking before it ends
        // could miss the first story. After 5000 ms without an end the helper gives up with null.
        if (!pList || !AdvanceUntil([pList] { return !pList->Engine().IsSearching(); }, 5000))
            return nullptr;
        // The worker's last report.
        Advance(kStepMs);
        QTableView* pTable = pList->GetTable();
        // A second snapshot, taken once the browser is open, so that the browser itself is not
        // taken for the story viewer.
        const std::set<QMdiSubWindow*> before = OpenWindows();
        // An item view receives mouse events on its viewport, and visualRect is in the viewport's
        // coordinates; the Enter key below goes to the table itself.
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, {},
                          pTable->visualRect(pTable->model()->index(0, 0)).center());
        Settle();
        QTest::keyClick(pTable, Qt::Key_Return);
        Settle();
        // There is no fallback to the front window here: if Enter opens nothing new the result is
        // null.
        QMdiSubWindow* pOpened = nullptr;
        for (QMdiSubWindow* pWindow : OpenWindows())
            if (!before.count(pWindow))
                pOpened = pWindow;
        return pOpened;
    }

    // The key pressed in the window, where the keyboard's focus then is.
    static void PressKey(QWidget* pWindow, const QKeySequence& key)
    {
        // Focus takes effect only in an active window, so the activation is processed before
        // setFocus is called.
        pWindow->activateWindow();
        QCoreApplication::processEvents();
        pWindow->setFocus();
        // The focus may have landed on a child of the window; the window itself gets the key only
        // when the application reports no focus at all.
        QWidget* pFocus = QApplication::focusWidget() ? QApplication::focusWidget() : pWindow;
        // Only the first chord of the sequence is sent, split into key and modifiers: Ctrl+A
        // becomes Key_A with the control modifier.
        QTest::keyClick(pFocus, key[0].key(), key[0].keyboardModifiers());
        QCoreApplication::processEvents();
    }

    // Opens the popup of the window's menu bar and clicks its item with the mouse; false when the
    // menu has no such item.
    static bool ClickMenu(QMdiSubWindow* pWindow, const QString& popup, const QString& item)
    {
        // A null window is allowed and gives false, as does a window without a menu bar.
        QMenuBar* pBar = pWindow ? pWindow->findChild<QMenuBar*>() : nullptr;
        if (!pBar)
            return false;
        for (QAction* pPopup : pBar->actions())
        {
            // Captions are compared with their mnemonic marks, so a case must say "&File"; "File"
            // would match nothing.
            if (pPopup->text() != popup || !pPopup->menu())
                continue;
            // The popup is opened by a real click on the bar before its items are looked at, so
            // that it is on screen and its item can be hit at the place actionGeometry gives.
            QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pPopup).center());
            QMenu* pMenu = pPopup->menu();
            for (QAction* pItem : pMenu->actions())
                if (pItem->text() == item)
                {
                    // The item is hit at its centre in the popup's own coordinates, so the click
                    // takes the path of a user's mouse and does not trigger the action directly.
                    QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(pItem).center());
                    Settle();
                    // Returns at once, because the click may have closed the window and Settle
                    // then deleted it together with the bar and menu that these loops walk.
                    return true;
                }
            // A popup without the item is closed again before the search goes on, so that it does
            // not stay open over the window.
            pMenu->close();
        }
        return false;
    }

    // The close box: the window is asked to close, as its title bar's button asks it.
    static void ClickCloseBox(QMdiSubWindow* pWindow)
    {
        // close() sends a close event that the window may refuse, so callers must ask IsOpen for
        // the outcome.
        pWindow->close();
        Settle();
    }

    // The events that the click posted, a closed window's deletion among them.
    static void Settle()
    {
        QCoreApplication::processEvents();
        // processEvents called from a test leaves deleteLater requests waiting, so they are sent
        // explicitly, for all objects. Without this a closed window could still exist when IsOpen
        // looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Compares the pointer without following it, so it may be asked about a window that has
    // already been deleted.
    bool IsOpen(QMdiSubWindow* pWindow) const { return OpenWindows().count(pWindow) != 0; }
    std::string StatusText() const { return Frame().statusBar()->currentMessage().toStdString(); }
};

} // namespace

// Goes through refusal, closing and reopening in that order: the close box must leave the console
// alive, since the menu click that follows works on the same pointer.
TEST_F(WindowCloseProgramTest, TheConsoleOpenedFromADeckClosesFromItsMenuAndItsCloseBoxSaysHow)
{
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    PressKey(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QMdiSubWindow* pConsole = theApp.m_pLiveAssistFrame;
    ASSERT_NE(pConsole, nullptr) << "Ctrl+A in the deck opens the console";

    ClickCloseBox(pConsole);
    // An ASSERT, because the next step would use a deleted window if the close box had closed it.
    ASSERT_TRUE(IsOpen(pConsole)) << "the console stays open against its close box";
    EXPECT_NE(StatusText().find("Close on its Live-Assist menu"), std::string::npos) << StatusText();

    ASSERT_TRUE(ClickMenu(pConsole, "Live-&Assist", "&Close"));
    EXPECT_FALSE(IsOpen(pConsole));
    EXPECT_EQ(theApp.m_pLiveAssistFrame, nullptr);
    // "None" is the default handed to the lookup, so reading anything else back shows that a
    // WindowPos entry was written when the console closed.
    EXPECT_NE(theApp.m_iniCache.GetStringByFileIndex(theApp.m_iniCache.GetFileIndex(theApp.m_strSecondIni),
                                                     "Mallowby2", "WindowPos", "None", false),
              "None")
        << "the console's place is kept for the next opening";

    // The pointer was null after the closing, so a non-null one now can only come from this second
    // Ctrl+A.
    PressKey(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_NE(theApp.m_pLiveAssistFrame, nullptr) << "the deck opens a new console";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

namespace
{

// A window opened from the Programs menu (or, for the story viewer, from the browser that the
// command opens), the layout it opens in (the station's own when none), and where its Close is.
struct MENU_CLOSE_CASE
{
    // Becomes the last part of the test's name, as in
    // Players/MenuCloseProgramTest.TheWindowClosesFromItsMenuAndOpensAgain/SixDeck. It must be
    // unique within its suite and hold only letters, digits and underscores.
    const char* name;
    int nCommand;
    // The caption of the popup that holds Close, with its mnemonic mark, as ClickMenu compares it.
    const char* popup;
    const char* mode = nullptr;
    // Set for a window that the layout may already have open at start; when null, only a window
    // that was not there before counts as opened.
    TEMPLATE pOpenAtStart = nullptr;
    // When true, Open goes through OpenStoryViewer, which runs the browser command itself and does
    // not look at nCommand or pOpenAtStart.
    bool bStoryViewer = false;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of by its
// bytes.
void PrintTo(const MENU_CLOSE_CASE& window, std::ostream* pOut)
{
    *pOut << window.name;
}

class MenuCloseProgramTest : public WindowCloseProgramTest, public ::testing::WithParamInterface<MENU_CLOSE_CASE>
{
protected:
    // Called twice in a test. Each call takes its own snapshot, so a second window counts as new
    // even if it is allocated at the address of the one just closed.
    QMdiSubWindow* Open()
    {
        return GetParam().bStoryViewer ? OpenStoryViewer()
                                       : OpenFromProgramsMenu(GetParam().nCommand, GetParam().pOpenAtStart);
    }
};

} // namespace

TEST_P(MenuCloseProgramTest, TheWindowClosesFromItsMenuAndOpensAgain)
{
    // Written before Start so that the program finds the layout when it starts; a case without a
    // mode leaves the setting as the fixture has it.
    if (GetParam().mode)
        PutUserSetting(kUserSettingsSection, "Mode", GetParam().mode);
    ASSERT_TRUE(Start());
    QMdiSubWindow* pWindow = Open();
    ASSERT_NE(pWindow, nullptr);
    // ASSERT, since opening the window again says nothing if it was never closed.
    ASSERT_TRUE(ClickMenu(pWindow, GetParam().popup, "&Close")) << "no Close in " << GetParam().popup;
    EXPECT_FALSE(IsOpen(pWindow));
    EXPECT_NE(Open(), nullptr) << "it opens again";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Neither case names a mode or a template, so both run in the station's own layout and must open a
// window that was not there.
INSTANTIATE_TEST_SUITE_P(Players, MenuCloseProgramTest,
                         ::testing::Values(MENU_CLOSE_CASE{"AudioPlayer", ID_AUDIO_PLAYER, "&File"},
                                           MENU_CLOSE_CASE{"SixDeck", ID_SIX_DECK, "&Six Deck"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The windows whose close box the Dual Screen layout refuses.
INSTANTIATE_TEST_SUITE_P(DualScreen, MenuCloseProgramTest,
                         ::testing::Values(MENU_CLOSE_CASE{"Sales", ID_SALES, "&File", "Dual Screen"},
                                           MENU_CLOSE_CASE{"Rundown", ID_NEW_RUNDOWN, "R&undown", "Dual Screen"},
                                           MENU_CLOSE_CASE{"OnAir", ID_ONAIR, "&File", "Dual Screen"},
                                           MENU_CLOSE_CASE{"FileLog", ID_FILELOG, "&FileLog", "Dual Screen",
                                                           &CQVAppPrograms::m_pFileLogTemplate},
                                           MENU_CLOSE_CASE{"StoryViewer", ID_STORY_BROWSER, "&File", "Dual Screen",
                                                           nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace
{

// A window of the Programs menu in a layout.
struct LAYOUT_CLOSE_CASE
{
    const char* name;
    // Written to the Mode setting and also compared as text with "Dual Screen" to choose what the
    // test expects.
    const char* mode;
    int nCommand;
    // Needed where the layout already shows the window at start, as for the file log in Dual
    // Screen.
    TEMPLATE pOpenAtStart = nullptr;
};

void PrintTo(const LAYOUT_CLOSE_CASE& window, std::ostream* pOut)
{
    *pOut << window.name;
}

// Adds nothing but the parameter; the helpers come from WindowCloseProgramTest.
class LayoutCloseProgramTest : public WindowCloseProgramTest,
                               public ::testing::WithParamInterface<LAYOUT_CLOSE_CASE>
{
};

} // namespace

// The mode decides the expectation: in "Dual Screen" the window must survive and the status bar
// must carry the layout's message, in any other mode the window must be gone.
TEST_P(LayoutCloseProgramTest, TheCloseBoxClosesTheWindowUnlessTheLayoutKeepsItAndSaysSo)
{
    PutUserSetting(kUserSettingsSection, "Mode", GetParam().mode);
    ASSERT_TRUE(Start());
    QMdiSubWindow* pWindow = OpenFromProgramsMenu(GetParam().nCommand, GetParam().pOpenAtStart);
    ASSERT_NE(pWindow, nullptr);
    ClickCloseBox(pWindow);
    // Made a std::string so that the characters are compared; two const char pointers would be
    // compared by address.
    if (std::string(GetParam().mode) == "Dual Screen")
    {
        EXPECT_TRUE(IsOpen(pWindow));
        // The whole message must match here, whereas the console's own refusal is searched for a
        // part of its text.
        EXPECT_EQ(StatusText(), CPersisIniMDIChildWnd::kLayoutKeepsOpen);
    }
    else
    {
        EXPECT_FALSE(IsOpen(pWindow)) << "the close box closes it in the " << GetParam().mode << " layout";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Four windows appear under both modes, so their refusal in Dual Screen is set against their
// closing in Classic. The file log needs its template only in Dual Screen; in Classic it must open
// as a new window.
INSTANTIATE_TEST_SUITE_P(
    Windows, LayoutCloseProgramTest,
    ::testing::Values(LAYOUT_CLOSE_CASE{"ClassicMediaLog", "Classic", ID_MEDIA_LOG},
                      LAYOUT_CLOSE_CASE{"ClassicFileLog", "Classic", ID_FILELOG},
                      LAYOUT_CLOSE_CASE{"ClassicRundown", "Classic", ID_NEW_RUNDOWN},
                      LAYOUT_CLOSE_CASE{"ClassicSales", "Classic", ID_SALES},
                      LAYOUT_CLOSE_CASE{"ClassicOnAir", "Classic", ID_ONAIR},
                      LAYOUT_CLOSE_CASE{"ClassicAudioPlayer", "Classic", ID_AUDIO_PLAYER},
                      LAYOUT_CLOSE_CASE{"ClassicSixDeck", "Classic", ID_SIX_DECK},
                      LAYOUT_CLOSE_CASE{"DualScreenSales", "Dual Screen", ID_SALES},
                      LAYOUT_CLOSE_CASE{"DualScreenRundown", "Dual Screen", ID_NEW_RUNDOWN},
                      LAYOUT_CLOSE_CASE{"DualScreenOnAir", "Dual Screen", ID_ONAIR},
                      LAYOUT_CLOSE_CASE{"DualScreenFileLog", "Dual Screen", ID_FILELOG,
                                        &CQVAppPrograms::m_pFileLogTemplate}),
    [](const auto& info) { return std::string(info.param.name); });

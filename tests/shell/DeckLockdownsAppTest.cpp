/*
 * Drives deck lockdowns and command pickers through the real deck windows and the program's own
 * dialogs. A password dialog blocks its caller, so each test first schedules an answer with
 * AnswerPassword and then triggers the action that opens the dialog. Once the action returns, the
 * test compares the deck's flags, the menu check mark, the stored settings and the error messages.
 * The picker test replaces the modal runner instead, so no event loop is needed there.
 */
#include "ProgramTestSupport.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "program/AutomationHooks.h"
#include "shell/dialogs/CPasswordDlg.h"
#include "shell/dialogs/CPasswordDlgWindow.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CommandCatalogue.h"
#include "automation/deck/DeckPasswords.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/CSelectCommandDlgWindow.h"
#include "platform/PasswordHash.h"
#include "program/ShellWiring.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimer>

#include <memory>
#include <optional>

namespace
{
// A key pressed on the widget as the keyboard would send it.
void KeyClick(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, nKey, modifiers);
    QApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, modifiers);
    QApplication::sendEvent(pWidget, &release);
}

// The deck template's real classes with the program's own password dialog and pickers.
class DeckLockdownsAppTest : public ProgramTest
{
protected:
    DeckLockdownsAppTest()
    {
        // Templates, deck windows and hooks are all connected before any test opens a deck.
        app().RegisterDocumentTemplates();
        RegisterAutomationDeckWindows(app());
        ConnectShellToProgram(app());
        registered.insert(registered.end(), {"CMallowbyDoc", "CMallowbyFrame", "CMallowbyView"});
        home.MakeFolder("sysdat");
        app().m_strSysdatPath = home.Path() + "sysdat/";
        app().m_strSecondIni = home.Path() + "user.ini";
        // The cache's default file is the same temporary ini, so lookups that name no file stay
        // inside the test's home.
        app().m_iniCache.m_strDefaultFile = app().m_strSecondIni;
        app().m_bAllowAutomate = 1;
        app().m_nMaxAutomates = 8;
    }

    CMallowbyDeckView* Open(int nDeck)
    {
        app().OpenAutomationDeck(nDeck);
        return GetDeckView(app(), nDeck);
    }

    // Answers the password dialog once its own event loop shows it: the check box, the typed
    // password, then OK; a dialog that never shows fails the test rather than hanging it.
    void AnswerPassword(std::optional<bool> bUsePassword, const QString& typed, int nOkClicks = 1)
    {
        auto* pPoll = new QTimer(qApp);
        // The count is shared through a pointer because the lambda captures by value and could not
        // change a plain copy.
        auto nPolls = std::make_shared<int>(0);
        QObject::connect(pPoll, &QTimer::timeout, pPoll, [=] {
            auto* pDialog = qobject_cast<CPasswordDlgWindow*>(QApplication::activeModalWidget());
            // At one poll per millisecond the limit allows at least about 20 seconds before the
            // test gives up.
            if (!pDialog && ++*nPolls < 20000)
                return;
            // Stopped before any click, since a click may run another event loop in which the
            // timer would fire again. deleteLater keeps the timer, and with it this running
            // lambda, alive until control returns to the event loop.
            pPoll->stop();
            pPoll->deleteLater();
            if (!pDialog)
            {
                ADD_FAILURE() << "no password dialog";
                return;
            }
            // Clicking, unlike setChecked, also sends the clicked signal, as a user would. Without
            // a value the box stays as the dialog set it.
            if (bUsePassword && pDialog->GetUsePasswordBox()->isChecked() != *bUsePassword)
                pDialog->GetUsePasswordBox()->click();
            for (int n = 0; n < nOkClicks && pDialog->isVisible(); ++n)
            {
                // Every try but the last types "wrong": with two clicks the first is refused and
                // the second sends the real text. The loop ends early if the dialog closes.
                pDialog->GetPasswordEdit()->setText(n + 1 < nOkClicks ? "wrong" : typed);
                pDialog->GetOkButton()->click();
            }
            // A dialog still open after the last try is cancelled, or the blocked caller would
            // never return.
            if (pDialog->isVisible())
                pDialog->reject();
        });
        pPoll->start(1);
    }
};

TEST_F(DeckLockdownsAppTest, TheLockLogicMenuStoresAHashAndAsksForItBack)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    QAction* pLock = pView->Window().MenuAction(CMallowbyView::ID_LOCK_LOGIC);
    ASSERT_NE(pLock, nullptr);
    EXPECT_FALSE(pLock->isChecked());

    // Must come before trigger, which does not return until the dialog is closed.
    AnswerPassword(true, "Bramble");
    pLock->trigger();
    const std::string stored = app().m_iniCache.GetString("Automation", "Logic Lockdown Password", "", false);
    EXPECT_TRUE(IsPasswordHash(stored)) << "never the password itself: " << stored;
    EXPECT_TRUE(pView->Deck().m_bLogicLockdown);
    EXPECT_TRUE(pLock->isChecked());

    // A wrong password first, then the right one in another case.
    AnswerPassword(std::nullopt, "BRAMBLE", 2);
    pLock->trigger();
    // Exactly one message shows that the first try was refused and that the second passed despite
    // its different case.
    EXPECT_EQ(test.messages, std::vector<std::string>{"Error: Incorrect Password."});
    EXPECT_FALSE(pView->Deck().m_bLogicLockdown);
    EXPECT_FALSE(pLock->isChecked());
    // Unlocking is also saved, not just changed on the open deck.
    EXPECT_EQ(app().m_iniCache.GetString("Automation", "Logic Lockdown", "", false), "No");
}

TEST_F(DeckLockdownsAppTest, TheDecksStartPromptChecksTheHashedDeckPassword)
{
    // Deck index 0 has its settings under "Automation Deck 1", as the sections count from one.
    app().m_iniCache.PutBool("Automation Deck 1", "Deck Lockdown", true);
    app().m_iniCache.PutString("Automation Deck 1", "Deck Lockdown Password", MakeDeckPasswordValue("Open", true));
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    AnswerPassword(std::nullopt, "oPEN", 2);
    // OnStart asks for the password and returns after the dialog closes, so the running state can
    // be checked straight away.
    pView->Deck().OnStart();
    EXPECT_TRUE(pView->Deck().IsRunning());
    EXPECT_EQ(test.messages, std::vector<std::string>{"Error: Incorrect Password."});
    // Stopped here so that the deck is not still running when the fixture is torn down.
    pView->Deck().StopDeck(kByF4Stop);
}

TEST_F(DeckLockdownsAppTest, TheProgramsPickersAreTheDecksPickers)
{
    CMallowbyDeckView* pView = Open(0);
    ASSERT_NE(pView, nullptr);
    CAutomationHooks* pHooks = app().m_pAutomationHooks.get();
    ASSERT_NE(pHooks, nullptr);
    std::string shown;
    // The dialog is never executed: the keys go straight to its list, and its result is returned
    // as a modal run would return it. P selects the entry and Return accepts it.
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        shown = dialog.windowTitle().toStdString();
        if (auto* pSingle = qobject_cast<CSelectCommandDlgWindow*>(&dialog))
        {
            KeyClick(pSingle->List(), Qt::Key_P);
            KeyClick(pSingle->List(), Qt::Key_Return);
        }
        return dialog.result();
    };
    // Starting from a type other than the expected 0 proves that the picker wrote its choice back.
    int nType = 36;
    EXPECT_EQ(SelectPlayCommand(pHooks->m_services, nType), 1);
    EXPECT_EQ(shown, "Select Command");
    EXPECT_EQ(nType, 0) << "Play by Name/Code";
}

} // namespace

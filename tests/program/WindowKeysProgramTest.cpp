// Keys as a user presses them in the running program: each goes through Qt's own key path (the
// shortcut override, the shortcut map and the focus) to the window that has the focus, beside the
// main window's menus, whose keys (F7, F8, Escape, Ctrl+I, Ctrl+O, Ctrl+M, ...) the windows share.
#include "WindowKindsFixture.h"

#include "shell/app/CQVApp.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "ui/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <set>

namespace
{

// Every key press that the shortcut map found two owners for, as "key: receiver".
class AmbiguityWatch : public QObject
{
public:
    AmbiguityWatch() { qApp->installEventFilter(this); }
    std::vector<std::string> found;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(pEvent)->isAmbiguous())
        {
            const auto* pAction = qobject_cast<QAction*>(pWatched);
            found.push_back(static_cast<QShortcutEvent*>(pEvent)->key().toString().toStdString() + ": " +
                            (pAction ? pAction->text().toStdString() : pWatched->metaObject()->className()));
        }
        return false;
    }
};

// Every action of the program's windows.
QList<QAction*> AllActions()
{
    QList<QAction*> actions;
    for (QWidget* pWidget : QApplication::allWidgets())
        for (QAction* pAction : pWidget->actions())
            if (!actions.contains(pAction))
                actions << pAction;
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        for (QAction* pAction : pWindow->findChildren<QAction*>())
            if (!actions.contains(pAction))
                actions << pAction;
    return actions;
}

class WindowKeysProgramTest : public WindowKindsFixture
{
protected:
    // Presses each key, as the user guide lists them, on the window's focus: each runs the window's
    // own command for it when that is enabled, and nothing else (no command of the main window on
    // the same key, also while the window's own is disabled). The keys marked with a leading '!'
    // must find their command enabled.
    void ExpectKeysRunWindowCommands(CPersisIniMDIChildWnd* pWindow, const std::vector<const char*>& keys)
    {
        for (const char* pszKey : keys)
        {
            const bool bMustRun = *pszKey == '!';
            const char* text = bMustRun ? pszKey + 1 : pszKey;
            QWidget* pFocus = FocusWindow(pWindow);
            ASSERT_NE(pFocus, nullptr) << text;
            const QKeySequence key(QString::fromUtf8(text));
            QAction* pOwn = WindowAction(pFocus, key);
            if (!pOwn)
            {
                ADD_FAILURE() << text << ": the window has no command on the key";
                continue;
            }
            if (bMustRun)
            {
                EXPECT_TRUE(pOwn->isEnabled()) << text;
            }
            const bool bEnabled = pOwn->isEnabled();
            std::vector<std::string> ran;
            QObject spy;
            for (QAction* pAction : AllActions())
                QObject::connect(pAction, &QAction::triggered, &spy, [&ran, pAction, pOwn] {
                    ran.push_back(pAction == pOwn ? "own" : pAction->text().toStdString());
                });
            PressKey(pFocus, key);
            EXPECT_EQ(ran, bEnabled ? std::vector<std::string>{"own"} : std::vector<std::string>()) << text;
        }
    }

    // Starts the program, opens the window from the main window's menu and presses the keys on
    // it (see ExpectKeysRunWindowCommands); no key meets two owners on the way. The window.
    QPointer<CPersisIniMDIChildWnd> PressTheGuidesKeys(int nCommand, TEMPLATE pTemplate,
                                                       const std::vector<const char*>& keys)
    {
        if (!Start())
        {
            ADD_FAILURE() << "the program did not start";
            return nullptr;
        }
        AnswerWindowMessageBoxes();
        const ModalCloser closer;
        const QPointer<CPersisIniMDIChildWnd> pWindow = OpenWindow(nCommand, pTemplate);
        if (!pWindow)
        {
            ADD_FAILURE() << "the window did not open";
            return nullptr;
        }
        AmbiguityWatch watch;
        ExpectKeysRunWindowCommands(pWindow, keys);
        EXPECT_EQ(watch.found, std::vector<std::string>());
        return pWindow;
    }

    // Starts the program with every window kind offered, opens each as the user opens it and
    // runs the check on it with its focus.
    void ForEachWindowKind(const std::function<void(const WINDOW_KIND&, CPersisIniMDIChildWnd&, QWidget&)>& check)
    {
        PutUserSetting(kUserSettingsSection, "AllowVideo3DeckBtn", "Yes");
        ASSERT_TRUE(Start());
        AnswerWindowMessageBoxes();
        ModalCloser closer;
        std::vector<WINDOW_KIND> kinds = WindowKinds();
        kinds.push_back(Video3DeckKind());
        for (const WINDOW_KIND& kind : kinds)
        {
            CPersisIniMDIChildWnd* pWindow = OpenKind(kind, closer);
            ASSERT_NE(pWindow, nullptr) << kind.name;
            QWidget* pFocus = FocusWindow(pWindow);
            ASSERT_NE(pFocus, nullptr) << kind.name;
            check(kind, *pWindow, *pFocus);
        }
    }

    // The keys a menu text shows after its tab: "F8", "Ctrl+F,F2", "Alt-Home", "Up Arrow",
    // "Space Bar", "Alt+F8, Enter".
    static QList<QKeySequence> ShownKeys(const QString& text)
    {
        QList<QKeySequence> keys;
        for (QString shown : text.section('\t', 1).split(',', Qt::SkipEmptyParts))
        {
            shown = shown.trimmed().remove(" Arrow").remove(" Bar");
            for (const char* pszModifier : {"Ctrl", "Alt", "Shift"})
                shown.replace(QString(pszModifier) + "-", QString(pszModifier) + "+");
            keys << QKeySequence::fromString(shown, QKeySequence::PortableText);
        }
        return keys;
    }

    // Adds to wrong each command of the menu whose shown key, pressed on the focus, goes to
    // another command or to none.
    static void CheckShownKeys(QMenu& menu, QWidget& focus, std::vector<std::string>& wrong)
    {
        for (QAction* pAction : menu.actions())
        {
            if (pAction->menu())
                CheckShownKeys(*pAction->menu(), focus, wrong);
            // A disabled command runs on no key: another that is enabled may take its key meanwhile.
            if (pAction->isSeparator() || !pAction->isVisible() || !pAction->isEnabled() ||
                !pAction->text().contains('\t'))
                continue;
            for (const QKeySequence& key : ShownKeys(pAction->text()))
            {
                QAction* pOwner = nullptr;
                if (key.count() == 1)
                {
                    // A shown Enter is the main keyboard's Return as well.
                    const bool bEnter = key[0].key() == Qt::Key_Enter;
                    for (const Qt::Key pressed : {key[0].key(), bEnter ? Qt::Key_Return : key[0].key()})
                    {
                        const QList<QAction*> claimants =
                            KeyClaimants(focus, QKeyEvent(QEvent::KeyPress, pressed, key[0].keyboardModifiers()));
                        if (!claimants.empty() && !pOwner)
                            pOwner = claimants.first();
                    }
                }
                const bool bSame = pOwner && (pOwner == pAction ||
                                              (pOwner->data().isValid() && pOwner->data() == pAction->data()));
                if (!bSame)
                    wrong.push_back(pAction->text().toStdString() + " runs " +
                                    (pOwner ? Name(*pOwner).toStdString() : std::string("nothing")));
            }
        }
    }

    // An action as a reader finds it: its text, tooltip or command id.
    static QString Name(const QAction& action)
    {
        QString name = action.text().section('\t', 0, 0).remove('&');
        if (name.isEmpty())
            name = action.toolTip();
        if (action.data().isValid())
            name += " (" + action.data().toString() + ")";
        return name.isEmpty() ? QString("an unnamed command") : name;
    }

    // The action of the window around the focus that holds the key, nearest first.
    static QAction* WindowAction(QWidget* pFocus, const QKeySequence& key)
    {
        for (QWidget* pWidget = pFocus; pWidget && !pWidget->isWindow(); pWidget = pWidget->parentWidget())
            for (QAction* pAction : pWidget->actions())
                if (pAction->shortcutContext() != Qt::WindowShortcut && pAction->shortcuts().contains(key))
                    return pAction;
        return nullptr;
    }
};

// Each kind of window beside the main window, with its focus: no key that any action of the
// program holds has two enabled owners where the key is decided (two commands of one window, or
// of the window and the main window's menus when the window has none on it).
TEST_F(WindowKeysProgramTest, EveryWindowKindLeavesEachKeyOneOwner)
{
    ForEachWindowKind([](const WINDOW_KIND& kind, CPersisIniMDIChildWnd&, QWidget& focus) {
        std::set<int> keys;
        for (QAction* pAction : AllActions())
            for (const QKeySequence& key : pAction->shortcuts())
                if (key.count() == 1)
                    keys.insert(key[0].toCombined());
        std::vector<std::string> clashes;
        for (const int nKey : keys)
        {
            const QKeyCombination combination = QKeyCombination::fromCombined(nKey);
            const QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
            QStringList owners;
            for (QAction* pAction : KeyClaimants(focus, press))
                if (pAction->isEnabled())
                    owners << Name(*pAction);
            if (owners.size() > 1)
                clashes.push_back(QKeySequence(combination).toString().toStdString() + ": " +
                                  owners.join(" / ").toStdString());
        }
        EXPECT_EQ(clashes, std::vector<std::string>()) << kind.name;
    });
}

// Each kind of window beside the main window, with its focus: the key a menu shows beside a
// command runs that command (or the command of the same id the key stands for).
TEST_F(WindowKeysProgramTest, MenusShowTheKeysThatRunTheirCommands)
{
    ForEachWindowKind([](const WINDOW_KIND& kind, CPersisIniMDIChildWnd& window, QWidget& focus) {
        std::vector<std::string> wrong;
        for (QMenuBar* pBar : OwnMenuBars(window))
            for (QAction* pMenu : pBar->actions())
                if (pMenu->menu())
                    CheckShownKeys(*pMenu->menu(), focus, wrong);
        EXPECT_EQ(wrong, std::vector<std::string>()) << kind.name;
    });
}

// A window of its own parented to the main window (Macro Buttons, the clip recorder) keeps its keys
// to itself: pressed in a document window, they run none of its commands.
TEST_F(WindowKeysProgramTest, SeparateWindowsKeepTheirKeys)
{
    PutUserSetting(kUserSettingsSection, "AllowSnipwellBtn", "Yes");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    ModalCloser closer;
    struct CASE
    {
        int nOpen;
        WINDOW_KIND pressedIn;
        const char* key;
    };
    const CASE cases[] = {
        {ID_MACRO, {"notepad", ID_NOTEPAD, &CQVAppPrograms::m_pNotepadTemplate}, "Ctrl+1"},
        {ID_SNIPWELL, {"automation deck", ID_OPEN_DECK_1, &CQVAppPrograms::m_pAutomationTemplate}, "Ctrl+Shift+R"},
    };
    for (const CASE& test : cases)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        ASSERT_TRUE(RunMenuCommand(test.nOpen)) << test.key;
        Advance(100);
        QWidget* pSeparate = nullptr;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->isVisible() && !before.contains(pWidget))
                pSeparate = pWidget;
        ASSERT_NE(pSeparate, nullptr) << test.key;
        ASSERT_FALSE(pSeparate->findChildren<QAction*>().empty() && pSeparate->actions().empty()) << test.key;

        CPersisIniMDIChildWnd* pWindow = OpenKind(test.pressedIn, closer);
        ASSERT_NE(pWindow, nullptr) << test.pressedIn.name;
        QWidget* pFocus = FocusWindow(pWindow);
        ASSERT_NE(pFocus, nullptr) << test.pressedIn.name;
        std::vector<std::string> ran;
        QObject spy;
        for (QAction* pAction : pSeparate->actions() + pSeparate->findChildren<QAction*>())
            QObject::connect(pAction, &QAction::triggered, &spy,
                             [&ran, pAction] { ran.push_back(pAction->shortcut().toString().toStdString()); });
        PressKey(pFocus, QKeySequence(test.key));
        Advance(100);
        EXPECT_EQ(ran, std::vector<std::string>()) << test.key << " in the " << test.pressedIn.name;
    }
    EXPECT_EQ(std::count(closer.Closed().begin(), closer.Closed().end(), "Select a Macro Custom Command"), 0);
}

// The keys the user guide lists for a deck, pressed as the user presses them, each run the deck's
// command: F7, F8, Ctrl+I, Ctrl+O and Ctrl+M are the main window's keys as well.
TEST_F(WindowKeysProgramTest, TheDecksKeysRunTheDecksCommands)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/one.wav", 2000, 100)), PlayWaveLine(MakeCut("Audio/two.wav", 2000, 200)),
                          PlayWaveLine(MakeCut("Audio/three.wav", 2000, 300))});
    PressTheGuidesKeys(ID_OPEN_DECK_1, &CQVAppPrograms::m_pAutomationTemplate,
                       {"!F8", "!F7", "!Ctrl+I", "!Ctrl+O", "!Ctrl+M", "Ctrl+C", "Ctrl+F", "F2", "Ctrl+Shift+F",
                        "Ctrl+S", "Alt+Home", "Alt+End", "Ctrl+R", "F5", "F9", "F6", "Return", "Ctrl+N", "Ctrl+T",
                        "Ctrl+A", "Ctrl+1", "Alt+F3", "Ctrl+J", "Ctrl+B", "Tab", "Ctrl+P", "Insert", "F1", "Ctrl+X",
                        "Ctrl+V", "Delete", "Ctrl+Shift+L", "F3", "Ctrl+L", "Ctrl+L", "Shift+F4", "F4", "Shift+F3",
                        "Ctrl+E"});
}

// Ctrl+M (Mail), Ctrl+O and Ctrl+I are the main window's keys as well.
TEST_F(WindowKeysProgramTest, TheNotepadsKeysRunTheNotepadsCommands)
{
    PressTheGuidesKeys(ID_NOTEPAD, &CQVAppPrograms::m_pNotepadTemplate,
                       {"!Ctrl+M", "Ctrl+O", "Ctrl+I", "Ctrl+K", "Alt+K", "Alt+B", "Alt+S", "F1", "F2", "F3"});
}

// Escape (Close Browser) is the main window's Previous Window as well.
TEST_F(WindowKeysProgramTest, TheWireBrowsersKeysRunTheBrowsersCommands)
{
    const QPointer<CPersisIniMDIChildWnd> pBrowser =
        PressTheGuidesKeys(ID_STORY_BROWSER, &CQVAppPrograms::m_pBrowserTemplate, {"!F2", "F3", "!Escape"});
    Advance(100);
    EXPECT_TRUE(!pBrowser || !pBrowser->isVisible()) << "Close Browser closes it";
}

// Ctrl+I (the header), Ctrl+O (the owner) and Alt+M are the main window's keys as well; a key whose
// command is disabled with no story picked runs nothing, not the main window's command.
TEST_F(WindowKeysProgramTest, TheFileLogsKeysRunTheFileLogsCommands)
{
    PressTheGuidesKeys(ID_FILELOG, &CQVAppPrograms::m_pFileLogTemplate,
                       {"!Ctrl+R", "Ctrl+I", "Ctrl+U", "F2", "F3", "Shift+F2", "Ctrl+L", "F5", "Ctrl+C", "Ctrl+V",
                        "Ctrl+E", "Alt+P", "Alt+L", "Ctrl+O", "F11", "F6", "Alt+M", "Shift+F6", "Alt+U", "Num++",
                        "Num+-", "F10", "Return", "Ctrl+N", "Delete"});
}

} // namespace

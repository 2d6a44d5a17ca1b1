#include "ui/WindowKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace
{
// The widgets from the focus out to its top-level window.
QList<QWidget*> AroundFocus(QWidget& focus)
{
    QList<QWidget*> widgets;
    for (QWidget* pWidget = &focus; pWidget; pWidget = pWidget->isWindow() ? nullptr : pWidget->parentWidget())
        widgets << pWidget;
    return widgets;
}

// The actions of the widget that reach the focus: those for it and its children, and its
// widget-only ones when it is the focus itself.
QList<QAction*> InReach(QWidget& widget, const QWidget& focus)
{
    QList<QAction*> inReach;
    for (QAction* pAction : widget.actions())
        if (pAction->shortcutContext() == Qt::WidgetWithChildrenShortcut ||
            (pAction->shortcutContext() == Qt::WidgetShortcut && &widget == &focus))
            inReach << pAction;
    return inReach;
}

// Whether a shown widget of the window holds the action, itself or through the menus that lead to
// it. A separate window parented to it (a tool window, a dialog) keeps its keys to itself.
bool ShownIn(const QAction& action, const QWidget& window)
{
    for (QObject* pObject : action.associatedObjects())
        if (auto* pMenu = qobject_cast<QMenu*>(pObject))
        {
            if (ShownIn(*pMenu->menuAction(), window))
                return true;
        }
        else if (auto* pWidget = qobject_cast<QWidget*>(pObject);
                 pWidget && pWidget->isVisible() && pWidget->window() == &window)
            return true;
    return false;
}

// The top-level window's own enabled commands (its menus' and its keys without a menu).
QList<QAction*> TopLevelActions(QWidget& window)
{
    QList<QAction*> inReach;
    for (QAction* pAction : window.actions() + window.findChildren<QAction*>())
        if (pAction->isEnabled() && pAction->shortcutContext() == Qt::WindowShortcut && !pAction->shortcuts().empty() &&
            !inReach.contains(pAction) && ShownIn(*pAction, window))
            inReach << pAction;
    return inReach;
}

// Set while the focused control is asked whether it takes a key, so that the asking passes by.
bool g_bAskingFocus = false;

bool FocusTakesKey(QWidget& focus, const QKeyEvent& key)
{
    QKeyEvent ask(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
    ask.ignore();
    g_bAskingFocus = true;
    QCoreApplication::sendEvent(&focus, &ask);
    g_bAskingFocus = false;
    return ask.isAccepted();
}

// What a key of the window around the focus runs: its command, or the menu or button it names.
using KeyRun = std::function<void()>;

KeyRun RunAction(QAction* pAction)
{
    return [pAction = QPointer<QAction>(pAction)] {
        if (pAction && pAction->isEnabled())
            pAction->trigger();
    };
}

// A menu or button of the window (the document window) around the focus whose letter is the key:
// it goes ahead of the main window's menu of the same letter, as the window's own menus and
// buttons stand in front of the main window's.
KeyRun RunMnemonic(QWidget& focus, const QKeyEvent& key)
{
    QWidget* pWindow = &focus;
    while (pWindow && !qobject_cast<QMdiSubWindow*>(pWindow))
        pWindow = pWindow->isWindow() ? nullptr : pWindow->parentWidget();
    if (!pWindow)
        return {};
    const QKeySequence pressed(key.keyCombination());
    for (QMenuBar* pBar : pWindow->findChildren<QMenuBar*>())
        for (QAction* pMenu : pBar->actions())
            if (pBar->isVisible() && pMenu->isVisible() && QKeySequence::mnemonic(pMenu->text()) == pressed)
                return [pBar = QPointer<QMenuBar>(pBar), pMenu = QPointer<QAction>(pMenu)] {
                    if (pBar && pMenu && pMenu->isEnabled())
                        pBar->setActiveAction(pMenu);
                };
    for (QAbstractButton* pButton : pWindow->findChildren<QAbstractButton*>())
        if (pButton->isVisible() && pButton->isEnabled() && QKeySequence::mnemonic(pButton->text()) == pressed)
            return [pButton = QPointer<QAbstractButton>(pButton)] {
                if (pButton)
                {
                    pButton->setFocus(Qt::ShortcutFocusReason);
                    pButton->click();
                }
            };
    return {};
}

class WindowKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (g_bAskingFocus || (pEvent->type() != QEvent::ShortcutOverride && pEvent->type() != QEvent::KeyPress))
            return false;
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (!pWidget)
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pEvent->type() == QEvent::KeyPress)
            return RunTaken(*pWidget, *pKey);
        // A window's own command first, then the top-level window's (a menu's letter never weighs
        // against a command's key), then the window's own menus and buttons.
        const QList<QAction*> claimants = KeyClaimants(*pWidget, *pKey);
        KeyRun run = claimants.empty() ? RunMnemonic(*pWidget, *pKey) : RunAction(claimants.first());
        if (!run || FocusTakesKey(*pWidget, *pKey))
            return false;
        // Claimed here, so that the shortcut map never weighs two owners of the key; the key
        // press that follows runs the owner's command.
        pEvent->accept();
        m_pTakenBy = pWidget;
        m_taken = pKey->keyCombination();
        m_run = std::move(run);
        return true;
    }

private:
    bool RunTaken(QWidget& widget, QKeyEvent& key)
    {
        if (m_pTakenBy != &widget || m_taken != key.keyCombination())
            return false;
        const KeyRun run = std::move(m_run);
        m_pTakenBy = nullptr;
        m_run = {};
        key.accept();
        run();
        return true;
    }

    QPointer<QWidget> m_pTakenBy;
    QKeyCombination m_taken;
    KeyRun m_run;
};
} // namespace

QList<QAction*> KeyActions(const QList<QAction*>& actions, const QKeyEvent& key)
{
    const QKeyCombination pressed = key.keyCombination();
    const QKeyCombination offKeypad(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    QList<QAction*> holders;
    for (const QKeyCombination& combination : {pressed, offKeypad})
        for (QAction* pAction : actions)
            for (const QKeySequence& sequence : pAction->shortcuts())
                if (sequence.count() == 1 && sequence[0] == combination && !holders.contains(pAction))
                    holders << pAction;
    return holders;
}

QAction* KeyAction(const QList<QAction*>& actions, const QKeyEvent& key)
{
    const QList<QAction*> holders = KeyActions(actions, key);
    return holders.empty() ? nullptr : holders.first();
}

QList<QAction*> KeyClaimants(QWidget& focus, const QKeyEvent& key)
{
    QList<QAction*> holders;
    for (QWidget* pWidget : AroundFocus(focus))
        if (holders = KeyActions(InReach(*pWidget, focus), key); !holders.empty())
            break;
    if (holders.empty())
        holders = KeyActions(TopLevelActions(*focus.window()), key);
    // Of two commands on one key that are never enabled together, the enabled one takes it.
    std::stable_partition(holders.begin(), holders.end(), [](const QAction* pAction) { return pAction->isEnabled(); });
    return holders;
}

void InstallWindowKeys()
{
    static QPointer<WindowKeyFilter> pFilter;
    if (pFilter)
        return;
    pFilter = new WindowKeyFilter(qApp);
    qApp->installEventFilter(pFilter);
}

#include "ui/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace
{
// The action a window around the focus holds for the key: the nearest widget's, the focus itself
// first (the only one whose widget-only keys count).
QAction* OwnerAction(QWidget& focus, const QKeyEvent& key)
{
    for (QWidget* pWidget = &focus; pWidget; pWidget = pWidget->isWindow() ? nullptr : pWidget->parentWidget())
    {
        QList<QAction*> inReach;
        for (QAction* pAction : pWidget->actions())
            if (pAction->shortcutContext() == Qt::WidgetWithChildrenShortcut ||
                (pAction->shortcutContext() == Qt::WidgetShortcut && pWidget == &focus))
                inReach << pAction;
        if (QAction* pAction = KeyAction(inReach, key))
            return pAction;
    }
    return nullptr;
}

class WindowKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (m_bAskingFocus || (pEvent->type() != QEvent::ShortcutOverride && pEvent->type() != QEvent::KeyPress))
            return false;
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (!pWidget)
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pEvent->type() == QEvent::KeyPress)
            return RunTaken(*pWidget, *pKey);
        QAction* pAction = OwnerAction(*pWidget, *pKey);
        if (!pAction || FocusTakesKey(*pWidget, *pKey))
            return false;
        // Claimed here, so that the shortcut map never weighs the top-level window's action on the
        // same key; the key press that follows runs the action.
        pEvent->accept();
        m_pTakenBy = pWidget;
        m_taken = pKey->keyCombination();
        m_pTakenAction = pAction;
        return true;
    }

private:
    bool FocusTakesKey(QWidget& widget, const QKeyEvent& key)
    {
        QKeyEvent ask(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
        ask.ignore();
        m_bAskingFocus = true;
        QCoreApplication::sendEvent(&widget, &ask);
        m_bAskingFocus = false;
        return ask.isAccepted();
    }

    bool RunTaken(QWidget& widget, QKeyEvent& key)
    {
        if (m_pTakenBy != &widget || m_taken != key.keyCombination())
            return false;
        const QPointer<QAction> pAction = m_pTakenAction;
        m_pTakenBy = nullptr;
        m_pTakenAction = nullptr;
        key.accept();
        if (pAction && pAction->isEnabled())
            pAction->trigger();
        return true;
    }

    bool m_bAskingFocus = false;
    QPointer<QWidget> m_pTakenBy;
    QKeyCombination m_taken;
    QPointer<QAction> m_pTakenAction;
};
} // namespace

QAction* KeyAction(const QList<QAction*>& actions, const QKeyEvent& key)
{
    const QKeyCombination pressed = key.keyCombination();
    const QKeyCombination offKeypad(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    for (const QKeyCombination& combination : {pressed, offKeypad})
        for (QAction* pAction : actions)
            for (const QKeySequence& sequence : pAction->shortcuts())
                if (sequence.count() == 1 && sequence[0] == combination)
                    return pAction;
    return nullptr;
}

void InstallWindowKeys()
{
    static QPointer<WindowKeyFilter> pFilter;
    if (pFilter)
        return;
    pFilter = new WindowKeyFilter(qApp);
    qApp->installEventFilter(pFilter);
}

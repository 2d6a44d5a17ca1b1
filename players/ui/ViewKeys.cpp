#include "players/ui/ViewKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace
{
QAction* KeyAction(const QWidget& view, const QKeyEvent& key)
{
    const QKeyCombination pressed = key.keyCombination();
    const QKeyCombination offKeypad(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    for (const QKeyCombination& combination : {pressed, offKeypad})
        for (QAction* pAction : view.actions())
            for (const QKeySequence& sequence : pAction->shortcuts())
                if (sequence.count() == 1 && sequence[0] == combination)
                    return pAction;
    return nullptr;
}
} // namespace

bool TakeViewKey(QWidget* pView, QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ShortcutOverride && pEvent->type() != QEvent::KeyPress)
        return false;
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (!pWidget || (pWidget != pView && !pView->isAncestorOf(pWidget)))
        return false;
    QAction* pAction = KeyAction(*pView, *static_cast<QKeyEvent*>(pEvent));
    if (!pAction)
        return false;
    pEvent->accept();
    if (pEvent->type() == QEvent::KeyPress && pAction->isEnabled())
        pAction->trigger();
    return true;
}

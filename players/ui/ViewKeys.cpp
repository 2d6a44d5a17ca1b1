/*
 * Matches key events against a view's own actions in two steps: accepting the ShortcutOverride
 * makes Qt deliver the key as a normal KeyPress, and that second event triggers the action.
 */
#include "players/ui/ViewKeys.h"

#include "ui/WindowKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

bool TakeViewKey(QWidget* pView, QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ShortcutOverride && pEvent->type() != QEvent::KeyPress)
        return false;
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (!pWidget || (pWidget != pView && !pView->isAncestorOf(pWidget)))
        return false;
    QAction* pAction = KeyAction(pView->actions(), *static_cast<QKeyEvent*>(pEvent));
    if (!pAction)
        return false;
    pEvent->accept();
    // A disabled action still takes its key.
    if (pEvent->type() == QEvent::KeyPress && pAction->isEnabled())
        pAction->trigger();
    return true;
}

#pragma once

#include <QList>

class QAction;
class QKeyEvent;

class QWidget;

// The actions that hold the event's key, a keypad key also standing for the same key off the
// keypad (those holding the key as pressed first).
QList<QAction*> KeyActions(const QList<QAction*>& actions, const QKeyEvent& key);
// The first of them; null when none holds the key.
QAction* KeyAction(const QList<QAction*>& actions, const QKeyEvent& key);

// The actions that claim the key pressed on the focus, enabled or not: those of the nearest widget
// around it (up to its top-level window) that has an action on the key, else the top-level
// window's own enabled commands on it; the enabled ones first. The first is the one the key goes
// to; two enabled ones are two owners of one key.
QList<QAction*> KeyClaimants(QWidget& focus, const QKeyEvent& key);

// One owner for each key in a window: a key pressed where a widget around the focus (up to its
// top-level window) has an action on it goes to that nearest action, ahead of the top-level
// window's own shortcuts, and runs it when it is enabled; a disabled one leaves the key unused. A
// key the focused control takes for itself (a text box's copy or typing) stays with the control,
// and a key no window around the focus holds goes on to the top-level window's shortcuts. Installed
// once for the application; later calls do nothing.
void InstallWindowKeys();

#pragma once

#include <QList>

class QAction;
class QKeyEvent;

// The first of the actions that holds the event's key, a keypad key also standing for the same
// key off the keypad; null when none does.
QAction* KeyAction(const QList<QAction*>& actions, const QKeyEvent& key);

// One owner for each key in a window: a key pressed where a widget around the focus (up to its
// top-level window) has an action on it goes to that nearest action, ahead of the top-level
// window's own shortcuts, and runs it when it is enabled; a disabled one leaves the key unused. A
// key the focused control takes for itself (a text box's copy or typing) stays with the control,
// and a key no window around the focus holds goes on to the top-level window's shortcuts. Installed
// once for the application; later calls do nothing.
void InstallWindowKeys();

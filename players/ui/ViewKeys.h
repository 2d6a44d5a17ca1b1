#pragma once

class QEvent;
class QObject;
class QWidget;

// The keys of a player view's commands, ahead of the main window's shortcuts and the focus chain:
// for a key event on the view or one of its children whose key one of the view's actions holds
// (a keypad key also standing for the same key off the keypad), the override claims the key and
// the press triggers the action when it is enabled. True when the event was taken.
bool TakeViewKey(QWidget* pView, QObject* pWatched, QEvent* pEvent);

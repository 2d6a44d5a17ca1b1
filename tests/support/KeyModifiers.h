#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// A key press a test sends leaves its modifiers as the application's keyboard state, and no key
// release clears them again: every later row selection of the test program would take Ctrl as
// held and add rows to the selection instead of replacing it. A plain key press lets go of them.
inline void LetGoOfKeyboardModifiers(QWidget* pTarget)
{
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &plain);
}

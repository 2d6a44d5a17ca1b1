/*
 * Helpers that send mouse and key input to a widget without a real pointer or keyboard. Delivery
 * is synchronous: the widget has handled the event when the call returns, so a test can check the
 * effect at once.
 */
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Mouse and key events delivered straight to a widget, as the event loop would.
inline void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons still held after the event, so a release has none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void Click(QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = {5, 5},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(widget, QEvent::MouseButtonPress, button, pos, modifiers);
    SendMouse(widget, QEvent::MouseButtonRelease, button, pos, modifiers);
}

inline void PressKey(QWidget& widget, int key)
{
    // Widgets that insert text read the event's text, not its key code. Only space carries text
    // here.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : QString());
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : QString());
    QApplication::sendEvent(&widget, &release);
}

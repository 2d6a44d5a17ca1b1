/*
 * Carries a message number and two integer parameters between Qt objects as a custom event, either
 * queued or delivered on the spot. Both ways build the same event class, and ChannelInputOf
 * recognises it on the receiving side by its registered type.
 */
#include "ui/AppMessage.h"

#include <QCoreApplication>

QEvent::Type CAppMessageEvent::EventType()
{
    // Registered once, on the first call: a second registration would give another number, and
    // receivers would no longer match the events.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CAppMessageEvent::CAppMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

void PostAppMessage(QObject* pReceiver, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    // The event queue takes ownership of the event, so it has to come from the heap.
    if (pReceiver)
        QCoreApplication::postEvent(pReceiver, new CAppMessageEvent(message, wParam, lParam));
}

void SendAppMessage(QObject* pReceiver, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    if (!pReceiver)
        return;
    CAppMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(pReceiver, &event);
}

std::optional<CHANNEL_INPUT> ChannelInputOf(const QEvent* pEvent)
{
    if (pEvent->type() != CAppMessageEvent::EventType())
        return std::nullopt;
    // The cast is sound only after the type test above.
    const auto* pMessage = static_cast<const CAppMessageEvent*>(pEvent);
    if (pMessage->m_message != WM_CHANNEL_INPUT)
        return std::nullopt;
    return CHANNEL_INPUT{static_cast<int>(pMessage->m_wParam), static_cast<int>(pMessage->m_lParam)};
}

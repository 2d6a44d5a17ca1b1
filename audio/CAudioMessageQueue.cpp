/*
 * Packs a message number and channel identifier into one thread message for the queue, and unpacks
 * it in Take without waiting.
 */
#include "audio/CAudioMessageQueue.h"

#include <chrono>

void CAudioMessageQueue::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    // Queued before the wake-up, so the drain it schedules can find the message.
    m_queue.Post({nMessage, static_cast<uintptr_t>(nIdentifier), nullptr});
    if (m_wake)
        m_wake();
}

bool CAudioMessageQueue::Take(unsigned& nMessage, int& nIdentifier)
{
    const std::optional<THREAD_MESSAGE> message = m_queue.Get(std::chrono::milliseconds(0));
    if (!message)
        return false;
    nMessage = message->nMessage;
    nIdentifier = static_cast<int>(message->wParam);
    return true;
}

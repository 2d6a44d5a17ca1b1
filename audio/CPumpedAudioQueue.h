#pragma once

#include "audio/CAudioMessageQueue.h"

#include <functional>

// The message queue of a window that owns playing channels (a deck, a player). The window's
// handler takes the messages whenever the window drains the queue, and also while the
// user-interface thread is held in a bounded wait (a socket send or reply, a serial write): a
// held thread that refills nothing runs a playing cut dry. Make it on the user-interface thread,
// since the waits run only the work of the thread that added it.
class CPumpedAudioQueue : public CAudioMessageQueue
{
public:
    using Handler = std::function<void(unsigned nMessage, int nIdentifier)>;

    explicit CPumpedAudioQueue(Handler handle, std::function<void()> wake = {});
    ~CPumpedAudioQueue() override;
    CPumpedAudioQueue(const CPumpedAudioQueue&) = delete;
    CPumpedAudioQueue& operator=(const CPumpedAudioQueue&) = delete;

    // Hands every waiting message to the handler, oldest first.
    void Drain();

private:
    Handler m_handle;
    int m_nPumpWork = 0;
};

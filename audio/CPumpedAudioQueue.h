#pragma once

#include "audio/CAudioMessageQueue.h"

#include <deque>
#include <functional>
#include <utility>

// The message queue of a window that owns playing channels (a deck, a player). The window's
// handler takes the messages whenever the window drains the queue. While the user-interface
// thread is held in a bounded wait (a socket send or reply, a serial write) the refills
// (WM_AUDIO_FILL_OUT_BUF) are handled too, since a held thread that refills nothing runs a
// playing cut dry; every other message waits, in order, for the window's next drain, so no
// playlist work runs inside a wait. Make and destroy it on the user-interface thread: the waits
// run only the work of the thread that added it.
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
    // The wait's turn: refills now, the rest kept for Drain.
    void RunRefills();
    bool TakeNext(unsigned& nMessage, int& nIdentifier);

    Handler m_handle;
    std::deque<std::pair<unsigned, int>> m_held;
    int m_nPumpWork = 0;
};

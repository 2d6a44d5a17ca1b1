#pragma once

#include "audio/IAudioObjectOwner.h"
#include "platform/CThreadMessageQueue.h"

#include <functional>
#include <mutex>

// An owner window's queue of channel messages: the channels post from any thread, the owner
// takes them on its user-interface thread. A window that wants to hear of a message at once
// gives a wake-up call, which runs on the posting thread and must only schedule the drain.
class CAudioMessageQueue : public IAudioObjectOwner
{
public:
    explicit CAudioMessageQueue(std::function<void()> wake = {}) : m_wake(std::move(wake)) {}

    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    // The oldest message not yet taken; false when there is none.
    bool Take(unsigned& nMessage, int& nIdentifier);

private:
    CThreadMessageQueue m_queue;
    std::function<void()> m_wake;
};

/*
 * Splits message handling between the window's drain and the wait pump, which handles refills at
 * once and parks the rest in m_held.
 */
#include "audio/CPumpedAudioQueue.h"

#include "audio/IAudioObjectOwner.h"
#include "platform/WaitPump.h"

CPumpedAudioQueue::CPumpedAudioQueue(Handler handle, std::function<void()> wake)
    : CAudioMessageQueue(std::move(wake)), m_handle(std::move(handle))
{
    m_nPumpWork = AddWaitPumpWork([this] { RunRefills(); });
}

CPumpedAudioQueue::~CPumpedAudioQueue()
{
    // The registered work captures this, so it must not outlive the queue.
    RemoveWaitPumpWork(m_nPumpWork);
}

bool CPumpedAudioQueue::TakeNext(unsigned& nMessage, int& nIdentifier)
{
    if (m_held.empty())
        return Take(nMessage, nIdentifier);
    // Held messages left the base queue earlier, so they go first. Each is popped before its
    // handler runs, which may itself wait and add more.
    std::tie(nMessage, nIdentifier) = m_held.front();
    m_held.pop_front();
    return true;
}

void CPumpedAudioQueue::Drain()
{
    unsigned nMessage = 0;
    int nIdentifier = 0;
    while (TakeNext(nMessage, nIdentifier))
        m_handle(nMessage, nIdentifier);
}

void CPumpedAudioQueue::RunRefills()
{
    unsigned nMessage = 0;
    int nIdentifier = 0;
    while (Take(nMessage, nIdentifier))
    {
        if (nMessage == WM_AUDIO_FILL_OUT_BUF)
            m_handle(nMessage, nIdentifier);
        else
            m_held.emplace_back(nMessage, nIdentifier);
    }
}

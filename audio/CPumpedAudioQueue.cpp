#include "audio/CPumpedAudioQueue.h"

#include "platform/WaitPump.h"

CPumpedAudioQueue::CPumpedAudioQueue(Handler handle, std::function<void()> wake)
    : CAudioMessageQueue(std::move(wake)), m_handle(std::move(handle))
{
    m_nPumpWork = AddWaitPumpWork([this] { Drain(); });
}

CPumpedAudioQueue::~CPumpedAudioQueue()
{
    RemoveWaitPumpWork(m_nPumpWork);
}

void CPumpedAudioQueue::Drain()
{
    unsigned nMessage = 0;
    int nIdentifier = 0;
    while (Take(nMessage, nIdentifier))
        m_handle(nMessage, nIdentifier);
}

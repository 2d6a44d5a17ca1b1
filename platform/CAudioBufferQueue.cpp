/*
 * Passes bytes between a stream and its owner's buffers, first in, first out. nBytesRecorded of
 * the front buffer is the position for filling and playing alike; when it reaches nBufferLength,
 * ReturnFront takes the buffer off and hands it to the done callback.
 */
#include "platform/CAudioBufferQueue.h"

#include <algorithm>
#include <cstring>

void CAudioBufferQueue::Add(AUDIO_BUFFER* pBuffer)
{
    // A reused buffer still holds its old count, and would otherwise look full or partly used.
    pBuffer->nBytesRecorded = 0;
    m_buffers.push_back(pBuffer);
}

uint32_t CAudioBufferQueue::FrontSpace() const
{
    if (m_buffers.empty())
        return 0;
    const AUDIO_BUFFER* pFront = m_buffers.front();
    return pFront->nBufferLength - pFront->nBytesRecorded;
}

uint8_t* CAudioBufferQueue::FrontFree() const
{
    if (m_buffers.empty())
        return nullptr;
    AUDIO_BUFFER* pFront = m_buffers.front();
    return pFront->pData + pFront->nBytesRecorded;
}

void CAudioBufferQueue::CommitFront(size_t count)
{
    if (m_buffers.empty())
        return;
    AUDIO_BUFFER* pFront = m_buffers.front();
    // Clamping to the free space keeps the count within nBufferLength, so FrontSpace cannot wrap
    // below zero.
    pFront->nBytesRecorded += static_cast<uint32_t>(std::min<size_t>(count, FrontSpace()));
    if (pFront->nBytesRecorded == pFront->nBufferLength)
        ReturnFront();
}

size_t CAudioBufferQueue::Write(const uint8_t* pData, size_t count)
{
    size_t taken = 0;
    while (taken < count && !m_buffers.empty())
    {
        AUDIO_BUFFER* pFront = m_buffers.front();
        // One call may span buffers: 700 bytes into two empty ones of 512 put 512 in the first,
        // which goes back, and 188 in the second.
        const size_t n = std::min<size_t>(FrontSpace(), count - taken);
        std::memcpy(pFront->pData + pFront->nBytesRecorded, pData + taken, n);
        pFront->nBytesRecorded += static_cast<uint32_t>(n);
        taken += n;
        if (pFront->nBytesRecorded == pFront->nBufferLength)
            ReturnFront();
    }
    return taken;
}

size_t CAudioBufferQueue::Read(uint8_t* pOut, size_t count)
{
    size_t copied = 0;
    while (copied < count && !m_buffers.empty())
    {
        AUDIO_BUFFER* pFront = m_buffers.front();
        const size_t n = std::min<size_t>(FrontSpace(), count - copied);
        std::memcpy(pOut + copied, pFront->pData + pFront->nBytesRecorded, n);
        pFront->nBytesRecorded += static_cast<uint32_t>(n);
        copied += n;
        if (pFront->nBytesRecorded == pFront->nBufferLength)
            ReturnFront();
    }
    return copied;
}

void CAudioBufferQueue::ReturnPartial()
{
    // An untouched front buffer stays queued for the next start.
    if (!m_buffers.empty() && m_buffers.front()->nBytesRecorded > 0)
        ReturnFront();
}

void CAudioBufferQueue::ReturnAll()
{
    while (!m_buffers.empty())
        ReturnFront();
}

void CAudioBufferQueue::ReturnFront()
{
    AUDIO_BUFFER* pFront = m_buffers.front();
    // Taken off before the callback, so the queue no longer holds the pointer once the owner has
    // the buffer back.
    m_buffers.pop_front();
    if (m_onDone)
        m_onDone(pFront);
}

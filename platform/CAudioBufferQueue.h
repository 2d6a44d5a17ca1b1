#pragma once

#include "platform/AudioDevices.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// The buffers a stream has been given, filled (input) or played (output) in order. Not locked:
// the stream that owns it guards it, and calls the done callback with its lock held so that
// buffers come back in the order they were queued.
class CAudioBufferQueue
{
public:
    explicit CAudioBufferQueue(AudioBufferDone onDone) : m_onDone(std::move(onDone)) {}

    void Add(AUDIO_BUFFER* pBuffer);
    bool IsEmpty() const { return m_buffers.empty(); }
    size_t GetCount() const { return m_buffers.size(); }
    // Room left in the buffer being filled; 0 when none is queued.
    uint32_t FrontSpace() const;
    // Where the buffer being filled is to be written next, so that a stream can fill it in
    // place; null when none is queued.
    uint8_t* FrontFree() const;
    // Counts count bytes (at most FrontSpace) as written in place; the buffer goes back once full.
    void CommitFront(size_t count);
    // Copies the bytes into the queued buffers; each full one goes back. The bytes taken: fewer
    // than count when the buffers run out.
    size_t Write(const uint8_t* pData, size_t count);
    // Output: copies up to count bytes out of the queued buffers, in order; each one played to
    // its end goes back. The bytes copied: fewer than count when the buffers run out.
    size_t Read(uint8_t* pOut, size_t count);
    // The buffer being filled goes back when it holds anything.
    void ReturnPartial();
    // Every queued buffer goes back, with what it holds.
    void ReturnAll();

private:
    void ReturnFront();

    AudioBufferDone m_onDone;
    std::deque<AUDIO_BUFFER*> m_buffers;
};

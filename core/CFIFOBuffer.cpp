/*
 * Queues bytes in a circular block: Write copies in at the write position, Read copies out at the
 * read position, and both wrap to index 0 at the end. The count, not the two positions, tells how
 * much is queued. Every public method takes the one lock, which also covers growth, when the block
 * is replaced.
 */
#include "core/CFIFOBuffer.h"

#include "platform/CEvent.h"

#include <algorithm>

CFIFOBuffer::CFIFOBuffer() : m_storage(std::make_unique<uint8_t[]>(kInitialCapacity)) {}

CFIFOBuffer::~CFIFOBuffer() = default;

void CFIFOBuffer::Write(std::span<const uint8_t> bytes)
{
    std::lock_guard lock(m_lock);
    const std::size_t n = bytes.size();
    if (m_nCount + n >= m_nCapacity)
        Grow(n + kGrowthMargin);

    // At most two pieces: up to the end of the storage, then from index 0.
    const std::size_t first = std::min(n, m_nCapacity - m_nWritePos);
    std::copy_n(bytes.begin(), first, m_storage.get() + m_nWritePos);
    std::copy_n(bytes.begin() + first, n - first, m_storage.get());
    // With capacity 20000 and write position 19990, 30 bytes go in as 10 at the end and 20 at the
    // start, leaving the position at 20.
    m_nWritePos = (m_nWritePos + n) % m_nCapacity;
    m_nCount += n;
}

std::size_t CFIFOBuffer::Read(std::span<uint8_t> destination, CEvent* event)
{
    std::lock_guard lock(m_lock);
    const std::size_t m = std::min(destination.size(), m_nCount);
    const std::size_t first = std::min(m, m_nCapacity - m_nReadPos);
    std::copy_n(m_storage.get() + m_nReadPos, first, destination.begin());
    std::copy_n(m_storage.get(), m - first, destination.begin() + first);
    m_nReadPos = (m_nReadPos + m) % m_nCapacity;
    m_nCount -= m;

    if (m_nCount == 0)
    {
        // Nothing is queued, so both positions can return to the start, and the next write begins
        // with the whole block ahead of it in one piece.
        m_nReadPos = 0;
        m_nWritePos = 0;
        if (event)
            event->Reset();
    }
    return m;
}

std::size_t CFIFOBuffer::GetCapacity() const
{
    std::lock_guard lock(m_lock);
    return m_nCapacity;
}

std::size_t CFIFOBuffer::GetCount() const
{
    std::lock_guard lock(m_lock);
    return m_nCount;
}

// Moves the queued bytes, in order, to the start of a larger block. Called under the lock.
void CFIFOBuffer::Grow(std::size_t extra)
{
    const std::size_t capacity = m_nCapacity + extra;
    // Allocated before any member changes, so a failed allocation leaves the queue as it was. The
    // lock is not recursive, so nothing here may call a method that takes it.
    auto storage = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    const std::size_t first = std::min(m_nCount, m_nCapacity - m_nReadPos);
    std::copy_n(m_storage.get() + m_nReadPos, first, storage.get());
    std::copy_n(m_storage.get(), m_nCount - first, storage.get() + first);
    m_storage = std::move(storage);
    m_nCapacity = capacity;
    m_nReadPos = 0;
    // The bytes now start at index 0, so the next free index equals their count, which is below
    // the new capacity.
    m_nWritePos = m_nCount;
}

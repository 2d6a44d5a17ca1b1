#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

class CEvent;

// Growable ring of bytes between a serial port's worker thread and the user-interface thread:
// one thread may write while another reads. It never fills up completely and never shrinks.
class CFIFOBuffer
{
public:
    static constexpr std::size_t kInitialCapacity = 20000;
    // Extra room added on every growth, so that growth stays rare.
    static constexpr std::size_t kGrowthMargin = 20000;

    CFIFOBuffer();
    virtual ~CFIFOBuffer();
    CFIFOBuffer(const CFIFOBuffer&) = delete;
    CFIFOBuffer& operator=(const CFIFOBuffer&) = delete;

    // Appends the bytes. The writer sets its own "data waiting" event afterwards.
    void Write(std::span<const uint8_t> bytes);
    // Takes up to destination.size() of the oldest bytes and returns how many were taken.
    // When this empties the queue the event (if given) is reset, under the lock, so that a
    // writer's later Set is never lost.
    std::size_t Read(std::span<uint8_t> destination, CEvent* event);

    std::size_t GetCapacity() const;
    std::size_t GetCount() const;

private:
    void Grow(std::size_t extra);

    mutable std::mutex m_lock;
    std::unique_ptr<uint8_t[]> m_storage;
    std::size_t m_nCapacity = kInitialCapacity;
    std::size_t m_nCount = 0;
    std::size_t m_nWritePos = 0;
    std::size_t m_nReadPos = 0;
};

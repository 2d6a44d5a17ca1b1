/*
 * Checks a growing byte queue kept in circular storage, together with the event that tells a
 * reader that data is waiting. The tests move the read and write positions to chosen places, then
 * make writes wrap or force growth and compare what comes out. Bytes follow counting patterns, so
 * a lost or swapped one shows. The last test runs a writer and a reader thread that write, set the
 * event, wait and read.
 */
#include "core/CFIFOBuffer.h"

#include "platform/CEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// A run of bytes counting up from a start value, so that order and loss show.
std::vector<uint8_t> Pattern(std::size_t n, uint8_t start = 0)
{
    std::vector<uint8_t> bytes(n);
    // Values wrap from 255 to 0, so the byte at index i is (start + i) modulo 256.
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

std::vector<uint8_t> ReadAll(CFIFOBuffer& fifo, std::size_t n, CEvent* event = nullptr)
{
    std::vector<uint8_t> bytes(n);
    // Read returns how many bytes it delivered, which may be fewer than asked; the vector is cut
    // to that number.
    bytes.resize(fifo.Read(bytes, event));
    return bytes;
}
} // namespace

TEST(CFIFOBufferTest, ShortReadEmptiesTheQueueAndResetsTheEvent)
{
    CFIFOBuffer fifo;
    // The event starts set, so the failed wait below shows that the read reset it.
    CEvent event(true);
    fifo.Write(Pattern(5));
    EXPECT_EQ(ReadAll(fifo, 10, &event), Pattern(5));
    EXPECT_EQ(fifo.GetCount(), 0u);
    EXPECT_FALSE(event.Wait(0ms));

    event.Set();
    EXPECT_TRUE(ReadAll(fifo, 10, &event).empty());
    EXPECT_FALSE(event.Wait(0ms)) << "reading an empty queue resets the event too";
}

TEST(CFIFOBufferTest, PartialReadKeepsTheEventAndTheRest)
{
    CFIFOBuffer fifo;
    CEvent event(true);
    fifo.Write(Pattern(10));
    // Six bytes remain after this read. The event must stay set, or a reader that waits on it
    // would not come back for them.
    EXPECT_EQ(ReadAll(fifo, 4, &event), Pattern(4));
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_EQ(ReadAll(fifo, 100), Pattern(6, 4));
}

TEST(CFIFOBufferTest, WriteThatWrapsReadsBackInOrder)
{
    CFIFOBuffer fifo;
    // Leave 5 queued bytes at the very end of the storage: indexes 19,990 to 19,994.
    fifo.Write(Pattern(19995));
    ASSERT_EQ(ReadAll(fifo, 19990).size(), 19990u);

    // Five bytes fit at indexes 19,995 to 19,999 and the other three go to indexes 0 to 2.
    fifo.Write(Pattern(8, 100));
    EXPECT_EQ(fifo.GetCapacity(), CFIFOBuffer::kInitialCapacity) << "no growth needed";
    // The bytes left from the first write begin with the value 19990 % 256 = 22.
    std::vector<uint8_t> expected = Pattern(5, static_cast<uint8_t>(19990 % 256));
    const std::vector<uint8_t> added = Pattern(8, 100);
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(ReadAll(fifo, 13), expected);
}

TEST(CFIFOBufferTest, GrowsByTheWriteAndAMargin)
{
    struct Case
    {
        std::size_t queued;
        std::size_t written;
        std::size_t capacity;
    };
    // Growth starts when a write would leave no free byte. The new capacity is the old one plus
    // the write plus 20,000: 20000 + 1 + 20000 = 40001 in the last case.
    const Case cases[] = {
        {0, 19999, 20000},   // one byte short of full: no growth
        {0, 20000, 60000},   // would fill it: grows by the write plus the margin
        {19999, 1, 40001},
    };
    for (const Case& c : cases)
    {
        CFIFOBuffer fifo;
        fifo.Write(Pattern(c.queued));
        fifo.Write(Pattern(c.written, 7));
        EXPECT_EQ(fifo.GetCapacity(), c.capacity) << c.queued << "+" << c.written;
        EXPECT_EQ(fifo.GetCount(), c.queued + c.written);
    }
}

TEST(CFIFOBufferTest, GrowthKeepsWrappedBytesInOrder)
{
    CFIFOBuffer fifo;
    // Queue bytes that wrap round the end of the storage, then force a growth.
    fifo.Write(Pattern(15000));
    ASSERT_EQ(ReadAll(fifo, 14000).size(), 14000u);
    const std::vector<uint8_t> wrapped = Pattern(10000, 50);
    // The queue holds 1,000 bytes from index 14,000 on. This write fills indexes 15,000 to 19,999
    // and continues with 5,000 bytes from index 0.
    fifo.Write(wrapped);
    ASSERT_EQ(fifo.GetCapacity(), CFIFOBuffer::kInitialCapacity);
    const std::vector<uint8_t> big = Pattern(15000, 9);
    // 11,000 queued bytes and 15,000 new ones exceed the capacity, so the wrapped content has to
    // be moved in reading order, not copied as it lies.
    fifo.Write(big);
    EXPECT_EQ(fifo.GetCapacity(), 20000u + 15000u + CFIFOBuffer::kGrowthMargin);

    std::vector<uint8_t> expected = Pattern(1000, static_cast<uint8_t>(14000 % 256));
    expected.insert(expected.end(), wrapped.begin(), wrapped.end());
    expected.insert(expected.end(), big.begin(), big.end());
    EXPECT_EQ(ReadAll(fifo, 100000), expected);
}

TEST(CFIFOBufferTest, WriterAndReaderThreadsMoveEveryByteInOrder)
{
    constexpr std::size_t kTotal = 400 * 1024;
    CFIFOBuffer fifo;
    CEvent dataWaiting;

    std::jthread writer([&] {
        // Uneven chunk sizes so that writes wrap and the queue sometimes grows.
        std::size_t sent = 0;
        // The sizes run 1, 8, 57, 400, 2801, 1602 and so on, and stay between 1 and 3001.
        for (std::size_t chunk = 1; sent < kTotal; chunk = chunk * 7 % 3001 + 1)
        {
            const std::size_t n = std::min(chunk, kTotal - sent);
            std::vector<uint8_t> bytes(n);
            // Each value depends only on its position in the whole stream, so the check at the end
            // can compute it again: position 10 gives 310 / 7 = 44.
            for (std::size_t i = 0; i < n; ++i)
                bytes[i] = static_cast<uint8_t>((sent + i) * 31 / 7);
            fifo.Write(bytes);
            // The event is set after the write, so a reader it wakes finds the bytes already
            // queued.
            dataWaiting.Set();
            sent += n;
        }
    });

    std::vector<uint8_t> received;
    received.reserve(kTotal);
    std::vector<uint8_t> buffer(977);
    while (received.size() < kTotal)
    {
        // The result is not needed: after a timeout, or a wake-up for bytes that were already
        // taken, Read returns 0 and the loop goes on until the total is reached.
        dataWaiting.Wait(1s);
        const std::size_t n = fifo.Read(buffer, &dataWaiting);
        received.insert(received.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    writer.join();

    ASSERT_EQ(received.size(), kTotal);
    // kTotal stands for no mismatch. Stopping at the first one gives a single message instead of
    // one per byte.
    std::size_t firstBad = kTotal;
    for (std::size_t i = 0; i < kTotal && firstBad == kTotal; ++i)
        if (received[i] != static_cast<uint8_t>(i * 31 / 7))
            firstBad = i;
    EXPECT_EQ(firstBad, kTotal) << "first byte out of order";
    EXPECT_EQ(fifo.GetCount(), 0u);
}

#include "core/TickCount.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// A 32-bit source that hands out the readings it was given, then repeats the last one.
struct ScriptedSource
{
    std::vector<uint32_t> readings;
    size_t next = 0;
    uint32_t operator()() { return readings[next < readings.size() ? next++ : readings.size() - 1]; }
};
} // namespace

TEST(TickCounter, FirstReadingIsReturnedWithNoWraps)
{
    ScriptedSource source{{123456}};
    CTickCounter tick([&] { return source(); });
    EXPECT_EQ(tick.Next(), 123456u);
    EXPECT_EQ(tick.Last(), 123456u);
}

TEST(TickCounter, CountsAWrapOfTheSource)
{
    ScriptedSource source{{0xFFFFFFF0u, 0xFFFFFFF0u, 5, 6}};
    CTickCounter tick([&] { return source(); });
    EXPECT_EQ(tick.Next(), 0xFFFFFFF0u);
    EXPECT_EQ(tick.Next(), 0xFFFFFFF0u) << "an equal reading is no wrap";
    EXPECT_EQ(tick.Next(), 4294967301u);
    EXPECT_EQ(tick.Next(), 4294967302u);
}

TEST(TickCounter, ManyThreadsCountEachWrapOnce)
{
    // The source climbs through several wraps; however the threads interleave, the result must
    // equal the 64-bit count of the steps taken.
    std::atomic<uint64_t> clock{0xFFFF0000u};
    CTickCounter tick([&] { return static_cast<uint32_t>(clock.fetch_add(0x1000u)); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                tick.Next();
        });
    for (auto& thread : threads)
        thread.join();
    const uint64_t last = tick.Next();
    EXPECT_EQ(last, clock.load() - 0x1000u);
}

TEST(TickCounter, ThreadsReadingWithinOneMillisecondNeverStepBackAndCountEachWrapOnce)
{
    // Four readings to a millisecond, through a wrap: most readings find their millisecond
    // already stored.
    constexpr uint64_t kStart = 0xFFFFF000u;
    std::atomic<uint64_t> calls{0};
    CTickCounter tick([&] { return static_cast<uint32_t>(kStart + calls.fetch_add(1) / 4); });
    std::atomic<int> backwards{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            uint64_t last = 0;
            for (int i = 0; i < 5000; ++i)
            {
                const uint64_t now = tick.Next();
                if (now < last || now < kStart)
                    ++backwards;
                last = now;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(backwards.load(), 0);
    const uint64_t last = tick.Next();
    EXPECT_EQ(last, kStart + (calls.load() - 1) / 4);
    EXPECT_GT(last, 0xFFFFFFFFu) << "the readings crossed the wrap";
}

TEST(TickCounter, ProgramTickNeverRunsBackwards)
{
    const uint64_t first = GetTickCount64Ms();
    const uint64_t second = GetTickCount64Ms();
    EXPECT_LE(first, second);
    EXPECT_EQ(GetLastTickCount64Ms(), second);
}

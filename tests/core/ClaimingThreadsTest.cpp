#include "core/ClaimingThreads.h"

#include "support/ThreadCount.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Every item of every run is done once, and done by the time Run returns, however the items fall
// into claims; the helpers kept from one run serve the next.
TEST(ClaimingThreadsTest, EachRunDoesEveryItemOnceBeforeItReturns)
{
    CClaimingThreads threads(3);
    struct CASE
    {
        size_t count;
        size_t claim;
    };
    const CASE cases[] = {{1000, 7}, {1, 4}, {5, 4}, {64, 1}, {3, 0}, {10, 2000}, {200, 32}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.claim << " a claim");
        std::vector<std::atomic<int>> done(c.count);
        threads.Run(c.count, c.claim, [&](size_t first, size_t last) {
            ASSERT_LT(first, last);
            ASSERT_LE(last, c.count);
            // The helpers' items end late: Run must wait for them.
            if (first != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (size_t i = first; i < last; ++i)
                ++done[i];
        });
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(done[i].load(), 1) << "item " << i;
    }
    threads.Run(0, 4, [](size_t, size_t) { FAIL() << "nothing to do"; });
}

// A run of more claims than one has the helpers work beside the caller: here each item waits for
// a second thread to have begun one.
TEST(ClaimingThreadsTest, HelpersWorkBesideTheCaller)
{
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof(cores), &cores) != 0 || CPU_COUNT(&cores) < 2)
        GTEST_SKIP() << "one core has no helpers";
    CClaimingThreads threads(3);
    for (int nRun = 0; nRun < 3; ++nRun)
    {
        std::mutex mutex;
        std::condition_variable begun;
        std::set<std::thread::id> workers;
        // Bounded, so that a fault shows as a failure rather than a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        threads.Run(8, 1, [&](size_t, size_t) {
            std::unique_lock lock(mutex);
            workers.insert(std::this_thread::get_id());
            begun.notify_all();
            begun.wait_until(lock, giveUp, [&] { return workers.size() > 1; });
        });
        EXPECT_GT(workers.size(), 1u) << "run " << nRun;
        EXPECT_LE(workers.size(), 4u);
    }
}

// With no helpers (a machine of one core) the caller does every item itself.
TEST(ClaimingThreadsTest, WithoutHelpersTheCallerDoesEverything)
{
    CClaimingThreads threads(0);
    std::set<std::thread::id> workers;
    size_t nDone = 0;
    threads.Run(100, 3, [&](size_t first, size_t last) {
        workers.insert(std::this_thread::get_id());
        nDone += last - first;
    });
    EXPECT_EQ(nDone, 100u);
    EXPECT_EQ(workers, std::set<std::thread::id>{std::this_thread::get_id()});
}

// A program held to one core starts no helper and does every item itself; held to two, it starts
// one. Each item is done once either way, and the helpers end with the object.
TEST(ClaimingThreadsTest, AProgramHeldToFewerCoresStartsFewerHelpers)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(all), &all), 0);
    // The test's thread goes back to every core it had, however the test ends.
    const struct RESTORED
    {
        const cpu_set_t& cores;
        ~RESTORED() { ::sched_setaffinity(0, sizeof(cores), &cores); }
    } restored{all};
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            cores.push_back(cpu);
    const size_t threads = ThreadCount();
    for (const size_t held : {size_t{1}, size_t{2}})
    {
        if (cores.size() < held)
            continue;
        SCOPED_TRACE(held);
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < held; ++i)
            CPU_SET(cores[i], &some);
        ASSERT_EQ(::sched_setaffinity(0, sizeof(some), &some), 0);
        {
            CClaimingThreads helpers(3);
            EXPECT_EQ(ThreadCount(), threads + held - 1);
            std::vector<std::atomic<int>> done(1000);
            helpers.Run(done.size(), 7, [&](size_t first, size_t last) {
                for (size_t i = first; i < last; ++i)
                    ++done[i];
            });
            for (size_t i = 0; i < done.size(); ++i)
                ASSERT_EQ(done[i].load(), 1) << i;
        }
        EXPECT_EQ(ThreadCount(), threads);
    }
}

} // namespace

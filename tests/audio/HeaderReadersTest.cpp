#include "audio/HeaderReaders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{

// Each round gives every reader asked for one share, on threads of their own, and returns only
// once all of them are done; the threads serve the rounds after.
TEST(HeaderReadersTest, EachRoundRunsEveryShareOnceAndWaitsForAll)
{
    CHeaderReaders readers;
    for (const size_t nReaders : {3u, 1u, 2u, 3u})
    {
        SCOPED_TRACE(nReaders);
        std::mutex mutex;
        std::map<size_t, int> calls;
        std::set<std::thread::id> threads;
        readers.Run(nReaders, [&](size_t nReader) {
            std::this_thread::sleep_for(std::chrono::milliseconds(nReader == 0 ? 0 : 20));
            const std::lock_guard lock(mutex);
            ++calls[nReader];
            threads.insert(std::this_thread::get_id());
        });
        std::map<size_t, int> expected;
        for (size_t n = 0; n < nReaders; ++n)
            expected[n] = 1;
        EXPECT_EQ(calls, expected) << "every share ran before Run returned";
        EXPECT_EQ(threads.size(), nReaders);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u) << "share 0 is the caller's";
    }
}

// A share that throws ends that reader's part of the round and no other; the caller's share
// throws on once the helpers are done.
TEST(HeaderReadersTest, AThrowingShareStillEndsTheRound)
{
    CHeaderReaders readers;
    std::atomic<int> done{0};
    readers.Run(3, [&](size_t nReader) {
        if (nReader == 1)
            throw std::runtime_error("unreadable");
        ++done;
    });
    EXPECT_EQ(done, 2);
    EXPECT_THROW(readers.Run(3,
                             [&](size_t nReader) {
                                 if (nReader == 0)
                                     throw std::runtime_error("unreadable");
                                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                 ++done;
                             }),
                 std::runtime_error);
    EXPECT_EQ(done, 4) << "the helpers had finished";
    readers.Run(3, [&](size_t) { ++done; });
    EXPECT_EQ(done, 7);
}

} // namespace

/*
 * Sets priorities inside short-lived threads and reads each nice value back by thread id. Linux
 * keeps nice values per thread, so the test's own thread must end as it began.
 */
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace
{

TEST(ThreadPriorityTest, LowerPrioritiesBecomeNiceValuesOfTheThreadAlone)
{
    const struct
    {
        int priority;
        int nice;
    } cases[] = {{kThreadPriorityIdle, 19}, {kThreadPriorityLowest, 10}, {kThreadPriorityBelowNormal, 5}};
    // This is the floor for users other than root: started at nice 7, a thread asking for 5 stays
    // at 7.
    const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    for (const auto& c : cases)
    {
        // -100 lies outside the nice range of -20 to 19, so a value never stored cannot pass.
        int seen = -100;
        std::thread([&] {
            SetCurrentThreadPriority(c.priority);
            seen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        }).join();
        // Only root may take a nice value below the one the process started with.
        EXPECT_EQ(seen, ::geteuid() == 0 ? c.nice : std::max(c.nice, before)) << c.priority;
    }
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), before);
}

} // namespace

/*
 * Checks that a set event stays signalled through repeated waits until it is reset, and that a Set
 * on one thread releases a Wait on another.
 */
#include "platform/CEvent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(CEventTest, StaysSetUntilReset)
{
    CEvent event;
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_TRUE(event.Wait(0ms)) << "a manual-reset event is not consumed by a wait";
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));
    EXPECT_TRUE(CEvent(true).Wait(0ms));
}

TEST(CEventTest, SetFromAnotherThreadWakesTheWaiter)
{
    CEvent request;
    CEvent reply;
    // Declared after both events, so its joining destructor runs before the events it refers to
    // are destroyed.
    std::jthread worker([&] {
        // Answer only after the main thread has asked, so the wait below really blocks.
        if (request.Wait(std::chrono::hours(1)))
            reply.Set();
    });
    request.Set();
    EXPECT_TRUE(reply.Wait(std::chrono::hours(1)));
}

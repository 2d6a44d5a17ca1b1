/*
 * Checks that a delayed message is delivered after those already due, even when it was posted
 * first, and that Get on an empty queue gives up at its time limit.
 */
#include "platform/CThreadMessageQueue.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(CThreadMessageQueueTest, DelayedMessagesComeBehindThoseAlreadyDue)
{
    CThreadMessageQueue queue;
    EXPECT_FALSE(queue.Get(0ms)) << "an empty queue times out";
    queue.PostDelayed({3, 0, nullptr}, 20ms);
    queue.Post({1, 0, nullptr});
    queue.Post({2, 0, nullptr});
    std::vector<unsigned> order;
    for (int n = 0; n < 3; ++n)
    {
        // The long limit lets the third Get sleep until the 20 ms delay has passed.
        const auto message = queue.Get(std::chrono::hours(1));
        ASSERT_TRUE(message);
        order.push_back(message->nMessage);
    }
    EXPECT_EQ(order, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_FALSE(queue.Get(0ms));
}

#pragma once

#include <chrono>
#include <thread>

// Takes the step a millisecond apart until the condition holds. Bounded, so a stuck test still
// ends, but by a minute at least: a loaded machine runs a step many times slower than an idle one.
template <class Step, class Condition>
bool RepeatUntil(Step step, Condition done)
{
    for (int i = 0; i < 60000 && !done(); ++i)
    {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

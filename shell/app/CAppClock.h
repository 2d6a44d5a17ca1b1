#pragma once

#include "core/TickCount.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>

// Where the application object's services take the time of day and the millisecond tick, so
// that tests can set both.
struct CAppClock
{
    std::function<CTime()> Now = [] { return CTime::GetCurrentTime(); };
    std::function<uint64_t()> Tick = [] { return GetTickCount64Ms(); };
};

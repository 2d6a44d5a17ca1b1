/*
 * Reads the boot clock, which also counts suspend, as milliseconds cut to 32 bits.
 */
#include "platform/UptimeClock.h"

#include <time.h>

uint32_t ReadUptimeMs32()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

#include "platform/ProcessClock.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace
{
uint64_t BootTimeMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// The process's start as milliseconds since boot, from field 22 of /proc/self/stat; the time of
// the first call when that cannot be read.
uint64_t ProcessStartMs()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name (field 2) may hold blanks and parentheses; count fields after its last ')'.
    const auto close = stat.rfind(')');
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (close != std::string::npos && ticksPerSecond > 0)
    {
        std::istringstream fields(stat.substr(close + 1));
        std::string field;
        for (int number = 3; fields >> field; ++number)
        {
            if (number == 22)
                return std::strtoull(field.c_str(), nullptr, 10) * 1000u / static_cast<uint64_t>(ticksPerSecond);
        }
    }
    return BootTimeMs();
}
} // namespace

uint64_t GetProcessRunningMs()
{
    static const uint64_t start = ProcessStartMs();
    const uint64_t now = BootTimeMs();
    return now > start ? now - start : 0;
}

/*
 * Opens a system bus connection for a single SetTime call and closes it on return. A failure
 * becomes text in error, from the bus reply if it has a message, otherwise from the error number.
 */
#include "platform/ClockSetter.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <memory>

namespace
{

// A local daemon answers at once; a hung bus must not hold the deck's timer for long.
constexpr uint64_t kCallTimeoutUs = 2000000;

struct BusUnref
{
    void operator()(sd_bus* pBus) const { sd_bus_flush_close_unref(pBus); }
};

} // namespace

bool CTimedatedClockSetter::SetClock(const CTime& when, std::string& error)
{
    sd_bus* pRawBus = nullptr;
    int result = sd_bus_open_system(&pRawBus);
    if (result < 0)
    {
        error = std::string("Cannot reach the system bus: ") + std::strerror(-result);
        return false;
    }
    std::unique_ptr<sd_bus, BusUnref> pBus(pRawBus);
    sd_bus_set_method_call_timeout(pBus.get(), kCallTimeoutUs);
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    const int64_t usec = when.GetTime() * 1000000;
    // The time goes as microseconds since the epoch, so 1700000000 s is sent as 1700000000000000.
    // The two zeros mean absolute rather than relative, and no interactive authorisation.
    result = sd_bus_call_method(pBus.get(), "org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                                "org.freedesktop.timedate1", "SetTime", &busError, nullptr, "xbb", usec, 0, 0);
    if (result < 0)
    {
        // sd-bus returns errno values negated, hence the sign change.
        error = busError.message ? busError.message : std::strerror(-result);
        sd_bus_error_free(&busError);
        return false;
    }
    sd_bus_error_free(&busError);
    return true;
}

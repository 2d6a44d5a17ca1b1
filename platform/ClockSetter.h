#pragma once

#include "platform/CTime.h"

#include <string>

// Sets the workstation's clock. The program never runs as root: on a station the clock belongs to
// systemd-timedated, whose polkit rules let the station user set it.
class IClockSetter
{
public:
    virtual ~IClockSetter() = default;
    // Sets the clock to the point in time; false with the system's reason when it refused.
    virtual bool SetClock(const CTime& when, std::string& error) = 0;
};

// The clock set through systemd-timedated's SetTime on the system bus, without asking the user
// for a password: a station allows the call to its user in polkit, or the call is refused.
class CTimedatedClockSetter : public IClockSetter
{
public:
    bool SetClock(const CTime& when, std::string& error) override;
};

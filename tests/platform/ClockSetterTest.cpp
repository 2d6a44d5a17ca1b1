/*
 * Checks that setting the clock through a system bus address where nothing listens fails and puts
 * the cause in the caller's error string.
 */
#include "platform/ClockSetter.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// The system bus named by the environment, put back afterwards.
class ScopedSystemBus
{
public:
    explicit ScopedSystemBus(const std::string& address)
    {
        // The old value is copied into a string before setenv runs, as the pointer from getenv may
        // not survive a change to the environment.
        if (const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            m_previous = previous, m_bHad = true;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    ~ScopedSystemBus()
    {
        if (m_bHad)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", m_previous.c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::string m_previous;
    // Tells a variable that was unset from one set to an empty string, which m_previous alone
    // cannot.
    bool m_bHad = false;
};

TEST(ClockSetterTest, AClockThatCannotBeReachedIsRefusedWithItsReason)
{
    TestFolder folder;
    ScopedSystemBus bus("unix:path=" + folder.Path("no-bus-here"));
    CTimedatedClockSetter setter;
    std::string error;
    EXPECT_FALSE(setter.SetClock(CTime::GetCurrentTime(), error));
    EXPECT_NE(error.find("Cannot reach the system bus"), std::string::npos) << error;
}

} // namespace

#include "platform/ClockSetter.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The system bus named by the environment, put back afterwards.
class ScopedSystemBus
{
public:
    explicit ScopedSystemBus(const std::string& address)
    {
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
    bool m_bHad = false;
};


// A bus of the test's own: a dbus-daemon on a socket in the test's folder, allowing everything.
// It dies with the test process.
class PrivateBus
{
public:
    explicit PrivateBus(const TestFolder& folder)
    {
        const std::string config = folder.Path("bus.conf");
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>custom</type><listen>unix:path="
                              << folder.Path("bus") << "</listen><auth>EXTERNAL</auth>"
                              << "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                                 "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const std::string configArg = "--config-file=" + config;
            const std::string printArg = "--print-address=" + std::to_string(pipeEnds[1]);
            ::execl("/usr/bin/dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", printArg.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The daemon prints its address once it listens; end of file means it did not start.
        char c;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        ::close(pipeEnds[0]);
    }
    ~PrivateBus()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// systemd-timedated's SetTime on the private bus: it keeps each call's arguments, and refuses
// with the given D-Bus error when one is set.
class FakeTimedated
{
public:
    struct CALL
    {
        int64_t usec;
        int relative;
        int interactive;
    };

    FakeTimedated(const std::string& address, std::string refusal = {}) : m_refusal(std::move(refusal))
    {
        sd_bus_new(&m_pBus);
        sd_bus_set_address(m_pBus, address.c_str());
        sd_bus_set_bus_client(m_pBus, 1);
        m_bReady = sd_bus_start(m_pBus) >= 0 &&
                   sd_bus_add_object_vtable(m_pBus, nullptr, "/org/freedesktop/timedate1", "org.freedesktop.timedate1",
                                            kVtable, this) >= 0 &&
                   sd_bus_request_name(m_pBus, "org.freedesktop.timedate1", 0) >= 0;
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeTimedated()
    {
        m_bStop = true;
        m_thread.join();
        sd_bus_flush_close_unref(m_pBus);
    }

    bool IsReady() const { return m_bReady; }
    std::vector<CALL> Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void Serve()
    {
        while (!m_bStop)
            if (sd_bus_process(m_pBus, nullptr) == 0)
                sd_bus_wait(m_pBus, 50000); // wakes to see the stop flag
    }

    static int OnSetTime(sd_bus_message* pMessage, void* pData, sd_bus_error* pError)
    {
        auto* pSelf = static_cast<FakeTimedated*>(pData);
        CALL call{};
        const int result = sd_bus_message_read(pMessage, "xbb", &call.usec, &call.relative, &call.interactive);
        if (result < 0)
            return result;
        {
            std::lock_guard lock(pSelf->m_mutex);
            pSelf->m_calls.push_back(call);
        }
        if (!pSelf->m_refusal.empty())
            return sd_bus_error_set(pError, pSelf->m_refusal.c_str(), "Interactive authentication required.");
        return sd_bus_reply_method_return(pMessage, "");
    }

    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("SetTime", "xbb", "", OnSetTime, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    std::string m_refusal;
    sd_bus* m_pBus = nullptr;
    bool m_bReady = false;
    std::atomic<bool> m_bStop = false;
    std::mutex m_mutex;
    std::vector<CALL> m_calls;
    std::thread m_thread;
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

// The setter asks timedated for an absolute time in microseconds, without a password prompt, and
// passes on timedated's reason when it refuses.
TEST(ClockSetterTest, TheClockIsSetThroughTimedatedsSetTime)
{
    TestFolder folder;
    PrivateBus bus(folder);
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ScopedSystemBus systemBus(bus.Address());
    const CTime when(1765800000);
    {
        FakeTimedated timedated(bus.Address());
        ASSERT_TRUE(timedated.IsReady());
        std::string error;
        EXPECT_TRUE(CTimedatedClockSetter().SetClock(when, error)) << error;
        const std::vector<FakeTimedated::CALL> calls = timedated.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].usec, when.GetTime() * 1000000);
        EXPECT_EQ(calls[0].relative, 0);
        EXPECT_EQ(calls[0].interactive, 0);
    }
    {
        FakeTimedated timedated(bus.Address(), "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired");
        ASSERT_TRUE(timedated.IsReady());
        std::string error;
        EXPECT_FALSE(CTimedatedClockSetter().SetClock(when, error));
        EXPECT_EQ(error, "Interactive authentication required.");
        EXPECT_EQ(timedated.Calls().size(), 1u);
    }
}

} // namespace

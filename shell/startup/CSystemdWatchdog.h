#pragma once

#include <string>

// The process watchdog: systemd's watchdog notification when the program runs under a service
// manager that gave it a notification socket, otherwise off.
class CSystemdWatchdog
{
public:
    // Taken from NOTIFY_SOCKET when the service manager asks for kicks (WATCHDOG_USEC, for this
    // process when WATCHDOG_PID names one); false (and off) otherwise.
    bool Load();
    bool Load(const std::string& socketPath);
    bool IsLoaded() const { return !m_strSocket.empty(); }
    // One "WATCHDOG=1" datagram; false when it could not be sent.
    bool Kick() const;

private:
    std::string m_strSocket;
};

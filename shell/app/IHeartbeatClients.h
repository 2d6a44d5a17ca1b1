#pragma once

// What the heartbeat asks of windows and devices that other areas implement.

// The input/output units of the channel set (PIP devices 0 and 1); the channel set implements it.
class IPipDevices
{
public:
    static constexpr int kPipDevices = 2;
    enum
    {
        kPipTcp = 2,
        kPipInternal = 3,
    };

    virtual ~IPipDevices() = default;
    // How the unit is connected; the heartbeat serves only TCP and internal units.
    virtual int GetPipConnectionKind(int nDevice) const = 0;
    // True when the unit's socket holds received data not yet polled.
    virtual bool PipSocketHasData(int nDevice) const = 0;
    // Reads what the unit's socket has; true when data arrived.
    virtual bool ReadPipSocket(int nDevice) = 0;
    // Handles the unit's received data and pulses.
    virtual void Poll(int nDevice) = 0;
    // Pings the TCP units when due, or reconnects them.
    virtual void CheckPipSockets() = 0;
};

// A document of which the heartbeat keeps a backup copy every minute (the notepads); the
// Programs-menu notepad command brings the copy back into a notepad it opens.
class IBackupDocument
{
public:
    virtual ~IBackupDocument() = default;
    virtual void SaveBackup(bool bForce) = 0;
    // Opens the backup copy into the document when there is one.
    virtual void LoadBackup() = 0;
};

// A view that steps on a timer of its own, started by the heartbeat on request (the automation
// deck views).
class ITimedView
{
public:
    virtual ~ITimedView() = default;
    virtual void StartTimer() = 0;
};

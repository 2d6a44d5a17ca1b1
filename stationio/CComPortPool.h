#pragma once

#include "stationio/CComPort.h"

#include <array>
#include <memory>
#include <mutex>

// The program's shared serial ports, one per COM number 0 to 90, each with a mutex of its own,
// so that every part of the program that talks to one physical port shares its one opening.
class CComPortPool
{
public:
    static constexpr int kMaxComNumber = 90;

    CComPortPool() = default;
    CComPortPool(const CComPortPool&) = delete;
    CComPortPool& operator=(const CComPortPool&) = delete;

    // Where each COM number leads, for every opening from now on.
    void SetDevicePathMap(CComPort::DevicePathMap map);

    // Opens the port of that COM number (or legacy address) once and starts it; an open port
    // is shared as it is, with the settings of its first opening. False for a number above 90
    // or a port that does not open.
    bool OpenShared(int port, int baud, int parity, int stopBits, int dataBits);

    // Where each COM number leads, for other owners of serial ports.
    CComPort::DevicePathMap GetDevicePathMap()
    {
        return [this](int comNumber) { return DevicePath(comNumber); };
    }

    // The port of a COM number 0 to 90 and the mutex that guards it.
    CComPort& GetPort(int comNumber);
    std::mutex& GetLock(int comNumber) { return m_locks.at(static_cast<size_t>(comNumber)); }

private:
    // Under the port's lock.
    CComPort& PortLocked(int comNumber);
    std::string DevicePath(int comNumber);

    std::array<std::mutex, kMaxComNumber + 1> m_locks;
    // Made on first use: most stations use few of them.
    std::array<std::unique_ptr<CComPort>, kMaxComNumber + 1> m_ports;
    std::mutex m_mapLock;
    CComPort::DevicePathMap m_devicePath;
};

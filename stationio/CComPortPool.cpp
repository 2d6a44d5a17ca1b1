/*
 * Keeps one serial port object per COM number and hands the same one to whoever asks for that
 * number. Creating and opening a port happen under that number's own mutex, so work on one does
 * not hold up another. The path map has a separate mutex.
 */
#include "stationio/CComPortPool.h"

void CComPortPool::SetDevicePathMap(CComPort::DevicePathMap map)
{
    std::lock_guard lock(m_mapLock);
    m_devicePath = std::move(map);
}

bool CComPortPool::OpenShared(int port, int baud, int parity, int stopBits, int dataBits)
{
    const int comNumber = ComNumberFromPort(port);
    if (comNumber < 0 || comNumber > kMaxComNumber)
        return false;
    std::lock_guard lock(GetLock(comNumber));
    CComPort& shared = PortLocked(comNumber);
    if (shared.IsOpen())
        return true;
    if (shared.Open(comNumber, baud, parity, stopBits, dataBits) != 0)
        return false;
    shared.Start();
    return true;
}

std::string CComPortPool::DevicePath(int comNumber)
{
    std::lock_guard lock(m_mapLock);
    return m_devicePath ? m_devicePath(comNumber) : DefaultComDevicePath(comNumber);
}

CComPort& CComPortPool::GetPort(int comNumber)
{
    // A std::mutex is not recursive, so a caller already holding GetLock for this number must not
    // call this.
    std::lock_guard lock(GetLock(comNumber));
    return PortLocked(comNumber);
}

CComPort& CComPortPool::PortLocked(int comNumber)
{
    std::unique_ptr<CComPort>& port = m_ports.at(static_cast<size_t>(comNumber));
    if (!port)
    {
        port = std::make_unique<CComPort>();
        // The port asks the pool at each look-up, so a map set later also reaches ports made
        // earlier.
        port->SetDevicePathMap([this](int n) { return DevicePath(n); });
    }
    return *port;
}

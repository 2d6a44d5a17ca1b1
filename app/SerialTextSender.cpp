#include "app/CQVApp.h"

#include "app/CMainFrame.h"

#include "stationio/CComPort.h"

#include <mutex>

bool CQVAppShellData::SendComPortString(const std::string& text, int port, int baud, uint8_t parity,
                                        uint8_t stopBits, uint8_t dataBits)
{
    const int comNumber = ComNumberFromPort(port);
    if (comNumber < 0 || comNumber > CComPortPool::kMaxComNumber)
        return false;
    CComPortPool& pool = App().m_comPorts;
    CComPort& shared = pool.GetPort(comNumber);
    // Held for the whole send, so no other sender opens or writes this port in between.
    std::lock_guard lock(pool.GetLock(comNumber));
    // A port that an input panel of the channel set holds is written through that panel.
    const auto* pFrame = qobject_cast<const CMainFrame*>(App().m_pMainWnd);
    if (IInputChannels* pChannels = pFrame ? pFrame->GetChannels() : nullptr)
        if (pChannels->SendThroughPanelPort(comNumber, text))
            return true;
    if (!shared.IsOpen())
    {
        if (shared.Open(comNumber, baud, parity, stopBits, dataBits) != 0)
            return false;
        // Started like every other user of the pool, so later reads find the port running.
        shared.Start();
    }
    // The text goes out as it is: the callers add any line ending they need.
    return shared.WriteString(text) == 0;
}

bool CQVAppShellData::ReadSharedComPort(int port, uint8_t* buffer, size_t capacity, size_t* pCount)
{
    if (pCount)
        *pCount = 0;
    const int comNumber = ComNumberFromPort(port);
    if (!buffer || !pCount || comNumber < 0 || comNumber > CComPortPool::kMaxComNumber)
        return false;
    CComPortPool& pool = App().m_comPorts;
    CComPort& shared = pool.GetPort(comNumber);
    std::lock_guard lock(pool.GetLock(comNumber));
    // Only a port some user has opened is read; reading never opens one.
    if (!shared.IsOpen())
        return false;
    return shared.Read(buffer, capacity, pCount) == 0;
}

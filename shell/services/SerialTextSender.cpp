#include "shell/app/CQVApp.h"

#include "shell/frame/CMainFrame.h"

#include "stationio/CComPort.h"

#include <mutex>

namespace
{

// The channel set of the running main window; none before it exists.
IInputChannels* RunningChannels(CQVApp& app)
{
    const auto* pFrame = qobject_cast<const CMainFrame*>(app.m_pMainWnd);
    return pFrame ? pFrame->GetChannels() : nullptr;
}

// Opens and starts the pool's port on first use and writes the text as it is. The caller holds
// the port's pool lock.
bool WritePooledPort(CComPort& shared, const std::string& text, int comNumber, int baud, uint8_t parity,
                     uint8_t stopBits, uint8_t dataBits)
{
    if (!shared.IsOpen())
    {
        if (shared.Open(comNumber, baud, parity, stopBits, dataBits) != 0)
            return false;
        // Started like every other user of the pool, so later reads find the port running.
        shared.Start();
    }
    return shared.WriteString(text) == 0;
}

} // namespace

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
    if (IInputChannels* pChannels = RunningChannels(App()))
        if (pChannels->SendThroughPanelPort(comNumber, text))
            return true;
    // The text goes out as it is: the callers add any line ending they need.
    return WritePooledPort(shared, text, comNumber, baud, parity, stopBits, dataBits);
}

bool CQVAppShellData::SendToSharedComPort(const std::string& text, int port, int baud, uint8_t parity,
                                          uint8_t stopBits, uint8_t dataBits)
{
    const int comNumber = ComNumberFromPort(port);
    if (comNumber < 0 || comNumber > CComPortPool::kMaxComNumber)
        return false;
    CComPortPool& pool = App().m_comPorts;
    CComPort& shared = pool.GetPort(comNumber); // takes the port's lock itself
    std::lock_guard lock(pool.GetLock(comNumber));
    // The channel set's units own their ports: an encoder line must not reach a contact-closure
    // unit, so the text is dropped and the send counts as done.
    if (IInputChannels* pChannels = RunningChannels(App()))
        if (pChannels->UsesComPort(comNumber))
            return true;
    return WritePooledPort(shared, text, comNumber, baud, parity, stopBits, dataBits);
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

// Sends to the playout servers over pooled connections, with one reconnect and bounded waits.
#include "stationio/ServerSend.h"

#include "platform/WaitPump.h"
#include "stationio/CMyAsyncSocket.h"

#include <chrono>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// Pumps only this socket's events (and the audio refills), so no other window's work runs
// inside a send, until the condition holds or the time is up.
template <typename Done>
bool PumpUntil(CMyAsyncSocket& socket, Clock::time_point deadline, Done done)
{
    for (;;)
    {
        socket.Poll();
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RunWaitPump();
    }
}

// True once the text has been written to the connection; the socket's own send waits, bounded
// by the reconnect setting, and reconnects a server that hung up.
bool DeliverText(CMyAsyncSocket& socket, const std::string& text, std::chrono::milliseconds wait)
{
    socket.m_nWaitLimitMs = static_cast<int>(wait.count());
    return socket.SendString(text);
}

} // namespace

bool SendToServerWithReconnect(CMyAsyncSocket& socket, const std::string& text, std::chrono::milliseconds wait)
{
    if (text.empty())
        return true;

    // A server that hung up since the last heartbeat is noticed before writing to it, and a
    // first connection still under way is given its chance before any reconnect.
    socket.Poll();
    if (socket.m_nState == CMyAsyncSocket::kStateNone && socket.IsConnected())
        PumpUntil(socket, Clock::now() + wait, [&] { return socket.m_nState != CMyAsyncSocket::kStateNone; });
    if (socket.m_nState == CMyAsyncSocket::kStateConnected && socket.IsConnected() &&
        DeliverText(socket, text, wait))
        return true;

    // One reconnect to the same server. Each wait is bounded so that a dead server never holds
    // the user-interface thread for longer than the setting.
    if (socket.m_strHost.empty() || socket.m_nPort == 0)
        return false;
    socket.Connect(socket.m_strHost, socket.m_nPort);
    socket.m_nState = CMyAsyncSocket::kStateNone;
    const auto deadline = Clock::now() + wait;
    const bool bOutcome = PumpUntil(socket, deadline, [&] { return socket.m_nState != CMyAsyncSocket::kStateNone; });
    if (!bOutcome || socket.m_nState != CMyAsyncSocket::kStateConnected)
        return false;
    return DeliverText(socket, text, wait);
}

bool SendToPlayoutServers(CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary, const std::string& text,
                          std::string* pError, std::chrono::milliseconds wait)
{
    // Both servers are always tried; a server that is not configured counts as reached.
    bool bPrimary = true;
    if (pPrimary && !SendToServerWithReconnect(*pPrimary, text, wait))
    {
        bPrimary = false;
        if (pError)
            *pError = "ERROR: Can't communicate with the Primary Sorrendo box.";
    }
    bool bSecondary = true;
    if (pSecondary && !SendToServerWithReconnect(*pSecondary, text, wait))
    {
        bSecondary = false;
        if (pError)
            *pError = "ERROR: Can't communicate with the Secondary Sorrendo box.";
    }
    if (!bPrimary && !bSecondary)
    {
        if (pError)
            *pError = "FATAL ERROR: Can't communicate with either Sorrendo box.";
        return false;
    }
    return true;
}

/*
 * Passes playout texts to the station I/O send functions, adding the configured reconnect wait;
 * the primary and secondary variant also writes each text to the trace log before sending.
 */
#include "shell/app/CQVApp.h"

#include "stationio/ServerSend.h"

namespace
{

// A negative setting counts as 0, so the wait handed on is never below zero.
std::chrono::milliseconds ReconnectWait(int nMs)
{
    return std::chrono::milliseconds(nMs > 0 ? nMs : 0);
}

} // namespace

bool CQVAppShellData::SendTcpStringWithReconnect(CMyAsyncSocket& socket, const std::string& text)
{
    return SendToServerWithReconnect(socket, text, ReconnectWait(m_nTcpReconnectWaitMs));
}

bool CQVAppShellData::SendTcpServerString(CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary,
                                          const std::string& text, std::string* pError)
{
    App().WriteTraceLog("CQVApp::SendTcpServerString strTcpString: \"" + text + "\"\n");
    return SendToPlayoutServers(pPrimary, pSecondary, text, pError, ReconnectWait(m_nTcpReconnectWaitMs));
}

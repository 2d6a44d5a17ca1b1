// The main frame's side of the newsroom link: the MOS queues and replies, and the two heartbeat
// steps, all handed to the application object's MOS link and relay port.
#include "shell/frame/CMainFrame.h"

#include "shell/app/CQVApp.h"
#include "newsroomlink/CMosLink.h"
#include "newsroomlink/CMosRelay.h"

void CMainFrame::QueueMosMessage(const std::string& body, int nKind, int nUnused, CMyAsyncSocket* pRelay)
{
    m_app.MosLink().QueueMosMessage(body, nKind, nUnused, pRelay);
}

void CMainFrame::QueueNcsMessage(const std::string& body, int nKind, int nUnused, CMyAsyncSocket* pRelay)
{
    m_app.MosLink().QueueNcsMessage(body, nKind, nUnused, pRelay);
}

void CMainFrame::SendMosReply(const std::string& body, const std::string& messageId)
{
    m_app.MosLink().SendMosReply(body, messageId);
}

void CMainFrame::SendNcsReply(const std::string& body, const std::string& messageId)
{
    m_app.MosLink().SendNcsReply(body, messageId);
}

void CMainFrame::PumpMosMessages()
{
    if (m_app.m_nMosProvider != kMosProviderRossMos)
        return;
    m_app.MosLink().PumpMosMessages();
}

void CMainFrame::ServeCommandRelay()
{
    if (!m_app.m_bTcpCommandEnable)
        return;
    m_app.MosRelay().ServeRelay();
}

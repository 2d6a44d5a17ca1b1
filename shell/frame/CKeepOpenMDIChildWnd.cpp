#include "shell/frame/CKeepOpenMDIChildWnd.h"

#include <QCloseEvent>

void CKeepOpenMDIChildWnd::CloseAnyway()
{
    m_bCloseAllowed = true;
    OnFileClose();
    // A close that something else refused leaves the guard in place for the next request.
    m_bCloseAllowed = false;
}

void CKeepOpenMDIChildWnd::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bCloseAllowed && KeepsOpen())
    {
        pEvent->ignore();
        return;
    }
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}

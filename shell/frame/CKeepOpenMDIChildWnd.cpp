#include "shell/frame/CKeepOpenMDIChildWnd.h"

#include <QCloseEvent>

void CKeepOpenMDIChildWnd::CloseAnyway()
{
    m_bCloseAllowed = true;
    OnFileClose();
    // A close that something else refused leaves the guard in place for the next request.
    m_bCloseAllowed = false;
}

bool CKeepOpenMDIChildWnd::CloseFrameOf(QWidget* pView)
{
    for (QWidget* pParent = pView; pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CKeepOpenMDIChildWnd*>(pParent))
        {
            pFrame->CloseAnyway();
            return true;
        }
    return false;
}

void CKeepOpenMDIChildWnd::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bCloseAllowed && KeepsOpen())
        return RefuseClose(pEvent, WhyKeptOpen());
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}

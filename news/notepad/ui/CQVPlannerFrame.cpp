/*
 * Runs the planner window's life: the INI names it uses, the count of open planners, the shared
 * zoom mode and the rule for closing. CloseWindow raises m_bClosing around close(), which lets
 * closeEvent tell the Close command from the close box.
 */
#include "news/notepad/ui/CQVPlannerFrame.h"

#include "shell/app/CQVApp.h"

#include <QCloseEvent>

namespace
{
int s_nOpenPlanners = 0;
int s_nZoomMode = -1; // taken from the screen layout at first use
} // namespace

bool CQVPlannerDoc::OnNewDocument()
{
    SetTitle("Planner");
    return true;
}

CQVPlannerFrame::CQVPlannerFrame() = default;

CQVPlannerFrame::~CQVPlannerFrame()
{
    // A window whose OnCreate failed was never counted.
    if (m_bCounted)
        --s_nOpenPlanners;
    SetIniNames();
}

int CQVPlannerFrame::OpenPlanners()
{
    return s_nOpenPlanners;
}

void CQVPlannerFrame::SetIniNames()
{
    SetIniFileName(theApp.m_strSecondIni);
    SetIniSection("Planner");
}

void CQVPlannerFrame::PreCreateWindow()
{
    SetIniNames();
    SetKind(false);
}

bool CQVPlannerFrame::OnCreate()
{
    if (!CPersisIniMDIChildWnd::OnCreate())
        return false;
    setWindowTitle("Planner");
    ++s_nOpenPlanners;
    m_bCounted = true;
    return true;
}

int CQVPlannerFrame::GetZoomMode()
{
    // Either multi-screen layout starts at 1, otherwise 0; the value then stays until SetZoomMode.
    if (s_nZoomMode < 0)
        s_nZoomMode = theApp.m_bSplitScreenMode || theApp.m_bDualScreenMode ? 1 : 0;
    return s_nZoomMode;
}

void CQVPlannerFrame::SetZoomMode(int nZoomMode)
{
    s_nZoomMode = nZoomMode;
}

void CQVPlannerFrame::CloseWindow()
{
    m_bClosing = true;
    close();
    m_bClosing = false;
}

void CQVPlannerFrame::closeEvent(QCloseEvent* pEvent)
{
    // RefusedByLayout is asked only when neither flag is set.
    if (!m_bClosing && !theApp.m_bDiscardUnsavedNotepads && RefusedByLayout(pEvent))
        return;
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}

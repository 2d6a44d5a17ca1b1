#include "players/ui/CMallowby2Frame.h"

#include "app/CQVApp.h"

CMallowby2Frame::~CMallowby2Frame()
{
    if (m_bRegistered)
    {
        --theApp.m_nLiveAssistFrames;
        if (theApp.m_pLiveAssistFrame == this)
            theApp.m_pLiveAssistFrame = nullptr;
    }
    // The base saves the placement as it goes; it must find the file and section again.
    SetIniFileName(theApp.m_strSecondIni);
    SetIniSection(kPlacementSection);
}

void CMallowby2Frame::PreCreateWindow()
{
    SetIniFileName(theApp.m_strSecondIni);
    SetIniSection(kPlacementSection);
    SetKind(false);
}

bool CMallowby2Frame::OnCreate()
{
    if (!CKeepOpenMDIChildWnd::OnCreate())
        return false;
    ++theApp.m_nLiveAssistFrames;
    theApp.m_pLiveAssistFrame = this;
    m_bRegistered = true;
    return true;
}

void CMallowby2Frame::CloseConsole()
{
    CloseAnyway();
}

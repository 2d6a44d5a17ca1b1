#include "players/ui/CMallowby2Frame.h"

#include "shell/app/CQVApp.h"

#include <QLayout>
#include <QMdiArea>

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
    WINDOWPLACEMENT placement;
    m_bPlaced = LoadWindowPlacement(placement);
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

void CMallowby2Frame::FitToContents()
{
    // The area sized the window before the menu bar was there, which then took its height from
    // the form.
    if (m_bPlaced)
        return;
    // The frame's own hint leaves the menu bar out; its layout's counts it with the borders.
    QSize size = layout() ? layout()->totalSizeHint() : sizeHint();
    if (const QMdiArea* pArea = mdiArea())
        size = size.boundedTo(pArea->viewport()->size());
    resize(size);
}

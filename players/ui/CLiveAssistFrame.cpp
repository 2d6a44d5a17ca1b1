#include "players/ui/CLiveAssistFrame.h"

#include "shell/app/CQVApp.h"
#include "players/ui/CLiveAssistView.h"

#include <QMdiArea>
#include <QToolBar>

CLiveAssistFrame::~CLiveAssistFrame()
{
    // The base saves the placement as it goes; it must find the file and section again.
    SetIniFileName(theApp.m_strSecondIni);
    SetIniSection(kSection);
}

void CLiveAssistFrame::PreCreateWindow()
{
    SetIniFileName(theApp.m_strSecondIni);
    SetIniSection(kSection);
    SetKind(false);
}

bool CLiveAssistFrame::OnCreate()
{
    if (!CKeepOpenMDIChildWnd::OnCreate())
        return false;
    setWindowTitle(kTitle);
    CLiveAssistView* pView = View();
    if (!pView)
        return false;
    m_pToolBar = new QToolBar(pView);
    m_pToolBar->setObjectName("toolbar156");
    pView->AddToolBar(m_pToolBar);
    // The area sized the window before its toolbar was there; unless the person placed it
    // before, it opens again at the size that shows the toolbar and all six decks.
    if (WINDOWPLACEMENT placement; !LoadWindowPlacement(placement))
    {
        QSize size = sizeHint();
        if (const QMdiArea* pArea = mdiArea())
            size = size.boundedTo(pArea->viewport()->size());
        resize(size);
    }
    return true;
}

CLiveAssistView* CLiveAssistFrame::View() const
{
    return qobject_cast<CLiveAssistView*>(widget());
}

bool CLiveAssistFrame::KeepsOpen() const
{
    return LayoutKeepsWindowsOpen();
}

/*
 * Gives a notepad window its number, title, settings section, status panes and starting placement.
 * PreCreateWindow takes the kind from the view's document and must run before OnCreate, which
 * picks the stored placement by that kind. Only plain notepads draw a number from the pool shared
 * by all frames, and the destructor gives it back. Settings belong to the window's own section,
 * except while a move or resize is handled, when the section of the kind takes its place.
 */
#include "news/notepad/ui/CQVNoteFrame.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/NotepadTools.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "ui/AppMessage.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{
// One zoom state for every notepad frame.
int s_nZoomMode = 0;
} // namespace

// The pool is created on first use and shared by all frames, so two open plain notepads do not
// draw from separate counts.
CNotepadNumbers& CQVNoteFrame::Numbers()
{
    static CNotepadNumbers numbers;
    return numbers;
}

CQVNoteFrame::CQVNoteFrame() = default;

// m_bCounted is set only when a number was really drawn, so other windows neither release a number
// nor lower the count of open notepads.
CQVNoteFrame::~CQVNoteFrame()
{
    if (m_bCounted)
    {
        ReleaseNotepadNumber();
        --theApp.m_nOpenPlainNotepads;
    }
    SetIniNames();
}

int CQVNoteFrame::GetZoomMode()
{
    return s_nZoomMode;
}

void CQVNoteFrame::SetZoomMode(int nZoomMode)
{
    s_nZoomMode = nZoomMode;
}

int CQVNoteFrame::AllocateNotepadNumber()
{
    return Numbers().Allocate();
}

void CQVNoteFrame::ReleaseNotepadNumber()
{
    Numbers().Release(m_nNumber);
}

// A negative number is written as 0, so a plain notepad that got no number uses "Notepad0", as do
// the file-log and rundown windows, whose number stays 0.
void CQVNoteFrame::SetIniNames()
{
    SetIniFileName(theApp.m_strSecondIni);
    SetIniSection(fmt::sprintf("Notepad%d", m_nNumber < 0 ? 0 : m_nNumber));
}

std::string CQVNoteFrame::KindSection() const
{
    return m_nKind == 1 ? "CommonFilelogNotepad" : m_nKind == 2 ? "CommonRundownNotepad" : "CommonNotepad";
}

// The view must already be the frame's widget; without it, or without a notepad document, the
// window is treated as plain.
void CQVNoteFrame::PreCreateWindow()
{
    auto* pView = qobject_cast<CQVNoteView*>(widget());
    const auto* pDocument = pView ? dynamic_cast<const CQVNoteDoc*>(pView->GetDocument()) : nullptr;
    m_nKind = pDocument ? pDocument->GetKind() : 0;
    m_nNumber = 0;
    SetIniNames();
    SetKind(false);
    if (m_nKind == 0)
    {
        // A negative answer means no number was available: the window still opens but stays
        // uncounted and keeps the names set above.
        m_nNumber = AllocateNotepadNumber();
        if (m_nNumber >= 0)
        {
            m_bCounted = true;
            ++theApp.m_nOpenPlainNotepads;
            SetIniNames();
        }
    }
    CreateBars();
    // The title shows how many plain notepads are open, not this window's number: with two open it
    // reads "Notepad2" even if the number drawn was 5.
    setWindowTitle(QString::fromStdString(fmt::sprintf("Notepad%d", theApp.m_nOpenPlainNotepads)));
}

bool CQVNoteFrame::OnCreate()
{
    if (!CPersisIniMDIChildWnd::OnCreate())
        return false;
    // File-log and rundown notepads open where the window that opens them asked.
    const std::optional<WINDOWPLACEMENT>& stored =
        m_nKind == 2 ? theApp.m_rundownNotepadPlacement : theApp.m_fileLogNotepadPlacement;
    // Plain notepads are left out here because the choice above falls to the file-log placement
    // for kind 0 as well.
    if (m_nKind != 0 && stored)
        ApplyPlacement(*stored);
    return true;
}

// Turns edges into a size, so left 100 and right 500 give a width of 400. Any other showCmd leaves
// the window state as it is.
void CQVNoteFrame::ApplyPlacement(const WINDOWPLACEMENT& placement)
{
    const RECT& r = placement.rcNormalPosition;
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (placement.showCmd == SW_SHOWMINIMIZED)
        setWindowState(windowState() | Qt::WindowMinimized);
}

// Without a view there are no bars and m_panes stays empty; SetPaneText then does nothing and
// GetPaneText returns an empty text.
void CQVNoteFrame::CreateBars()
{
    auto* pView = qobject_cast<CQVNoteView*>(widget());
    if (!pView)
        return;
    m_pToolBar = new QToolBar(pView);
    m_pStatusBar = new QStatusBar(pView);
    m_pStatusBar->setSizeGripEnabled(false);
    m_pStatusBar->addWidget(new QLabel(" ", m_pStatusBar), 1);
    for (const auto& [nPane, nWidth] : {std::pair{ID_INDICATOR_LOCK, 120}, std::pair{ID_INDICATOR_LINE, 130},
                                        std::pair{ID_INDICATOR_CARD1, 200}, std::pair{ID_INDICATOR_CARD2, 200},
                                        std::pair{ID_INDICATOR_CARD3, 200}})
    {
        auto* pLabel = new QLabel(" ", m_pStatusBar);
        pLabel->setObjectName(QString("pane%1").arg(nPane));
        pLabel->setMinimumWidth(nWidth);
        m_pStatusBar->addPermanentWidget(pLabel);
        m_panes[nPane] = pLabel;
    }
    pView->AttachFrameBars(this, m_pToolBar, m_pStatusBar);
}

// The colour is set on every call, so a red pane turns black again with the next ordinary text.
void CQVNoteFrame::SetPaneText(int nPane, const std::string& text, bool bRed)
{
    const auto found = m_panes.find(nPane);
    if (found == m_panes.end())
        return;
    found->second->setText(QString::fromStdString(text));
    found->second->setStyleSheet(bRed ? "color: rgb(255,0,0)" : "color: rgb(0,0,0)");
}

std::string CQVNoteFrame::GetPaneText(int nPane) const
{
    const auto found = m_panes.find(nPane);
    return found == m_panes.end() ? std::string() : found->second->text().toStdString();
}

void CQVNoteFrame::OnNewsAudio()
{
    const std::string program = std::string(theApp.m_stationConfig.szHomeFolder) + "VR32.EXE";
    if (!NotepadTools::RunAndWait(program, {}))
        CQVNoteDoc::Hooks().MessageBox(fmt::sprintf(
            "This function is only available for Zevrik Pro32 users.\n\nCannot execute %s.", program));
}

bool CQVNoteFrame::OnCommand(int nId)
{
    if (nId == ID_NEWS_AUDIO)
    {
        OnNewsAudio();
        return true;
    }
    if (nId == ID_CLOSE_WINDOW)
    {
        close();
        return true;
    }
    return false;
}

// Posted before the base class handles the event, so the main window is told even if the close is
// then refused.
void CQVNoteFrame::closeEvent(QCloseEvent* pEvent)
{
    PostAppMessage(theApp.m_pMainWnd, WM_REARRANGE);
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}

void CQVNoteFrame::moveEvent(QMoveEvent* pEvent)
{
    // Every notepad of a kind shares the placement written while one is moved or sized.
    const std::string section = GetIniSection();
    // The section is swapped only for the base class call and must be put back, or the window's
    // other settings would land in the section of its kind.
    SetIniSection(KindSection());
    CPersisIniMDIChildWnd::moveEvent(pEvent);
    SetIniSection(section);
}

// The same swap as in moveEvent; a return added between the two SetIniSection calls would leave
// the window on the shared section.
void CQVNoteFrame::resizeEvent(QResizeEvent* pEvent)
{
    const std::string section = GetIniSection();
    SetIniSection(KindSection());
    CPersisIniMDIChildWnd::resizeEvent(pEvent);
    SetIniSection(section);
}

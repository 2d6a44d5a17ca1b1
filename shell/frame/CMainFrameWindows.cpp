// The main frame's window layout: the split with the notepad, the dual-screen halves and the
// window-switching commands.
#include "shell/frame/CMainFrame.h"

#include "shell/frame/CDocument.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/frame/MainFrameLayout.h"
#include "ui/AppMessage.h"

#include <QMdiArea>

namespace
{

// Goes from frame to view to document to template. A frame with no view, or a view with no
// document, gives null.
CMultiDocTemplate* TemplateOf(const CPersisIniMDIChildWnd* pFrame)
{
    const CView* pView = ViewOfFrame(pFrame);
    return pView && pView->GetDocument() ? pView->GetDocument()->GetDocTemplate() : nullptr;
}

} // namespace

// Null means either that no window is active or that the active one is of another class, so
// callers check for it before using the frame.
CPersisIniMDIChildWnd* CMainFrame::GetActiveFrame() const
{
    return dynamic_cast<CPersisIniMDIChildWnd*>(m_pMdiArea->activeSubWindow());
}

bool CMainFrame::IsArrangingMode() const { return m_app.m_bSplitScreenMode || m_app.m_bDualScreenMode; }

bool CMainFrame::IsNotepad(const CPersisIniMDIChildWnd* pFrame) const
{
    // The template is tested first because TemplateOf gives null for a frame without a document,
    // and two nulls would otherwise compare equal and make that frame a notepad.
    return m_app.m_pNotepadTemplate && TemplateOf(pFrame) == m_app.m_pNotepadTemplate;
}

bool CMainFrame::IsFramedNotepad(const CPersisIniMDIChildWnd* pFrame) const
{
    // The notepads of the file log and the rundowns.
    CMultiDocTemplate* pTemplate = TemplateOf(pFrame);
    return pTemplate && (pTemplate == m_app.m_pFileLogNotepadTemplate || pTemplate == m_app.m_pRundownNotepadTemplate);
}

bool CMainFrame::IsBrowserOrFileLog(const CPersisIniMDIChildWnd* pFrame) const
{
    CMultiDocTemplate* pTemplate = TemplateOf(pFrame);
    return pTemplate && (pTemplate == m_app.m_pBrowserTemplate || pTemplate == m_app.m_pFileLogTemplate);
}

// Picks, among the frames the candidate accepts, the one with the highest activation stamp. With
// no active frame the answer is null even if other frames are open. On equal stamps the later one
// in the list wins: 5, 9, 9 gives the second 9.
CPersisIniMDIChildWnd* CMainFrame::FindRecent(const std::function<bool(const CPersisIniMDIChildWnd*)>& candidate,
                                              bool bActiveIncluded) const
{
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    if (!pActive)
        return nullptr;
    CPersisIniMDIChildWnd* pBest = nullptr;
    for (CPersisIniMDIChildWnd* pFrame : CPersisIniMDIChildWnd::GetFrameList())
    {
        if ((!bActiveIncluded && pFrame == pActive) || !candidate(pFrame))
            continue;
        // Compared as unsigned 32-bit numbers, so a stamp that has passed 2147483647 still ranks
        // as newer instead of turning negative.
        if (!pBest || static_cast<uint32_t>(pFrame->GetActivationStamp()) >=
                          static_cast<uint32_t>(pBest->GetActivationStamp()))
            pBest = pFrame;
    }
    return pBest;
}

CPersisIniMDIChildWnd* CMainFrame::FindRecentFrameOnScreen(int nScreen, bool bActiveIncluded) const
{
    return FindRecent([nScreen](const CPersisIniMDIChildWnd* p) { return p->GetScreen() == nScreen; }, bActiveIncluded);
}

CPersisIniMDIChildWnd* CMainFrame::FindRecentBrowserOrFileLog(bool bActiveIncluded) const
{
    return FindRecent([this](const CPersisIniMDIChildWnd* p) { return IsBrowserOrFileLog(p); }, bActiveIncluded);
}

CPersisIniMDIChildWnd* CMainFrame::FindRecentNonNotepad(bool bActiveIncluded) const
{
    return FindRecent([this](const CPersisIniMDIChildWnd* p) { return !IsNotepad(p); }, bActiveIncluded);
}

CPersisIniMDIChildWnd* CMainFrame::FindRecentNotepad(bool bActiveIncluded) const
{
    return FindRecent([this](const CPersisIniMDIChildWnd* p) { return IsNotepad(p); }, bActiveIncluded);
}

void CMainFrame::ComputeSplitRects(bool bWhole, RECT& first, RECT& second) const
{
    const QRect area = m_pMdiArea->viewport()->rect();
    // RECT edges lie one past the last pixel, while QRect's right() and bottom() name the last
    // pixel itself. An area 800 wide from 0 must give 800 here, where right() would give 799.
    const RECT client{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    ::ComputeSplitRects(client, bWhole, m_app.m_bVerticalSplit, first, second);
}

// Puts one frame into its part of the layout. Null is accepted, so the arranging methods can pass
// an empty half without a check.
void CMainFrame::PlaceFrame(CPersisIniMDIChildWnd* pFrame, const RECT& rect)
{
    if (!pFrame)
        return;
    if (pFrame->isMinimized() || pFrame->isMaximized())
        pFrame->showNormal();
    pFrame->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    // A frame other than the active one is shown and stacked directly beneath it, so that filling
    // the second half does not cover the window in use.
    if (pFrame != pActive)
    {
        pFrame->show();
        if (pActive)
            pFrame->stackUnder(pActive);
    }
}

void CMainFrame::OpenNewNotepad()
{
    // The empty path asks for a new document, and the visible flag makes its frame the active one,
    // which ArrangeSplit relies on to find the new notepad.
    if (m_app.m_pNotepadTemplate)
        m_app.m_pNotepadTemplate->OpenDocumentFile(std::string(), true);
}

void CMainFrame::BringToTop(CPersisIniMDIChildWnd* pFrame, bool bRestore)
{
    if (!pFrame)
        return;
    if (bRestore && pFrame->isMinimized())
        pFrame->showNormal();
    m_pMdiArea->setActiveSubWindow(pFrame);
}

// Lays out the newest notepad and the newest other window. That other window's zoom mode decides:
// 0 splits the area between the two, 1 gives the whole of it to the active frame. Without any
// other window the mode counts as 1. Dual-screen mode has its own layout and leaves here at once.
void CMainFrame::ArrangeSplit()
{
    if (m_app.m_bDualScreenMode)
    {
        ArrangeDualScreen();
        return;
    }
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    if (!pActive)
        return;
    CPersisIniMDIChildWnd* pNote = FindRecentNotepad(true);
    CPersisIniMDIChildWnd* pOther = FindRecentNonNotepad(true);
    // Only a layout that includes the active frame is applied; otherwise everything stays where it
    // is.
    if (pActive != pNote && pActive != pOther)
        return;
    int nZoomed = 1;
    if (pOther)
    {
        nZoomed = pOther->GetZoomMode();
        // A mode other than 0 or 1 is written back to the frame as 1, so that OnZoomSplitNotepad
        // next finds a value it can flip.
        if (nZoomed != 0 && nZoomed != 1)
        {
            nZoomed = 1;
            pOther->SetZoomMode(1);
        }
    }
    // A split needs a notepad, so one is opened if there is none. If the active frame is still the
    // same afterwards, no notepad came up and the layout is left alone.
    if (!nZoomed && !pNote)
    {
        OpenNewNotepad();
        if (GetActiveFrame() == pActive)
            return;
        pNote = GetActiveFrame();
    }
    // When zoomed, the active frame is placed, be it the notepad or the other window, and the null
    // second frame is skipped by PlaceFrame. When split, the notepad always takes the second part.
    CPersisIniMDIChildWnd* pFirst = nZoomed ? GetActiveFrame() : pOther;
    CPersisIniMDIChildWnd* pSecond = nZoomed ? nullptr : pNote;
    RECT first, second;
    ComputeSplitRects(nZoomed != 0, first, second);
    PlaceFrame(pFirst, first);
    PlaceFrame(pSecond, second);
    if (IsArrangingMode())
        CPersisIniMDIChildWnd::SetMoveNotify(this, WM_REARRANGE);
}

// Gives each half the most recent frame of its screen, 0 first and 1 second; a screen without
// frames leaves its half empty. When zoomed, the active frame alone is placed in the whole area.
void CMainFrame::ArrangeDualScreen()
{
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    if (!pActive)
        return;
    CPersisIniMDIChildWnd* pFirst = pActive;
    CPersisIniMDIChildWnd* pSecond = nullptr;
    if (!m_bDualScreenZoom)
    {
        pFirst = FindRecentFrameOnScreen(0, true);
        pSecond = FindRecentFrameOnScreen(1, true);
    }
    // An active frame that is neither of the two, such as one whose screen number is not 0 or 1,
    // stops the layout before the move notices are touched.
    if (pActive != pFirst && pActive != pSecond)
        return;
    // The frames' own moves must not come back here while they are placed.
    if (IsArrangingMode())
        CPersisIniMDIChildWnd::SetMoveNotify(nullptr, WM_REARRANGE);
    RECT first, second;
    ComputeSplitRects(m_bDualScreenZoom, first, second);
    PlaceFrame(pFirst, first);
    PlaceFrame(pSecond, second);
    if (IsArrangingMode())
        CPersisIniMDIChildWnd::SetMoveNotify(this, WM_REARRANGE);
    m_app.TakeActiveScreen();
}

void CMainFrame::OnToggleDualScreen()
{
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    if (!m_app.m_bDualScreenMode || !pActive)
        return;
    // If the other screen has no frame, BringToTop ignores the null and the layout is simply
    // redone around the same active frame.
    BringToTop(FindRecentFrameOnScreen(pActive->GetScreen() == 0 ? 1 : 0, true), false);
    ArrangeSplit();
}

// From a notepad this goes to the most recent other window of whatever kind, which may be another
// notepad. From elsewhere it goes to the most recent notepad, or opens one if there is none.
void CMainFrame::OnSwitch()
{
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    if (!pActive)
        return;
    const bool bOnNotepad = IsNotepad(pActive);
    CPersisIniMDIChildWnd* pTarget = bOnNotepad ? FindRecent([](const CPersisIniMDIChildWnd*) { return true; }, false)
                                                : FindRecentNotepad(false);
    if (pTarget)
        BringToTop(pTarget, true);
    else if (!bOnNotepad)
        OpenNewNotepad();
    if (IsArrangingMode())
        ArrangeSplit();
}

// Steps back from the current window. A file-log or rundown notepad is closed on the way, while
// other windows stay open and merely lose the front place to the target.
void CMainFrame::OnPreviousWindow()
{
    CPersisIniMDIChildWnd* pActive = GetActiveFrame();
    if (!pActive)
    {
        close(); // the application-exit command
        return;
    }
    // IsNotepad knows only the plain notepad template, so framed notepads are found here too.
    // Outside dual-screen mode this need not be the active frame: with a plain notepad active, a
    // framed one used before it can be the one closed.
    CPersisIniMDIChildWnd* pClosing = FindRecentNonNotepad(true);
    CPersisIniMDIChildWnd* pTarget = FindRecentBrowserOrFileLog(false);
    const bool bDual = m_app.m_bDualScreenMode;
    const int nScreen = pActive->GetScreen();
    if (bDual)
    {
        // In dual-screen mode the step stays on the active frame's screen, and only the active
        // frame itself may be closed.
        pTarget = FindRecentFrameOnScreen(nScreen, false);
        if (pClosing != pActive)
            pClosing = nullptr;
    }
    if (pClosing && IsFramedNotepad(pClosing))
    {
        pClosing->close();
        // Looked up after the close, with the active frame included, because closing can change
        // which window is active.
        BringToTop(bDual ? FindRecentFrameOnScreen(nScreen, true) : FindRecentNonNotepad(true), false);
        ArrangeSplit();
    }
    else if (pTarget)
    {
        BringToTop(pTarget, true);
        if (IsArrangingMode())
            ArrangeSplit();
    }
}

// Puts the active window in the first half and Qt's next window in the second, whatever their
// kinds. With a single window the next one is the same, and nothing is moved.
void CMainFrame::OnSplitLastTwo()
{
    CPersisIniMDIChildWnd* pPrevious = GetActiveFrame();
    m_pMdiArea->activateNextSubWindow();
    CPersisIniMDIChildWnd* pNext = GetActiveFrame();
    if (!pPrevious || !pNext || pPrevious == pNext)
        return;
    RECT first, second;
    ComputeSplitRects(false, first, second);
    for (auto [pFrame, rect] : {std::pair{pPrevious, first}, std::pair{pNext, second}})
    {
        if (pFrame->isMinimized() || pFrame->isMaximized())
            pFrame->showNormal();
        pFrame->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    // Asking for the next window changed the activation, so the window the user started from is
    // made active again.
    m_pMdiArea->setActiveSubWindow(pPrevious);
}

// Flips the stored zoom state, then lets ArrangeSplit apply it. Dual-screen mode has one flag for
// the frame pair; otherwise the mode belongs to the newest non-notepad window.
void CMainFrame::OnZoomSplitNotepad()
{
    if (m_app.m_bDualScreenMode)
        m_bDualScreenZoom = !m_bDualScreenZoom;
    else if (CPersisIniMDIChildWnd* pOther = FindRecentNonNotepad(true))
        pOther->SetZoomMode(pOther->GetZoomMode() == 0 ? 1 : 0);
    ArrangeSplit();
}

void CMainFrame::OnHelpTopics()
{
    // The parts are joined without a separator, so the home folder has to end with one.
    const std::string manual = std::string(m_app.m_stationConfig.szHomeFolder) + "SYSTEM/MANUAL.HTM";
    if (!m_app.m_fileAccess.FileExists(manual))
    {
        if (m_app.m_uiHooks.MessageBoxCaptioned)
            m_app.m_uiHooks.MessageBoxCaptioned(manual + " IS MISSING", kHelpTopicsCaption);
        return;
    }
    if (m_app.m_shellHooks.ShellOpen)
        m_app.m_shellHooks.ShellOpen(manual, {});
}

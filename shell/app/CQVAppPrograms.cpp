// Opening the programs: the common steps, single and multiple windows, notepads.
#include "shell/app/CQVApp.h"

#include "shell/frame/CDocument.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/frame/CView.h"
#include "shell/app/IHeartbeatClients.h"
#include "shell/app/ProgramCommands.h"
#include "ui/AppMessage.h"

#include <QApplication>
#include <QMdiArea>

namespace
{

// The wait cursor while a window that may take a moment opens.
class CWaitCursor
{
public:
    // Qt stacks override cursors, so each construction needs exactly one restore; the destructor
    // gives it on every way out of the scope, and copying is barred because a copy would restore
    // twice.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Null when the frame has no view or the view has no document, so such a frame matches no
// template.
CMultiDocTemplate* TemplateOf(const CPersisIniMDIChildWnd* pFrame)
{
    const CView* pView = ViewOfFrame(pFrame);
    return pView && pView->GetDocument() ? pView->GetDocument()->GetDocTemplate() : nullptr;
}

} // namespace

// Sets the program's own screen number and the default for new frames together, so that slot
// lookups and newly opened windows agree.
void CQVAppPrograms::SetCurrentScreen(int nScreen)
{
    m_nCurrentScreen = nScreen;
    CPersisIniMDIChildWnd::SetDefaultScreen(nScreen);
}

int CQVAppPrograms::TakeActiveScreen()
{
    CPersisIniMDIChildWnd* pActive = m_docManager.GetActiveFrame();
    // In the single-screen layout, or with no active frame, the answer is 0 and the current screen
    // stays as it was.
    if (!App().m_bDualScreenMode || !pActive)
        return 0;
    SetCurrentScreen(pActive->GetScreen());
    return m_nCurrentScreen;
}

// The right is checked first, so a refused command leaves the current screen alone. The active
// frame's screen is adopted next, and in the dual-screen layout any choice but Active then
// replaces it. With m_bOnairScreenOpensOnRight set, Onair ends on screen 1 wherever the active
// frame is.
bool CQVAppPrograms::BeginProgramCommand(bool bAllowed, ProgramScreen screen)
{
    CQVApp& app = App();
    if (!bAllowed)
        return false;
    TakeActiveScreen();
    if (app.m_bDualScreenMode && screen != ProgramScreen::Active)
    {
        // Zero matches neither branch below and keeps this value.
        int nScreen = 0;
        if (screen == ProgramScreen::Onair)
            nScreen = app.m_bOnairScreenOpensOnRight ? 1 : 0;
        else if (screen == ProgramScreen::Player)
            nScreen = app.m_bPlayerScreenOpensOnRight ? 1 : 0;
        SetCurrentScreen(nScreen);
    }
    return true;
}

void CQVAppPrograms::ActivateFrame(CPersisIniMDIChildWnd* pFrame)
{
    // Callers pass slot lookups and casts unchecked and rely on null doing nothing.
    if (!pFrame)
        return;
    // A minimized window is only restored; the raise and the rearrange message below are for
    // windows already showing.
    if (pFrame->isMinimized())
    {
        pFrame->showNormal();
        return;
    }
    if (QMdiArea* pArea = m_docManager.GetMdiArea())
        pArea->setActiveSubWindow(pFrame);
    pFrame->raise();
    SendAppMessage(App().m_pMainWnd, WM_REARRANGE, 0, 0);
}

// Null when there is no template or the document could not be opened.
CPersisIniMDIChildWnd* CQVAppPrograms::OpenNewWindow(CMultiDocTemplate* pTemplate)
{
    CDocument* pDocument = pTemplate ? pTemplate->OpenDocumentFile(std::string(), true) : nullptr;
    return pDocument ? pTemplate->GetFrame(pDocument) : nullptr;
}

// The slot matters only for a window already open. A new one lands on the screen set beforehand by
// BeginProgramCommand, so the caller must pass the slot that matches that screen.
void CQVAppPrograms::OpenOrActivateSingle(CMultiDocTemplate* pTemplate, int nSlot)
{
    if (!pTemplate)
        return;
    if (pTemplate->GetDocumentCount() == 0)
        OpenNewWindow(pTemplate);
    else
        ActivateFrame(pTemplate->GetSlot(nSlot));
}

// The single-screen layout uses slot 0 and opens a further window on each call while
// bAllowMultiple holds. The dual-screen layout keeps one window for each screen and ignores
// bAllowMultiple: with screen 1 current and its slot empty a window opens there, and the next call
// activates it.
CPersisIniMDIChildWnd* CQVAppPrograms::OpenOrActivateMultiple(CMultiDocTemplate* pTemplate, bool bAllowMultiple,
                                                              bool bSelectActiveFileLog)
{
    if (!pTemplate)
        return nullptr;
    // Read before anything opens, since a new window could become the active frame and upset the
    // comparison with the slot.
    CPersisIniMDIChildWnd* pActive = m_docManager.GetActiveFrame();
    const int nSlot = App().m_bDualScreenMode ? m_nCurrentScreen : 0;
    CPersisIniMDIChildWnd* pSlot = pTemplate->GetSlot(nSlot);
    // A second press on the file log that is already in front chooses its folder.
    if (bSelectActiveFileLog && pSlot && pSlot == pActive)
        SendCommandToFrame(pSlot, ID_FILELOG_SELECT);
    if (!App().m_bDualScreenMode && (pTemplate->GetDocumentCount() == 0 || bAllowMultiple))
    {
        CWaitCursor wait;
        OpenNewWindow(pTemplate);
    }
    else if (App().m_bDualScreenMode && !pSlot)
    {
        // The screen's window was closed from its own menu: a new one takes its place.
        CWaitCursor wait;
        CPersisIniMDIChildWnd::SetDefaultScreen(nSlot);
        OpenNewWindow(pTemplate);
    }
    else
    {
        // Reached in the single-screen layout when a window is open and more are not allowed, and
        // in the dual-screen layout when the slot is filled.
        ActivateFrame(pSlot);
    }
    // Looked up again because a window opened above may have filled a slot that was empty before.
    return pTemplate->GetSlot(nSlot);
}

CPersisIniMDIChildWnd* CQVAppPrograms::FindLeastRecentNotepad()
{
    if (!m_docManager.GetActiveFrame())
        return nullptr;
    // Stamps are compared as unsigned numbers, so one that reads as -1 counts as 4294967295 and
    // ranks as the latest, not the oldest.
    CPersisIniMDIChildWnd* pLeast = nullptr;
    for (CPersisIniMDIChildWnd* pFrame : CPersisIniMDIChildWnd::GetFrameList())
    {
        // The frame list holds windows of other programs too; the template tells the plain
        // notepads apart.
        if (!m_pNotepadTemplate || TemplateOf(pFrame) != m_pNotepadTemplate)
            continue;
        // Of equal stamps the one nearer the tail, as the list is walked from its head.
        if (!pLeast || static_cast<uint32_t>(pFrame->GetActivationStamp()) <=
                           static_cast<uint32_t>(pLeast->GetActivationStamp()))
            pLeast = pFrame;
    }
    return pLeast;
}

void CQVAppPrograms::OpenNewNotepad()
{
    // What the notepad of that number held unsaved when it was last open comes back.
    CDocument* pDocument = m_pNotepadTemplate ? m_pNotepadTemplate->OpenDocumentFile(std::string(), true) : nullptr;
    // The cast gives null both for a failed open and for a document without backup support, so
    // neither needs its own check.
    if (auto* pBackup = dynamic_cast<IBackupDocument*>(pDocument))
        pBackup->LoadBackup();
}

void CQVAppPrograms::OnNotepad()
{
    CQVApp& app = App();
    if (!BeginProgramCommand(app.m_bAllowNotePad, ProgramScreen::Active) || !m_pNotepadTemplate)
        return;
    // Here each screen has its own notepad, and neither the multiple setting nor the maximum count
    // applies.
    if (app.m_bDualScreenMode)
    {
        if (CPersisIniMDIChildWnd* pSlot = m_pNotepadTemplate->GetSlot(m_nCurrentScreen))
            ActivateFrame(pSlot);
        else
            OpenNewNotepad();
        return;
    }
    const int nOpen = m_pNotepadTemplate->GetDocumentCount();
    if (nOpen == 0 || app.m_nAllowMultipleNotePads)
    {
        // With several allowed and a maximum of 3, three presses open three notepads and the
        // fourth brings the least recently used one to the front. With several not allowed, the
        // second press already goes to slot 0 below.
        if (nOpen < app.m_nMaxNotePadCount)
        {
            CWaitCursor wait;
            OpenNewNotepad();
        }
        else
        {
            ActivateFrame(FindLeastRecentNotepad());
        }
        return;
    }
    ActivateFrame(m_pNotepadTemplate->GetSlot(0));
}

void CQVAppPrograms::OnFileLog()
{
    CQVApp& app = App();
    if (BeginProgramCommand(app.m_bAllowFileLog, ProgramScreen::Active))
        OpenOrActivateMultiple(m_pFileLogTemplate, app.m_nAllowMultipleFileLogs != 0, true);
}

void CQVAppPrograms::OnImports()
{
    CQVApp& app = App();
    if (!BeginProgramCommand(app.m_bAllowTarnBrowser, ProgramScreen::Active))
        return;
    // Passes false so that a file log already in front is not asked to choose a folder; the hook
    // below shows it the imports folder instead. The command goes by the story browser's right,
    // not the file log's.
    CPersisIniMDIChildWnd* pFileLog = OpenOrActivateMultiple(m_pFileLogTemplate, app.m_nAllowMultipleFileLogs != 0, false);
    if (pFileLog && m_programHooks.ShowImportsFolder)
        m_programHooks.ShowImportsFolder(pFileLog);
}

void CQVAppPrograms::OnStoryBrowser()
{
    CQVApp& app = App();
    if (BeginProgramCommand(app.m_bAllowTarnBrowser, ProgramScreen::Active))
        OpenOrActivateMultiple(m_pBrowserTemplate, app.m_nAllowMultipleBrowsers != 0, false);
}

void CQVAppPrograms::OnMediaLog()
{
    CQVApp& app = App();
    if (BeginProgramCommand(app.m_bAllowAudioLog, ProgramScreen::Active))
        OpenOrActivateMultiple(m_pMediaLogTemplate, app.m_nAllowMultipleAudioLogs != 0, false);
}

void CQVAppPrograms::OnAudioPlayer()
{
    if (BeginProgramCommand(App().m_bAllowPlayer, ProgramScreen::Player))
        OpenOrActivateSingle(m_pAudioPlayerTemplate, 0);
}

void CQVAppPrograms::OnPlanner()
{
    if (BeginProgramCommand(App().m_bAllowPlanner, ProgramScreen::Zero))
        OpenOrActivateSingle(m_pPlannerTemplate, 0);
}

void CQVAppPrograms::OnOnAir()
{
    CQVApp& app = App();
    // The slot comes from the same setting that BeginProgramCommand uses for the Onair screen, so
    // a window opened on the right is found again in slot 1.
    if (BeginProgramCommand(app.m_bAllow10Deck, ProgramScreen::Onair))
        OpenOrActivateSingle(m_pTenDeckTemplate, app.m_bOnairScreenOpensOnRight ? 1 : 0);
}

void CQVAppPrograms::OnSixDeck()
{
    if (BeginProgramCommand(App().m_bAllowLiveAssist, ProgramScreen::Zero))
        OpenOrActivateSingle(m_pSixDeckTemplate, 0);
}

void CQVAppPrograms::OnAutoRecord()
{
    // No right of its own among the user's program rights.
    if (BeginProgramCommand(true, ProgramScreen::Zero))
        OpenOrActivateSingle(m_pAutoRecordTemplate, 0);
}

void CQVAppPrograms::OnVideo3Deck()
{
    CQVApp& app = App();
    app.UpdateCurrentScreen();
    // The split-screen mode puts the player on screen 0, whatever UpdateCurrentScreen chose.
    if (app.m_bSplitScreenMode)
    {
        m_nCurrentScreen = 0;
        CPersisIniMDIChildWnd::SetDefaultScreen(0);
    }
    // Both must hold to reuse a frame: the count says a player is open, and the guarded pointer
    // turns null once the newest frame is destroyed.
    if (app.m_nVideo3DeckPlayers < 1 || !m_pVideo3DeckFrame)
    {
        OpenNewWindow(m_pVideo3DeckTemplate);
        return;
    }
    // The pointer is held as a plain QWidget; if it is not an MDI child the cast gives null and
    // ActivateFrame does nothing.
    ActivateFrame(qobject_cast<CPersisIniMDIChildWnd*>(m_pVideo3DeckFrame.data()));
}

// Opens another rundown on every call, with no right, limit or screen choice applied here.
void CQVAppPrograms::OnNewRundown()
{
    OpenNewWindow(m_pRundownTemplate);
}

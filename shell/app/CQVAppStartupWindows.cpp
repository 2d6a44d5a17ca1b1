// The windows opened at the end of start-up.
#include "shell/app/CQVAppHelpers.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/startup/CQVSplash.h"
#include "shell/app/ProgramCommands.h"

#include <QMdiArea>

#include <fmt/printf.h>

#include <utility>

namespace
{

void ShowProgress(CQVSplash* pSplash, const char* text)
{
    // A null splash is allowed, so the functions below pass their pointer on without testing it.
    if (pSplash)
        pSplash->SetDlgItemText(CQVSplash::IDC_STATUS, text);
}

void OpenNew(CMultiDocTemplate* pTemplate)
{
    if (pTemplate)
        pTemplate->OpenDocumentFile(std::string(), true);
}

void BringToFront(CPersisIniMDIChildWnd* pFrame)
{
    if (!pFrame)
        return;
    // A frame outside a QMdiArea has no area to activate it in, but it is still raised.
    if (QMdiArea* pArea = pFrame->mdiArea())
        pArea->setActiveSubWindow(pFrame);
    pFrame->raise();
}

} // namespace

bool CQVAppHelpers::IsWireBrowserPathThere()
{
    CQVApp& app = App();
    const std::string path = app.m_stationConfig.values.szCapturePath;
    return !path.empty() && app.m_fileAccess.FileExists(path);
}

void CQVAppHelpers::OpenBrowser()
{
    // Without the capture file nothing opens, and the caller is not told.
    if (IsWireBrowserPathThere())
        App().OnCommand(ID_STORY_BROWSER);
}

void CQVAppHelpers::OpenStartupWindows(CQVSplash* pSplash)
{
    CQVApp& app = App();
    if (app.m_bAutomationOnlyMode)
        return;
    // The saved counts come first and the layouts add to them. The two layout tests are
    // independent, so with both flags set both layouts open.
    OpenCountedWindows(pSplash);
    if (app.m_bSplitScreenMode)
        OpenClassicWindows(pSplash);
    if (app.m_bDualScreenMode)
        OpenDualScreenWindows(pSplash);
}

void CQVAppHelpers::OpenCountedWindows(CQVSplash* pSplash)
{
    CQVApp& app = App();
    // The windows count themselves again as they open.
    const auto take = [](int32_t& count) { return std::exchange(count, 0); };
    // The count is emptied before the loop starts: with 3 browsers saved, take returns 3 and
    // leaves 0, and the three windows bring it back to 3 instead of 6. A negative count is also
    // set to 0, but opens nothing.
    if (app.m_nBrowsers != 0)
    {
        ShowProgress(pSplash, "Initializing Browsers...");
        for (int n = take(app.m_nBrowsers); n > 0; --n)
            OpenBrowser();
    }
    // The file logs' count is a flag.
    int32_t nFileLogs = app.m_bFileLogs ? 1 : 0;
    // Cleared by hand, because take empties just the local nFileLogs.
    app.m_bFileLogs = false;
    // The rows hold pointers to the counts, so that take can empty the real fields. Row order is
    // opening order.
    const std::pair<int32_t*, std::pair<const char*, CMultiDocTemplate*>> kinds[] = {
        {&app.m_nNotepads, {"Initializing Notepads...", app.m_pNotepadTemplate}},
        {&app.m_nAudioPlayers, {"Initializing AudioPlayer...", app.m_pAudioPlayerTemplate}},
        {&app.m_nVideo3DeckPlayers, {"Initializing Video3DeckPlayer...", app.m_pVideo3DeckTemplate}},
        {&app.m_nAudioLogs, {"Initializing AudioLogs...", app.m_pMediaLogTemplate}},
        {&nFileLogs, {"Initializing FileLogs...", app.m_pFileLogTemplate}},
        {&app.m_nRundowns, {"Initializing Rundowns...", app.m_pRundownTemplate}},
        {&app.m_nPlanners, {"Initializing Planners...", app.m_pPlannerTemplate}},
    };
    for (const auto& [pCount, kind] : kinds)
    {
        if (*pCount == 0)
            continue;
        ShowProgress(pSplash, kind.first);
        for (int n = take(*pCount); n > 0; --n)
            OpenNew(kind.second);
    }
}

void CQVAppHelpers::OpenClassicWindows(CQVSplash* pSplash)
{
    CQVApp& app = App();
    ShowProgress(pSplash, "Initializing Notepads...");
    // Notepads are numbered from 1, so a maximum of 3 looks for NotePad1.txt to NotePad3.txt.
    // Where several are allowed, a maximum of 0 opens none.
    const int nNotepads = app.m_nAllowMultipleNotePads ? app.m_nMaxNotePadCount : 1;
    for (int i = 1; i <= nNotepads; ++i)
    {
        // Each notepad comes back from its backup copy when there is one.
        const std::string backup = fmt::sprintf("%sNotePad%u.txt", app.m_strSysdatPath, i);
        if (app.m_pNotepadTemplate && app.m_fileAccess.FileExists(backup))
            app.m_pNotepadTemplate->OpenDocumentFile(backup, true);
        else
            OpenNew(app.m_pNotepadTemplate);
    }
    ShowProgress(pSplash, "Initializing Browsers...");
    OpenBrowser();
}

void CQVAppHelpers::OpenDualScreenWindows(CQVSplash* pSplash)
{
    CQVApp& app = App();
    const std::pair<const char*, CMultiDocTemplate*> kinds[] = {
        {"Initializing AudioLogs...", app.m_pMediaLogTemplate},
        {"Initializing Notepads...", app.m_pNotepadTemplate},
        {"Initializing Browsers...", app.m_pBrowserTemplate},
        {"Initializing FileLogs...", app.m_pFileLogTemplate},
    };
    // Asked once before the loops, so both screens get the same answer.
    const bool bBrowsers = IsWireBrowserPathThere();
    for (const auto& [text, pTemplate] : kinds)
    {
        ShowProgress(pSplash, text);
        if (pTemplate == app.m_pBrowserTemplate && !bBrowsers)
            continue;
        for (int nScreen = 0; nScreen < 2; ++nScreen)
        {
            // Both screen numbers are set before OpenNew, so that they already name the right
            // screen while the window is being created. The last pass sets them to 1.
            app.m_nCurrentScreen = nScreen;
            CPersisIniMDIChildWnd::SetDefaultScreen(nScreen);
            OpenNew(pTemplate);
        }
    }
    const auto slot = [](CMultiDocTemplate* pTemplate, int nScreen) {
        return pTemplate ? pTemplate->GetSlot(nScreen) : nullptr;
    };
    // This waits until the loops are done, since a window opened later could cover one brought
    // forward earlier. BringToFront accepts the null that slot gives for a missing template.
    if (app.m_bDisplayFileLogNotePad)
    {
        BringToFront(slot(app.m_pFileLogTemplate, 0));
        BringToFront(slot(app.m_pNotepadTemplate, 1));
    }
    else
    {
        BringToFront(slot(app.m_pBrowserTemplate, 0));
        BringToFront(slot(app.m_pFileLogTemplate, 1));
    }
}

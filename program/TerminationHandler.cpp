#include "program/TerminationHandler.h"

#include "shell/app/CQVApp.h"
#include "shell/frame/CMainFrame.h"

namespace
{

// Before the main window exists nothing of the session is worth keeping but the settings.
void CloseWithoutQuestions()
{
    if (auto* pFrame = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
    {
        pFrame->CloseWithoutQuestions();
        return;
    }
    theApp.m_iniCache.FlushAll();
    theApp.m_endProcess(0);
}

} // namespace

std::unique_ptr<CTerminationSignals> CloseOnTerminationSignals()
{
    return std::make_unique<CTerminationSignals>([](int) { CloseWithoutQuestions(); });
}

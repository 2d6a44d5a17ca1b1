/*
 * Keeps the application to one running copy and lets a later start bring that copy to the front.
 * CheckSingleInstance looks for a running copy and returns false once it has raised it.
 * RegisterWindowClass starts the listener whose requests run RaiseMainWindow, and ExitInstance
 * joins the ingest workers before it drops that listener.
 */
#include "shell/app/CQVApp.h"

#include "shell/startup/CSingleInstance.h"
#include "video/IngestEngineLists.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

bool CQVApp::CheckSingleInstance(bool bAllowSecondInstance)
{
    m_bAllowSecondInstance = bAllowSecondInstance ? 1 : 0;
    if (m_bAllowSecondInstance == 1)
        return true;
    CSingleInstance runningCopy(CSingleInstance::DefaultServerName());
    if (!runningCopy.RaiseRunningCopy())
        return true;
    std::printf("%s\n", kRaisedRunningCopyText);
    std::fflush(stdout);
    return false;
}

bool CQVApp::RegisterWindowClass()
{
    if (!m_pSingleInstance)
    {
        m_pSingleInstance = std::make_unique<CSingleInstance>(CSingleInstance::DefaultServerName());
        m_pSingleInstance->m_onRaise = [this] { RaiseMainWindow(); };
    }
    // A copy allowed beside a running one finds the place taken and runs unannounced.
    m_pSingleInstance->Listen();
    m_bWindowClassRegistered = true;
    return true;
}

int CQVApp::ExitInstance()
{
    // No engine worker may outlive the application's objects it reports to.
    JoinIngestWorkers();
    if (m_bWindowClassRegistered)
    {
        m_pSingleInstance.reset();
        m_bWindowClassRegistered = false;
    }
    return 0;
}

void CQVApp::RaiseMainWindow()
{
    if (!m_pMainWnd)
        return;
    if (m_pMainWnd->isMinimized())
        m_pMainWnd->showNormal();
    // An open modal dialog blocks input to the main window, so the dialog is brought forward in
    // its place.
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = m_pMainWnd;
    front->raise();
    front->activateWindow();
}

// The service commands of the menus: About, messages, profiler, file handles, opening files,
// the video index and ingest, and the full-screen switch.
#include "shell/app/CQVApp.h"

#include "shell/dialogs/CAboutDlg.h"
#include "core/PathText.h"
#include "ui/AppMessage.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <fmt/printf.h>

#include <memory>

// The dialog lives on the stack, so m_pAboutDlg is valid only while RunModal runs and must be null
// again before this returns.
void CQVAppPrograms::OnAppAbout()
{
    CQVApp& app = App();
    CAboutDlg dialog(app, app.m_pMainWnd);
    m_pAboutDlg = &dialog;
    app.m_shellHooks.RunModal(dialog);
    m_pAboutDlg = nullptr;
}

// Clears a message by giving the main window its normal title back.
void CQVAppPrograms::OnClearMessage()
{
    CQVApp& app = App();
    if (app.m_pMainWnd)
        app.m_pMainWnd->setWindowTitle(QString::fromStdString(app.m_strMainTitle));
}

void CQVAppPrograms::OnMessageHistory()
{
    App().m_instantMessage.ShowHistory();
}

void CQVAppPrograms::OnResetProfiler()
{
    App().m_profiler.ResetAll();
}

void CQVAppPrograms::OnProfilerReport()
{
    App().m_profiler.Dump();
}

// Finds the number of free handles by creating temporary files until one fails to open. Any
// failure ends the count, not just a lack of handles.
void CQVAppPrograms::OnCountFileHandles()
{
    CQVApp& app = App();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string folder = app.m_stationConfig.szUserTempFolder;
    // Without the folder the very first Open would fail and the report would be 0.
    if (!app.m_fileAccess.FileExists(folder))
        app.m_fileAccess.CreateDirectoryPath(folder);
    std::vector<std::unique_ptr<CFile>> files;
    for (unsigned n = 0;; ++n)
    {
        auto pFile = std::make_unique<CFile>();
        if (!pFile->Open(fmt::sprintf("%s$HND%04u.tmp", folder, n), CFile::modeCreate | CFile::modeWrite))
            break;
        // Keeps the file open. If it were closed at the end of each round, its handle would be
        // free again and the limit would not be reached.
        files.push_back(std::move(pFile));
    }
    // The path is taken before closing, and the file is closed before removal because Windows
    // normally refuses to delete an open one.
    for (const auto& pFile : files)
    {
        const std::string path = pFile->GetFilePath();
        pFile->Close();
        app.m_fileAccess.Remove(path);
    }
    QApplication::restoreOverrideCursor();
    // The closed objects are still in the vector, so its size is still the count.
    app.m_uiHooks.MessageBox(fmt::sprintf("%u file handles available", static_cast<unsigned>(files.size())));
}

void CQVAppPrograms::OnFileOpen()
{
    const std::string path =
        App().m_shellHooks.ChooseFileToOpen("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    if (!path.empty())
        m_docManager.OpenDocumentFile(path);
}

void CQVAppPrograms::OnIndexFile()
{
    CQVApp& app = App();
    if (m_programHooks.IsIndexJobRunning && m_programHooks.IsIndexJobRunning())
    {
        app.m_uiHooks.MessageBox("Can't start another Index until the first one is done.");
        return;
    }
    if (app.m_strIngestFromPath.empty())
        app.m_strIngestFromPath = "C:/";
    // The completed folder is kept in the application even if no file is chosen afterwards.
    app.m_strIngestFromPath = AppendBackslash(app.m_strIngestFromPath);
    if (!m_programHooks.SelectFile || !m_programHooks.StartIndexJob)
        return;
    FILE_CHOICE_REQUEST request;
    request.strPrompt = "Please select the filename to ingest:";
    request.strFolder = app.m_strIngestFromPath;
    request.strMask = "*.*";
    request.strFileTypes = "avi|mpg|mov|mxf|mp4";
    request.strHelpTopic = "IngestFromVideoFileBrowseDlg";
    // The folder and file are read back from the request after the hook has accepted.
    if (m_programHooks.SelectFile(request))
        m_programHooks.StartIndexJob(request.strFolder, request.strFile, {});
}

void CQVAppPrograms::OnIngest()
{
    if (m_programHooks.IngestVideoFile)
        m_programHooks.IngestVideoFile(std::string(), std::string(), true);
}

// Reaches the main window's descendants at every depth, but not the main window itself.
void CQVAppPrograms::SendToAllWindows(uint32_t message)
{
    QWidget* pMain = App().m_pMainWnd;
    if (!pMain)
        return;
    for (QWidget* pWindow : pMain->findChildren<QWidget*>())
        SendAppMessage(pWindow, message, 0, 0);
}

// Switches by m_bFullScreen, which changes before the windows are told, so a handler that looks at
// it sees the new state.
void CQVAppPrograms::OnToggleFullScreen()
{
    auto* pMain = qobject_cast<QMainWindow*>(App().m_pMainWnd);
    if (!pMain)
        return;
    QToolBar* pToolBar = pMain->findChild<QToolBar*>();
    if (!m_bFullScreen)
    {
        // Saved before showNormal, which would otherwise replace a maximized state.
        m_nSavedWindowState = static_cast<int>(pMain->windowState());
        pMain->showNormal();
        // Changing window flags hides a Qt window, so the show call further down is required.
        pMain->setWindowFlag(Qt::FramelessWindowHint, true);
        pMain->menuBar()->hide();
        if (pToolBar)
        {
            // Floats over the full screen, in its top left corner.
            pMain->removeToolBar(pToolBar);
            // Now a window of its own but still a child object of the main window, so findChild
            // finds it again on the way back.
            pToolBar->setParent(pMain, Qt::Tool | Qt::FramelessWindowHint);
            pToolBar->move(pMain->mapToGlobal(QPoint(10, 10)));
            pToolBar->show();
        }
        pMain->statusBar()->hide();
        pMain->showMaximized();
        m_bFullScreen = true;
        SendToAllWindows(WM_FULLSCREEN_ON);
        return;
    }
    pMain->setWindowFlag(Qt::FramelessWindowHint, false);
    pMain->showNormal();
    pMain->menuBar()->show();
    if (pToolBar)
    {
        pMain->addToolBar(pToolBar);
        pToolBar->show();
    }
    pMain->statusBar()->show();
    // Applied after showNormal, which would undo it.
    pMain->setWindowState(static_cast<Qt::WindowStates>(m_nSavedWindowState));
    pMain->show();
    m_bFullScreen = false;
    SendToAllWindows(WM_FULLSCREEN_OFF);
}

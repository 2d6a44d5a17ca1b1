// Closing the main window ends the program: the one question of the situation, then the tidy-up
// of the user's files and settings, and at destruction the temporary documents and sockets.
#include "shell/frame/CMainFrame.h"

#include "shell/frame/CDocument.h"
#include "shell/dialogs/CMacroWindowDlg.h"
#include "shell/dialogs/CPasswordDlg.h"
#include "automation/deck/DeckPasswords.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/app/IAutomationEngine.h"
#include "shell/frame/StationChannels.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"
#include "stationio/CMyAsyncSocket.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>

namespace
{

constexpr const char* kUnsavedQuestion =
    "Atleast one of your documents has been modifed and not saved\nDo you want to exit and lose your changes?";
constexpr const char* kAutomationText = "If the system is playing or recording,\nyou can take your station off the air\n"
                                        "or kill a program (if one is being recorded).\nMake sure your automation "
                                        "programs are idle/waiting\nand you won't interrupt any programming.";
constexpr const char* kAutomationQuestion = "Are you really sure you want to exit Quillaton32?\n(Choose Cancel to "
                                            "double check your automation programs before exiting)";
constexpr const char* kExitQuestion = "Do you wish to exit?";
constexpr const char* kConfigurationLockdownNotice =
    "\n\nNotice: Configuration Lockdown has been enabled for this user. The system\nwill revert to the Standard "
    "Configuration for the next session. If you wish\nto use other than standard settings contact your system "
    "administrator.";
constexpr const char* kSearchLockdownNotice =
    "\n\nNotice: Search Lockdown has been enabled for this user.  All\nchanges made to Wire Searches during this "
    "session will be replaced\nwith the standard searches.  If you wish to use other than standard\nsettings contact "
    "your system administrator.";
constexpr const char* kFullLockdownNotice =
    "\n\nNotice: Full Lockdown has been enabled for this user.  All\nConfiguration and TarnBrowser Search changes "
    "made during this\nsession will be replaced with the Standard TarnBrowser Search\nand Configuration files. If "
    "you wish to use other than standard\nsettings contact your system administrator.";

bool IsYes(const std::string& text)
{
    return SameNameIgnoringCase(text, "Yes");
}

} // namespace

CMainFrame::~CMainFrame()
{
    // The channel set's units stop posting before the sockets and the frame go.
    if (m_pChannels == m_pStationChannels.get())
        m_pChannels = nullptr;
    if (m_pPipDevices == m_pStationChannels.get())
        m_pPipDevices = nullptr;
    m_pStationChannels.reset();
    DeleteTempDocs();
    // The service manager's watchdog keeps no timer of ours, so there is none to close.
    while (!m_app.m_sockets.empty() && m_app.m_sockets.front())
    {
        CMyAsyncSocket* pSocket = m_app.m_sockets.front().get();
        m_app.CloseSocket(pSocket);
    }
    if (m_app.m_docManager.GetMdiArea() == m_pMdiArea)
        m_app.m_docManager.SetMdiArea(nullptr);
    if (m_app.m_pMainWnd == this)
        m_app.m_pMainWnd = nullptr;
}

void CMainFrame::DeleteTempDocs()
{
    const std::string userFolder = m_app.m_stationConfig.szUserFolder;
    if (userFolder.empty())
        return;
    CFTPFile finder;
    for (std::string name = finder.FindFirst(userFolder + "tempdocs/*.*"); !name.empty(); name = finder.FindNext())
        finder.Remove(userFolder + "tempDocs/" + name);
    finder.FindClose();
}

bool CMainFrame::AnyDocumentModified() const
{
    for (const CPersisIniMDIChildWnd* pFrame : CPersisIniMDIChildWnd::GetFrameList())
        if (const auto* pView = dynamic_cast<const CView*>(pFrame->widget()))
            if (const CDocument* pDocument = pView->GetDocument(); pDocument && pDocument->IsModified())
                return true;
    return false;
}

std::vector<int> CMainFrame::RunningDecks() const
{
    // Every deck slot counts, not only the first eight.
    std::vector<int> decks;
    IAutomationEngine* pEngine = m_app.m_pAutomation;
    for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
        if (m_app.m_deckFrames[static_cast<size_t>(nDeck)] && pEngine && pEngine->IsDeckRunning(nDeck))
            decks.push_back(nDeck);
    return decks;
}

bool CMainFrame::AskToClose()
{
    CQVApp& app = m_app;
    if (app.m_bDisplayOnlySnipwellWindow)
    {
        app.m_bExitInProgress = app.m_bDiscardUnsavedNotepads = true;
        return true;
    }
    // A yes to losing unsaved documents still leaves running automation to be warned about; the
    // flags are set only once every question has been agreed to.
    const bool bDiscardUnsaved = AnyDocumentModified();
    if (bDiscardUnsaved && !app.m_uiHooks.AskYesNoDefaultNo(kUnsavedQuestion))
        return false;
    if (app.m_bWarnOnExit && !RunningDecks().empty())
    {
        if (!ConfirmStoppingAutomation())
            return false;
    }
    else if (!bDiscardUnsaved)
    {
        if (!app.m_uiHooks.AskYesNoDefaultNo(ExitQuestion()))
            return false;
        app.m_bExitInProgress = true;
    }
    if (bDiscardUnsaved)
        app.m_bExitInProgress = app.m_bDiscardUnsavedNotepads = true;
    return true;
}

std::string CMainFrame::ExitQuestion() const
{
    const bool bConfiguration = IsYes(m_app.m_strLockDownUserConfig);
    const bool bSearch = IsYes(m_app.m_strBrowserSearchLockdown);
    std::string question = kExitQuestion;
    if (bConfiguration && bSearch)
        question += kFullLockdownNotice;
    else if (bConfiguration)
        question += kConfigurationLockdownNotice;
    else if (bSearch)
        question += kSearchLockdownNotice;
    return question;
}

bool CMainFrame::ConfirmStoppingAutomation()
{
    CPasswordDlg dialog(this);
    dialog.m_hooks.MessageBox = m_app.m_uiHooks.MessageBox;
    dialog.m_strWarningLine = "WARNING - AUTOMATION IS RUNNING.";
    dialog.m_strText1 = kAutomationText;
    dialog.m_strText2 = kAutomationQuestion;
    dialog.m_strConfiguredPassword = m_app.m_iniCache.GetString("Automation", "Warn On Exit Password", "", false);
    dialog.m_bUsePassword = dialog.m_bCheckPassword = dialog.m_strConfiguredPassword.empty() ? 0 : 1;
    // The deck's toggle keeps this password as a hash (an older clear one still counts).
    dialog.m_matchesPassword = [stored = dialog.m_strConfiguredPassword](const std::string& typed) {
        return DeckPasswordMatches(typed, stored, true);
    };
    dialog.m_strExitWord = CPasswordDlg::ReadExitWord(m_app.m_iniCache);
    dialog.m_bAcceptExitWord = true;
    dialog.m_bStopAllDecks = true;
    // Every open deck is stopped, idle ones too, so none starts again while the program ends.
    dialog.m_stopAllDecks = [this] {
        for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
            if (m_app.m_deckFrames[static_cast<size_t>(nDeck)] && m_app.m_pAutomation)
                m_app.m_pAutomation->StopDeck(nDeck);
    };
    const int result = m_runPasswordDlg ? m_runPasswordDlg(dialog) : dialog.DoModal();
    return result == IDOK;
}

void CMainFrame::TidyUpForExit()
{
    CQVApp& app = m_app;
    if (app.m_bPlayFromTempPath)
        app.m_fileAccess.Remove(std::string(app.m_stationConfig.szUserFolder) + "temp/ImportLog.txt");
    // The held as-run entries and the outputs after them go out while the settings that name
    // their logs are there.
    if (app.m_pAutomation)
        app.m_pAutomation->FinishDeckWrites();
    app.FinishNowPlaying();
    // What the session changed reaches the files before they leave the cache. A file that could
    // not be written is named in the trace log; nothing after this would write it, so it goes too.
    app.m_iniCache.FlushAll();
    app.m_iniCache.UnloadFile(app.m_strUserIni);
    app.m_iniCache.UnloadFile(app.m_strSecondIni);
    app.m_iniCache.UnloadFile(app.m_strSystemIni);
    if (app.m_pMacroWindow)
        app.m_pMacroWindow->StopPlacementSaving();
    if (app.m_bSecureMode && !SameNameIgnoringCase(ResolvePath(app.m_strUserIni), ResolvePath(app.m_strSecondIni)))
        CopyLocalFile(ResolvePath(app.m_strUserIni), ResolvePath(app.m_strSecondIni), false);
}

void CMainFrame::CloseWithoutQuestions()
{
    m_bCloseWithoutQuestions = true;
    if (!m_bClosing)
    {
        close();
        return;
    }
    // The close under way goes on once its open question is gone.
    if (QWidget* pQuestion = QApplication::activeModalWidget())
        pQuestion->close();
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    m_bClosing = true;
    const bool bAgreed = m_bCloseWithoutQuestions || AskToClose() || m_bCloseWithoutQuestions;
    m_bClosing = false;
    if (!bAgreed)
    {
        pEvent->ignore();
        return;
    }
    if (m_bCloseWithoutQuestions)
        m_app.m_bExitInProgress = m_app.m_bDiscardUnsavedNotepads = true;
    m_bClosed = true;
    TidyUpForExit();
    pEvent->accept();
    // The program ends with its main window; the window itself goes after the event loop.
    QCoreApplication::quit();
}

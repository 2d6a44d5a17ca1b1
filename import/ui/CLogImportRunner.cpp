/*
 * Connects the import engines to the application's dialogs and runs them for a deck. A Prepare
 * method builds an engine, gives it hooks and copies the request into it; the matching Run method
 * puts a status window over that engine and blocks until the window closes. The hooks are lambdas
 * that call back into this runner, so it must outlive the engines it hands out. Windows opened
 * here go through RunModal, which lets the application replace exec.
 */
#include "import/ui/CLogImportRunner.h"

#include "automation/AutomationServices.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CommandTypes.h"
#include "core/PathText.h"
#include "import/CBuildPlaylistDlg.h"
#include "import/CImportWebLogStatusDlg.h"
#include "import/CScheduleMusicImport.h"
#include "import/ui/BuildPlaylistWindows.h"
#include "import/ui/ImportLogDialogs.h"
#include "platform/COleDateTime.h"
#include "ui/dialogs/CMaskedDateDlg.h"

#include <QApplication>

// The services are kept by reference and must outlive the runner; the UI functions are moved in
// and owned.
CLogImportRunner::CLogImportRunner(const AUTOMATION_SERVICES& services, LOG_IMPORT_UI ui)
    : m_services(services), m_ui(std::move(ui))
{
}

int CLogImportRunner::RunModal(QDialog& dialog) const
{
    return m_ui.RunModal ? m_ui.RunModal(dialog) : dialog.exec();
}

// The returned lambdas capture this runner and, for ShowLineZero, the deck by reference, so both
// must live as long as the engine that holds them.
IMPORT_LOG_HOOKS CLogImportRunner::Hooks(CMallowbyView& deck)
{
    IMPORT_LOG_HOOKS hooks;
    hooks.AskRunDate = [this](int& nYear, int& nMonth, int& nDay, const std::string& text) {
        CMaskedDateDlg dialog("Import Date", QApplication::activeWindow());
        dialog.SetUiHooks(m_ui.ui);
        // The engine's date is proposed, and the same three references carry the answer back. If
        // the dialog ends with an invalid date they keep their old values.
        dialog.m_Date = COleDateTime(nYear, nMonth, nDay, 0, 0, 0);
        dialog.m_strLine1 = text;
        RunModal(dialog);
        // Either button keeps the date the dialog shows.
        if (dialog.m_Date.GetStatus() == COleDateTime::valid)
        {
            nYear = dialog.m_Date.GetYear();
            nMonth = dialog.m_Date.GetMonth();
            nDay = dialog.m_Date.GetDay();
        }
    };
    hooks.PromptPrefix = m_ui.PromptPrefix ? m_ui.PromptPrefix : [this] {
        CImportPrefixDlg dialog(QApplication::activeWindow());
        dialog.ShowHelpTopic = m_ui.ui.ShowHelpTopic;
        RunModal(dialog);
        return dialog.Prefix();
    };
    // Assigned only when present, so that an absent message box does not overwrite what
    // IMPORT_LOG_HOOKS starts with.
    if (m_ui.ui.MessageBoxCaptioned)
        hooks.ShowMessage = m_ui.ui.MessageBoxCaptioned;
    hooks.ShowReport = [this](const std::string& title, const std::string& file, const std::string& saveTo,
                              const std::string& caption) {
        CFileDisplayDlg viewer(QApplication::activeWindow());
        viewer.m_strTitle = title;
        viewer.m_strFile = file;
        viewer.m_strSaveTo = saveTo;
        viewer.m_strCaption = caption;
        // "FILES/" is appended as it stands, so UserFolder has to end in a separator. Without that
        // service the folder stays empty.
        viewer.m_strUserFilesFolder = m_services.UserFolder ? m_services.UserFolder() + "FILES/" : std::string();
        viewer.ShowHelpTopic = m_ui.ui.ShowHelpTopic;
        if (m_ui.ChooseFile)
            viewer.ChooseSaveName = [this](const std::string& folder, const std::string& name, std::string& path) {
                // The chooser works on copies because it writes its answer into the same arguments
                // it gets the proposal in. On Cancel path is left untouched.
                std::string chosenFolder = folder;
                std::string chosenName = name;
                if (!m_ui.ChooseFile(CFileDisplayDlg::kSavePrompt, CFileDisplayDlg::kSaveSettingsName,
                                     CFileDisplayDlg::kSaveFileTypes, chosenFolder, chosenName))
                    return false;
                path = AppendBackslash(chosenFolder) + chosenName;
                return true;
            };
        // Load comes after the fields and hooks are set and before the window is shown.
        viewer.Load();
        RunModal(viewer);
    };
    hooks.IsValidVoiceTrackName = m_ui.IsValidVoiceTrackName;
    hooks.SetVoiceTrackLine = m_ui.SetVoiceTrackLine;
    hooks.TimingLog = m_ui.TimingLog;
    hooks.CustomFolders = m_ui.CustomFolders;
    hooks.ShowLineZero = [&deck] {
        deck.SelectLine(0);
        // The range is inclusive, hence the - 1 to end at the last playlist line.
        deck.RefreshLines(0, kPlaylistLines - 1);
    };
    return hooks;
}

std::unique_ptr<CImportLogStatusDlg> CLogImportRunner::Prepare(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request)
{
    // Only the schedule-music kind needs its own engine class; other kinds share the base. The
    // caller gets ownership through the base pointer.
    std::unique_ptr<CImportLogStatusDlg> pImport =
        request.nKind == kImportScheduleMusic ? std::make_unique<CScheduleMusicImport>(m_services, Hooks(deck))
                                               : std::make_unique<CImportLogStatusDlg>(m_services, Hooks(deck));
    // Settings are loaded first because the request overrides some of them below; loading later
    // could undo those. An empty import folder in the request keeps the loaded one.
    pImport->LoadSettings(deck, request.nKind);
    if (!request.strImportFolder.empty())
        pImport->m_settings.strImportFolder = request.strImportFolder;
    pImport->m_strLogPath = request.strLogPath;
    pImport->m_nYear = request.nYear;
    pImport->m_nMonth = request.nMonth;
    pImport->m_nDay = request.nDay;
    if (!request.strReportCopyPath.empty())
    {
        // An unattended import keeps its report as a file and opens no window.
        pImport->m_bShowReport = false;
        pImport->m_bSaveReport = true;
        pImport->m_settings.strReportFileName = request.strReportCopyPath;
    }
    return pImport;
}

std::string CLogImportRunner::RunLogImport(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request)
{
    const std::unique_ptr<CImportLogStatusDlg> pImport = Prepare(deck, request);
    // The window is declared after the engine and so is destroyed before it, which its reference
    // to the engine relies on.
    CImportLogStatusWindow window(*pImport, [this] { return m_services.GetAppTick(); },
                                  QApplication::activeWindow());
    RunModal(window);
    // Read from the engine after the window has closed, not from the request, so a path the engine
    // changed on the way reaches the caller.
    return pImport->m_strLogPath;
}

std::function<bool(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice)>& WebLogAliasChooser()
{
    // A function-local static, created on first use and returned by reference, so the program
    // installs its chooser by assigning to the result.
    static std::function<bool(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice)> chooser;
    return chooser;
}

// The three numbers are both the proposal and the answer. They change only if the dialog ends with
// a valid date.
void CLogImportRunner::AskDate(int& nYear, int& nMonth, int& nDay, const std::string& text,
                               const std::string& warning) const
{
    CMaskedDateDlg dialog("Import Date", QApplication::activeWindow());
    dialog.SetUiHooks(m_ui.ui);
    dialog.m_Date = COleDateTime(nYear, nMonth, nDay, 0, 0, 0);
    dialog.m_strLine1 = text;
    dialog.m_strLine2 = warning;
    RunModal(dialog);
    // Either button keeps the date the dialog shows.
    if (dialog.m_Date.GetStatus() == COleDateTime::valid)
    {
        nYear = dialog.m_Date.GetYear();
        nMonth = dialog.m_Date.GetMonth();
        nDay = dialog.m_Date.GetDay();
    }
}

bool CLogImportRunner::ChooseFile(const std::string& title, const std::string& filter, const std::string& folder,
                                  std::string& path) const
{
    // A missing file dialog service counts as Cancel.
    return m_services.OpenFileDialog && m_services.OpenFileDialog(title, filter, folder, path);
}

bool CLogImportRunner::ChooseWebAlias(CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice)
{
    // The chooser given to this runner wins over the program-wide one. With neither set the answer
    // is false and choice is not touched.
    const auto& chooser = m_ui.ChooseWebAlias ? m_ui.ChooseWebAlias : WebLogAliasChooser();
    return chooser && chooser(deck, choice);
}

std::unique_ptr<CImportWebLogStatusDlg> CLogImportRunner::PrepareWebImport(CMallowbyView& deck,
                                                                          const WEB_LOG_IMPORT_REQUEST& request)
{
    WEB_IMPORT_HOOKS hooks;
    hooks.ChooseLogFile = [this](const std::string& title, const std::string& filter, const std::string& folder,
                                 std::string& path) { return ChooseFile(title, filter, folder, path); };
    hooks.AskDate = [this](int& nYear, int& nMonth, int& nDay) { AskDate(nYear, nMonth, nDay, "", ""); };
    hooks.ShowMessage = m_ui.ui.MessageBoxCaptioned;
    // Borrows just the report viewer from the log import's hooks. It captures the runner and not
    // the temporary hooks object, so it stays usable after this line.
    hooks.ShowReport = Hooks(deck).ShowReport;
    auto pImport = std::make_unique<CImportWebLogStatusDlg>(m_services.pSettings, std::move(hooks),
                                                            [this] { return m_services.GetNow(); });
    // The deck index is zero-based and the engine is given a number from one: index 0 becomes deck
    // 1.
    pImport->SetDeck(deck.Playlist(), deck.GetDeckIndex() + 1);
    pImport->m_nCartOffset = request.nCartOffset;
    pImport->m_nCartLength = request.nCartLength;
    pImport->m_nAirTimeOffset = request.nAirTimeOffset;
    pImport->m_nAmPmOffset = request.nAmPmOffset;
    pImport->m_strAlias = request.strAlias;
    pImport->m_strSourceFolder = request.strSourceFolder;
    pImport->m_strReportFileName = request.strReportFileName;
    return pImport;
}

void CLogImportRunner::RunWebLogImport(CMallowbyView& deck, const WEB_LOG_IMPORT_REQUEST& request)
{
    // The engine stays owned here and is dropped once the window closes; nothing is reported back
    // to the deck's caller.
    const std::unique_ptr<CImportWebLogStatusDlg> pImport = PrepareWebImport(deck, request);
    CImportWebLogStatusWindow window(*pImport, QApplication::activeWindow());
    RunModal(window);
}

std::unique_ptr<CBuildPlaylistDlg> CLogImportRunner::PrepareBuild(CMallowbyView& deck,
                                                                  const BUILD_PLAYLIST_REQUEST& request)
{
    BUILD_PLAYLIST_HOOKS hooks;
    hooks.ChooseLogFile = [this](const std::string& title, const std::string& filter, const std::string& folder,
                                 std::string& path) { return ChooseFile(title, filter, folder, path); };
    hooks.AskDate = [this](int& nYear, int& nMonth, int& nDay, const std::string& text, const std::string& warning) {
        AskDate(nYear, nMonth, nDay, text, warning);
    };
    hooks.ShowMessage = m_ui.ui.MessageBoxCaptioned;
    hooks.CustomFolders = m_ui.CustomFolders;
    auto pBuild = std::make_unique<CBuildPlaylistDlg>(m_services, std::move(hooks));
    // The channel filter is in place before SetDeck, since binding the deck reads its settings.
    // The log path and date are filled in after it, so that the request's values are the ones that
    // stand.
    pBuild->m_strChannelOverride = request.strChannelFilter;
    pBuild->SetDeck(deck);
    pBuild->m_strLogPath = request.strLogPath;
    pBuild->m_nYear = request.nYear;
    pBuild->m_nMonth = request.nMonth;
    pBuild->m_nDay = request.nDay;
    return pBuild;
}

void CLogImportRunner::RunBuildPlaylist(CMallowbyView& deck)
{
    // Shares the path below; log, date and channel filter are whatever a default request holds.
    RunBuildPlaylistFromLog(deck, BUILD_PLAYLIST_REQUEST());
}

void CLogImportRunner::RunBuildPlaylistFromLog(CMallowbyView& deck, const BUILD_PLAYLIST_REQUEST& request)
{
    const std::unique_ptr<CBuildPlaylistDlg> pBuild = PrepareBuild(deck, request);
    // This build is timed by GetTick, while RunLogImport passes GetAppTick. The window hands the
    // value to Step on each timeout.
    CBuildPlaylistWindow window(*pBuild, [this] { return m_services.GetTick(); }, QApplication::activeWindow());
    RunModal(window);
}

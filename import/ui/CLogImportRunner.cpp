#include "import/ui/CLogImportRunner.h"

#include "automation/AutomationServices.h"
#include "automation/CMallowbyView.h"
#include "automation/CommandTypes.h"
#include "core/PathText.h"
#include "import/ui/ImportLogDialogs.h"
#include "platform/COleDateTime.h"
#include "ui/CMaskedDateDlg.h"

#include <QApplication>

CLogImportRunner::CLogImportRunner(const AUTOMATION_SERVICES& services, LOG_IMPORT_UI ui)
    : m_services(services), m_ui(std::move(ui))
{
}

int CLogImportRunner::RunModal(QDialog& dialog) const
{
    return m_ui.RunModal ? m_ui.RunModal(dialog) : dialog.exec();
}

IMPORT_LOG_HOOKS CLogImportRunner::Hooks(CMallowbyView& deck)
{
    IMPORT_LOG_HOOKS hooks;
    hooks.AskRunDate = [this](int& nYear, int& nMonth, int& nDay, const std::string& text) {
        CMaskedDateDlg dialog("Import Date", QApplication::activeWindow());
        dialog.SetUiHooks(m_ui.ui);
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
    if (m_ui.ui.MessageBoxCaptioned)
        hooks.ShowMessage = m_ui.ui.MessageBoxCaptioned;
    hooks.ShowReport = [this](const std::string& title, const std::string& file, const std::string& saveTo,
                              const std::string& caption) {
        CFileDisplayDlg viewer(QApplication::activeWindow());
        viewer.m_strTitle = title;
        viewer.m_strFile = file;
        viewer.m_strSaveTo = saveTo;
        viewer.m_strCaption = caption;
        viewer.m_strUserFilesFolder = m_services.UserFolder ? m_services.UserFolder() + "FILES/" : std::string();
        viewer.ShowHelpTopic = m_ui.ui.ShowHelpTopic;
        if (m_ui.ChooseFile)
            viewer.ChooseSaveName = [this](const std::string& folder, const std::string& name, std::string& path) {
                std::string chosenFolder = folder;
                std::string chosenName = name;
                if (!m_ui.ChooseFile(CFileDisplayDlg::kSavePrompt, CFileDisplayDlg::kSaveSettingsName,
                                     CFileDisplayDlg::kSaveFileTypes, chosenFolder, chosenName))
                    return false;
                path = AppendBackslash(chosenFolder) + chosenName;
                return true;
            };
        viewer.Load();
        RunModal(viewer);
    };
    hooks.IsValidVoiceTrackName = m_ui.IsValidVoiceTrackName;
    hooks.SetVoiceTrackLine = m_ui.SetVoiceTrackLine;
    hooks.TimingLog = m_ui.TimingLog;
    hooks.CustomFolders = m_ui.CustomFolders;
    hooks.ShowLineZero = [&deck] {
        deck.SelectLine(0);
        deck.RefreshLines(0, kPlaylistLines - 1);
    };
    return hooks;
}

std::unique_ptr<CImportLogStatusDlg> CLogImportRunner::Prepare(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request)
{
    auto pImport = std::make_unique<CImportLogStatusDlg>(m_services, Hooks(deck));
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
    CImportLogStatusWindow window(*pImport, [this] { return m_services.GetAppTick(); },
                                  QApplication::activeWindow());
    RunModal(window);
    return pImport->m_strLogPath;
}

// The web-log import and the playlist builder come with their own windows; until then their
// commands do nothing.
bool CLogImportRunner::ChooseWebAlias(CMallowbyView&, WEB_LOG_ALIAS_CHOICE&)
{
    return false;
}

void CLogImportRunner::RunWebLogImport(CMallowbyView&, const WEB_LOG_IMPORT_REQUEST&) {}

void CLogImportRunner::RunBuildPlaylist(CMallowbyView&) {}

// The deck's Import menu: what it does around the log import and the playlist builder, which
// place the lines: the line it shows meanwhile, the refresh and save afterwards, the audit copies
// and the activity log.
#include "automation/deck/CMallowbyView.h"

#include "automation/commands/CPlaylistCommand.h"
#include "automation/deck/IDeckDisplay.h"
#include "automation/deck/IDeckLogImport.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr const char* kAutomation = "Automation";

struct IMPORT_KIND
{
    const char* pszKeyPrefix;
    const char* pszAuditWord;
    const char* pszActivity;
    const char* pszFailure;
};

constexpr IMPORT_KIND kImportKinds[] = {
    {"ImportMusic", "Music-Imported", "Music Imported", "Music Import Failed: %s"},
    {"ImportTraffic", "Traffic-Imported", "Traffic Imported", "Traffic Import Failed: %s"},
};

// What the playlist holds, line by line: every line an import places or takes away is a line
// of its own with an id of its own.
std::vector<int64_t> LineIds(const CPlaylist& playlist)
{
    std::vector<int64_t> ids;
    ids.reserve(static_cast<size_t>(playlist.GetLineCount()));
    for (int nLine = 0; nLine < playlist.GetLineCount(); ++nLine)
    {
        const CPlaylistCommand* pLine = playlist.GetLine(nLine);
        ids.push_back(pLine ? pLine->GetCommandId() : 0);
    }
    return ids;
}
} // namespace

void CMallowbyView::RefreshTimesFromEnd()
{
    for (int nLine = m_Playlist.GetLineCount() - 1; nLine >= 1; --nLine)
        if (!m_Playlist.GetLine(nLine)->ResetTimes())
            break;
    RedrawRows(0, kPlaylistLines - 1);
}

void CMallowbyView::OnImportLog(int nKind)
{
    IDeckLogImport* pImport = m_services.pLogImport;
    if (!pImport || nKind < 0 || nKind > 1)
        return;
    const IMPORT_KIND& kind = kImportKinds[nKind];
    const std::vector<int64_t> linesBefore = LineIds(m_Playlist);
    const int nCurrentBefore = m_Playlist.m_nCurrentCommand;
    // The import places its lines from the end of the playlist up; the deck shows where.
    m_Playlist.m_nCurrentCommand = kPlaylistLines - 1;
    ShowLine(kPlaylistLines - 1);
    LOG_IMPORT_REQUEST request;
    request.nKind = nKind;
    request.strImportFolder = m_hooks.DefaultPlayFolder ? m_hooks.DefaultPlayFolder() : std::string();
    if (CIniCache* pStore = m_services.pSettings)
        request.strImportFolder = pStore->GetString(kAutomation, std::string(kind.pszKeyPrefix) + "DefaultPath",
                                                    request.strImportFolder, true);
    const std::string logPath = pImport->RunLogImport(*this, request);
    if (LineIds(m_Playlist) == linesBefore)
    {
        // Nothing was imported (no log chosen, a log that could not be read, or nothing in it
        // that could be placed): the deck stays as it was, and a log it tried is noted as failed.
        m_Playlist.m_nCurrentCommand = nCurrentBefore;
        ShowLine(nCurrentBefore);
        if (!logPath.empty())
            LogDeckActivity(fmt::sprintf(kind.pszFailure, logPath));
        UpdateTitle();
        return;
    }
    SelectLine(1);
    ShowLine(1);
    RefreshTimesFromEnd();
    m_Playlist.OnEdited(0);
    m_Playlist.SaveToDefault();
    if (m_bAudit[2])
    {
        BackupPlaylist(kind.pszAuditWord, "");
        // The log itself too, under its path without the part up to the first separator.
        if (!logPath.empty())
        {
            std::string prefix = logPath;
            if (const size_t nSlash = prefix.find('/'); nSlash != std::string::npos)
                prefix.erase(0, nSlash + 1);
            if (const size_t nBackslash = prefix.find('\\'); nBackslash != std::string::npos)
                prefix.erase(0, nBackslash + 1);
            BackupPlaylist(prefix, logPath);
        }
    }
    LogDeckActivity(kind.pszActivity);
    UpdateTitle();
}

void CMallowbyView::OnImportWebLog()
{
    IDeckLogImport* pImport = m_services.pLogImport;
    WEB_LOG_ALIAS_CHOICE choice;
    if (pImport && pImport->ChooseWebAlias(*this, choice))
    {
        CIniCache* pStore = m_services.pSettings;
        if (!choice.strSourcePath.empty() && choice.strSourcePath.back() != '\\' && choice.strSourcePath.back() != '/')
            choice.strSourcePath += '/';
        // "NAME;COMMENT" names the alias NAME.
        if (const size_t nSemicolon = choice.strAlias.find(';', 1); nSemicolon != std::string::npos)
            choice.strAlias.erase(nSemicolon);
        const std::string section = fmt::sprintf("Web Publish Automation Deck %d", m_nDeckIndex + 1);
        m_strWebImportSourcePath = choice.strSourcePath;
        m_strWebImportInPath = choice.strInPath;
        m_strWebImportAlias = choice.strAlias;
        WEB_LOG_IMPORT_REQUEST request;
        request.strSourceFolder = choice.strSourcePath;
        request.strAlias = choice.strAlias;
        // The report goes to the user's own files unless the station names another place.
        std::string base =
            (m_hooks.UserFolder ? AppendBackslash(m_hooks.UserFolder()) : std::string()) + "FILES/ImportWebReport.txt";
        if (pStore)
        {
            pStore->PutString(section, "Import Source Path", choice.strSourcePath);
            pStore->PutString(section, "Import In Path", choice.strInPath);
            pStore->PutString(section, "Import Alias", choice.strAlias);
            request.nCartOffset = pStore->GetInt(kAutomation, "ImportTrafficCartOffset", 1, true);
            request.nCartLength = pStore->GetInt(kAutomation, "ImportTrafficCartLength", 1, true);
            request.nAirTimeOffset = pStore->GetInt(kAutomation, "ImportTrafficAirTimeOffset", 1, true);
            request.nAmPmOffset = pStore->GetInt(kAutomation, "ImportTrafficAmPmOffset", 1, true);
            base = pStore->GetString(kAutomation, "ImportWebReportFilename", base, true);
        }
        if (base.size() >= 4 && SameNameIgnoringCase(base.substr(base.size() - 4), ".txt"))
            base.erase(base.size() - 4);
        const CTime now = m_services.GetNow();
        request.strReportFileName =
            fmt::sprintf("%s_%s_%02d-%02d-%04d.%02d-%02d-%02d.txt", base, m_Playlist.m_strName, now.GetMonth(),
                         now.GetDay(), now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond());
        pImport->RunWebLogImport(*this, request);
        RefreshTimesFromEnd();
    }
    // A cancelled choice still leaves the deck saved and its title fresh.
    m_Playlist.OnEdited(0);
    m_Playlist.SaveToDefault();
    UpdateTitle();
}

void CMallowbyView::OnBuildPlaylist()
{
    IDeckLogImport* pImport = m_services.pLogImport;
    if (!pImport)
        return;
    m_strRotationName.clear();
    pImport->RunBuildPlaylist(*this);
    RefreshTimesFromEnd();
    m_Playlist.OnEdited(0);
    m_Playlist.SaveToDefault();
    UpdateTitle();
}

/*
 * Runs a folder synchronise job from a playlist line, one slice per call. Process builds or
 * refreshes the CSynchronize job, calls its Step once per tick and advances the deck when Step
 * reports the end. The done flag and the job pointer together tell whether a run is under way, and
 * Process, Stop and the status text all read both. Only the alias is stored in the records. It
 * also decides the line's type, and the folders shown for it are looked up in the shared alias
 * list.
 */
#include "commands/CCommandSync.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/DeviceCommandServices.h"
#include "commands/SyncAliasDlgs.h"
#include "commands/SyncDirAlias.h"
#include "core/settings/CIniCache.h"
#include "core/records/TaggedRecord.h"

#include <fmt/printf.h>

#include <strings.h>

namespace
{

std::string& LastSyncAlias()
{
    static std::string alias;
    return alias;
}

// Strips one trailing separator, so that joining with "\\" does not double it: "D:\Music\" becomes
// "D:\Music". A lone "/" stays, because the size must be at least 2.
std::string WithoutTrailingBackslash(std::string folder)
{
    if (folder.size() >= 2 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

} // namespace

// The services are held by reference and must outlive the line. The alias starts as the one last
// confirmed in the editor.
CCommandSync::CCommandSync(const DEVICE_COMMAND_SERVICES& device) : m_strAlias(LastSyncAlias()), m_device(device) {}

CCommandSync::~CCommandSync() = default;

// The folder is joined as it is, so it must end with a separator. Deck 3 gives a name ending in
// "Playlist03SyncLog.txt".
std::string CCommandSync::LogPath(const std::string& userFolder, const CTime& now, int nDeck)
{
    return fmt::sprintf("%stemp/%04d_%02d_%02d-Playlist%02dSyncLog.txt", userFolder, now.GetYear(), now.GetMonth(),
                        now.GetDay(), nDeck);
}

int CCommandSync::Process(int nLine)
{
    // A line copied while it was running has the done flag clear but no job: it starts afresh.
    if (m_bDone || !m_pJob)
    {
        LogStart(nLine);
        m_bDone = 0;
        if (!m_pJob)
            m_pJob = std::make_unique<CSynchronize>(CSynchronize::HOOKS{
                m_device.pSyncAliases, m_device.LoadSyncAliases, m_device.TraceLog, [this] { return Services().GetTick(); }});
        m_pJob->m_strAlias = m_strAlias;
        // Settings section and log name count decks from 1; a line without a playlist counts as
        // deck 1.
        const int nDeck = (m_pPlaylist ? m_pPlaylist->m_nDeck : 0) + 1;
        const std::string section = fmt::sprintf("Automation Deck %d", nDeck);
        CIniCache* pSettings = Services().pSettings;
        m_pJob->m_bLoggingEnabled = pSettings && pSettings->GetBool(section, "Sync Logging Enabled", false, false);
        m_pJob->m_bQuiet =
            !pSettings || pSettings->GetBool(section, "Sync Logging Dont Log If Not Copying Files", true, false);
        m_pJob->m_strLogPath =
            m_device.UserFolder ? LogPath(m_device.UserFolder(), Services().GetNow(), nDeck) : std::string();
    }
    if (m_pJob->Step())
    {
        // The job is dropped before the deck moves on, so the next run builds a new one. While
        // Step returns false the flag stays clear and the next call continues the same job.
        m_pJob.reset();
        m_bDone = 1;
        Advance();
    }
    return 1;
}

void CCommandSync::Stop(int)
{
    if (m_bDone)
        return;
    if (m_pJob)
    {
        // The job stays, finished: the next run of the line ends at once and drops it.
        m_pJob->Stop();
        m_bDone = 1;
    }
}

int CCommandSync::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CSynchronizeDlg dialog(m_device, m_strAlias);
    // A cancelled dialog leaves both the line and the remembered alias as they were.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_strAlias = dialog.m_strAliasToSelect;
    LastSyncAlias() = m_strAlias;
    return 1;
}

int CCommandSync::GetType() const
{
    return strcasecmp(m_strAlias.c_str(), "DEFAULT") == 0 ? kTypeDefault : kType;
}

void CCommandSync::GetParameters(std::string& text, int)
{
    text.clear();
    if (Services().HideLogicParameters())
        return;
    if (m_device.pSyncAliases)
    {
        // The list is loaded on first need, while it is still empty. If it stays empty, the text
        // below reports an invalid alias.
        if (m_device.pSyncAliases->empty() && m_device.LoadSyncAliases)
            m_device.LoadSyncAliases();
        for (const SyncDirAlias& alias : *m_device.pSyncAliases)
            if (strcasecmp(alias.strAlias.c_str(), m_strAlias.c_str()) == 0)
            {
                text = fmt::sprintf("Alias: %s, Srce: %s\\%s, Dest: %s, Speed: %s", m_strAlias,
                                    WithoutTrailingBackslash(alias.strSource), alias.strMask,
                                    WithoutTrailingBackslash(alias.strDestination), alias.strSpeed);
                return;
            }
    }
    text = fmt::sprintf("%s is an invalid alias.", m_strAlias);
}

void CCommandSync::GetStatusText(int, std::string& text)
{
    text = m_bDone || !m_pJob ? std::string() : m_pJob->GetStatusText();
}

int CCommandSync::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // A separate cursor reads the string, since position must move by the whole fixed record
    // however short the alias is.
    int nRead = position;
    m_strAlias = ReadBufferString(data, nRead, static_cast<int>(kOldAliasLength) + 1);
    position += kOldRecordSize;
    return 1;
}

int CCommandSync::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // The type word in front of the record is already this line's type, 35 for DEFAULT.
    WriteOldTextRecord(buffer, position, m_strAlias, kOldAliasLength);
    return 1;
}

int CCommandSync::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagAlias, m_strAlias);
    return 1;
}

int CCommandSync::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    WriteTextTaggedRecord(buffer, position, kTagAlias, m_strAlias);
    return 1;
}

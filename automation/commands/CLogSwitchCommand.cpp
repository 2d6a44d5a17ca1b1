// Tech Log and Confirm: the switches of a deck's logs.
#include "automation/commands/CLogSwitchCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandConfirm.h"
#include "automation/commands/CCommandLog.h"
#include "automation/commands/CCommandLogDlg.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/CBufferedLog.h"
#include "core/settings/CIniCache.h"

int CCommandLog::s_bDefaultOn = 0;
int CCommandConfirm::s_bDefaultOn = 0;

int CLogSwitchCommand::Process(int nLine)
{
    // The start entry is made before the switch, while the log is still in its earlier state.
    LogStart(nLine);
    // A line without a playlist has no deck to switch and no deck number to store under, but it
    // still finishes below.
    if (m_pPlaylist)
    {
        if (m_bOn)
            SwitchOn(nLine);
        else
            SwitchOff(nLine);
        // The key is the deck number counted from 1, so deck index 0 is stored under "1". Without
        // settings the switch still takes effect but is not stored.
        if (CIniCache* pSettings = Services().pSettings)
            pSettings->PutString(Section(), std::to_string(m_pPlaylist->m_nDeck + 1), m_bOn ? "Yes" : "No");
    }
    // The done flag is set here because Advance does not set it. When the line runs as a secondary
    // event Advance returns at once, and this flag is what tells RunEvent that the event is over.
    m_bDone = 1;
    Advance();
    return 1;
}

int CLogSwitchCommand::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandLogDlg dialog(EditorId(), m_bOn);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // Any list index but 0 means on. The remembered value changes together with the line's own,
    // and neither changes when the dialog is cancelled or cannot be run.
    m_bOn = dialog.m_nIndex != 0 ? 1 : 0;
    RememberedOn() = m_bOn;
    return 1;
}

void CLogSwitchCommand::GetParameters(std::string& text, int)
{
    text = Services().HideLogicParameters() ? std::string() : std::string(m_bOn ? "On" : "Off");
}

int CLogSwitchCommand::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    // The legacy record keeps the switch in its first byte; any value but 0 is folded to 1.
    // Reading through nRead leaves position free to move by the full record size.
    m_bOn = ReadBufferByte(data, nRead) != 0 ? 1 : 0;
    position += kOldRecordSize;
    return 1;
}

int CLogSwitchCommand::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // The reserve call moves position past the record and returns its start, so the byte is
    // written back into the reserved zeros.
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferByte(buffer, nField, m_bOn ? 1 : 0);
    return 1;
}

int CLogSwitchCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A record without the item reads as off, whatever the line held before.
    m_bOn = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag != kTagOn)
            return false;
        m_bOn = ReadBufferWord(field, at) != 0 ? 1 : 0;
        return true;
    });
    return 1;
}

int CLogSwitchCommand::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedBool(buffer, position, kTagOn, m_bOn != 0);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

int CCommandLog::GetType() const
{
    return kTypeTechLog;
}

void CCommandLog::GetName(std::string& text) const
{
    text = "Tech Log";
}

int CCommandLog::EditorId() const
{
    return CCommandLogDlg::IDD_TECH_LOG;
}

void CCommandLog::SwitchOn(int nLine)
{
    // The playlist flag and the view's log are switched on before the message is logged, so that
    // the message meets a log already on. The playlist pointer is used unchecked because Process
    // calls the switches just for a line that has one.
    m_pPlaylist->m_bTechLog = 1;
    if (m_pPlaylist->m_pView)
        m_pPlaylist->m_pView->TechLog().SetEnabled(1);
    LogEvent(nLine, "Logging being turned on.", 1);
}

void CCommandLog::SwitchOff(int nLine)
{
    // The reverse order of SwitchOn: the message is logged while the log is still on. Without a
    // view only the playlist's flag changes.
    LogEvent(nLine, "Logging being turned off.", 1);
    m_pPlaylist->m_bTechLog = 0;
    if (m_pPlaylist->m_pView)
    {
        // A switched-off log writes nothing more, so its last lines go out first.
        CBufferedLog& log = m_pPlaylist->m_pView->TechLog();
        log.Close();
        log.SetEnabled(0);
    }
}

int CCommandConfirm::GetType() const
{
    return kTypeConfirm;
}

void CCommandConfirm::GetName(std::string& text) const
{
    text = "Confirm";
}

int CCommandConfirm::EditorId() const
{
    return CCommandLogDlg::IDD_CONFIRM;
}

void CCommandConfirm::SwitchOn(int nLine)
{
    // Confirm changes just the playlist's flag; no log of the view is enabled here.
    m_pPlaylist->m_bConfirmLog = 1;
    LogEvent(nLine, "Confirmation logging being turned on.", 1);
}

void CCommandConfirm::SwitchOff(int nLine)
{
    // Logged before the flag drops, as the Tech Log does.
    LogEvent(nLine, "Confirmation logging being turned off.", 1);
    m_pPlaylist->m_bConfirmLog = 0;
}

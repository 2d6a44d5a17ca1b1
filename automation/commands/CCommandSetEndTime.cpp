/*
 * Passes over its line in one step when the deck runs it: it logs, marks itself done and moves on.
 * An edit is where its time takes effect, as the confirmed time is stored, cached as the line's
 * end time and followed by a reset of the times. The same four words are saved in two layouts, an
 * old record of fixed size and a record of tagged items.
 */
#include "automation/commands/CCommandSetEndTime.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CMarkerCommandDlgs.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>

CCommandSetEndTime::DEFAULTS CCommandSetEndTime::s_defaults;

CCommandSetEndTime::CCommandSetEndTime()
{
    m_wHour = s_defaults.wHour;
    m_wMinute = s_defaults.wMinute;
    m_wSecond = s_defaults.wSecond;
    m_wReserved = s_defaults.wReserved;
}

int CCommandSetEndTime::Process(int nLine)
{
    LogStart(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandSetEndTime::Edit(int* pLine)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandSetEndTimeDlg dialog(m_wHour, m_wMinute, m_wSecond);
    dialog.MessageBox = services.ShowMessage;
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_wHour = static_cast<uint16_t>(dialog.m_nHour);
    m_wMinute = static_cast<uint16_t>(dialog.m_nMinute);
    m_wSecond = static_cast<uint16_t>(dialog.m_nSecond);
    // The dialog gives back three values, so a confirmed edit drops whatever a loaded record left
    // in the fourth word.
    m_wReserved = 0;
    // Taken after the new words are stored and before the reset, so that neither works with the
    // time from before the edit.
    m_n64CachedEndTime = TimeOfDayMs();
    ResetTimesFromEditedLine(*this, pLine);
    s_defaults = {m_wHour, m_wMinute, m_wSecond, m_wReserved};
    return 1;
}

int CCommandSetEndTime::GetType() const
{
    return kTypeSetEndTime;
}

void CCommandSetEndTime::GetName(std::string& text) const
{
    text = "Set EndTime";
}

void CCommandSetEndTime::GetParameters(std::string& text, int)
{
    if (Services().HideLogicParameters())
        text.clear();
    else
        text = fmt::sprintf("%02d:%02d:%02d", m_wHour, m_wMinute, m_wSecond);
}

int CCommandSetEndTime::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    std::array<uint8_t, kOldRecordSize> record{};
    int at = position;
    // Reads through a copy of the position, so that the caller's position moves on by exactly one
    // record.
    ReadBufferFixed(data, at, kOldRecordSize, record.data(), kOldRecordSize);
    position += kOldRecordSize;
    ReadTimeWords(record);
    return 1;
}

int CCommandSetEndTime::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    // Starts as zeros, so bytes that WriteTimeWords does not set are saved as zero.
    RecordBuffer record(kOldRecordSize, 0);
    WriteTimeWords(record);
    std::copy(record.begin(), record.end(), buffer.begin() + nStart);
    return 1;
}

int CCommandSetEndTime::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // The constructor filled in the last edited time; without this, an item absent from the record
    // would keep it.
    m_wHour = m_wMinute = m_wSecond = m_wReserved = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        return ReadTimeItem(tag, field, at);
    });
    return 1;
}

int CCommandSetEndTime::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTimeItems(buffer, position);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

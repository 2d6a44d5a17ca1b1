/*
 * Implements a marker line that logs itself, finishes in the step it starts and moves the deck on.
 * Its one value, the day, comes from the last confirmed edit for a new line, or from a record, and
 * is handed out through GetDayAndHour. Both record formats store it as a single byte, and it is
 * not range-checked on reading; the display copes with odd values instead.
 */
#include "automation/commands/CCommandDay.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CMarkerCommandDlgs.h"
#include "automation/commands/CTimeMarkerCommand.h"
#include "automation/commands/CommandTypes.h"

int32_t CCommandDay::s_nDefaultDay = 0;

const char* DayOfWeekName(int nDay)
{
    // Entry 0 serves for 0 and for values off the list: 6 gives the last name, while 7 or -1 gives
    // the first.
    return nDay >= 1 && nDay <= 6 ? CCommandDayDlg::kDays[static_cast<size_t>(nDay)] : CCommandDayDlg::kDays[0];
}

CCommandDay::CCommandDay() : m_nDay(s_nDefaultDay) {}

int CCommandDay::Process(int nLine)
{
    LogStart(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandDay::Edit(int* pLine)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandDayDlg dialog(m_nDay);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // A day from a file that the list does not hold stays as it is unless one was picked.
    if (dialog.m_nDay >= 0 && dialog.m_nDay < static_cast<int>(CCommandDayDlg::kDays.size()))
        m_nDay = s_nDefaultDay = dialog.m_nDay;
    ResetTimesFromEditedLine(*this, pLine);
    return 1;
}

int CCommandDay::GetType() const
{
    return kTypeDay;
}

void CCommandDay::GetName(std::string& text) const
{
    text = "*** DAY ***";
}

void CCommandDay::GetParameters(std::string& text, int)
{
    text = DayOfWeekName(m_nDay);
}

void CCommandDay::GetStatusText(int, std::string& text)
{
    text.clear();
}

void CCommandDay::GetDayAndHour(int* pDay, int* pHour, int)
{
    if (pDay)
        *pDay = m_nDay;
    // The hour is the clock's, not that of the lines above.
    if (pHour)
        *pHour = Services().GetNow().GetHour();
}

int CCommandDay::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int at = position;
    // Reading moves a copy of the position, so the caller's position advances by exactly one whole
    // record however few bytes are used.
    m_nDay = ReadBufferByte(data, at);
    position += kOldRecordSize;
    return 1;
}

int CCommandDay::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int at = ReserveOldRecord(buffer, position);
    WriteBufferByte(buffer, at, m_nDay);
    return 1;
}

int CCommandDay::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // The constructor filled in the last edited day; clearing it makes a record without the day
    // item read as 0 and not as that leftover.
    m_nDay = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag != kTagDay)
            return false;
        m_nDay = ReadBufferByte(field, at);
        return true;
    });
    return 1;
}

int CCommandDay::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedByte(buffer, position, kTagDay, m_nDay);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

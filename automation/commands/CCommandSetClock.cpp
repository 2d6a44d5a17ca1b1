/*
 * Moves the workstation's clock to a set time of day when the line runs. Process asks
 * ChooseClockTime for the nearest moment with that time of day, hands it to the clock setter if
 * the change is within the line's limit, and moves on in either case. For the playlist's timing
 * the line ends at its set time, whatever comes before it. The values are kept in both the legacy
 * and the tagged record.
 */
#include "automation/commands/CCommandSetClock.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/commands/CommandTypes.h"
#include "platform/ClockSetter.h"

#include <fmt/printf.h>

#include <cstdlib>

int CCommandSetClock::s_nDefaultHour = 0;
int CCommandSetClock::s_nDefaultMinute = 0;
int CCommandSetClock::s_nDefaultSecond = 0;
int32_t CCommandSetClock::s_nDefaultMaxChange = 0;

namespace
{

constexpr int kSecondsPerDay = 86400;

} // namespace

CCommandSetClock::CCommandSetClock()
    : m_nHour(s_nDefaultHour), m_nMinute(s_nDefaultMinute), m_nSecond(s_nDefaultSecond),
      m_nMaxChange(s_nDefaultMaxChange)
{
}

bool CCommandSetClock::ChooseClockTime(const CTime& now, CTime& when) const
{
    const int nNow = now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
    // Near midnight the plain difference is almost a day off. At 23:59:50 a target of 00:00:10
    // gives -86380, and the shift of one day makes it 20 seconds forward. A difference of exactly
    // half a day is not shifted.
    int nDifference = m_nHour * 3600 + m_nMinute * 60 + m_nSecond - nNow;
    // The nearer of the three days: today's time, yesterday's or tomorrow's.
    int nDayShift = 0;
    if (nDifference > kSecondsPerDay / 2)
        nDayShift = -1;
    else if (nDifference < -kSecondsPerDay / 2)
        nDayShift = 1;
    nDifference += nDayShift * kSecondsPerDay;
    // The limit is in minutes and 0 means none: 5 allows up to and including 300 seconds. The
    // 64-bit product cannot overflow for a large limit. On refusal the caller's time is left as it
    // was.
    if (m_nMaxChange != 0 && std::abs(nDifference) > static_cast<int64_t>(m_nMaxChange) * 60)
        return false;
    // Moved by the difference just checked: on the nights the clocks change, a time of day built
    // afresh could land an hour away from it.
    when = now + nDifference;
    return true;
}

int CCommandSetClock::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    // The start is logged only when m_bDone is set on entry, as an earlier run leaves it.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    CTime when;
    // A change beyond the limit is passed over without a log entry.
    if (ChooseClockTime(services.GetNow(), when))
    {
        // This text is the one logged when there is no clock setter at all.
        std::string error = "this workstation has no way to set its clock";
        if (!services.pClockSetter || !services.pClockSetter->SetClock(when, error))
            LogEvent(nLine, "Set Clock could not set the clock: " + error, 1);
    }
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandSetClock::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandSetClockDlg dialog(m_nHour, m_nMinute, m_nSecond, m_nMaxChange);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // Each confirmed value goes to the line and to the default that the next new line starts from.
    m_nHour = s_nDefaultHour = dialog.m_nHour;
    m_nMinute = s_nDefaultMinute = dialog.m_nMinute;
    m_nSecond = s_nDefaultSecond = dialog.m_nSecond;
    m_nMaxChange = s_nDefaultMaxChange = dialog.m_nMaxChange;
    return 1;
}

void CCommandSetClock::ShiftHours(int nHours)
{
    // The remainder of a negative number is negative in C++, hence the added 24: hour 2 shifted by
    // -5 gives -3, then 21.
    m_nHour = ((m_nHour + nHours) % 24 + 24) % 24;
}

int CCommandSetClock::GetType() const
{
    return kTypeSetClock;
}

void CCommandSetClock::GetName(std::string& text) const
{
    text = "Set Clock";
}

void CCommandSetClock::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("%02d:%02d:%02d", m_nHour, m_nMinute, m_nSecond);
}

int64_t CCommandSetClock::CalculateEndTime(int)
{
    return TimeOfDayMs(m_nHour, m_nMinute, m_nSecond);
}

int CCommandSetClock::ResetTimes()
{
    // Zero stops a reset running down the playlist, since this end time does not depend on the
    // lines above.
    return 0;
}

int CCommandSetClock::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Fields are read with a cursor of their own, so position moves by the full record size
    // however few bytes they take.
    int nRead = position;
    m_nHour = ReadBufferWord(data, nRead);
    m_nMinute = ReadBufferWord(data, nRead);
    m_nSecond = ReadBufferWord(data, nRead);
    m_nMaxChange = ReadBufferWord(data, nRead);
    position += kOldRecordSize;
    return 1;
}

int CCommandSetClock::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    // The order must match ReadOldRecord, as the legacy record has no tags to tell the fields
    // apart.
    for (int value : {m_nHour, m_nMinute, m_nSecond, static_cast<int>(m_nMaxChange)})
        WriteBufferWord(buffer, nField, static_cast<unsigned>(value));
    return 1;
}

int CCommandSetClock::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A new line starts with the last confirmed values; clearing them makes an item absent from
    // the record read as 0.
    m_nHour = m_nMinute = m_nSecond = 0;
    m_nMaxChange = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagHour: m_nHour = ReadBufferWord(field, at); return true;
        case kTagMinute: m_nMinute = ReadBufferWord(field, at); return true;
        case kTagSecond: m_nSecond = ReadBufferWord(field, at); return true;
        case kTagMaxChange: m_nMaxChange = ReadBufferInt(field, at); return true;
        default: return false;
        }
    });
    return 1;
}

int CCommandSetClock::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagHour, static_cast<unsigned>(m_nHour));
    PutTaggedWord(buffer, position, kTagMinute, static_cast<unsigned>(m_nMinute));
    PutTaggedWord(buffer, position, kTagSecond, static_cast<unsigned>(m_nSecond));
    PutTaggedInt(buffer, position, kTagMaxChange, m_nMaxChange);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

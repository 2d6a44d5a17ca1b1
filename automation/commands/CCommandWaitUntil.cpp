/*
 * Fixes a target instant when the deck reaches the line, then returns 0 on each pass until the
 * clock gets there and, with an early start, a short further wait on the tick is over. The target
 * is set up once per wait, so new values entered meanwhile do not move it. The time itself also
 * serves as the line's end time for the playlist and is saved in an old and a tagged record. The
 * free functions convert a time of day and find the days on which the clocks change.
 */
#include "automation/commands/CCommandWaitUntil.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>

int CCommandWaitUntil::s_nDefaultHour = 0;
int CCommandWaitUntil::s_nDefaultMinute = 0;
int CCommandWaitUntil::s_nDefaultSecond = 0;
int CCommandWaitUntil::s_nDefaultHundredths = 0;
std::string CCommandWaitUntil::s_strDefaultDescription;

namespace
{

bool IsSameLocalDate(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

// The first instant of the new offset, between an instant of the old one and one of the new.
CTime FindOffsetChange(CTime before, CTime after)
{
    const long oldOffset = before.Local().tm_gmtoff;
    // Halves the gap while before keeps the old offset and after has the new one. An hour shrinks
    // to one second in about twelve rounds.
    while (after - before > 1)
    {
        const CTime middle = before + (after - before) / 2;
        (middle.Local().tm_gmtoff == oldOffset ? before : after) = middle;
    }
    return after;
}

} // namespace

// Walks the instants around the day hour by hour rather than building its midnight, which
// does not exist, or comes twice, where the clocks change at midnight.
bool IsOffsetChangeDay(const CTime& when)
{
    const std::tm day = when.Local();
    // Moves by elapsed seconds from the given time: 15:30:00 is 55800 seconds into the day, so
    // 43200 - 55800 goes back 12600 seconds to 12:00. A clock change in between puts the result
    // off by the size of the change.
    const CTime noon = when + (12 * 3600 - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
    constexpr int64_t kHour = 3600;
    // Fourteen hours to either side instead of twelve still cover the whole day when noon is an
    // hour off. The extra hours reach into the neighbouring days, and the date test below rejects
    // a change found there.
    for (CTime at = noon - 14 * kHour; at < noon + 14 * kHour; at = at + kHour)
    {
        const CTime next = at + kHour;
        // A change counts for the day its new offset starts on.
        if (at.Local().tm_gmtoff != next.Local().tm_gmtoff && IsSameLocalDate(FindOffsetChange(at, next).Local(), day))
            return true;
    }
    return false;
}

int64_t TimeOfDayMs(int nHour, int nMinute, int nSecond)
{
    // 23:59:59 gives 86399000.
    return (nHour * 3600LL + nMinute * 60LL + nSecond) * 1000LL;
}

CCommandWaitUntil::CCommandWaitUntil()
    : m_nHour(s_nDefaultHour), m_nMinute(s_nDefaultMinute), m_nSecond(s_nDefaultSecond),
      m_nHundredths(s_nDefaultHundredths), m_strDescription(s_strDefaultDescription)
{
}

int CCommandWaitUntil::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    const CTime now = services.GetNow();
    // First pass of a new wait. Finish sets the flag again, so a line the deck returns to gets a
    // target for that day.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        m_bEarlyStartPhase = 0;
        m_LastCheck = now;
        // Lies on today's date even if the time has gone by: a line for 10:00 reached at 10:05 has
        // its target behind it and does not wait for tomorrow.
        m_Target = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), m_nHour, m_nMinute, m_nSecond);
        // On the day the clocks change a target in the small hours may be an hour off already;
        // it is not moved as well.
        m_nEarlyStartMs = std::max<int32_t>(services.WaitUntilEarlyStartMs(), 0);
        m_bEarlyStartApplied = m_nEarlyStartMs != 0 && !IsOffsetChangeDay(now);
        if (m_bEarlyStartApplied)
            m_Target = m_Target - (m_nEarlyStartMs + 999) / 1000;
        m_bEndOfDay = m_nHour == 23 && m_nMinute == 59 && m_nSecond == 59;
    }
    // The status text and the remaining time are measured from this instant, not from the clock,
    // so they change only when the line is processed.
    m_LastCheck = now;
    // Must come before the target is tested: for a line reached at 00:30 the target is tonight's
    // 23:59:59, and the deck would stand for nearly a day.
    if (m_bEndOfDay && now.GetHour() < 2)
        return Finish();
    if (!m_bEarlyStartPhase)
    {
        if (now < m_Target)
            return 0;
        // The deadline is taken once, on the first pass at or after the target. Without the phase
        // flag each pass would take a new one from the current tick.
        if (m_bEarlyStartApplied)
        {
            m_n64EarlyStartDeadline = services.GetTick() + static_cast<uint64_t>(m_nEarlyStartMs % 1000);
            m_bEarlyStartPhase = 1;
        }
    }
    if (m_bEarlyStartPhase && m_n64EarlyStartDeadline > services.GetTick())
        return 0;
    return Finish();
}

int CCommandWaitUntil::Finish()
{
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandWaitUntil::Edit(int* pLine)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandWaitUntilDlg dialog(m_nHour, m_nMinute, m_nSecond, m_strDescription);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nHour = s_nDefaultHour = dialog.m_nHour;
    m_nMinute = s_nDefaultMinute = dialog.m_nMinute;
    m_nSecond = s_nDefaultSecond = dialog.m_nSecond;
    // The dialog has no hundredths, so an edit clears them. They are kept in the records but take
    // no part in the target or the end time.
    m_nHundredths = s_nDefaultHundredths = 0;
    m_strDescription = s_strDefaultDescription = dialog.m_strDescription;
    // Brought up to date before the reset below, which is left out when there is no playlist or no
    // line number.
    m_n64CachedEndTime = TimeOfDayMs(m_nHour, m_nMinute, m_nSecond);
    if (m_pPlaylist && pLine)
        m_pPlaylist->ResetTimesFrom(*pLine);
    return 1;
}

void CCommandWaitUntil::ShiftHours(int nHours)
{
    // Stops at 23 instead of running into the next day. 20:59:59 shifted by 5 becomes 23:59:59,
    // which the next start then treats as the end of the day.
    m_nHour = std::clamp(m_nHour + nHours, 0, 23);
}

int CCommandWaitUntil::GetType() const
{
    return kTypeWaitUntil;
}

void CCommandWaitUntil::GetName(std::string& text) const
{
    text = "Wait Until";
}

void CCommandWaitUntil::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("%02d:%02d:%02d", m_nHour, m_nMinute, m_nSecond);
}

void CCommandWaitUntil::GetDescription(std::string& text, int)
{
    text = m_strDescription;
}

void CCommandWaitUntil::GetStatusText(int, std::string& text)
{
    text.clear();
    if (m_bDone)
        return;
    // Not below zero, as the target may already be behind the last check. With 3725 seconds left
    // the text shows 01:02:05.
    const int64_t left = std::max<int64_t>(m_Target - m_LastCheck, 0);
    text = fmt::sprintf("Time Remaining: %02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
}

int CCommandWaitUntil::GetTimeRemainingMS()
{
    return m_bDone ? 0 : static_cast<int>((m_Target - m_LastCheck) * 1000);
}

int64_t CCommandWaitUntil::CalculateEndTime(int)
{
    // Depends on the line's own time alone, not on when the line starts; the early start is not
    // taken off.
    return TimeOfDayMs(m_nHour, m_nMinute, m_nSecond);
}

int CCommandWaitUntil::ResetTimes()
{
    return 0;
}

int CCommandWaitUntil::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_nHour = ReadBufferWord(data, nRead);
    m_nMinute = ReadBufferWord(data, nRead);
    m_nSecond = ReadBufferWord(data, nRead);
    m_nHundredths = ReadBufferWord(data, nRead);
    // The four words before it take 8 bytes, so the text can fill the rest of the record, but it
    // is cut to 19 characters.
    m_strDescription = ReadBufferString(data, nRead, kOldRecordSize - 8).substr(0, kDescriptionLength);
    position += kOldRecordSize;
    return 1;
}

int CCommandWaitUntil::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    for (int value : {m_nHour, m_nMinute, m_nSecond, m_nHundredths})
        WriteBufferWord(buffer, nField, static_cast<unsigned>(value));
    // Stops one byte short of the record's end, so that a long description cannot run past the
    // space reserved for it.
    WriteBufferBytes(buffer, nField, m_strDescription.data(),
                     static_cast<int>(std::min<size_t>(m_strDescription.size(), kOldRecordSize - 8 - 1)));
    return 1;
}

int CCommandWaitUntil::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Clears the defaults set by the constructor, so an item absent from the record reads as zero
    // or empty, not as the last edited value.
    m_nHour = m_nMinute = m_nSecond = m_nHundredths = 0;
    m_strDescription.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagHour: m_nHour = ReadBufferWord(field, at); return true;
        case kTagMinute: m_nMinute = ReadBufferWord(field, at); return true;
        case kTagSecond: m_nSecond = ReadBufferWord(field, at); return true;
        case kTagHundredths: m_nHundredths = ReadBufferWord(field, at); return true;
        case kTagDescription:
            // Takes what is left of the item, without the old record's limit of 19 characters.
            m_strDescription = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
            return true;
        default: return false;
        }
    });
    return 1;
}

int CCommandWaitUntil::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagHour, static_cast<unsigned>(m_nHour));
    PutTaggedWord(buffer, position, kTagMinute, static_cast<unsigned>(m_nMinute));
    PutTaggedWord(buffer, position, kTagSecond, static_cast<unsigned>(m_nSecond));
    PutTaggedWord(buffer, position, kTagHundredths, static_cast<unsigned>(m_nHundredths));
    PutTaggedString(buffer, position, kTagDescription, m_strDescription);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

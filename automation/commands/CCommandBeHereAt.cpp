/*
 * Holds the playlist at a line until a time of day and tells the play lines above which limit
 * applies to them. Process fixes the target moment on its first step and compares the clock with
 * it on later ones, while the status text counts down from the same two stored times.
 * FindBeHereAtDeadline reads the next such line separately, without waiting or changing it. Both
 * reject values that are no time of day, and the options travel unchanged through the editor and
 * both record formats.
 */
#include "automation/commands/CCommandBeHereAt.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandBeHereAtDlg.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// Byte offsets of the option flags in the old record, shared by its reader and writer; changing
// one would misread existing records.
constexpr int kOldSkipIncomplete = 8;
constexpr int kOldCompleteStarted = 9;
constexpr int kOldAllowOverlapping = 10;
// Before this hour a line for 23:59:59 counts as reached: the day it meant has just ended.
constexpr int kEndOfDayGraceHours = 2;

bool IsEndOfDay(int nHour, int nMinute, int nSecond)
{
    return nHour == 23 && nMinute == 59 && nSecond == 59;
}

// A file may hold words no editor writes; taken as they stand they would name a later day.
bool IsTimeOfDay(int nHour, int nMinute, int nSecond)
{
    return nHour < 24 && nMinute < 60 && nSecond < 60;
}

// The local time on the date of the given moment at the time of day; the C library decides
// daylight saving.
CTime OnDateOf(const CTime& when, int nHour, int nMinute, int nSecond)
{
    return CTime(when.GetYear(), when.GetMonth(), when.GetDay(), nHour, nMinute, nSecond);
}

} // namespace

CCommandBeHereAt::DEFAULTS CCommandBeHereAt::s_defaults;

CCommandBeHereAt::CCommandBeHereAt()
{
    m_wHour = s_defaults.wHour;
    m_wMinute = s_defaults.wMinute;
    m_wSecond = s_defaults.wSecond;
    m_bSkipIncomplete = s_defaults.bSkipIncomplete;
    m_bCompleteStarted = s_defaults.bCompleteStarted;
    m_bAllowOverlapping = s_defaults.bAllowOverlapping;
    m_bHasTimes = 1;
}

// m_bDone tells the steps apart: when set, this call is a first entry and fixes the target; when
// 0, the line is already waiting and only the clock is compared. A return of 0 means the time has
// not come. Finish sets the mark again, so a later pass over the line starts afresh.
int CCommandBeHereAt::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        m_LastCheckTime = services.GetNow();
        // Such a line is logged and passed at once, since no moment of the day would end its wait.
        if (!IsTimeOfDay(m_wHour, m_wMinute, m_wSecond))
        {
            const char* format = "Invalid BE HERE AT time %02u:%02u:%02u; the line is passed.";
            LogEvent(nLine, fmt::sprintf(format, m_wHour, m_wMinute, m_wSecond), 1);
            Finish();
            return 1;
        }
        // The target takes the date of the first entry. A line for 13:00 reached at 14:00 is
        // therefore already due and passes at once instead of waiting for tomorrow.
        m_TargetTime = OnDateOf(m_LastCheckTime, m_wHour, m_wMinute, m_wSecond);
        // The mark follows the line's time: once edited or shifted away from 23:59:59 the line
        // waits for its new time even in the small hours.
        m_bEndOfDay = IsEndOfDay(m_wHour, m_wMinute, m_wSecond) ? 1 : 0;
        if (m_bEndOfDay)
        {
            m_LastCheckTime = services.GetNow();
            // Reached at 00:30, a line for 23:59:59 would otherwise get a target at the end of the
            // new day and hold the playlist for more than 23 hours.
            if (m_LastCheckTime.GetHour() < kEndOfDayGraceHours)
            {
                Finish();
                return 1;
            }
        }
    }
    m_LastCheckTime = services.GetNow();
    // With overlapping allowed the line does not wait and finishes in its first step. Otherwise it
    // waits for a moment with a date, so a wait begun at 23:00 is also over when the next step
    // comes just after midnight.
    if (!m_bAllowOverlapping)
    {
        const bool bDayJustEnded = m_bEndOfDay && m_LastCheckTime.GetHour() < kEndOfDayGraceHours;
        if (!bDayJustEnded && m_LastCheckTime < m_TargetTime)
            return 0;
    }
    Finish();
    return 1;
}

// Every path that leaves the line goes through here, so the mark for a new first entry is set each
// time the playlist advances.
void CCommandBeHereAt::Finish()
{
    m_bDone = 1;
    Advance();
}

// Nothing changes unless the editor runs and is confirmed. The dialog is given the message
// function before it runs, so that it can use it while open.
int CCommandBeHereAt::Edit(int* pLine)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandBeHereAtDlg dialog(m_wHour, m_wMinute, m_wSecond, m_bSkipIncomplete != 0, m_bCompleteStarted != 0,
                               m_bAllowOverlapping != 0);
    dialog.MessageBox = services.ShowMessage;
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_wHour = static_cast<uint16_t>(dialog.m_nHour);
    m_wMinute = static_cast<uint16_t>(dialog.m_nMinute);
    m_wSecond = static_cast<uint16_t>(dialog.m_nSecond);
    m_bSkipIncomplete = dialog.m_bSkipIncomplete ? 1 : 0;
    m_bCompleteStarted = dialog.m_bCompleteStarted ? 1 : 0;
    m_bAllowOverlapping = dialog.m_bAllowOverlapping ? 1 : 0;
    // Given by position, in the member order of DEFAULTS; the next new line starts with these
    // values.
    s_defaults = {m_wHour, m_wMinute, m_wSecond, m_bSkipIncomplete, m_bCompleteStarted, m_bAllowOverlapping};
    // The cached end time takes the edited time before the line is handed on as the starting point
    // for resetting the times.
    m_n64CachedEndTime = TimeOfDayMs();
    ResetTimesFromEditedLine(*this, pLine);
    return 1;
}

int CCommandBeHereAt::GetType() const
{
    return kTypeBeHereAt;
}

void CCommandBeHereAt::GetName(std::string& text) const
{
    text = "*** BE HERE AT ***";
}

void CCommandBeHereAt::GetParameters(std::string& text, int)
{
    // Shown even with the logic parameters hidden: the time is what the line is about.
    text = fmt::sprintf("%02u:%02u:%02u", m_wHour, m_wMinute, m_wSecond);
}

// Counts from the clock reading of the last Process step, not from the present, so the display
// moves only as the line is stepped. A span of 5025 seconds shows 01:23:45, and a target already
// past shows zero.
void CCommandBeHereAt::GetStatusText(int, std::string& text)
{
    text.clear();
    if (m_bDone)
        return;
    const int64_t nSpan = std::max<int64_t>(m_TargetTime - m_LastCheckTime, 0);
    text = fmt::sprintf("Time Remaining: %02d:%02d:%02d", static_cast<int>(nSpan % 86400 / 3600),
                        static_cast<int>(nSpan / 60 % 60), static_cast<int>(nSpan % 60));
}

// The base class supplies the day only. It gets no hour pointer, because the hour is this line's
// own.
void CCommandBeHereAt::GetDayAndHour(int* pDay, int* pHour, int nLine)
{
    CPlaylistCommand::GetDayAndHour(pDay, nullptr, nLine);
    if (pHour)
        *pHour = m_wHour;
}

CCommandBeHereAt::TIME_OF_DAY CCommandBeHereAt::GetTimeOfDay() const
{
    return {m_wHour, m_wMinute, m_wSecond};
}

int CCommandBeHereAt::GetSkipIncomplete() const
{
    return m_bSkipIncomplete;
}

int CCommandBeHereAt::GetCompleteStarted() const
{
    return m_bCompleteStarted;
}

int CCommandBeHereAt::GetAllowOverlapping() const
{
    return m_bAllowOverlapping;
}

// Any nonzero flag byte is stored as 1, so the members hold just 0 or 1 whatever the file
// contains.
int CCommandBeHereAt::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    std::array<uint8_t, kOldRecordSize> record{};
    int at = position;
    ReadBufferFixed(data, at, kOldRecordSize, record.data(), kOldRecordSize);
    position += kOldRecordSize;
    ReadTimeWords(record);
    m_bSkipIncomplete = record[kOldSkipIncomplete] != 0 ? 1 : 0;
    m_bCompleteStarted = record[kOldCompleteStarted] != 0 ? 1 : 0;
    m_bAllowOverlapping = record[kOldAllowOverlapping] != 0 ? 1 : 0;
    return 1;
}

// The record is built in a zeroed buffer, so bytes no field uses are written as 0. The destination
// is kept as an offset and buffer.begin() is taken only after the reservation, as growing the
// buffer could invalidate an earlier iterator.
int CCommandBeHereAt::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    RecordBuffer record(kOldRecordSize, 0);
    WriteTimeWords(record);
    record[kOldSkipIncomplete] = m_bSkipIncomplete;
    record[kOldCompleteStarted] = m_bCompleteStarted;
    record[kOldAllowOverlapping] = m_bAllowOverlapping;
    std::copy(record.begin(), record.end(), buffer.begin() + nStart);
    return 1;
}

// Time and options are cleared first so that missing items read as 0 instead of the editor's last
// values. Tags other than the three options go to ReadTimeItem, whose result is passed on.
int CCommandBeHereAt::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_wHour = m_wMinute = m_wSecond = m_wReserved = 0;
    m_bSkipIncomplete = m_bCompleteStarted = m_bAllowOverlapping = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagSkipIncomplete: m_bSkipIncomplete = ReadBufferWord(field, at) != 0; return true;
        case kTagCompleteStarted: m_bCompleteStarted = ReadBufferWord(field, at) != 0; return true;
        case kTagAllowOverlapping: m_bAllowOverlapping = ReadBufferWord(field, at) != 0; return true;
        default: return ReadTimeItem(tag, field, at);
        }
    });
    return 1;
}

int CCommandBeHereAt::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTimeItems(buffer, position);
    PutTaggedBool(buffer, position, kTagSkipIncomplete, m_bSkipIncomplete != 0);
    PutTaggedBool(buffer, position, kTagCompleteStarted, m_bCompleteStarted != 0);
    PutTaggedBool(buffer, position, kTagAllowOverlapping, m_bAllowOverlapping != 0);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// Uses the date of now even if the time has gone by: asked at 15:00 about a line for 14:00, it
// returns a hard end an hour in the past.
BE_HERE_AT_DEADLINE FindBeHereAtDeadline(const CPlaylist& playlist, const CTime& now)
{
    BE_HERE_AT_DEADLINE deadline;
    const auto* pLine = dynamic_cast<const CCommandBeHereAt*>(playlist.FindNextBeHereAt(playlist.m_nCurrentCommand));
    const CCommandBeHereAt::TIME_OF_DAY time = pLine ? pLine->GetTimeOfDay() : CCommandBeHereAt::TIME_OF_DAY{};
    // The cast gives null both when no line was found and when it is of another class, so one test
    // covers both. bGoverned stays false here, which lets the caller tell this end of day from a
    // real line set to 23:59:59.
    if (!pLine || !IsTimeOfDay(time.wHour, time.wMinute, time.wSecond))
    {
        deadline.hardEnd = OnDateOf(now, 23, 59, 59);
        return deadline;
    }
    deadline.bGoverned = true;
    deadline.hardEnd = OnDateOf(now, time.wHour, time.wMinute, time.wSecond);
    deadline.bSkipIncomplete = pLine->GetSkipIncomplete() != 0;
    deadline.bCompleteStarted = pLine->GetCompleteStarted() != 0;
    deadline.bAllowOverlapping = pLine->GetAllowOverlapping() != 0;
    return deadline;
}

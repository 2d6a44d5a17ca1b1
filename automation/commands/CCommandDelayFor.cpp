/*
 * Holds the deck by comparing the service tick with a deadline that is set in the line's first
 * step. Process is called again and again: the first call fixes the deadline, later ones return 0
 * until it is reached, and the last marks the line done and advances. The time of day matters just
 * in that first call, where it decides whether the length is added. The status text and remaining
 * time are worked out from the ticks Process stored, while the planned end time uses the length
 * alone.
 */
#include "automation/commands/CCommandDelayFor.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <iterator>

CCommandDelayFor::TIMES CCommandDelayFor::s_defaultTimes;
std::string CCommandDelayFor::s_strDefaultDescription;

namespace
{

int SecondsOfDay(int nHour, int nMinute, int nSecond)
{
    // Seconds since midnight make two times of day comparable as plain numbers: 02:30:15 gives
    // 9015.
    return nHour * 3600 + nMinute * 60 + nSecond;
}

} // namespace

CCommandDelayFor::CCommandDelayFor() : m_times(s_defaultTimes), m_strDescription(s_strDefaultDescription) {}

int64_t CCommandDelayFor::LengthMs() const
{
    // The LL factors keep the sum in 64 bits: hours read from a record as a 16-bit word can reach
    // 65535, which in milliseconds is far past a 32-bit int. One minute, 2 seconds and 50
    // hundredths give 62500.
    return m_times.nHours * 3600000LL + m_times.nMinutes * 60000LL + m_times.nSeconds * 1000LL +
           m_times.nHundredths * 10LL;
}

bool CCommandDelayFor::HasWindow() const
{
    // A window of all zeros counts as none. This decides how the parameters are shown; Process
    // makes its own comparison of the two times.
    const TIMES& t = m_times;
    return t.nAfterHour || t.nAfterMinute || t.nAfterSecond || t.nBeforeHour || t.nBeforeMinute || t.nBeforeSecond;
}

int CCommandDelayFor::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    const CTime now = services.GetNow();
    const uint64_t tick = services.GetTick();
    // True on the very first step, when no deadline exists yet, and when the line is entered again
    // after finishing. While it waits both parts are false, so the deadline is not set anew.
    if (m_bDone || m_n64Deadline == 0)
    {
        LogStart(nLine);
        // Clearing this marks the line as waiting; left set, the next step would start the delay
        // over again.
        m_bDone = 0;
        const int nAfter = SecondsOfDay(m_times.nAfterHour, m_times.nAfterMinute, m_times.nAfterSecond);
        const int nBefore = SecondsOfDay(m_times.nBeforeHour, m_times.nBeforeMinute, m_times.nBeforeSecond);
        const int nNow = SecondsOfDay(now.GetHour(), now.GetMinute(), now.GetSecond());
        m_n64LastTick = tick;
        // With an After of 23:59:59, a start between 00:00:00 and 01:59:59 ends the line at once,
        // before a deadline is set and without the one-tick hold below.
        if (nAfter == SecondsOfDay(23, 59, 59) && now.GetHour() < 2)
        {
            m_bDone = 1;
            Advance();
            return 1;
        }
        m_n64StartTick = tick;
        m_n64Deadline = tick;
        // A Before that is not later than After sets no limit, so the length applies at once; the
        // all-zero defaults take this path. With After 08:00:00 (28800) and Before 10:00:00
        // (36000), a start at 09:00:00 (32400) waits, while one at 10:00:00 does not. Outside the
        // window the deadline stays at the start tick and the line passes in a later tick.
        if (nBefore <= nAfter || (nAfter <= nNow && nNow < nBefore))
            m_n64Deadline += static_cast<uint64_t>(LengthMs());
    }
    m_n64LastTick = tick;
    // The deck goes on in the step that reaches the deadline, so the next line starts where the
    // delay ends and not a tick later; a delay of no length still holds the tick it started in.
    if (tick < m_n64Deadline || tick == m_n64StartTick)
        return 0;
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandDelayFor::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandDelayForDlg dialog(m_times, m_strDescription);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_times = s_defaultTimes = dialog.m_times;
    m_strDescription = s_strDefaultDescription = dialog.m_strDescription;
    return 1;
}

void CCommandDelayFor::ShiftHours(int nHours)
{
    // 00:00:00 stands for a time that is not set and is left alone. A set hour is held within the
    // day and does not wrap: 22 moved by 3 becomes 23.
    if (SecondsOfDay(m_times.nAfterHour, m_times.nAfterMinute, m_times.nAfterSecond) != 0)
        m_times.nAfterHour = std::clamp(m_times.nAfterHour + nHours, 0, 23);
    if (SecondsOfDay(m_times.nBeforeHour, m_times.nBeforeMinute, m_times.nBeforeSecond) != 0)
        m_times.nBeforeHour = std::clamp(m_times.nBeforeHour + nHours, 0, 23);
}

int CCommandDelayFor::GetType() const
{
    return kTypeDelayFor;
}

void CCommandDelayFor::GetName(std::string& text) const
{
    text = "Delay for";
}

void CCommandDelayFor::GetParameters(std::string& text, int)
{
    text.clear();
    if (Services().HideLogicParameters())
        return;
    const TIMES& t = m_times;
    if (HasWindow())
        text = fmt::sprintf("%02d:%02d:%02d.%02d After %02d:%02d:%02d and Before %02d:%02d:%02d", t.nHours, t.nMinutes,
                            t.nSeconds, t.nHundredths, t.nAfterHour, t.nAfterMinute, t.nAfterSecond, t.nBeforeHour,
                            t.nBeforeMinute, t.nBeforeSecond);
    else
        text = fmt::sprintf("%02d:%02d:%02d.%02d", t.nHours, t.nMinutes, t.nSeconds, t.nHundredths);
}

void CCommandDelayFor::GetDescription(std::string& text, int)
{
    text = m_strDescription;
}

void CCommandDelayFor::GetStatusText(int, std::string& text)
{
    text.clear();
    if (m_bDone)
        return;
    const int64_t left = GetTimeRemainingMS();
    // Each division drops the smaller units and each remainder drops the larger ones: 3725250 ms
    // is shown as 01:02:05.25.
    text = fmt::sprintf("Time Remaining: %02d:%02d:%02d.%02d", left / 3600000, left / 60000 % 60, left / 1000 % 60,
                        left / 10 % 100);
}

int CCommandDelayFor::GetTimeRemainingMS()
{
    // Measured from the tick of the last step, not from the present one, so the figure moves when
    // Process runs. The comparison also keeps the unsigned subtraction below from wrapping.
    if (m_bDone || m_n64Deadline <= m_n64LastTick)
        return 0;
    return static_cast<int>(m_n64Deadline - m_n64LastTick);
}

int64_t CCommandDelayFor::GetEndTime(int nLine)
{
    m_bTimesClearedByPass = false;
    CPlaylistCommand* pPrevious = PreviousLine(nLine);
    // Adds the length to the end of the line above, which works out its own end in turn; with no
    // line above, the count starts from 0. The window is not considered.
    m_n64CachedEndTime = (pPrevious ? pPrevious->GetEndTime(nLine - 1) : 0) + LengthMs();
    return m_n64CachedEndTime;
}

int CCommandDelayFor::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    TIMES& t = m_times;
    int nRead = position;
    t.nHours = ReadBufferWord(data, nRead);
    t.nMinutes = ReadBufferWord(data, nRead);
    t.nSeconds = ReadBufferWord(data, nRead);
    t.nHundredths = ReadBufferWord(data, nRead);
    // The first 8 bytes hold the length and the next 8 repeat it, so the window starts at byte 16.
    // Its six words end at byte 28, where the description begins.
    nRead = position + 16;
    t.nAfterHour = ReadBufferWord(data, nRead);
    t.nAfterMinute = ReadBufferWord(data, nRead);
    t.nAfterSecond = ReadBufferWord(data, nRead);
    t.nBeforeHour = ReadBufferWord(data, nRead);
    t.nBeforeMinute = ReadBufferWord(data, nRead);
    t.nBeforeSecond = ReadBufferWord(data, nRead);
    // The record has no place for the window's hundredths, so values from earlier use must not
    // stay behind.
    t.nAfterHundredths = t.nBeforeHundredths = 0;
    m_strDescription = ReadBufferString(data, nRead, kOldRecordSize - 28).substr(0, kDescriptionLength);
    position += kOldRecordSize;
    return 1;
}

int CCommandDelayFor::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const TIMES& t = m_times;
    int nField = ReserveOldRecord(buffer, position);
    // The length twice: old readers took it from either place.
    for (int value : {t.nHours, t.nMinutes, t.nSeconds, t.nHundredths, t.nHours, t.nMinutes, t.nSeconds,
                      t.nHundredths, t.nAfterHour, t.nAfterMinute, t.nAfterSecond, t.nBeforeHour, t.nBeforeMinute,
                      t.nBeforeSecond})
        WriteBufferWord(buffer, nField, static_cast<unsigned>(value));
    // The text may fill the record after its first 28 bytes except for the last byte, which is
    // left unwritten; longer text is cut.
    WriteBufferBytes(buffer, nField, m_strDescription.data(),
                     static_cast<int>(std::min<size_t>(m_strDescription.size(), kOldRecordSize - 28 - 1)));
    return 1;
}

int CCommandDelayFor::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A new line starts with the last edited values, so they are cleared first: an item missing
    // from the record must read as zero or empty.
    m_times = TIMES{};
    m_strDescription.clear();
    ClearUnknownItems();
    TIMES& t = m_times;
    // The position in this table is the item's tag, so the order must match the tag numbers 0 to
    // 9. The description's tag, 10, falls just past the end.
    int* words[] = {&t.nHours,      &t.nMinutes,    &t.nSeconds,     &t.nHundredths,   &t.nAfterHour,
                    &t.nAfterMinute, &t.nAfterSecond, &t.nBeforeHour, &t.nBeforeMinute, &t.nBeforeSecond};
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag < std::size(words))
        {
            *words[tag] = ReadBufferWord(field, at);
            return true;
        }
        if (tag != kTagDescription)
            return false;
        m_strDescription = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
        return true;
    });
    return 1;
}

int CCommandDelayFor::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const TIMES& t = m_times;
    const int nHead = BeginTaggedRecord(buffer, position);
    // Tags are counted up from the hours, so the values below must stay in tag order; inserting
    // one in the middle would renumber those after it.
    uint16_t tag = kTagHours;
    for (int value : {t.nHours, t.nMinutes, t.nSeconds, t.nHundredths, t.nAfterHour, t.nAfterMinute, t.nAfterSecond,
                      t.nBeforeHour, t.nBeforeMinute, t.nBeforeSecond})
        PutTaggedWord(buffer, position, tag++, static_cast<unsigned>(value));
    PutTaggedString(buffer, position, kTagDescription, m_strDescription);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

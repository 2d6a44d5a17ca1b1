/*
 * Measures how long sections of code take by adding the counter's advance between marks to
 * numbered slots. The raw counts are what is summed; milliseconds and microseconds are worked out
 * from them on request, so rounding does not build up. The time of the last mark is shared by all
 * slots, so marks have to follow one another in the order the sections run.
 */
#include "core/CTimers.h"

#include "core/files/CFTPFile.h"

#include <fmt/printf.h>

#include <chrono>

namespace
{
int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

CTimers::CTimers() : CTimers(&SteadyNanoseconds, 1000000000) {}

// A frequency of zero or less becomes 1, because Convert divides by it.
CTimers::CTimers(Counter counter, int64_t frequency)
    : m_counter(std::move(counter)), m_nFrequency(frequency > 0 ? frequency : 1)
{
    ResetAll();
    Start();
}

// The result is cut, not rounded: 2,500,000 counts at 1,000,000,000 per second are 2 msec.
int64_t CTimers::Convert(int64_t counts, int64_t unitsPerSecond) const
{
    return static_cast<int64_t>(static_cast<__int128>(counts) * unitsPerSecond / m_nFrequency);
}

void CTimers::Start()
{
    if (!m_bEnabled)
        return;
    m_nReading = m_counter();
    m_nLastMark = m_nReading;
}

// One reading ends this section and starts the next, so no time falls between them. While disabled
// the last mark stays put, so the first Mark after enabling again also counts the disabled time
// unless Start comes first.
void CTimers::Mark(int slot)
{
    if (!m_bEnabled || !IsSlot(slot))
        return;
    m_nReading = m_counter();
    Slot& s = m_slots[static_cast<size_t>(slot)];
    ++s.hits;
    s.counts += m_nReading - m_nLastMark;
    s.usec = Convert(s.counts, 1000000);
    m_nLastMark = m_nReading;
}

void CTimers::Reset(int slot)
{
    if (m_bEnabled && IsSlot(slot))
        m_slots[static_cast<size_t>(slot)] = Slot();
}

void CTimers::ResetAll()
{
    if (!m_bEnabled)
        return;
    m_slots.fill(Slot());
    ClearReport();
    m_nReading = m_counter();
    m_nLastReset = m_nReading;
}

void CTimers::ClearReport()
{
    if (!m_bEnabled)
        return;
    if (!m_strReportFile.empty())
        CFTPFile().Remove(m_strReportFile);
    m_reportLines.clear();
}

int64_t CTimers::GetMsec(int slot) const
{
    return IsSlot(slot) ? Convert(m_slots[static_cast<size_t>(slot)].counts, 1000) : 0;
}

int64_t CTimers::GetUsec(int slot) const
{
    return IsSlot(slot) ? Convert(m_slots[static_cast<size_t>(slot)].counts, 1000000) : 0;
}

int32_t CTimers::GetHits(int slot) const
{
    return IsSlot(slot) ? m_slots[static_cast<size_t>(slot)].hits : 0;
}

// Adds the counts before converting, so the total can exceed the sum of the slots' own cut values.
int32_t CTimers::GetTotalUsec() const
{
    if (!m_bEnabled)
        return 0;
    int64_t counts = 0;
    for (const Slot& s : m_slots)
        counts += s.counts;
    return static_cast<int32_t>(Convert(counts, 1000000));
}

std::string CTimers::GetReport()
{
    if (!m_bEnabled)
        return {};
    std::string report;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const std::string line = fmt::sprintf("    %02d:%5d msec %8d usec\n", slot, GetMsec(slot), GetUsec(slot));
        AddReportLine(line);
        report += line;
    }
    const std::string total = fmt::sprintf(" Total:%5d msec %8d usec\n\n", GetTotalMsec(), GetTotalUsec());
    AddReportLine(total);
    return report + total;
}

void CTimers::AddReportLine(const std::string&)
{
}

void CTimers::AppendReport()
{
    if (!m_bEnabled || m_strReportFile.empty())
        return;
    CFTPFile file;
    if (!file.Open(m_strReportFile,
                   CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone))
        return;
    file.SeekToEnd();
    for (const std::string& line : m_reportLines)
        file.WriteString(line);
    m_reportLines.clear();
    file.Close();
}

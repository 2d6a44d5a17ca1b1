#include "sales/SalesConfig.h"

#include "core/settings/IniFileAccess.h"
#include "platform/PathMap.h"
#include "platform/WriteFileReplacing.h"

#include <algorithm>
#include <memory>
#include <fmt/printf.h>
#include <fstream>
#include <iterator>

namespace
{

// The fields of 'r' and 'e' lines are cut at commas when read: a comma inside a name would shift
// every later field, so it is written as ';'.
class FieldText
{
public:
    std::string operator()(const std::string& text)
    {
        if (text.find(',') == std::string::npos)
            return text;
        m_bReplaced = true;
        std::string safe = text;
        std::replace(safe.begin(), safe.end(), ',', ';');
        return safe;
    }
    bool Replaced() const { return m_bReplaced; }

private:
    bool m_bReplaced = false;
};

std::string DateText(const COleDateTime& date)
{
    return date.IsValid() ? date.Format("%m/%d/%Y") : std::string();
}

std::string RepLine(const SalesRep& rep, FieldText& field)
{
    const auto& q = rep.nQuotas;
    return fmt::sprintf("r %s %d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s\r\n", field(rep.strInitials), q[0], q[1], q[2],
                        q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11], field(rep.strAlias));
}

std::string EventLine(unsigned id, const SalesEventSlot& e, FieldText& field)
{
    const auto& tags = e.strUserTags;
    return fmt::sprintf("e %u %s,%d,%s,%s,%s,%s,%s,%s,%s,%d,%d,%d,%d,%d,%d,%d,%s,%s,%s,%s,%s,%s,%d\r\n", id,
                        field(e.strShortName), e.nQuota, DateText(e.startSell), DateText(e.stopSell),
                        DateText(e.startAir), DateText(e.stopAir), field(e.strBrandName), field(e.strHomeTeam),
                        field(e.strVisitorTeam), e.nLength, e.nPriceLow, e.nFrequencyLow, e.nPriceMedium,
                        e.nFrequencyMedium, e.nPriceHigh, e.nFrequencyHigh, field(e.strLongName), field(tags[0]),
                        field(tags[1]), field(tags[2]), field(tags[3]), field(tags[4]), e.nBasedOnId);
}

// The file's lines with their line ends, as they stand; false when it cannot be read.
bool ReadRawLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return false;
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t end = bytes.find('\n', at);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(at, next - at));
        at = next;
    }
    return true;
}

// A line's text after its kind letter and blank, without the line end.
std::string Content(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line.size() > 2 ? line.substr(2) : std::string();
}

} // namespace

int SalesConfig::UpdateReps(const std::string& path, const RepsChange& change, const MessageHandler& showMessage,
                            std::chrono::milliseconds lockWait)
{
    // The lock file beside $SALES.CFG, as the settings files have theirs.
    const CIniWriteLock lock(path, lockWait);
    if (!lock.Held())
    {
        if (showMessage)
            showMessage(fmt::sprintf(kInUse, path));
        return 0;
    }
    std::vector<std::string> lines;
    if (!ReadRawLines(path, lines))
    {
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenPart, path));
        return 0;
    }
    BeginReps();
    BeginEvents();
    std::array<bool, kEventSlots> present{};
    for (const std::string& line : lines)
    {
        if (line.starts_with('r'))
            ReadRepLine(Content(line));
        else if (line.starts_with('e'))
            ReadEventLine(Content(line), present);
    }
    EndEvents(present);
    if (!change(m_reps))
        return 0;
    FieldText field;
    std::string repLines;
    m_monthlyQuotaTotals.fill(0);
    for (const SalesRep& rep : m_reps)
    {
        repLines += RepLine(rep, field);
        AddToQuotaTotals(rep);
    }
    const auto firstRep = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with('r'); });
    std::string text = firstRep == lines.end() ? repLines : std::string();
    for (auto line = lines.begin(); line != lines.end(); ++line)
    {
        if (line == firstRep)
            text += repLines;
        if (!line->starts_with('r'))
            text += *line;
    }
    if (!WriteFileReplacingKeepingMode(path, text))
    {
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenPart, path));
        return 0;
    }
    return field.Replaced() ? kWrittenCommasReplaced : kWritten;
}

int SalesConfig::UpdateEvents(const std::string& path, const EventsChange& change, const MessageHandler& showMessage,
                              std::chrono::milliseconds lockWait)
{
    const CIniWriteLock lock(path, lockWait);
    std::vector<std::string> lines;
    if (!lock.Held() || !ReadRawLines(path, lines))
    {
        if (showMessage)
            showMessage(fmt::sprintf(lock.Held() ? kCannotOpenPart : kInUse, path));
        return 0;
    }
    BeginEvents();
    std::array<bool, kEventSlots> present{};
    for (const std::string& line : lines)
        if (line.starts_with('e'))
            ReadEventLine(Content(line), present);
    EndEvents(present);
    // The events as the file has them, for the model to return to when the change is not written.
    const auto savedEvents = std::make_unique<std::array<SalesEventSlot, kEventSlots>>(m_events);
    const uint16_t nSavedHighest = m_nHighestEventId;
    const auto restore = [&] {
        m_events = *savedEvents;
        m_nHighestEventId = nSavedHighest;
    };
    if (!change(*this))
    {
        restore();
        return 0;
    }
    FieldText field;
    std::string eventLines;
    for (unsigned slot = 0; slot < m_nHighestEventId && slot < m_events.size(); ++slot)
        if (!m_events[slot].strShortName.empty())
            eventLines += EventLine(slot + 1, m_events[slot], field);
    const auto isEvent = [](const std::string& line) { return line.starts_with('e'); };
    auto anchor = std::find_if(lines.begin(), lines.end(), isEvent);
    bool bBefore = true;
    if (anchor == lines.end())
    {
        // No events yet: they follow the rep lines, as a whole rewrite orders them.
        const auto lastRep =
            std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return line.starts_with('r'); });
        anchor = lastRep == lines.rend() ? lines.begin() : lastRep.base();
    }
    std::string text;
    for (auto line = lines.begin(); line != lines.end(); ++line)
    {
        if (line == anchor && bBefore)
        {
            text += eventLines;
            bBefore = false;
        }
        if (!line->starts_with('e'))
            text += *line;
    }
    if (bBefore)
    {
        // A last line without its end would run into the events written after it.
        if (!text.empty() && text.back() != '\n')
            text += "\r\n";
        text += eventLines;
    }
    if (!WriteFileReplacingKeepingMode(path, text))
    {
        restore();
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenPart, path));
        return 0;
    }
    return field.Replaced() ? kWrittenCommasReplaced : kWritten;
}

int SalesConfig::Write(const std::string& path, const MessageHandler& showMessage) const
{
    FieldText field;
    std::string text;
    for (const SalesRep& rep : m_reps)
        text += RepLine(rep, field);
    // Event ids come from the slot, whatever the slot's id says.
    for (unsigned slot = 0; slot < m_nHighestEventId && slot < m_events.size(); ++slot)
        if (!m_events[slot].strShortName.empty())
            text += EventLine(slot + 1, m_events[slot], field);
    for (const std::string& town : m_towns)
        text += fmt::sprintf("t %s\r\n", town);
    for (size_t n = 0; n < m_categoryCodes.size(); ++n)
        text += fmt::sprintf("b %s %s\r\n", m_categoryCodes[n], n < m_categoryNames.size() ? m_categoryNames[n] : "");
    // Written aside and renamed over the old file, so that neither a crash nor another
    // workstation reading at the same time meets half a file.
    if (!WriteFileReplacingKeepingMode(path, text))
    {
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenPart, path));
        return 0;
    }
    return field.Replaced() ? kWrittenCommasReplaced : kWritten;
}

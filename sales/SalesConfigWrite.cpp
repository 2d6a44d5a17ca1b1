#include "sales/SalesConfig.h"

#include "platform/WriteFileReplacing.h"

#include <algorithm>
#include <fmt/printf.h>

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

} // namespace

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

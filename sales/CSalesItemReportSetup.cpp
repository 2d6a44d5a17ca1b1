// The report specification: which report, for which period and whom, and the name of its file.
#include "sales/CSalesItem.h"

#include "sales/CSalesUtility.h"
#include "sales/ISalesChooserUi.h"
#include "sales/SalesDates.h"
#include "sales/SalesText.h"

#include <fmt/printf.h>

namespace
{

// The tm structure counts years from 1900 and months from 0: 1 March 2024 becomes year 124, month
// 2, day 1.
int32_t LocalMidnight(int year, int month, int day)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    return LocalTimeToSeconds(local);
}

} // namespace

// Asks its questions one after another and returns 0 as soon as one is cancelled or answered out
// of range. Answers stored up to then stay in m_report, so the caller must not run the report
// after a 0.
int CSalesItem::SpecifyReport(ISalesChooserUi& ui)
{
    // Taken before the first dialog, so the stamp in the file name is the moment the specification
    // began.
    const std::time_t now = Now();
    ResetShowSpec();
    SalesReportState& state = m_report;
    std::vector<std::string> names;
    for (int id = 0; id < kReportCount; ++id)
        names.push_back(ReportName(id));
    int id = 0;
    if (!ui.SelectFromList("Report Specification", "Select Report", names, id, nullptr) || id < 0 ||
        id >= kReportCount)
        return 0;
    state.nReportId = id;

    if (id == 4 || id == 5)
    {
        int month = 0;
        int year = 0;
        if (!ui.MonthYear(month, year) || month < 1 || month > 12)
            return 0;
        // Both keys are midnights, that of the last day included. For February 2024 they are 1 and
        // 29 February at 00:00; ReportRun::Walk extends the end to 1 March 00:00, so calls on the
        // 29th count.
        state.nFromDateKey = LocalMidnight(year, month, 1);
        state.nToDateKey = LocalMidnight(year, month, SalesDaysInMonth(year, month));
        // Kept as 1 to 12; the reports subtract one to index the quotas.
        state.nQuotaMonth = month;
    }
    else
    {
        std::string from, to;
        if (!ui.DateRange(from, to))
            return 0;
        state.nFromDateKey = SalesDateKey(NormaliseSalesDate(from));
        state.nToDateKey = SalesDateKey(NormaliseSalesDate(to));
    }

    const auto chooseEvents = [&](ShowSpec& spec) {
        ISalesChooserUi::EventChoice chosen{};
        if (!ui.SelectEvents(m_config, chosen))
            return false;
        // The flags are cleared first, so that an earlier choice does not linger. The choice array
        // is one ahead of the flags: chosen[5] sets flag 4.
        CScorecard events = spec.EventSet();
        for (int k = 0; k < m_config.m_nHighestEventId && k < ShowSpec::kEventFlags; ++k)
            events.Clear(k);
        for (int k = 0; k < m_config.m_nHighestEventId && k + 1 < static_cast<int>(chosen.size()); ++k)
            if (chosen[static_cast<size_t>(k + 1)])
                events.Set(k);
        return true;
    };
    if (id == 7)
    {
        // chooseEvents rewrites just the flags below the highest event ID, so those from there on
        // stay set for this report.
        m_showSpec.EventSet().SetAll();
        if (!chooseEvents(m_showSpec))
            return 0;
    }

    if (id == 0 || id == 5 || id == 6 || id == 7)
    {
        const auto& reps = m_config.m_reps;
        if (GetSettings().bAllowOnlyCurrentRepSel)
        {
            state.strCaller = GetCurrentCaller();
            size_t index = 0;
            // If the current caller is not among the reps, the index ends at reps.size().
            // RunHotLeadReport checks for that and then uses a planned quota of 0.
            while (index < reps.size() && !SalesEqualsNoCase(reps[index].strInitials, state.strCaller))
                ++index;
            if (id != 0)
                state.nRepIndex = static_cast<int32_t>(index);
        }
        else
        {
            std::vector<std::string> initials;
            for (const SalesRep& rep : reps)
                initials.push_back(rep.strInitials);
            int choice = 0;
            // The upper check also covers an empty rep list, where the preset choice 0 would
            // already be out of range.
            if (!ui.SelectFromList("Caller", "Select Caller", initials, choice, nullptr) || choice < 0 ||
                static_cast<size_t>(choice) >= initials.size())
                return 0;
            state.strCaller = initials[static_cast<size_t>(choice)];
            if (id != 0)
                state.nRepIndex = choice;
        }
    }

    std::string eventName;
    if (id == 2)
    {
        int eventId = 0;
        if (!ui.SelectEvent(m_config, eventId))
            return 0;
        // Stored as the ID less one; RunDetailReport and ReportHeader add the one again.
        state.nEventSlot = eventId - 1;
        const SalesEventSlot* event = m_config.GetEvent(eventId);
        eventName = event ? event->strShortName : std::string();
    }

    const std::string stamp = LocalTimeText(now, "%m-%d-%Y.%I-%M-%S");
    const std::string name = ReportName(id);
    switch (id)
    {
    case 1:
    case 3:
    case 4:
        state.strFileName = fmt::sprintf("%s.%s", name, stamp);
        break;
    case 2:
        state.strFileName = fmt::sprintf("%s-%s.%s", name, eventName, stamp);
        break;
    // Named after the month instead of the moment, so running it again for the same caller and
    // month yields the same name and replaces the earlier file.
    case 5:
        state.strFileName = fmt::sprintf("%s-%s.%s", name, state.strCaller, LocalTimeText(state.nFromDateKey, "%Y-%m"));
        break;
    default:
        state.strFileName = fmt::sprintf("%s-%s.%s", name, state.strCaller, stamp);
        break;
    }
    // Needed because the name may contain an event's short name or a caller's initials, which come
    // from the configuration.
    CSalesUtility::MakeFileNameSafe(state.strFileName);

    // The hot lead report asks for its events last, after the file name is set; cancelling still
    // returns 0.
    if (id == 5 && !chooseEvents(m_showSpec))
        return 0;
    return 1;
}

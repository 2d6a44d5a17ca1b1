// The old-call search: a second chance in the browse's filter for an account that failed the show
// spec, by the pitch tests applied to the calls of its old-call file.
#include "sales/CSalesItem.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "sales/SalesRecordView.h"
#include "sales/SalesText.h"

namespace
{

// Times against the date keys as unsigned seconds, not by calendar day.
bool Within(int32_t time, int32_t from, int32_t to)
{
    // The casts turn a negative time into a very large one: -1 becomes 4294967295 and lies after
    // any non-negative key. Both ends of the period belong to it here.
    const auto t = static_cast<uint32_t>(time);
    return t >= static_cast<uint32_t>(from) && t <= static_cast<uint32_t>(to);
}

// Both ends are left out, unlike in Within: a call at exactly the from key's second fails. The
// bought test uses this one.
bool StrictlyWithin(int32_t time, int32_t from, int32_t to)
{
    const auto t = static_cast<uint32_t>(time);
    return t > static_cast<uint32_t>(from) && t < static_cast<uint32_t>(to);
}

} // namespace

// Returns 1 at the first old call that passes a test. Otherwise the result is the value passed in,
// or what the pitched test below last made of it.
int CSalesItem::SearchOldCalls(const SalesEntry& record, int current) const
{
    // Works on a local copy of the application, so that the settings and folder filled in below do
    // not change the shared object.
    SalesApplication app;
    if (m_pApp)
        app = *m_pApp;
    app.settings = GetSettings();
    if (app.settings.strSalesDataFolder.empty())
        app.settings.strSalesDataFolder = m_strSalesDataFolder;
    const CSalesUtility utility(&m_config, app);
    std::vector<SalesCallEntry> entries;
    if (!utility.ReadOldCalls(record, entries))
        return current;

    const ShowSpec& spec = m_showSpec;
    ShowSpec& sets = const_cast<ShowSpec&>(spec);
    const int32_t from = spec.nFromDateKey;
    const int32_t to = spec.nToDateKey;
    const std::string salesRep = GetSalesText(record.szSalesRep);
    const std::string lastCaller = GetSalesText(record.szLastCaller);
    // EventSlotOf falls back to a neighbouring slot for an unknown ID, so the slot's own ID is
    // compared again. With slots for 10 and 15, ID 12 yields the slot of 10 and the comparison
    // fails.
    const auto eventOf = [&](int eventId, int& slot) {
        slot = EventSlotOf(eventId);
        return m_config.m_events[static_cast<size_t>(slot)].nId == eventId;
    };
    for (const SalesCallEntry& entry : entries)
    {
        const std::string caller = GetSalesText(entry.szCaller);
        const bool typeInRange = entry.chType == spec.chPitchType && Within(entry.nTime, from, to);
        // A set with at least kRepFlags flags accepts the entry at once. A partly flagged set also
        // needs its name to match and the entry to have the wanted type within the period. The
        // sales rep and last caller come from the account, the caller from the entry.
        if (spec.chPitchType != 0)
        {
            CScorecard callers = sets.CallerSet();
            if (callers.Count() >= ShowSpec::kRepFlags ||
                (AnyRepFlagged(callers) && SalesEqualsNoCase(caller, spec.strCaller) && typeInRange))
                return 1;
            CScorecard reps = sets.RepSet();
            if (reps.Count() >= ShowSpec::kRepFlags || (AnyRepFlagged(reps) && spec.strSalesRep == salesRep && typeInRange))
                return 1;
            CScorecard lastCallers = sets.UndecidedLastCallerSet();
            if (lastCallers.Count() >= ShowSpec::kRepFlags ||
                (AnyRepFlagged(lastCallers) && spec.strLastCaller == lastCaller && typeInRange))
                return 1;
        }
        int slot = 0;
        // A failed bought test skips the remaining tests for this entry, while an unflagged event
        // lets it go on to them.
        if (spec.wPitchResults & ShowSpec::kBought)
        {
            const bool bBought = (entry.chType == 'Y' || entry.chType == 'y') &&
                                 AmountTextValue(GetSalesText(entry.szAmount)) != 0 &&
                                 StrictlyWithin(entry.nTime, from, to);
            if (!bBought || !eventOf(entry.nEventId, slot))
                continue;
            if (CScorecard::Test(spec.eventSet.data(), slot))
                return 1;
        }
        // Sets the result instead of returning, so a later entry in the period overrules an
        // earlier one. If both bits are set, kNotPitched decides.
        if (spec.wPitchResults & (ShowSpec::kPitched | ShowSpec::kNotPitched))
        {
            if (!Within(entry.nTime, from, to) || !eventOf(entry.nEventId, slot))
                continue;
            const bool bFound = CScorecard::Test(spec.eventSet.data(), slot);
            current = (spec.wPitchResults & ShowSpec::kNotPitched) ? !bFound : bFound;
        }
        if (spec.nHotLeads)
        {
            if (!Within(entry.nTime, from, to) || caller != spec.strCaller)
                continue;
            if (entry.chType == '1' || entry.chType == '2' || entry.chType == '3')
                return 1;
        }
    }
    return current;
}

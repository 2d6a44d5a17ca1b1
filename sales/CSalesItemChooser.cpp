// The chain of small dialogs through which the user chooses what the sales browser shows and in
// which order (the browser's refresh command).
#include "sales/CSalesItem.h"

#include "sales/ISalesChooserUi.h"
#include "sales/SalesDates.h"
#include "sales/SalesText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace
{

// The bound is inclusive: last = 3 clears flags 0 to 3. The set is passed by value but refers to
// the spec's own flags, so the clearing reaches the spec.
void ClearFlags(CScorecard set, int last)
{
    for (int k = 0; k <= last && k < set.GetBitCount(); ++k)
        set.Clear(k);
}

// Reads a leading whole number and ignores what follows: "12 calls" gives 12, and 40000 is held at
// 32767 so that it fits the spec's field.
int16_t CountFromText(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return 0;
    const char* begin = text.data() + start;
    // from_chars does not accept a plus sign, so it is skipped by hand.
    if (*begin == '+')
        ++begin;
    long value = 0;
    // Text without digits, or a number too large for long, leaves the value at 0, which the filter
    // takes as no limit.
    std::from_chars(begin, text.data() + text.size(), value);
    return static_cast<int16_t>(std::clamp<long>(value, std::numeric_limits<int16_t>::min(),
                                                 std::numeric_limits<int16_t>::max()));
}

// Gives the local date as month-day-year with two digits each, for example 03-09-24.
std::string TodayText(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%m-%d-%y", &local);
    return text;
}

} // namespace

// The chain works on the live spec and puts the one from before back unless it ends with 1: the
// store re-runs the filter whenever it saves or takes over a record, so a half-chosen spec would
// change the list.
int CSalesItem::ChooseShowSpec(ISalesChooserUi& ui)
{
    const ShowSpec before = m_showSpec;
    const int result = RunChooser(ui);
    // Besides a cancelled dialog this covers the AE-mode refusal, which also returns 0 after parts
    // of the spec were changed.
    if (result != 1)
        m_showSpec = before;
    return result;
}

int CSalesItem::RunChooser(ISalesChooserUi& ui)
{
    m_showSpec.strSearchText.clear();
    m_showSpec.chPitchType = 0;
    m_showSpec.nAdvancedSearch = 0;
    std::vector<std::string> texts;
    for (int n = 0; n < kShowSpecCount; ++n)
        texts.emplace_back(ShowSpecText(n));
    int choice = 0;
    bool bSearchOldCalls = false;
    if (!ui.SelectFromList("Show Spec", "Select Show Spec", texts, choice, &bSearchOldCalls))
        return 0;
    m_showSpec.nSearchOldCalls = bSearchOldCalls ? 1 : 0;
    m_showSpec.Reset();
    return ChooseBySpec(ui, choice);
}

// Each case fills in the fields its filter test reads, then normally asks for the sort. Returning
// 0 halfway is fine because ChooseShowSpec restores the earlier spec.
int CSalesItem::ChooseBySpec(ISalesChooserUi& ui, int spec)
{
    ShowSpec& s = m_showSpec;
    const int repCount = m_config.GetRepCount();
    switch (spec)
    {
    case 0:
        // The second argument is the secondary key: 0 orders ties by account name. The text search
        // below passes no secondary order, so its ties fall through to the record number.
        return ChooseSort(ui, 0, kSortNoOrder);
    case 1:
    {
        std::string text;
        if (!ui.SearchText(s, text))
            return 0;
        s.strSearchText = text;
        s.fieldSearch.Bound();
        return ChooseSort(ui, kSortNoOrder, kSortNoOrder);
    }
    case 2:
    case 3:
    {
        // The flags are cleared first because FlagRep only adds one; flags left set would let
        // other callers through.
        ClearFlags(s.LastCallerSet(), repCount);
        // Spec 2 asks for a range, while spec 3 uses today for both ends. Since
        // PassesCallBackRange includes both ends, that selects a single day.
        if (spec == 2)
        {
            std::string from, to;
            if (!ui.DateRange(from, to))
                return 0;
            s.strFromDate = NormaliseSalesDate(from);
            s.strToDate = NormaliseSalesDate(to);
        }
        else
            s.strFromDate = s.strToDate = TodayText(Now());
        std::string initials;
        if (!ChoosePerson(ui, "Select Last Caller", initials))
            return 0;
        FlagRep(s.LastCallerSet(), initials);
        if (spec == 2)
        {
            // Key 3 is the call-back time. A call-back range is always listed in that order,
            // without a sort dialog.
            s.sortKeys = {3, kSortNoOrder, kSortNoOrder};
            return 1;
        }
        return ChooseSort(ui, 0, kSortNoOrder);
    }
    case 4:
    case 5:
    case 6:
    {
        ClearFlags(s.EventSet(), m_config.m_nHighestEventId);
        if (!ChooseKeyedRange(ui))
            return 0;
        ISalesChooserUi::EventChoice chosen{};
        if (!ui.SelectEvents(m_config, chosen))
            return 0;
        // The choice is indexed by event id and the event set from 0, so chosen[1] sets flag 0, as
        // EventCounts expects. The size check guards against a choice shorter than the highest id.
        for (int k = 0; k < m_config.m_nHighestEventId && k + 1 < static_cast<int>(chosen.size()); ++k)
            if (chosen[static_cast<size_t>(k + 1)])
                s.EventSet().Set(k);
        s.wPitchResults |= spec == 4 ? ShowSpec::kBought : spec == 5 ? ShowSpec::kPitched : ShowSpec::kNotPitched;
        return ChooseSort(ui, 0, kSortNoOrder);
    }
    case 7:
    {
        std::string date;
        if (!ui.EnterDate("Enter Starting Date Range", date))
            return 0;
        s.strNotCalledSince = NormaliseSalesDate(date);
        return ChooseSort(ui, 0, kSortNoOrder);
    }
    case 8:
    {
        std::string value;
        if (!ui.PromptInput("Amount Called", "Enter amount called less than: ", value))
            return 0;
        // An entry of 0 or one that cannot be read turns the limit off instead of selecting
        // nobody.
        s.nCalledLessThan = CountFromText(value);
        return ChooseSort(ui, 0, kSortNoOrder);
    }
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        return ChooseUndecidedOrPitched(ui, spec);
    default:
        return 0;
    }
}

// Specs 9 to 13: a pitch type (or hot leads) of one person in a keyed date range.
int CSalesItem::ChooseUndecidedOrPitched(ISalesChooserUi& ui, int spec)
{
    ShowSpec& s = m_showSpec;
    std::string initials;
    // The spec decides which person set is narrowed, and that in turn decides which test of
    // PassesPitchTypeTests runs: 9 the sales rep, 10 the last caller, 11 and 12 the pitch's
    // caller.
    if (spec == 9)
    {
        ClearFlags(s.RepSet(), ShowSpec::kRepFlags);
        s.chPitchType = '?';
        if (!ChoosePerson(ui, "Select Sales Rep", initials))
            return 0;
        s.strSalesRep = initials;
        FlagRep(s.RepSet(), initials);
    }
    else if (spec == 10)
    {
        ClearFlags(s.UndecidedLastCallerSet(), m_config.GetRepCount());
        s.chPitchType = '?';
        if (!ChoosePerson(ui, "Select Last Caller", initials))
            return 0;
        s.strLastCaller = initials;
        FlagRep(s.UndecidedLastCallerSet(), initials);
    }
    else
    {
        ClearFlags(s.CallerSet(), ShowSpec::kRepFlags);
        if (spec == 11)
            s.chPitchType = '?';
        else if (spec == 12)
        {
            if (!ChoosePitchType(ui))
                return 0;
        }
        else if (!GetSettings().bAEMode)
        {
            // The check comes before the person and date dialogs, so a user outside AE mode is not
            // led through them in vain.
            ui.ShowMessage(kNeedAeMode);
            return 0;
        }
        if (!ChoosePerson(ui, "Select Caller", initials))
            return 0;
        s.strCaller = initials;
        FlagRep(s.CallerSet(), initials);
    }
    // The range is asked before the sort, and cancelling either one abandons the whole choice.
    if (!ChooseKeyedRange(ui) || !ChooseSort(ui, 0, kSortNoOrder))
        return 0;
    // Hot leads are filtered by PassesHotLeads, which uses the caller and the date keys set above.
    if (spec == 13)
        s.nHotLeads = 1;
    return 1;
}

bool CSalesItem::ChoosePitchType(ISalesChooserUi& ui)
{
    // The first character of each line is the pitch type that gets stored, so the texts must keep
    // their code in front.
    std::vector<std::string> types = {"Y - Yes/Bought", "N - No/Declined", "? - Undecided",
                                      "1 - Sure",       "2 - Expected",    "3 - Hoped"};
    // Empty names are left out, which also guarantees that the chosen line has a first character
    // to take.
    for (const std::string& name : GetSettings().strCustomPitches)
        if (!name.empty() && name != kUnusedCustomPitch)
            types.push_back(name);
    int choice = 0;
    if (!ui.SelectFromList("Pitch", "Select Pitch", types, choice, nullptr))
        return false;
    if (choice < 0 || static_cast<size_t>(choice) >= types.size())
        return false;
    // Choosing "2 - Expected" stores '2'.
    m_showSpec.chPitchType = types[static_cast<size_t>(choice)][0];
    return true;
}

bool CSalesItem::ChoosePerson(ISalesChooserUi& ui, const std::string& prompt, std::string& initials)
{
    // Users limited to themselves get no dialog: the current caller is taken as the answer.
    if (GetSettings().bAllowOnlyCurrentRepSel)
    {
        initials = m_strCurrentCaller;
        return true;
    }
    std::vector<std::string> reps;
    for (const SalesRep& rep : m_config.m_reps)
        reps.push_back(rep.strInitials);
    int choice = 0;
    if (!ui.SelectFromList("Caller", prompt, reps, choice, nullptr))
        return false;
    // A choice outside the list gives empty initials but still counts as an answer, not as a
    // cancel.
    initials = choice >= 0 && static_cast<size_t>(choice) < reps.size() ? reps[static_cast<size_t>(choice)] : "";
    return true;
}

// Initials that match no rep flag nobody.
void CSalesItem::FlagRep(CScorecard set, const std::string& initials) const
{
    // The flag's position is the rep's position in the configuration, the same numbering
    // PassesLastCaller reads. The search stops at the first match, so duplicate initials set one
    // flag.
    const auto& reps = m_config.m_reps;
    for (size_t k = 0; k < reps.size() && static_cast<int>(k) < set.GetBitCount(); ++k)
        if (SalesEqualsNoCase(reps[k].strInitials, initials))
        {
            set.Set(static_cast<int>(k));
            return;
        }
}

bool CSalesItem::ChooseSort(ISalesChooserUi& ui, uint16_t secondary, uint16_t tertiary)
{
    // The list is built in key order, so the position chosen is the sort key itself and needs no
    // translation.
    std::vector<std::string> keys;
    for (int key = 0; key < kSortNoOrder; ++key)
        keys.push_back(SortKeyText(key, GetSettings().bCategoryMode));
    int choice = 0;
    if (!ui.SelectFromList("Sort", "Select Sort Choice", keys, choice, nullptr))
        return false;
    // Clamping keeps an out-of-range answer within the listed keys: -1 becomes 0, the account
    // name.
    const auto primary = static_cast<uint16_t>(std::clamp(choice, 0, kSortNoOrder - 1));
    m_showSpec.sortKeys = {primary, secondary, tertiary};
    return true;
}

// The range covers the whole to day; a date that cannot be read gives the key 0.
bool CSalesItem::ChooseKeyedRange(ISalesChooserUi& ui)
{
    std::string from, to;
    if (!ui.DateRange(from, to))
        return false;
    m_showSpec.nFromDateKey = SalesDateKey(NormaliseSalesDate(from));
    // One day in seconds is added in 64 bits, because a key near the 32-bit limit would overflow;
    // the result is then capped. A key of 1000000 becomes 1086400.
    const int64_t toKey = int64_t{SalesDateKey(NormaliseSalesDate(to))} + 86400;
    m_showSpec.nToDateKey = static_cast<int32_t>(std::min<int64_t>(toKey, std::numeric_limits<int32_t>::max()));
    return true;
}

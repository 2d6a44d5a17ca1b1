// The browse's record filter and record compare: which accounts the show spec selects and in
// which order the browser lists them.
#include "sales/CSalesItem.h"

#include "sales/SalesDates.h"
#include "sales/SalesRecordView.h"
#include "sales/SalesText.h"

namespace
{

template <typename T>
int ThreeWay(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int ComparePhones(std::string_view a, std::string_view b)
{
    const SalesPhoneParts pa = SplitPhoneNumber(a);
    const SalesPhoneParts pb = SplitPhoneNumber(b);
    if (int order = SalesCompareNoCase(pa.strAreaCode, pb.strAreaCode))
        return order;
    if (int order = SalesCompareNoCase(pa.strExchange, pb.strExchange))
        return order;
    return SalesCompareNoCase(pa.strLine, pb.strLine);
}

// A record's text field in place; the filter looks at many of them for every record.
template <size_t N>
std::string_view View(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

bool InRange(int32_t time, int32_t from, int32_t to)
{
    return time >= from && time <= to;
}

} // namespace

int CSalesItem::IsElementSelected(const ITEM_ELEMENT_HEADER* element) const
{
    if (GetElementSize() != kSalesRecordSize)
        return 1;
    SalesEntry entry;
    entry.Read(reinterpret_cast<const unsigned char*>(element));
    return IsRecordShown(entry);
}

int CSalesItem::IsRecordShown(const SalesEntry& entry) const
{
    const bool bShown = PassesCallBackDay(entry) && IsPhoneShown(GetSalesText(entry.szPhone)) &&
                        PassesCallBackRange(entry) && PassesLastCaller(entry) && PassesPitchTypeTests(entry) &&
                        PassesNotCalledSince(entry) &&
                        (m_showSpec.nCalledLessThan == 0 || int64_t{entry.nTotalCalls} < m_showSpec.nCalledLessThan) &&
                        PassesPitchResults(entry) && PassesHotLeads(entry) && PassesSearchText(entry) &&
                        PassesFieldSearch(entry);
    return bShown ? 1 : 0;
}

bool CSalesItem::PassesCallBackDay(const SalesEntry& entry) const
{
    const unsigned char timing = m_showSpec.callBackTiming;
    if (!IsPositive(entry.nCallBackTime))
        return (timing & ShowSpec::kCallBackAny) == ShowSpec::kCallBackAny;
    const int32_t today = static_cast<int32_t>(Now());
    switch (CompareSalesDates(entry.nCallBackTime, today))
    {
    case 0:
        return timing & ShowSpec::kCallBackToday;
    case -1:
        return timing & ShowSpec::kCallBackEarlier;
    default:
        return timing & ShowSpec::kCallBackLater;
    }
}

bool CSalesItem::PassesCallBackRange(const SalesEntry& entry) const
{
    if (m_showSpec.strFromDate.empty() || m_showSpec.strToDate.empty())
        return true;
    if (!IsPositive(entry.nCallBackTime))
        return false;
    const int32_t from = SalesDateKey(m_showSpec.strFromDate);
    const int32_t to = SalesDateKey(m_showSpec.strToDate);
    if (from == 0 || to == 0)
        return true;
    return CompareSalesDates(entry.nCallBackTime, from) >= 0 && CompareSalesDates(entry.nCallBackTime, to) <= 0;
}

bool CSalesItem::PassesLastCaller(const SalesEntry& entry) const
{
    CScorecard set = const_cast<ShowSpec&>(m_showSpec).LastCallerSet();
    if (set.Count() == ShowSpec::kPersonFlags)
        return true;
    const std::string lastCaller = GetSalesText(entry.szLastCaller);
    const auto& reps = m_config.m_reps;
    for (size_t k = 0; k < reps.size() && k < ShowSpec::kPersonFlags; ++k)
        if (set.Test(static_cast<int>(k)) && SalesEqualsNoCase(lastCaller, reps[k].strInitials))
            return true;
    return false;
}

bool CSalesItem::AnyRepFlagged(const CScorecard& set) const
{
    for (int k = 0; k < m_config.GetRepCount() && k < set.GetBitCount(); ++k)
        if (set.Test(k))
            return true;
    return false;
}

bool CSalesItem::HasPitch(const SalesEntry& entry, bool bValidOnly,
                          const std::function<bool(const SalesPitch&)>& test) const
{
    if (bValidOnly)
    {
        for (int slot : entry.PitchSlotsNewestFirst())
            if (test(entry.pitches[static_cast<size_t>(slot)]))
                return true;
        return false;
    }
    for (const SalesPitch& pitch : entry.pitches)
        if (test(pitch))
            return true;
    return false;
}

// Three tests of the undecided-pitch and pitch-type specs: by the pitch's caller, by the account's
// sales rep, by its last caller. Each applies only when its person set was narrowed.
bool CSalesItem::PassesPitchTypeTests(const SalesEntry& entry) const
{
    const ShowSpec& spec = m_showSpec;
    if (spec.chPitchType == 0)
        return true;
    ShowSpec& sets = const_cast<ShowSpec&>(spec);
    auto typeInRange = [&](const SalesPitch& p) {
        return p.chType == spec.chPitchType && InRange(p.nTime, spec.nFromDateKey, spec.nToDateKey);
    };
    if (CScorecard callers = sets.CallerSet(); callers.Count() < ShowSpec::kRepFlags)
    {
        if (!AnyRepFlagged(callers))
            return false;
        auto byCaller = [&](const SalesPitch& p) {
            return typeInRange(p) && SalesEqualsNoCase(GetSalesText(p.szCaller), spec.strCaller);
        };
        if (!HasPitch(entry, false, byCaller))
            return false;
    }
    if (CScorecard reps = sets.RepSet(); reps.Count() < ShowSpec::kRepFlags)
    {
        if (!AnyRepFlagged(reps) || GetSalesText(entry.szSalesRep) != spec.strSalesRep ||
            !HasPitch(entry, false, typeInRange))
            return false;
    }
    if (CScorecard lastCallers = sets.UndecidedLastCallerSet(); lastCallers.Count() < ShowSpec::kRepFlags)
    {
        if (!AnyRepFlagged(lastCallers) || GetSalesText(entry.szLastCaller) != spec.strLastCaller ||
            !HasPitch(entry, false, typeInRange))
            return false;
    }
    return true;
}

bool CSalesItem::PassesNotCalledSince(const SalesEntry& entry) const
{
    if (m_showSpec.strNotCalledSince.empty())
        return true;
    const std::vector<int> slots = entry.PitchSlotsNewestFirst();
    const int32_t since = SalesDateKey(m_showSpec.strNotCalledSince);
    if (slots.empty() || since == 0)
        return true;
    const int32_t newest = entry.pitches[static_cast<size_t>(slots.front())].nTime;
    return newest == 0 || CompareSalesDates(newest, since) < 0;
}

// A pitch's event counts when its slot lies below the highest event id and is in the event set.
bool CSalesItem::EventCounts(uint16_t eventId) const
{
    if (eventId < 1 || eventId > m_config.m_nHighestEventId || eventId > ShowSpec::kEventFlags)
        return false;
    return CScorecard::Test(m_showSpec.eventSet.data(), eventId - 1);
}

bool CSalesItem::PassesPitchResults(const SalesEntry& entry) const
{
    const ShowSpec& spec = m_showSpec;
    if (spec.wPitchResults & ShowSpec::kBought)
    {
        const int32_t multiplier = m_settings.nPitchAmountMultiplier;
        auto bought = [&](const SalesPitch& p) {
            return (p.chType == 'Y' || p.chType == 'y') && PitchAmount(p, multiplier) != 0 &&
                   p.nTime > spec.nFromDateKey && p.nTime < spec.nToDateKey && EventCounts(p.nEventId);
        };
        if (!HasPitch(entry, true, bought))
            return false;
    }
    if (spec.wPitchResults & (ShowSpec::kPitched | ShowSpec::kNotPitched))
    {
        const bool bFound = HasPitch(entry, true, [&](const SalesPitch& p) {
            return InRange(p.nTime, spec.nFromDateKey, spec.nToDateKey) && EventCounts(p.nEventId);
        });
        return spec.wPitchResults & ShowSpec::kNotPitched ? !bFound : bFound;
    }
    return true;
}

bool CSalesItem::PassesHotLeads(const SalesEntry& entry) const
{
    const ShowSpec& spec = m_showSpec;
    if (!spec.nHotLeads)
        return true;
    return HasPitch(entry, true, [&](const SalesPitch& p) {
        return InRange(p.nTime, spec.nFromDateKey, spec.nToDateKey) && GetSalesText(p.szCaller) == spec.strCaller &&
               (p.chType == '1' || p.chType == '2' || p.chType == '3');
    });
}

// In category mode the category's name stands for its code; an unknown code stands for itself.
std::string_view CSalesItem::CategoryText(std::string_view code) const
{
    if (!m_settings.bCategoryMode)
        return code;
    const int index = m_config.FindCategory(std::string(code));
    return index >= 0 ? std::string_view(m_config.m_categoryNames[static_cast<size_t>(index)]) : code;
}

bool CSalesItem::PassesSearchText(const SalesEntry& e) const
{
    const std::string& text = m_showSpec.strSearchText;
    if (text.empty())
        return true;
    const std::string_view fields[] = {
        View(e.szAccountName), View(e.szAccountId),    CategoryText(View(e.szCategory)), View(e.szLastCaller),
        View(e.szSalesRep),    View(e.szPhone),        View(e.szFax),                    View(e.szContactName),
        View(e.szContactTitle), View(e.szSummaryNotes), View(e.szAddress1),              View(e.szAddress2),
        View(e.szCity),        View(e.szState),        View(e.szZip),                    View(e.szEmail),
        View(e.szBusinessCode)};
    for (std::string_view field : fields)
        if (SalesContains(field, text))
            return true;
    return false;
}

bool CSalesItem::PassesFieldSearch(const SalesEntry& e) const
{
    if (!m_showSpec.nAdvancedSearch)
        return true;
    const SalesFieldSearch& f = m_showSpec.fieldSearch;
    const std::pair<std::string_view, const std::string*> pairs[] = {
        {View(e.szAccountName), &f.strAccountName},   {View(e.szAccountId), &f.strAccountId},
        {View(e.szPhone), &f.strPhone},               {View(e.szFax), &f.strFax},
        {View(e.szContactName), &f.strContactName},   {View(e.szContactTitle), &f.strContactTitle},
        {View(e.szSummaryNotes), &f.strSummaryNotes}, {View(e.szAddress1), &f.strAddress1},
        {View(e.szAddress2), &f.strAddress2},         {View(e.szCity), &f.strCity},
        {View(e.szState), &f.strState},               {View(e.szZip), &f.strZip},
        {View(e.szEmail), &f.strEmail},
    };
    for (const auto& [field, search] : pairs)
        if (SalesContains(field, *search))
            return true;
    return false;
}

int CSalesItem::Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const
{
    const int base = CItem::Compare(a, b);
    if (base != 2)
        return base;
    if (GetElementSize() != kSalesRecordSize)
        return CompareByKey(a, b);
    return CompareRecords(reinterpret_cast<const unsigned char*>(*a), reinterpret_cast<const unsigned char*>(*b));
}

int CSalesItem::CompareRecords(const unsigned char* a, const unsigned char* b) const
{
    const SalesRecordView ra(a);
    const SalesRecordView rb(b);
    for (uint16_t key : m_showSpec.sortKeys)
        if (const int order = CompareSortKey(key, ra, rb))
            return order;
    return ThreeWay(ra.RecordNumber(), rb.RecordNumber());
}

int CSalesItem::CompareSortKey(int key, const SalesRecordView& a, const SalesRecordView& b) const
{
    auto descending = [](uint32_t x, uint32_t y) { return ThreeWay(y, x); };
    switch (key)
    {
    case 0:
        return SalesCompareNoCase(a.AccountName(), b.AccountName());
    case 1:
        return SalesCompareNoCase(CategoryText(a.Category()), CategoryText(b.Category()));
    case 2:
        return SalesCompareNoCase(a.City(), b.City());
    case 3:
        return CompareCallBackTimes(a.CallBackTime(), b.CallBackTime());
    case 4:
        return SalesCompareNoCase(a.LastCaller(), b.LastCaller());
    case 5:
        return SalesCompareNoCase(a.AccountId(), b.AccountId());
    case 6:
        return descending(a.AmountPerCall(), b.AmountPerCall());
    case 7:
        return descending(a.CloseRatio(), b.CloseRatio());
    case 8:
        return descending(a.LargestYesAmount(), b.LargestYesAmount());
    case 9:
        return descending(a.SmallestYesAmount(), b.SmallestYesAmount());
    case 10:
        return ComparePhones(a.Phone(), b.Phone());
    case 11:
        return ComparePhones(a.Fax(), b.Fax());
    case 12:
        return SalesCompareNoCase(a.SalesRep(), b.SalesRep());
    case 13:
        return ThreeWay(a.TotalCalls(), b.TotalCalls());
    case 14:
        return ThreeWay(a.TotalPitches(), b.TotalPitches());
    case 15:
        return descending(a.TotalBuys(), b.TotalBuys());
    case 16:
        return descending(a.TotalAmountBought(), b.TotalAmountBought());
    case 17:
        return SalesCompareNoCase(a.Zip(), b.Zip());
    case 18:
        return SalesCompareNoCase(a.State(), b.State());
    case 19:
        return SalesCompareNoCase(a.ContactName(), b.ContactName());
    case 20:
        return SalesCompareNoCase(a.Email(), b.Email());
    case kSortBusinessCode:
        return SalesCompareNoCase(a.BusinessCode(), b.BusinessCode());
    default:
        return 0;
    }
}

// The browse's record filter and record compare: which accounts the show spec selects and in
// which order the browser lists them.
#include "sales/CSalesItem.h"

#include "sales/SalesDates.h"
#include "sales/SalesRecordView.h"
#include "sales/SalesText.h"

namespace
{

// Compares without subtracting, so large unsigned totals cannot wrap: 0 against 4000000000 gives
// -1. CompareSortKey swaps the arguments to get a descending order.
template <typename T>
int ThreeWay(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Orders two numbers by area code, then exchange, then line. The parts are compared as text, and a
// later part matters only when the earlier ones tie.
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

// Both ends belong to the range: with 100 to 200, the times 100 and 200 pass and 201 fails.
bool InRange(int32_t time, int32_t from, int32_t to)
{
    return time >= from && time <= to;
}

// Whether a pitch of the ring passes the test: only the valid ones, or every slot.
template <typename Test>
bool HasPitch(const SalesRecordView& record, bool bValidOnly, Test test)
{
    // With bValidOnly the filled slots are visited from the newest back. Without it the raw slots
    // are read in storage order, so the test itself has to reject a slot that holds no pitch.
    const int count = bValidOnly ? record.ValidPitchCount() : kPitchRingSize;
    for (int n = 0; n < count; ++n)
        if (test(record.Pitch(bValidOnly ? record.NewestPitchSlot(n) : n)))
            return true;
    return false;
}

// The view points into the pitch, so it must not be kept longer than the pitch itself.
std::string_view CallerOf(const SalesPitch& pitch)
{
    // The length is bounded by the array because initials that fill the field leave no room for a
    // terminator.
    return {pitch.szCaller, strnlen(pitch.szCaller, sizeof pitch.szCaller)};
}

} // namespace

// The filter reads the fields each step needs straight from the record in memory.
int CSalesItem::IsElementSelected(const ITEM_ELEMENT_HEADER* element) const
{
    // Elements of another size do not have the account layout, so no field may be read from them;
    // they stay selected.
    if (GetElementSize() != kSalesRecordSize)
        return 1;
    return IsShown(SalesRecordView(reinterpret_cast<const unsigned char*>(element)));
}

// Encodes the entry into the file's layout so that it goes through the same tests as a record in
// memory. The image is a named local because the view reads from it during the whole call.
int CSalesItem::IsRecordShown(const SalesEntry& entry) const
{
    const SalesRecordImage image = entry.ToImage();
    return IsShown(SalesRecordView(image.data()));
}

int CSalesItem::IsShown(const SalesRecordView& record) const
{
    // The user's rights over special numbers bind: the old-call search below must not show an
    // account this test hides.
    if (!IsPhoneShown(record.Phone()))
        return 0;
    // The tests are joined by "and", so the first failure ends the work. A call limit of 0 means
    // no limit; a limit of 5 passes an account with 4 calls and fails one with 5.
    const bool bShown = PassesCallBackDay(record) && PassesCallBackRange(record) && PassesLastCaller(record) &&
                        PassesPitchTypeTests(record) && PassesNotCalledSince(record) &&
                        (m_showSpec.nCalledLessThan == 0 ||
                         int64_t{record.TotalCalls()} < m_showSpec.nCalledLessThan) &&
                        PassesPitchResults(record) && PassesHotLeads(record) && PassesSearchText(record) &&
                        PassesFieldSearch(record);
    // An account that failed one of the tests above, whichever it was, can still be shown by its
    // old calls.
    if (!bShown && m_showSpec.nSearchOldCalls)
    {
        // SearchOldCalls needs a decoded entry. It is built in this branch alone, so accounts that
        // pass the filter do not pay for the decoding.
        SalesEntry entry;
        entry.Read(record.Data());
        return SearchOldCalls(entry, 0);
    }
    return bShown ? 1 : 0;
}

// Sorts the call-back day into earlier, today or later and looks up the matching bit of the timing
// mask.
bool CSalesItem::PassesCallBackDay(const SalesRecordView& record) const
{
    const unsigned char timing = m_showSpec.callBackTiming;
    const int32_t callBack = record.CallBackTime();
    // An account without a call-back date belongs to none of the three groups, so it passes only
    // while all the bits are set, which means no restriction.
    if (!IsPositive(callBack))
        return (timing & ShowSpec::kCallBackAny) == ShowSpec::kCallBackAny;
    const int32_t today = static_cast<int32_t>(Now());
    // Earlier must come back as exactly -1: a result other than 0 and -1 is treated as later.
    switch (CompareSalesDates(callBack, today))
    {
    case 0:
        return timing & ShowSpec::kCallBackToday;
    case -1:
        return timing & ShowSpec::kCallBackEarlier;
    default:
        return timing & ShowSpec::kCallBackLater;
    }
}

bool CSalesItem::PassesCallBackRange(const SalesRecordView& record) const
{
    // The range applies only when both dates are given; a single date restricts nothing.
    if (m_showSpec.strFromDate.empty() || m_showSpec.strToDate.empty())
        return true;
    const int32_t callBack = record.CallBackTime();
    // Once a range is set, an account with no call-back date cannot lie inside it.
    if (!IsPositive(callBack))
        return false;
    const int32_t from = SalesDateKey(m_showSpec.strFromDate);
    const int32_t to = SalesDateKey(m_showSpec.strToDate);
    // The key 0 stands for a date that could not be read. The range is then dropped instead of
    // hiding accounts.
    if (from == 0 || to == 0)
        return true;
    return CompareSalesDates(callBack, from) >= 0 && CompareSalesDates(callBack, to) <= 0;
}

bool CSalesItem::PassesLastCaller(const SalesRecordView& record) const
{
    // Every flag set (no clear one) places no restriction.
    const unsigned char* flags = m_showSpec.lastCallerSet.data();
    if (CScorecard::FindFirstClear(flags, ShowSpec::kPersonFlags) == ShowSpec::kPersonFlags)
        return true;
    const std::string_view lastCaller = record.LastCaller();
    const auto& reps = m_config.m_reps;
    // Flag k belongs to the rep at position k of the configuration, so reordering the reps changes
    // whom a stored flag means. A last caller who is not among the configured reps fails a
    // narrowed set.
    for (size_t k = 0; k < reps.size() && k < ShowSpec::kPersonFlags; ++k)
        if (CScorecard::Test(flags, static_cast<int>(k)) && SalesEqualsNoCase(lastCaller, reps[k].strInitials))
            return true;
    return false;
}

// Flags beyond the configured reps are ignored: with 3 reps, a set whose single flag is number 10
// counts as empty.
bool CSalesItem::AnyRepFlagged(const CScorecard& set) const
{
    for (int k = 0; k < m_config.GetRepCount() && k < set.GetBitCount(); ++k)
        if (set.Test(k))
            return true;
    return false;
}

// Three tests of the undecided-pitch and pitch-type specs: by the pitch's caller, by the account's
// sales rep, by its last caller. Each applies only when its person set was narrowed.
bool CSalesItem::PassesPitchTypeTests(const SalesRecordView& record) const
{
    const ShowSpec& spec = m_showSpec;
    // No pitch type means this group of tests is off. It also keeps a slot whose type is 0 from
    // matching below, where raw slots are read.
    if (spec.chPitchType == 0)
        return true;
    // The set accessors are not const, hence the cast; the sets are only read here and must stay
    // unchanged.
    ShowSpec& sets = const_cast<ShowSpec&>(spec);
    auto typeInRange = [&](const SalesPitch& p) {
        return p.chType == spec.chPitchType && InRange(p.nTime, spec.nFromDateKey, spec.nToDateKey);
    };
    // A count below the full number of flags shows that the set was narrowed. The flags decide
    // whether the test applies, while the match itself is made against strCaller.
    if (CScorecard callers = sets.CallerSet(); callers.Count() < ShowSpec::kRepFlags)
    {
        if (!AnyRepFlagged(callers))
            return false;
        // Type, time and caller must all hold for the same pitch; two pitches that each meet half
        // of the conditions do not count.
        auto byCaller = [&](const SalesPitch& p) {
            return typeInRange(p) && SalesEqualsNoCase(CallerOf(p), spec.strCaller);
        };
        if (!HasPitch(record, false, byCaller))
            return false;
    }
    if (CScorecard reps = sets.RepSet(); reps.Count() < ShowSpec::kRepFlags)
    {
        // The rep is a property of the account, so the matching pitch may have been made by
        // another caller. The initials are compared exactly, including case.
        if (!AnyRepFlagged(reps) || record.SalesRep() != spec.strSalesRep || !HasPitch(record, false, typeInRange))
            return false;
    }
    if (CScorecard lastCallers = sets.UndecidedLastCallerSet(); lastCallers.Count() < ShowSpec::kRepFlags)
    {
        // This follows the same pattern with the account's last caller: an exact match of the
        // initials plus one pitch of the type in the range.
        if (!AnyRepFlagged(lastCallers) || record.LastCaller() != spec.strLastCaller ||
            !HasPitch(record, false, typeInRange))
            return false;
    }
    return true;
}

bool CSalesItem::PassesNotCalledSince(const SalesRecordView& record) const
{
    if (m_showSpec.strNotCalledSince.empty())
        return true;
    const int32_t since = SalesDateKey(m_showSpec.strNotCalledSince);
    // An account with no valid pitch has not been called since the date, so it passes; an
    // unreadable date places no restriction.
    if (record.ValidPitchCount() == 0 || since == 0)
        return true;
    // The newest pitch is enough to look at, since older ones cannot be later. A pitch on the
    // given day itself fails the test, one on the day before passes.
    const int32_t newest = record.Pitch(record.NewestPitchSlot(0)).nTime;
    return !IsPositive(newest) || CompareSalesDates(newest, since) < 0;
}

// A pitch's event counts when its slot lies below the highest event id and is in the event set.
bool CSalesItem::EventCounts(uint16_t eventId) const
{
    // Event ids start at 1 and flags at 0, so id 1 tests flag 0. With a highest id of 12, id 12
    // tests flag 11, while 0 and 13 do not count.
    if (eventId < 1 || eventId > m_config.m_nHighestEventId || eventId > ShowSpec::kEventFlags)
        return false;
    return CScorecard::Test(m_showSpec.eventSet.data(), eventId - 1);
}

bool CSalesItem::PassesPitchResults(const SalesRecordView& record) const
{
    const ShowSpec& spec = m_showSpec;
    // The bought test can only reject. An account that passes it still has to meet the pitched or
    // not pitched test below when one of those bits is set too.
    if (spec.wPitchResults & ShowSpec::kBought)
    {
        const int32_t multiplier = GetSettings().nPitchAmountMultiplier;
        // The amount's conversion last: it costs the most.
        auto bought = [&](const SalesPitch& p) {
            return (p.chType == 'Y' || p.chType == 'y') && p.nTime > spec.nFromDateKey && p.nTime < spec.nToDateKey &&
                   EventCounts(p.nEventId) && PitchAmount(p, multiplier) != 0;
        };
        if (!HasPitch(record, true, bought))
            return false;
    }
    if (spec.wPitchResults & (ShowSpec::kPitched | ShowSpec::kNotPitched))
    {
        const bool bFound = HasPitch(record, true, [&](const SalesPitch& p) {
            return InRange(p.nTime, spec.nFromDateKey, spec.nToDateKey) && EventCounts(p.nEventId);
        });
        // Not pitched is the exact opposite of pitched, so an account with no valid pitch passes
        // it. If both bits are set, not pitched wins.
        return spec.wPitchResults & ShowSpec::kNotPitched ? !bFound : bFound;
    }
    return true;
}

bool CSalesItem::PassesHotLeads(const SalesRecordView& record) const
{
    const ShowSpec& spec = m_showSpec;
    if (!spec.nHotLeads)
        return true;
    // One pitch must have the time, the caller and one of the types 1, 2 or 3 together. The
    // caller's initials are compared exactly, including case.
    return HasPitch(record, true, [&](const SalesPitch& p) {
        return InRange(p.nTime, spec.nFromDateKey, spec.nToDateKey) && CallerOf(p) == spec.strCaller &&
               (p.chType == '1' || p.chType == '2' || p.chType == '3');
    });
}

// In category mode the category's name stands for its code; an unknown code stands for itself.
std::string_view CSalesItem::CategoryText(std::string_view code) const
{
    if (!GetSettings().bCategoryMode)
        return code;
    // The returned view points into the configuration's names, so it must not outlive a change of
    // the configuration.
    const int index = m_config.FindCategory(std::string(code));
    return index >= 0 ? std::string_view(m_config.m_categoryNames[static_cast<size_t>(index)]) : code;
}

bool CSalesItem::PassesSearchText(const SalesRecordView& r) const
{
    const std::string& text = m_showSpec.strSearchText;
    if (text.empty())
        return true;
    // One field containing the text is enough. In category mode the category is searched by its
    // name, so typing the code of a named category does not find it here.
    const std::string_view fields[] = {
        r.AccountName(), r.AccountId(),    CategoryText(r.Category()), r.LastCaller(), r.SalesRep(), r.Phone(),
        r.Fax(),         r.ContactName(),  r.ContactTitle(),           r.SummaryNotes(), r.Address1(),
        r.Address2(),    r.City(),         r.State(),                  r.Zip(),        r.Email(),    r.BusinessCode()};
    for (std::string_view field : fields)
        if (SalesContains(field, text))
            return true;
    return false;
}

bool CSalesItem::PassesFieldSearch(const SalesRecordView& r) const
{
    if (!m_showSpec.nAdvancedSearch)
        return true;
    const SalesFieldSearch& f = m_showSpec.fieldSearch;
    // The pairs are alternatives: a single field that contains its own search text selects the
    // account, and the other fields need not match.
    const std::pair<std::string_view, const std::string*> pairs[] = {
        {r.AccountName(), &f.strAccountName},   {r.AccountId(), &f.strAccountId},
        {r.Phone(), &f.strPhone},               {r.Fax(), &f.strFax},
        {r.ContactName(), &f.strContactName},   {r.ContactTitle(), &f.strContactTitle},
        {r.SummaryNotes(), &f.strSummaryNotes}, {r.Address1(), &f.strAddress1},
        {r.Address2(), &f.strAddress2},         {r.City(), &f.strCity},
        {r.State(), &f.strState},               {r.Zip(), &f.strZip},
        {r.Email(), &f.strEmail},
    };
    for (const auto& [field, search] : pairs)
        if (SalesContains(field, *search))
            return true;
    return false;
}

int CSalesItem::Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const
{
    const int base = CItem::Compare(a, b);
    // The base class returns 2 when it leaves the order open; its other results are final and the
    // account fields are not consulted.
    if (base != 2)
        return base;
    // Without the account layout the sort fields cannot be read, so such elements are ordered by
    // their key.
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
    // The record number settles full ties, so accounts with equal sort fields keep a fixed order
    // from one sort to the next.
    return ThreeWay(ra.RecordNumber(), rb.RecordNumber());
}

int CSalesItem::CompareSortKey(int key, const SalesRecordView& a, const SalesRecordView& b) const
{
    // Swapping the arguments puts large values first: 900 against 100 becomes ThreeWay(100, 900),
    // which is -1.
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
        // Calls and pitches sort ascending, so the least-called accounts come first, whereas buys
        // and amounts sort descending.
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
    // A key with no case of its own is a tie, which passes the decision to the next key or finally
    // to the record number.
    default:
        return 0;
    }
}

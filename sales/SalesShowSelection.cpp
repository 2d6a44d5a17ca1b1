/*
 * Supplies the wording for the show specifications and sort keys, puts a ShowSpec back to its
 * unrestricted state, and cuts search texts to field length. The two text tables are indexed
 * directly by the specification or key number, so their order is part of the meaning of those
 * numbers. The lookup functions check the range and return an empty text for an unknown number.
 */
#include "sales/SalesShowSelection.h"

#include <utility>

namespace
{

// A new text needs kShowSpecCount raised with it. Too many entries do not compile, while too few
// leave null pointers at the end.
constexpr const char* kShowSpecTexts[kShowSpecCount] = {
    "Show all, sort by ...",
    "Show matching text... sort by...",
    "Show call backs to be  made from ... to ... for last caller...",
    "Show today's call backs for last caller... , sort by ...",
    "Show anyone who has bought ... , from ... , to ... , sort by ...",
    "Show anyone who has been pitched ... , from ... , to ... , sort by ..",
    "Show anyone who has not been pitched ... , from ... , to ... , sort by ...",
    "Show anyone not called since ... , sort by ...",
    "Show anyone called less than ... , sort by ...",
    "Show UNDECIDED PITCHES in DATE RANGE where SALES REP is...",
    "Show UNDECIDED PITCHES in DATE RANGE where LAST CALLER is...",
    "Show UNDECIDED PITCHES in DATE RANGE where CALLER is...",
    "Show PITCH TYPE pitched by CALLER... in DATE RANGE... SORT BY...",
    "Show HOT LEADS pitched by CALLER... in DATE RANGE... SORT BY...",
};

constexpr const char* kSortKeyTexts[kSortKeyCount] = {
    "Sort by Account name",
    nullptr, // category or town
    "Sort by City",
    "Sort by CallBack date",
    "Sort by Last Caller",
    "Sort by Account ID",
    "Sort by Amount earned per call",
    "Sort by Close Ratio",
    "Sort by MAX yes pitch",
    "Sort by MIN yes pitch",
    "Sort by Phone number",
    "Sort by Fax Number",
    "Sort by Sales Rep",
    "Sort by Total calls",
    "Sort by Total pitches",
    "Sort by Total buys",
    "Sort by Total amount bought",
    "Sort by Zip",
    "Sort by State",
    "Sort by Contact Name",
    "Sort by Email Address",
    "Sort by no particular order",
};

} // namespace

void ShowSpec::Reset()
{
    callBackTiming = kCallBackAny;
    RepSet().SetAll();
    strNotCalledSince.clear();
    strFromDate.clear();
    strToDate.clear();
    nCalledLessThan = 0;
    nFromDateKey = 0;
    nToDateKey = 0;
    // Clears only these three bits; other bits of wPitchResults survive a reset. The cast is
    // needed because ~ works on a promoted int.
    wPitchResults &= static_cast<uint16_t>(~(kBought | kPitched | kNotPitched));
    EventSet().SetAll();
    TownSet().SetAll();
    CategorySet().SetAll();
    LastCallerSet().SetAll();
    CallerSet().SetAll();
    UndecidedLastCallerSet().SetAll();
    sortKeys = {0, 0, kSortNoOrder};
    strSearchText.clear();
    chPitchType = 0;
    nHotLeads = 0;
}

const char* ShowSpecText(int spec)
{
    return spec >= 0 && spec < kShowSpecCount ? kShowSpecTexts[spec] : "";
}

std::string SortKeyText(int key, bool bCategoryMode)
{
    // Must stay ahead of the table lookup, since building a std::string from the null entry is
    // undefined.
    if (key == 1)
        return bCategoryMode ? "Sort by Category" : "Sort by Town";
    if (key < 0 || key >= kSortKeyCount)
        return {};
    return kSortKeyTexts[key];
}

void SalesFieldSearch::Bound()
{
    // The pointers refer to this object's own members, so the loop shortens them in place. Except
    // for the phone number, cut at 14, each limit is one less than the field's width in
    // SalesRecordView, such as 25 for the 26-byte account name.
    const std::pair<std::string*, size_t> areas[] = {
        {&strAccountName, 25}, {&strAccountId, 6},     {&strBusinessCode, 10}, {&strPhone, 14},
        {&strFax, 14},         {&strContactName, 25},  {&strContactTitle, 15}, {&strSummaryNotes, 50},
        {&strAddress1, 35},    {&strAddress2, 35},     {&strCity, 20},         {&strState, 10},
        {&strZip, 10},         {&strEmail, 50},
    };
    for (const auto& [text, size] : areas)
        if (text->size() > size)
            text->resize(size);
}

/*
 * Turns an account record into browser texts: which columns a layout shows, what heads them and
 * what each cell says. Column kinds index the two string tables and layout numbers index the list
 * of kind vectors, so the order of all three tables matters. CellText sends each kind to a plain
 * field or to the date, category and phone helpers. LockoutMessage finds the lock on an account,
 * and RefusalMessage builds on it to decide whether one caller is turned away.
 */
#include "sales/window/SalesBrowserLayout.h"

#include "sales/SalesText.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"

#include <fmt/printf.h>

#include <ctime>

namespace SalesBrowserLayout
{

namespace
{

// Indexed by Kind, so each entry must stay at its enum position. The strings are settings keys: a
// changed spelling no longer finds the width stored under the old one.
constexpr std::array<const char*, kKindCount> kWidthKeys = {
    "Account",     "ID",           "Town",          "Sales Rep",    "Call Back",          "Last Pitch On",
    "Last Caller", "Amt Earned Per Call", "Hit Percentage", "Highest Amt Bought", "Lowest Amt Bought",
    "Phone Number", "Total Calls", "Total Pitches", "Total Buys",   "Total Bought",       "City",
    "Fax Number",  "Zip Code",     "State",         "Contact",      "Email",
};

// Same order as kWidthKeys. The kTown entry can stay blank because HeaderText returns the category
// word before it reaches this table.
constexpr std::array<const char*, kKindCount> kHeaders = {
    "Account",     "ID",           "",              "Sales Rep",    "Call Back",          "Last Pitch On",
    "Last Caller", "Amt Earned Per Call", "Hit %",  "Highest Amt Bought", "Lowest Amt Bought",
    "Phone Number", "Total Calls", "Total Pitches", "Total Buys",   "Total Bought",       "City",
    "Fax Number",  "Zip Code",     "State",         "Contact",      "Email",
};

// The standard tail follows the sort key's own column.
std::vector<int> Led(int first)
{
    // Led(kCity) gives seven columns: city, account, ID, town, sales rep, call back, last pitch.
    // The key must not be one of the tail's kinds, or that column would appear twice; layouts led
    // by such a kind are written out in full below.
    return {first, kAccount, kId, kTown, kSalesRep, kCallBack, kLastPitchOn};
}

const std::array<std::vector<int>, kLayoutCount>& Layouts()
{
    // The position in this list is the layout number, so a new entry belongs at the end, together
    // with a larger kLayoutCount. Being static, the list is built on the first call and the
    // references handed out by LayoutKinds stay valid.
    static const std::array<std::vector<int>, kLayoutCount> layouts = {
        std::vector<int>{kAccount, kId, kTown, kSalesRep, kCallBack, kLastPitchOn},
        std::vector<int>{kTown, kAccount, kId, kSalesRep, kCallBack, kLastPitchOn},
        Led(kCity),
        std::vector<int>{kCallBack, kAccount, kId, kTown, kSalesRep, kLastPitchOn},
        Led(kLastCaller),
        std::vector<int>{kId, kAccount, kTown, kSalesRep, kCallBack, kLastPitchOn},
        Led(kAmountPerCall),
        Led(kHitPercentage),
        Led(kHighestBought),
        Led(kLowestBought),
        Led(kPhone),
        Led(kFax),
        std::vector<int>{kSalesRep, kAccount, kId, kTown, kCallBack, kLastPitchOn},
        Led(kTotalCalls),
        Led(kTotalPitches),
        Led(kTotalBuys),
        Led(kTotalBought),
        Led(kZip),
        Led(kState),
        Led(kContact),
        Led(kEmail),
        std::vector<int>{kAccount, kId, kTown, kSalesRep, kCallBack, kLastPitchOn},
    };
    return layouts;
}

bool LocalTimeOf(int32_t time, std::tm& local)
{
    // Negative times become 0 and so fail the same lower limit as other small values. Callers must
    // test the result, since on that path the tm is left as they passed it.
    const std::time_t value = time < 0 ? 0 : time;
    if (value < 100000000)
        return false;
    return localtime_r(&value, &local) != nullptr;
}

std::string Category(const std::string& stored, const CellContext& context)
{
    if (!context.bCategoryMode || !context.pConfig)
        return stored;
    const int index = context.pConfig->FindCategory(stored);
    const auto& names = context.pConfig->m_categoryNames;
    // An index outside the name list, negative included, falls back to the stored text, so the
    // cell still shows what the account holds.
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : stored;
}

std::string Phone(const std::string& stored, const CellContext& context)
{
    return context.pUtility ? context.pUtility->FormatPhoneNumber(stored) : stored;
}

} // namespace

const char* WidthKey(int kind)
{
    return kind >= 0 && kind < kKindCount ? kWidthKeys[static_cast<size_t>(kind)] : "";
}

const std::vector<int>& LayoutKinds(int layout)
{
    // Static because the function returns a reference, which must outlive the call for an unknown
    // layout too.
    static const std::vector<int> none;
    return layout >= 0 && layout < kLayoutCount ? Layouts()[static_cast<size_t>(layout)] : none;
}

std::string HeaderText(int layout, int kind, const std::string& categoryWord)
{
    if (kind == kTown)
        return categoryWord;
    // Layout 3 is led by the call-back time and layout 5 by the account ID; these two exceptions
    // must be tested before the general table lookup.
    if (layout == 3 && kind == kSalesRep)
        return "REP";
    if (layout == 5 && kind == kId)
        return "Account ID";
    return kind >= 0 && kind < kKindCount ? kHeaders[static_cast<size_t>(kind)] : "";
}

std::string CallBackText(int32_t time)
{
    std::tm local{};
    if (!LocalTimeOf(time, local))
        return {};
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* day = local.tm_wday >= 0 && local.tm_wday < 7 ? days[local.tm_wday] : "";
    // tm_mon counts from 0 and tm_year from 1900, so a tm_mon of 2 and a tm_year of 119 print as
    // 03 and 2019.
    return fmt::sprintf("%s %02u/%02u/%u %02u:%02u", day, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                        local.tm_hour, local.tm_min);
}

std::string LastPitchText(const SalesEntry& entry)
{
    const int next = entry.nPitchWritePosition;
    // A position equal to the ring size is accepted and means the last slot; a larger one is
    // rejected before it can become an index.
    if (next > kPitchRingSize)
        return {};
    // The newest pitch sits one slot before the write position: 5 reads slot 4, while 0 wraps
    // round to the last slot. If that slot's time is under the limit in LocalTimeOf, the cell
    // stays empty.
    const int slot = next == 0 || next == kPitchRingSize ? kPitchRingSize - 1 : next - 1;
    std::tm local{};
    if (!LocalTimeOf(entry.pitches[static_cast<size_t>(slot)].nTime, local))
        return {};
    return fmt::sprintf("%02u/%02u/%u", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

std::string CellText(const SalesEntry& e, int kind, const CellContext& context)
{
    switch (kind)
    {
    case kAccount: return GetSalesText(e.szAccountName);
    case kId: return GetSalesText(e.szAccountId);
    case kTown: return Category(GetSalesText(e.szCategory), context);
    case kSalesRep: return GetSalesText(e.szSalesRep);
    case kCallBack: return CallBackText(e.nCallBackTime);
    case kLastPitchOn: return LastPitchText(e);
    case kLastCaller: return GetSalesText(e.szLastCaller);
    // The cast makes the number print as a signed 32-bit value whatever the field's own type; the
    // other amounts and the totals do the same.
    case kAmountPerCall: return std::to_string(static_cast<int32_t>(e.nAmountPerCall));
    case kHitPercentage: return std::to_string(e.nCloseRatio);
    case kHighestBought: return std::to_string(static_cast<int32_t>(e.nLargestYesAmount));
    case kLowestBought: return std::to_string(static_cast<int32_t>(e.nSmallestYesAmount));
    case kPhone: return Phone(GetSalesText(e.szPhone), context);
    case kTotalCalls: return std::to_string(static_cast<int32_t>(e.nTotalCalls));
    case kTotalPitches: return std::to_string(static_cast<int32_t>(e.nTotalPitches));
    case kTotalBuys: return std::to_string(static_cast<int32_t>(e.nTotalBuys));
    case kTotalBought: return std::to_string(static_cast<int32_t>(e.nTotalAmountBought));
    case kCity: return GetSalesText(e.szCity);
    case kFax: return Phone(GetSalesText(e.szFax), context);
    case kZip: return GetSalesText(e.szZip);
    case kState: return GetSalesText(e.szState);
    case kContact: return GetSalesText(e.szContactName);
    case kEmail: return GetSalesText(e.szEmail);
    default: return {};
    }
}

const char* LockoutMessage(const SalesEntry& entry, const Lockouts& lockouts)
{
    // The raw stored phone is compared, not the formatted one, so the match needs exactly these
    // ten digits. The fax number plays no part.
    const std::string phone = GetSalesText(entry.szPhone);
    if (lockouts.bDoNotCall && phone == "0000000000")
        return kDoNotCallMessage;
    if (lockouts.bProtected && phone == "1111111111")
        return kProtectedMessage;
    if (lockouts.bBlocked && phone == "2222222222")
        return kBlockedMessage;
    return nullptr;
}

const char* RefusalMessage(const SalesEntry& entry, const Lockouts& lockouts, const std::string& callerInitials)
{
    const char* message = LockoutMessage(entry, lockouts);
    // The rep exemption applies here and not in LockoutMessage, so a rep's own account still
    // counts as locked out there. With a locked account of rep "AB", caller "AB" gets null and
    // caller "CD" gets the message.
    if (!message || SalesEqualsNoCase(GetSalesText(entry.szSalesRep), callerInitials))
        return nullptr;
    return message;
}

} // namespace SalesBrowserLayout

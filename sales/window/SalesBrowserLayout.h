#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSalesUtility;
class SalesConfig;
struct SalesEntry;

// The browser's 22 column kinds and its 22 layouts (the layout is the record store's first sort
// key), and the text of a cell made from an account.
namespace SalesBrowserLayout
{

inline constexpr int kKindCount = 22;
inline constexpr int kLayoutCount = 22;
inline constexpr int kDefaultWidth = 120;
inline constexpr const char* kWidthSection = "Sales Column Widths";
inline constexpr const char* kIndexCorrupt = "Search Index Corrupt";

enum Kind
{
    kAccount,
    kId,
    kTown,
    kSalesRep,
    kCallBack,
    kLastPitchOn,
    kLastCaller,
    kAmountPerCall,
    kHitPercentage,
    kHighestBought,
    kLowestBought,
    kPhone,
    kTotalCalls,
    kTotalPitches,
    kTotalBuys,
    kTotalBought,
    kCity,
    kFax,
    kZip,
    kState,
    kContact,
    kEmail,
};

// The settings key of a kind's width.
const char* WidthKey(int kind);
// The kinds of a layout from left to right; empty for a layout outside 0..21.
const std::vector<int>& LayoutKinds(int layout);
// The header of a kind in a layout; the town kind is headed by the category word.
std::string HeaderText(int layout, int kind, const std::string& categoryWord);

// What a cell needs besides the account.
struct CellContext
{
    bool bCategoryMode = false;
    const SalesConfig* pConfig = nullptr;
    // Formats the phone and fax numbers.
    const CSalesUtility* pUtility = nullptr;
};

std::string CellText(const SalesEntry& entry, int kind, const CellContext& context);
// "Thu 03/07/2019 09:05"; empty for a time below 100000000 (negative counts as 0).
std::string CallBackText(int32_t time);
// The date of the pitch before the ring's write position; empty when it has none.
std::string LastPitchText(const SalesEntry& entry);

// The three phone values that lock an account out, each under its own setting.
struct Lockouts
{
    bool bDoNotCall = false; // "LockoutDNCNumber": "0000000000"
    bool bProtected = false; // "LockoutProtectedNumber": "1111111111"
    bool bBlocked = false; // "LockoutBadNumber": "2222222222"
};
inline constexpr const char* kDoNotCallMessage =
    "This Record contains a Do Not Call (DNC) Phone Number\rYou have not been granted the ability to view this "
    "record\rIf you need to view/change this record, contact your supervisor\r";
inline constexpr const char* kProtectedMessage =
    "This Record contains a Protected Phone Number\rYou do not have permission to view this record\rIf you need to "
    "view/change this record, contact your supervisor\r";
inline constexpr const char* kBlockedMessage =
    "This Record contains a Blocked Phone Number\rYou do not been granted the ability to view this record\rIf you "
    "need to view/change this record, contact your supervisor\r";

// The message of the lock-out that covers the account, or null: the account is drawn in red.
const char* LockoutMessage(const SalesEntry& entry, const Lockouts& lockouts);
// Null when the caller may open the account; otherwise the message that refuses it. An account's
// own rep may always open it.
const char* RefusalMessage(const SalesEntry& entry, const Lockouts& lockouts, const std::string& callerInitials);

} // namespace SalesBrowserLayout

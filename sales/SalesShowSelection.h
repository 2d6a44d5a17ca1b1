#pragma once

#include "core/CScorecard.h"

#include <array>
#include <cstdint>
#include <string>

// The texts of the advanced search, one per account field; each is bounded by its field's size.
struct SalesFieldSearch
{
    std::string strAccountName;
    std::string strAccountId;
    std::string strBusinessCode; // kept with the others, not searched
    std::string strPhone;
    std::string strFax;
    std::string strContactName;
    std::string strContactTitle;
    std::string strSummaryNotes;
    std::string strAddress1;
    std::string strAddress2;
    std::string strCity;
    std::string strState;
    std::string strZip;
    std::string strEmail;

    bool operator==(const SalesFieldSearch&) const = default;

    // Cuts each text to its area's size, as the account record bounds the field it is looked for in.
    void Bound();
};

// What the sales browser shows and in which order: the show spec and its three sort keys. The sets
// are bit arrays over their bytes, most significant bit first; a set with every flag set places
// no restriction. Copied whole by assignment.
struct ShowSpec
{
    static constexpr int kEventFlags = 1000; // flag k: the event with id k + 1
    static constexpr int kTownFlags = 500;
    static constexpr int kCategoryFlags = 9001;
    static constexpr int kRepFlags = 100;
    static constexpr int kPersonFlags = 101;
    static constexpr int kSortKeys = 3;

    // Pitch-result flags.
    static constexpr uint16_t kBought = 1;
    static constexpr uint16_t kPitched = 2;
    static constexpr uint16_t kNotPitched = 4;
    // Call-back timing flags.
    static constexpr unsigned char kCallBackToday = 1;
    static constexpr unsigned char kCallBackEarlier = 2;
    static constexpr unsigned char kCallBackLater = 4;
    static constexpr unsigned char kCallBackAny = 7;

    unsigned char callBackTiming = kCallBackAny;
    std::string strFromDate; // "MM-DD-YY"; empty: none
    std::string strToDate;
    std::string strNotCalledSince;
    int16_t nCalledLessThan = 0;
    int32_t nFromDateKey = 0; // local midnight at the start of the from date; 0: none
    int32_t nToDateKey = 0; // local midnight at the end of the to date; 0: none
    uint16_t wPitchResults = 0;
    std::array<unsigned char, (kEventFlags + 7) / 8> eventSet{};
    std::array<unsigned char, (kTownFlags + 7) / 8> townSet{};
    std::array<unsigned char, (kCategoryFlags + 7) / 8> categorySet{};
    std::array<unsigned char, (kRepFlags + 7) / 8> repSet{};
    std::array<unsigned char, (kPersonFlags + 7) / 8> lastCallerSet{};
    std::array<unsigned char, (kPersonFlags + 7) / 8> callerSet{};
    std::array<unsigned char, (kPersonFlags + 7) / 8> undecidedLastCallerSet{};
    std::array<uint16_t, kSortKeys> sortKeys{0, 0, 21};
    std::string strSearchText;
    char chPitchType = 0; // 0: any
    std::string strCaller;
    std::string strSalesRep;
    std::string strLastCaller;
    int32_t nHotLeads = 0;
    int32_t nSearchOldCalls = 0;
    int32_t nAdvancedSearch = 0;
    SalesFieldSearch fieldSearch;

    ShowSpec() { Reset(); }
    bool operator==(const ShowSpec&) const = default;

    // Every restriction lifted; the person strings and the search flags are kept.
    void Reset();

    CScorecard EventSet() { return {eventSet.data(), kEventFlags}; }
    CScorecard TownSet() { return {townSet.data(), kTownFlags}; }
    CScorecard CategorySet() { return {categorySet.data(), kCategoryFlags}; }
    CScorecard RepSet() { return {repSet.data(), kRepFlags}; }
    CScorecard LastCallerSet() { return {lastCallerSet.data(), kPersonFlags}; }
    CScorecard CallerSet() { return {callerSet.data(), kPersonFlags}; }
    CScorecard UndecidedLastCallerSet() { return {undecidedLastCallerSet.data(), kPersonFlags}; }
};

inline constexpr int kShowSpecCount = 14;
inline constexpr int kSortKeyCount = 22; // 0..21 have texts; 22 sorts by business code
inline constexpr uint16_t kSortNoOrder = 21;
inline constexpr uint16_t kSortBusinessCode = 22;

// The text of a show spec 0..13.
const char* ShowSpecText(int spec);
// The text of a sort key 0..21; key 1 reads "Sort by Category" in category mode, "Sort by Town"
// otherwise. Empty for other keys.
std::string SortKeyText(int key, bool bCategoryMode);

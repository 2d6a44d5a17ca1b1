#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kSalesCustomPitches = 25;
// The name an unused custom pitch type carries.
inline constexpr const char* kUnusedCustomPitch = " BLANK";

// The smart dialer's settings (section "SalesSmartDial"), kept by the application for the run.
struct SalesSmartDialSettings
{
    int32_t nShotClockSeconds = 60;
    int32_t nBreakTimeMinutes = 10;
    int32_t nAllowedBreaksPerDay = 3;
    int32_t nLunchTimeMinutes = 30;
    int32_t nBonusYPitchSeconds = 240;
    bool bAllowLunch = true;
    bool bUseSmartDial = false;
};

// The station's and the current user's sales settings that the data store works with. The
// application fills it from its settings files; the store keeps a copy, which the application
// replaces when the user's settings change.
struct SalesSettings
{
    // From a pitch's amount text to currency units ("PitchAmountMultiplier").
    int32_t nPitchAmountMultiplier = 1;
    // "TownCategoryMode" is "Category": an account's category field holds a category code, and
    // $SALES.CFG's categories are read. Otherwise it holds a town.
    bool bCategoryMode = false;
    // "CustomPitch1" to "CustomPitch25"; a used type's key is the first character of its name.
    std::array<std::string, kSalesCustomPitches> strCustomPitches{};
    // Weights in percent of the hot leads 1, 2 and 3.
    int32_t nSurePercent = 70;
    int32_t nExpectedPercent = 50;
    int32_t nHopePercent = 20;
    // "DefaultAreaCode": put before seven-digit numbers.
    std::string strDefaultAreaCode = "000";

    // The current user's rights to see accounts marked by their phone number.
    bool bViewDNCAccounts = true;
    bool bViewBadTelephoneNumbers = true;
    bool bViewProtectedAccounts = true;
    // "AllowOnlyCurrentRepSel": choices of a person take the current caller's initials.
    bool bAllowOnlyCurrentRepSel = false;
    // "AEMode": Account Executive mode.
    bool bAEMode = false;
    // Y, N and ? pitches need an amount unless "SalesReqireAmountOnQualifiedCalls" is "TRUE" or "yes".
    bool bAmountRequiredOnQualifiedCalls = true;

    // Folders, each ending with a separator: the sales data folder (of $SALES.DAT and its "notes"
    // and "old_call" folders), the callers' and the events' statistics, and the backups.
    std::string strSalesDataFolder;
    std::string strStatsFolder;
    std::string strEventStatsFolder;
    std::string strBackupFolder;
    // "BackupDelThreshold": backups this many whole days old are deleted.
    int32_t nBackupDelThreshold = 15;
    // The current user's settings file; its folder is the user's personal folder, under which
    // the reports go to "files".
    std::string strUserSettingsFile;
    // The sales database file ("SalesData.sqlite" in the [SalesDatabase] "Masterdb-location"
    // folder); empty when no database is configured.
    std::string strSalesDatabasePath;
    // The address book and calendar the accounts are exchanged with ([Sales Contacts]): the
    // collections' URLs and the login; an empty URL means not configured.
    std::string strAddressBookUrl;
    std::string strCalendarUrl;
    std::string strContactsUser;
    std::string strContactsPassword;

    // "AllowSalesEditEvents": the event detail grid offers New, Edit, Clear Actual and Edit Notes.
    bool bAllowSalesEditEvents = false;
    // The phone dialer: "AUTODIALER" of "SALES" (dial buttons on when it starts with "YES"),
    // "AutoDialerPrefix", "AutoDialerSuffix" and the four "UseDialerPrefix...Dialing" switches.
    std::string strAutoDialer = "NO";
    std::string strAutoDialerPrefix = "NONE";
    std::string strAutoDialerSuffix = "NONE";
    bool bDialerSuffix10Digit = true;
    bool bDialerSuffix7Digit = true;
    bool bDialerSuffix1Plus7Digit = true;
    bool bDialerSuffix10Plus1Digit = true;

    SalesSettings() { strCustomPitches.fill(kUnusedCustomPitch); }
};

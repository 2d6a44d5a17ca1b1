#pragma once

#include <array>
#include <string>

class CIniCache;

// What the "Log Status" screen of the automation decks shows and saves: the logging settings of
// the user's settings file.
struct LOG_STATUS_SETTINGS
{
    static constexpr int kDecks = 8;

    bool bAppTraceLog = false;           // [TraceLog] "AppTraceLogEnabled"
    bool bAppTraceLogMos = false;        // [TraceLog] "App Trace Log MOS Enabled"
    bool bExtraRecordNameLogging = false; // [Automation] "Enable Extra Record Name Logging"
    bool bSkipLogCommand = false;        // [Automation Commands To Skip] "Log"
    bool bConfirmAllDecks = false;       // [Confirmation Log] "AllDecks" names a format
    std::string strAllDecksFormat;       // that format as read; empty: each deck its own
    int nFilenameWidth = 8;              // [Confirmation Log] "FilenameWidth"
    int nNonAutomationConfirm = 0;       // [NonAutomation Confirmation Log] "ConfirmationLogEnable"
    std::array<std::string, kDecks> strDeckFormat;  // [Confirmation Log] "1" to "8"
    std::array<bool, kDecks> bDeckConfirm{};        // [Confirm] "1" to "8"
    std::array<bool, kDecks> bDeckLog{};            // [Log] "1" to "8", the deck event logs
};

// The confirmation log formats, in the order the screen lists them.
inline constexpr std::array<const char*, 8> kConfirmationFormatNames = {
    "None", "Old", "New", "VT", "CounterPoint", "Deltaflex", "SiriusXM", "RadioTraffic"};

// Reads every value from the user's settings file with its default, adding missing keys, so that
// opening the screen fills the file with what it shows.
LOG_STATUS_SETTINGS ReadLogStatusSettings(CIniCache& ini);
// Writes every value to the user's settings file.
void WriteLogStatusSettings(CIniCache& ini, const LOG_STATUS_SETTINGS& settings);

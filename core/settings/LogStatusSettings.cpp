#include "core/settings/LogStatusSettings.h"

#include "core/settings/CIniCache.h"

LOG_STATUS_SETTINGS ReadLogStatusSettings(CIniCache& ini)
{
    LOG_STATUS_SETTINGS s;
    s.bAppTraceLog = ini.GetBool("TraceLog", "AppTraceLogEnabled", false, true);
    s.bAppTraceLogMos = ini.GetBool("TraceLog", "App Trace Log MOS Enabled", false, true);
    s.bExtraRecordNameLogging = ini.GetBool("Automation", "Enable Extra Record Name Logging", false, true);
    s.bSkipLogCommand = ini.GetBool("Automation Commands To Skip", "Log", false, true);
    // The decks take any text in "AllDecks" as the one format of every deck: the screen shows a
    // tick for it, and never writes a word like "No" that the decks would take for a format.
    s.strAllDecksFormat = ini.GetString("Confirmation Log", "AllDecks", "", true);
    s.bConfirmAllDecks = !s.strAllDecksFormat.empty();
    s.nFilenameWidth = ini.GetInt("Confirmation Log", "FilenameWidth", 8, true);
    s.nNonAutomationConfirm = ini.GetInt("NonAutomation Confirmation Log", "ConfirmationLogEnable", 0, true);
    for (int deck = 0; deck < LOG_STATUS_SETTINGS::kDecks; ++deck)
    {
        const std::string key = std::to_string(deck + 1);
        s.strDeckFormat[deck] = ini.GetString("Confirmation Log", key, "None", true);
        // Unset, a deck keeps its confirmation log: the screen shows and saves what the deck does.
        s.bDeckConfirm[deck] = ini.GetBool("Confirm", key, true, true);
        s.bDeckLog[deck] = ini.GetBool("Log", key, false, true);
    }
    return s;
}

void WriteLogStatusSettings(CIniCache& ini, const LOG_STATUS_SETTINGS& s)
{
    ini.PutBool("TraceLog", "AppTraceLogEnabled", s.bAppTraceLog);
    ini.PutBool("TraceLog", "App Trace Log MOS Enabled", s.bAppTraceLogMos);
    ini.PutBool("Automation", "Enable Extra Record Name Logging", s.bExtraRecordNameLogging);
    ini.PutBool("Automation Commands To Skip", "Log", s.bSkipLogCommand);
    const std::string allDecks = !s.bConfirmAllDecks               ? std::string()
                                 : !s.strAllDecksFormat.empty() ? s.strAllDecksFormat
                                                                : std::string("New");
    ini.PutString("Confirmation Log", "AllDecks", allDecks);
    ini.PutInt("Confirmation Log", "FilenameWidth", s.nFilenameWidth);
    ini.PutInt("NonAutomation Confirmation Log", "ConfirmationLogEnable", s.nNonAutomationConfirm);
    for (int deck = 0; deck < LOG_STATUS_SETTINGS::kDecks; ++deck)
    {
        const std::string key = std::to_string(deck + 1);
        ini.PutString("Confirmation Log", key, s.strDeckFormat[deck]);
        ini.PutBool("Confirm", key, s.bDeckConfirm[deck]);
        ini.PutBool("Log", key, s.bDeckLog[deck]);
    }
}

#pragma once

#include "shell/app/CQVAppStartupSettings.h"
#include "shell/startup/UserSettingsKeys.h"

#include <span>
#include <string>
#include <variant>

class CIniCache;

// The start-up settings that are read alike, one row each, in the order the settings pass reads
// them. A row reads from the user's settings file and creates a missing key with its default,
// unless it says otherwise.

using SS = CQVAppStartupSettings;

struct StartupFlag
{
    bool SS::*pField;
    bool bDefault;
};

struct StartupInt
{
    int32_t SS::*pField;
    int32_t nDefault;
};

struct StartupText
{
    std::string SS::*pField;
    const char* pszDefault;
};

// A documentation key: read with its text as default, so that a missing one is written; its
// value is not used.
struct StartupComment
{
    const char* pszText;
};

// A documentation key that is written every time.
struct StartupNote
{
    const char* pszText;
};

struct STARTUP_KEY
{
    const char* pszSection;
    const char* pszKey;
    std::variant<StartupFlag, StartupInt, StartupText, StartupComment, StartupNote> value;
    SettingsFile file = SettingsFile::User;
    bool bCreate = true;
};

void ReadStartupKeys(CIniCache& store, CQVAppStartupSettings& fields, std::span<const STARTUP_KEY> keys);

// Reads an integer (created when missing) and keeps it within [low, high], writing a corrected
// value back into the key.
int32_t ReadClampedInt(CIniCache& store, const char* section, const char* key, int32_t nDefault, int32_t low,
                       int32_t high, bool bCreate = true);

// Leading and trailing blanks (spaces, tabs, line ends) removed.
std::string TrimText(const std::string& text);

#pragma once

#include "shell/app/CQVAppUserSettings.h"

#include <span>
#include <string>
#include <variant>
#include <vector>

class CIniCache;

// Settings keys that are read the same way, one row each, so that long runs of keys stay tables.
// A row names its file, section, key, create flag and the field with its default.

enum class SettingsFile
{
    System, // System/System.ini
    User,   // the user's settings file (the store's default file)
};

struct FlagKey
{
    bool CQVAppUserSettings::*pField;
    bool bDefault;
};

struct IntKey
{
    int32_t CQVAppUserSettings::*pField;
    int32_t nDefault;
    // Also read as a flag ("Yes", "No", ...): stations keep such a key either way.
    bool bFlagWords = false;
};

struct TextKey
{
    std::string CQVAppUserSettings::*pField;
    const char* pszDefault;
};

struct SETTINGS_KEY
{
    SettingsFile file;
    const char* pszSection;
    const char* pszKey;
    bool bCreate;
    std::variant<FlagKey, IntKey, TextKey> value;
};

// Reads every row in order into its field.
void ReadSettingsKeys(CIniCache& store, CQVAppUserSettings& fields, std::span<const SETTINGS_KEY> keys);
// Writes the fields of the rows into the user's settings file, in order.
void WriteSettingsKeys(CIniCache& store, const CQVAppUserSettings& fields, std::span<const SETTINGS_KEY> keys);

// "B1-A" for slot 0 up to "B4-P" for slot 63.
std::string AutomationAliasKey(int slot);

// A sound-card device key: a device name, or the one flag among them.
struct DEVICE_NAME_KEY
{
    std::string strSection;
    std::string strKey;
    std::string* pName = nullptr;
    bool* pFlag = nullptr; // default Yes
};
// The device keys in the order they are read and written back.
std::vector<DEVICE_NAME_KEY> DeviceNameKeys(CQVAppUserSettings& fields);

// Text helpers of the loaders.
std::string LeftChars(const std::string& text, size_t count);
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string LowerCase(std::string text); // ASCII letters only

// Temporary folders get emptied: one must not hold a station folder nor lie inside one. Letter
// case is ignored and either separator counts.
bool IsSharedTempFolder(const std::string& folder, const std::vector<std::string>& stationFolders);

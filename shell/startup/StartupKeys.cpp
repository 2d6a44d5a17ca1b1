/*
 * Fills the start-up settings from tables of keys. ReadStartupKeys walks a table in row order and
 * hands each row's variant to a RowReader, whose overload for the held type reads or writes the
 * key and stores any result through the row's member pointer. Two helpers beside it serve values
 * that need a range or trimming.
 */
#include "shell/startup/StartupKeys.h"

#include "core/settings/CIniCache.h"

#include <algorithm>

namespace
{

// A visitor built afresh for each row. std::visit needs an overload for every alternative of
// STARTUP_KEY::value, so a new row type does not compile until it is handled here.
struct RowReader
{
    CIniCache& store;
    CQVAppStartupSettings& fields;
    const STARTUP_KEY& row;

    bool System() const { return row.file == SettingsFile::System; }
    std::string Text(const char* defaultText) const
    {
        return System() ? store.GetSystemString(row.pszSection, row.pszKey, defaultText, row.bCreate)
                        : store.GetString(row.pszSection, row.pszKey, defaultText, row.bCreate);
    }

    void operator()(const StartupFlag& key) const
    {
        fields.*key.pField = System() ? store.GetSystemBool(row.pszSection, row.pszKey, key.bDefault, row.bCreate)
                                      : store.GetBool(row.pszSection, row.pszKey, key.bDefault, row.bCreate);
    }
    void operator()(const StartupInt& key) const
    {
        fields.*key.pField = System() ? store.GetSystemInt(row.pszSection, row.pszKey, key.nDefault, row.bCreate)
                                      : store.GetInt(row.pszSection, row.pszKey, key.nDefault, row.bCreate);
    }
    void operator()(const StartupText& key) const { fields.*key.pField = Text(key.pszDefault); }
    void operator()(const StartupComment& key) const { Text(key.pszText); }
    // Ignores bCreate: the text is written whether or not the key exists.
    void operator()(const StartupNote& key) const
    {
        if (System())
            store.PutSystemString(row.pszSection, row.pszKey, key.pszText);
        else
            store.PutString(row.pszSection, row.pszKey, key.pszText);
    }
};

} // namespace

void ReadStartupKeys(CIniCache& store, CQVAppStartupSettings& fields, std::span<const STARTUP_KEY> keys)
{
    for (const STARTUP_KEY& row : keys)
        std::visit(RowReader{store, fields, row}, row.value);
}

int32_t ReadClampedInt(CIniCache& store, const char* section, const char* key, int32_t nDefault, int32_t low,
                       int32_t high, bool bCreate)
{
    const int32_t value = store.GetInt(section, key, nDefault, bCreate);
    const int32_t clamped = std::clamp(value, low, high);
    // With limits 1 to 10, a stored 25 returns 10 and the key becomes 10; a value in range causes
    // no write. low must not exceed high, as std::clamp requires.
    if (clamped != value)
        store.PutInt(section, key, clamped);
    return clamped;
}

std::string TrimText(const std::string& text)
{
    const char* const kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    // For " ab " first is 1 and the last non-blank is 2, so 2 - 1 + 1 = 2 characters are kept.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

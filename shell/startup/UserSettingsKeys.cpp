/*
 * Moves values between the settings store and the fields of CQVAppUserSettings by walking tables
 * of rows. Each row holds a pointer to its field inside a variant, and std::visit picks the reader
 * or writer overload for that kind of value. Reading follows the row's file, default and create
 * flag, while writing uses only its section, key and field. The text helpers and the
 * temporary-folder check at the end work on their arguments alone.
 */
#include "shell/startup/UserSettingsKeys.h"

#include "core/settings/CIniCache.h"
#include "core/settings/IniValueText.h"
#include "core/PathText.h"

#include <algorithm>

namespace
{

// Made afresh for each row and holds only references. A new kind of key in the variant needs an
// overload both here and in RowWriter, or std::visit will not compile.
struct RowReader
{
    CIniCache& store;
    CQVAppUserSettings& fields;
    const SETTINGS_KEY& row;

    void operator()(const FlagKey& key) const
    {
        fields.*key.pField = row.file == SettingsFile::System
                                 ? store.GetSystemBool(row.pszSection, row.pszKey, key.bDefault, row.bCreate)
                                 : store.GetBool(row.pszSection, row.pszKey, key.bDefault, row.bCreate);
    }
    void operator()(const IntKey& key) const
    {
        // Fetched as text so that words such as "Yes" reach the converter; the default therefore
        // has to become text first as well.
        if (key.bFlagWords)
            fields.*key.pField = IniFlagOrNumberToInt(Text(IniIntToText(key.nDefault)));
        else
            fields.*key.pField = row.file == SettingsFile::System
                                     ? store.GetSystemInt(row.pszSection, row.pszKey, key.nDefault, row.bCreate)
                                     : store.GetInt(row.pszSection, row.pszKey, key.nDefault, row.bCreate);
    }
    void operator()(const TextKey& key) const { fields.*key.pField = Text(key.pszDefault); }
    std::string Text(const std::string& defaultText) const
    {
        return row.file == SettingsFile::System
                   ? store.GetSystemString(row.pszSection, row.pszKey, defaultText, row.bCreate)
                   : store.GetString(row.pszSection, row.pszKey, defaultText, row.bCreate);
    }
};

// Does not look at the row's file, so a System row passed here would be written to the user's
// file. Keys with bFlagWords are written back as numbers.
struct RowWriter
{
    CIniCache& store;
    const CQVAppUserSettings& fields;
    const SETTINGS_KEY& row;

    void operator()(const FlagKey& key) const { store.PutBool(row.pszSection, row.pszKey, fields.*key.pField); }
    void operator()(const IntKey& key) const { store.PutInt(row.pszSection, row.pszKey, fields.*key.pField); }
    void operator()(const TextKey& key) const { store.PutString(row.pszSection, row.pszKey, fields.*key.pField); }
};

} // namespace

void ReadSettingsKeys(CIniCache& store, CQVAppUserSettings& fields, std::span<const SETTINGS_KEY> keys)
{
    for (const SETTINGS_KEY& row : keys)
        std::visit(RowReader{store, fields, row}, row.value);
}

void WriteSettingsKeys(CIniCache& store, const CQVAppUserSettings& fields, std::span<const SETTINGS_KEY> keys)
{
    for (const SETTINGS_KEY& row : keys)
        std::visit(RowWriter{store, fields, row}, row.value);
}

std::string LeftChars(const std::string& text, size_t count)
{
    return text.substr(0, std::min(count, text.size()));
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return CompareNoCase(a, b) == 0;
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool IsSharedTempFolder(const std::string& folder, const std::vector<std::string>& stationFolders)
{
    // Folders compare as whole names, with either separator.
    auto folderForm = [](const std::string& path) {
        // The closing separator makes names compare whole: "C:/Temp/" is no prefix of "C:/Temp2/".
        std::string form = AppendBackslash(path);
        std::replace(form.begin(), form.end(), '\\', '/');
        return form;
    };
    auto startsWith = [](const std::string& text, const std::string& prefix) {
        return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
    };
    const std::string temp = folderForm(folder);
    // Tested in both directions: the temporary folder "D:\QV" holds the station folder
    // "d:/qv/audio", and "D:\QV\Audio\Tmp" lies inside it. Equal folders count too, and an empty
    // list gives false.
    return std::any_of(stationFolders.begin(), stationFolders.end(), [&](const std::string& station) {
        const std::string path = folderForm(station);
        return startsWith(path, temp) || startsWith(temp, path);
    });
}

// Per-user keys of the sales screens, the temporary audio copies, the serial units, the recording
// template and the automation decks.
#include "shell/app/CQVApp.h"

#include "shell/startup/UserSettingsKeys.h"
#include "shell/startup/UserSettingsSteps.h"
#include "core/PathText.h"

#include <fmt/printf.h>


namespace
{

using S = CQVAppUserSettings;
constexpr SettingsFile kUser = SettingsFile::User;

// Each row ties a key to a settings field through a member pointer, with the field's default
// beside it. SalesViewBlockedNumbers has to be read from this table before the three view keys in
// ReadSalesPermissions, which take it as their default.
const SETTINGS_KEY kMassUpdateKeys[] = {
    {kUser, "Sales", "Allow-Mass-Update-Area-Code", false, FlagKey{&S::m_bAllowMassUpdateAreaCode, true}},
    {kUser, "Sales", "Allow-Mass-Update-Last-Caller", false, FlagKey{&S::m_bAllowMassUpdateLastCaller, true}},
    {kUser, "Sales", "Allow-Mass-Update-Sales-Rep", false, FlagKey{&S::m_bAllowMassUpdateSalesRep, true}},
    {kUser, "Sales", "Allow-Mass-Update-Call-Back", false, FlagKey{&S::m_bAllowMassUpdateCallBack, true}},
    {kUser, "Sales", "Allow-Mass-Update-Mass-Pitch", false, FlagKey{&S::m_bAllowMassUpdateMassPitch, true}},
    {kUser, "Sales", "AllowOnlyCurrentRepSel", false, FlagKey{&S::m_bAllowOnlyCurrentRepSel, false}},
    {kUser, "Sales", "SalesAllowSuperPrintButton", false, FlagKey{&S::m_bSalesAllowSuperPrintButton, false}},
    {kUser, "Sales", "SalesViewBlockedNumbers", false, FlagKey{&S::m_bSalesViewBlockedNumbers, true}},
};

// The dialer prefix and suffix default to the word NONE, not to an empty text, so code that uses
// them has to test for that word.
const SETTINGS_KEY kSalesRightsKeys[] = {
    {kUser, "Sales", "LockoutBadNumber", false, FlagKey{&S::m_bLockoutBadNumber, false}},
    {kUser, "Sales", "LockoutProtectedNumber", false, FlagKey{&S::m_bLockoutProtectedNumber, false}},
    {kUser, "Sales", "LockoutDNCNumber", false, FlagKey{&S::m_bLockoutDNCNumber, false}},
    {kUser, "Sales", "SalesAllowRepViewDialog", false, FlagKey{&S::m_bSalesAllowRepViewDialog, true}},
    {kUser, "Sales", "SalesAllowLastCallerChange", false, FlagKey{&S::m_bSalesAllowLastCallerChange, true}},
    {kUser, "Sales", "SalesAllowSalesRepChange", false, FlagKey{&S::m_bSalesAllowSalesRepChange, true}},
    {kUser, "Sales", "AEMode", false, FlagKey{&S::m_bAEMode, false}},
    {kUser, "Sales", "AllowSalesEditEvents", false, FlagKey{&S::m_bAllowSalesEditEvents, false}},
    {kUser, "Sales", "AutoDialerSuffix", false, TextKey{&S::m_strAutoDialerSuffix, "NONE"}},
    {kUser, "Sales", "AllowSalesDelBtn", false, FlagKey{&S::m_bAllowSalesDelBtn, false}},
    {kUser, "Sales", "AllowSalesPitchDelBtn", false, FlagKey{&S::m_bAllowSalesPitchDelBtn, false}},
    {kUser, "Sales", "AllowSalesImportExport", false, FlagKey{&S::m_bAllowSalesImportExport, false}},
    {kUser, "Sales", "AllowSalesMassUpdate", false, FlagKey{&S::m_bAllowSalesMassUpdate, false}},
    {kUser, "Sales", "AutoDialerPrefix", false, TextKey{&S::m_strAutoDialerPrefix, "NONE"}},
    {kUser, "Sales", "SalesUseAlternatePath", false, FlagKey{&S::m_bSalesUseAlternatePath, false}},
    {kUser, "Sales", "SalesAllowItemsDlgEditBtn", false, FlagKey{&S::m_bSalesAllowItemsDlgEditBtn, false}},
};

// Plain ASCII letters only, so the answer does not change with the locale.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The folder beside the home folder: "/srv/Station/Data/" gives "/srv/Station/Audio/".
std::string DefaultPlayPath(const std::string& home)
{
    // The end separator has to go first. Otherwise the search below would find that one, and the
    // result would lie inside the home folder, as "/srv/Station/Data/Audio/".
    std::string path = RemoveTrailingBackslash(home);
    const size_t last = path.find_last_of("/\\");
    if (last != std::string::npos && last >= 1)
        path.erase(last + 1);
    return path + "Audio/";
}

// A temporary folder read, checked against the station's folders and created; a replacement is
// stored at once.
void ReadTempFolder(CQVApp& app, const char* key, std::string& field)
{
    // The default is named after the user, so m_strUserName must be set before the temporary
    // folders are read.
    const std::string safeFolder = fmt::sprintf("C:/Tarn/Temp/%s/", app.m_strUserName);
    field = AppendBackslash(app.m_iniCache.GetString(kUserSettingsSection, key, safeFolder, true));
    // The field is both the folder tested and the place for its replacement. That works because
    // ResetTempPathIfShared finishes its test before it writes.
    if (app.ResetTempPathIfShared(field, &field, std::string()))
        app.m_iniCache.PutString(kUserSettingsSection, key, field);
}

} // namespace

void ReadSalesPermissions(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadSettingsKeys(store, app, kMassUpdateKeys);
    // The general right is the default for the three narrower ones. With SalesViewBlockedNumbers
    // off and no ViewDNCAccounts key, DNC accounts are hidden too; a key of its own overrides
    // that.
    const bool bViewBlocked = app.m_bSalesViewBlockedNumbers;
    app.m_bViewBadTelephoneNumbers = store.GetBool("Sales", "ViewBadTelephoneNumbers", bViewBlocked, false);
    app.m_bViewProtectedAccounts = store.GetBool("Sales", "ViewProtectedAccounts", bViewBlocked, false);
    app.m_bViewDNCAccounts = store.GetBool("Sales", "ViewDNCAccounts", bViewBlocked, false);
    ReadSettingsKeys(store, app, kSalesRightsKeys);

    // Each folder defaults to the data folder, which is read first.
    auto folder = [&store](const char* key, const std::string& defaultFolder) {
        // Every folder leaves here with an end separator, which is what lets the defaults below be
        // built by plain joining, such as data + "docs".
        return AppendBackslash(store.GetString("Sales", key, defaultFolder, false));
    };
    app.m_strSalesDataPath = folder("SalesAlternateDataPath", app.m_stationConfig.szPublicSalesFolder);
    // A reference to the field, not a copy, so it must stay below the assignment that fills the
    // field. With a data folder of "S:/Sales/", the stats folder defaults to "S:/Sales/stats" plus
    // a separator.
    const std::string& data = app.m_strSalesDataPath;
    app.m_strSalesConfigPath = folder("SalesAlternateConfigPath", data);
    app.m_strSalesIniPath = folder("SalesAlternateINIPath", data);
    app.m_strSalesDocsRootPath = folder("SalesAlternateDocsRootPath", data + "docs");
    app.m_strSalesStatsPath = folder("SalesAlternateStatsPath", data + "stats");
    app.m_strSalesEventStatsPath = folder("SalesAlternateEventStatsPath", data + "EventStats");
}

void ReadTempAudioKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_bPlayFromTempPath = store.GetBool(kUserSettingsSection, "PlayFromTempPath", false, true);
    // The on-air switch follows the general one unless it has its own key, so PlayFromTempPath
    // must be read first.
    app.m_bPlayFromTempPathOnAir =
        store.GetBool(kUserSettingsSection, "PlayFromTempPathOnAir", app.m_bPlayFromTempPath, true);
    ReadTempFolder(app, "AudioTempPath", app.m_strAudioTempPath);
    app.m_bAutoPurgeLocalAudioCache = store.GetBool(kUserSettingsSection, "Auto Purge Local Audio Cache", true, true);
    ReadTempFolder(app, "AudioTempPathOnAir", app.m_strAudioTempPathOnAir);
    // Folders are created after both paths have been checked, so a rejected path is replaced
    // before anything is made on disk.
    app.MakeFolderPath(app.m_strAudioTempPath);
    app.MakeFolderPath(app.m_strAudioTempPathOnAir);
    // ProgramCopySettings hands both limits to the copy windows, and its callback can change the
    // second one in memory during the run.
    app.m_nTempAudioThreshold = store.GetInt(kUserSettingsSection, "TempAudioThreshold", 250, false);
    app.m_nMaxTempAudioFiles = store.GetInt(kUserSettingsSection, "MaxTempAudioFiles", 250, false);
}

void ReadSerialUnitKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    const char* const kPortKeys[] = {"Port", "Port2", "Port3", "Port4"};
    // The array's size sets the number of passes, so m_strZirPorts must not grow beyond the four
    // names in kPortKeys. Two characters of each value are kept.
    for (size_t i = 0; i < app.m_strZirPorts.size(); ++i)
        app.m_strZirPorts[i] = LeftChars(store.GetString("ZIR", kPortKeys[i], "", false), 2);
    app.m_strAutoDialer = LeftChars(store.GetString("SALES", "AUTODIALER", "NO", false), 3);
}

void ReadRecordingKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    std::string name = store.GetString("Recording", "FormatBasedOn", "new.wav", false);
    // A bare file name only: a path such as "C:\..." has a colon second.
    if (name.size() < 2 || !IsLetter(name[1]))
        name = "new.wav";
    app.m_bCheckOverwriteBox = store.GetBool("Recording", "CheckOverwriteBox", false, false);
    // Lowered before the ending is tested, so "SPOT.WAV" becomes "spot.wav" and not
    // "SPOT.WAV.wav".
    name = LowerCase(name);
    if (!name.ends_with(".wav"))
        name += ".wav";
    app.m_strRecordFormatBasedOn = name;
}

void ReadAutomationKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_bAutostart = store.GetBool("Automation", "Autostart", true, false);
    app.m_nAutomates = store.GetInt("Automation", "Automates", 8, false);
    app.m_nMaxAutomates = store.GetInt("Automation", "MaxAutomates", 8, false);
    app.m_strDefaultPlayPath = AppendBackslash(
        store.GetString("Automation", "DefaultPlayPath", DefaultPlayPath(app.m_stationConfig.szHomeFolder), false));
    for (int slot = 0; slot < kAutomationAliases; ++slot)
    {
        // The key comes from the slot number alone, so changing AutomationAliasKey would cut users
        // off from the aliases they have stored.
        const std::string key = AutomationAliasKey(slot);
        app.m_strAutomationAliases[slot] =
            LeftChars(store.GetString("Automation", key, "Unassigned Alias", false), kAutomationAliasLength);
    }
}

std::string AutomationAliasKey(int slot)
{
    // Sixteen letters, A to P, make up a bank, and banks count from 1. Slot 0 gives "B1-A", slot
    // 15 "B1-P", slot 16 "B2-A" and slot 37 "B3-F". The slot must not be negative.
    return fmt::sprintf("B%d-%c", slot / 16 + 1, static_cast<char>('A' + slot % 16));
}

// Returns true when the folder was replaced, which tells the caller to store the new value. An
// accepted folder leaves *pField untouched; pField must not be null when a replacement is made.
bool CQVApp::ResetTempPathIfShared(const std::string& folder, std::string* pField, const std::string& /*unused*/)
{
    // One test for every caller: station folders, the root, the home and user folders and the logs.
    std::string safeFolder;
    // The replacement goes into a local first, because callers pass the same string as folder and
    // *pField.
    if (!IsUnsafeTempPath(folder, &safeFolder))
        return false;
    *pField = safeFolder;
    return true;
}

void CQVApp::MakeFolderPath(const std::string& path)
{
    // Every folder before the last separator; the text after it is not a folder.
    const size_t last = path.find_last_of("/\\");
    // "/srv/a/b" creates "/srv/a/", while "/srv/a/b/" creates all three levels, so callers need an
    // end separator to get the last folder. A path with no separator, or with just one at the
    // start, creates nothing.
    if (last != std::string::npos && last > 0)
        m_fileAccess.CreateDirectoryPath(path.substr(0, last + 1));
}

// Lock-down of a user's settings and saved searches to the station's standard copies, and the
// window layout read after it (so the layout follows the standard copy).
#include "shell/app/CQVApp.h"

#include "shell/startup/UserSettingsKeys.h"
#include "shell/startup/UserSettingsSteps.h"
#include "platform/PathMap.h"

#include <sys/stat.h>

namespace
{

using S = CQVAppUserSettings;
constexpr SettingsFile kUser = SettingsFile::User;

// Each row ties a key to the settings member it fills. A window count added here also needs
// clearing in ReadWindowLayout, or it would stand in the layouts that place their own windows.
const SETTINGS_KEY kLayoutKeys[] = {
    {kUser, kUserSettingsSection, "Display FileLog NotePad", true, FlagKey{&S::m_bDisplayFileLogNotePad, false}},
    {kUser, kUserSettingsSection, "AllowMultipleBrowsers", false, IntKey{&S::m_nAllowMultipleBrowsers, 0, true}},
    {kUser, kUserSettingsSection, "AllowMultipleFileLogs", false, IntKey{&S::m_nAllowMultipleFileLogs, 0, true}},
    {kUser, kUserSettingsSection, "AllowMultipleNotePads", false, IntKey{&S::m_nAllowMultipleNotePads, 0, true}},
    {kUser, kUserSettingsSection, "MaxNotePadCount", false, IntKey{&S::m_nMaxNotePadCount, 6}},
    {kUser, kUserSettingsSection, "AllowMultipleAudioLogs", false, IntKey{&S::m_nAllowMultipleAudioLogs, 0, true}},
    {kUser, kUserSettingsSection, "Browsers", false, IntKey{&S::m_nBrowsers, 0}},
    {kUser, kUserSettingsSection, "Notepads", false, IntKey{&S::m_nNotepads, 0}},
    {kUser, kUserSettingsSection, "AudioPlayers", false, IntKey{&S::m_nAudioPlayers, 0}},
    {kUser, kUserSettingsSection, "Video3DeckPlayers", false, IntKey{&S::m_nVideo3DeckPlayers, 0}},
    {kUser, kUserSettingsSection, "AudioLogs", false, IntKey{&S::m_nAudioLogs, 0}},
    {kUser, kUserSettingsSection, "FileLogs", true, FlagKey{&S::m_bFileLogs, false}},
    {kUser, kUserSettingsSection, "Autostart FileLog", true, FlagKey{&S::m_bAutostartFileLog, false}},
    {kUser, kUserSettingsSection, "Rundowns", false, IntKey{&S::m_nRundowns, 0}},
    {kUser, kUserSettingsSection, "Planners", false, IntKey{&S::m_nPlanners, 0}},
};

// Kept apart from kLayoutKeys because these apply in every layout: ReadWindowLayout reads them
// last and clears none of them.
const SETTINGS_KEY kPermissionKeys[] = {
    {kUser, kUserSettingsSection, "Allow Filelog Delete", false, IntKey{&S::m_nAllowFilelogDelete, 1, true}},
    {kUser, kUserSettingsSection, "Allow Audiolog Delete", false, IntKey{&S::m_nAllowAudiologDelete, 1, true}},
    {kUser, kUserSettingsSection, "Allow F4Save", false, IntKey{&S::m_nAllowF4Save, 1, true}},
    {kUser, kUserSettingsSection, "Allow F6Archive", false, IntKey{&S::m_nAllowF6Archive, 1, true}},
    {kUser, kUserSettingsSection, "Allow F9Filelog", false, IntKey{&S::m_nAllowF9Filelog, 1, true}},
};

// Copying a file over itself would empty it (the user "standard" has the standard files).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first{};
    struct stat second{};
    // Device and inode together identify a file, so two spellings of a path or a link to it still
    // match. When stat fails on either path the answer is false, and the caller goes on to copy.
    return ::stat(ResolvePath(a).c_str(), &first) == 0 && ::stat(ResolvePath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The file log's current folder, or nothing when the key is missing.
bool ReadCurrentDir(CIniCache& store, std::string& currentDir)
{
    currentDir = store.GetString("CommonFileLog", "CurrentDir", "", false);
    // A second read with another default tells an empty key from a missing one: a missing key
    // hands back the "-". A key that is present but empty counts as found and is later put back
    // empty.
    if (currentDir.empty() && store.GetString("CommonFileLog", "CurrentDir", "-", false) == "-")
        return false;
    currentDir = LeftChars(currentDir, kCurrentDirLength);
    return true;
}

// Replaces the user's settings file by the standard copy but carries the file log's current folder
// across. The folder is read before the cache lets go of the file and put back after the copy,
// which would otherwise replace it with the standard one.
void CopyStandardSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    std::string currentDir;
    const bool bHasCurrentDir = ReadCurrentDir(store, currentDir);
    // A file this program could not write stays as it holds it: the standard copy under it would
    // be written over by its changes at the next write-back.
    const bool bFlushed = store.FlushAndUnload(app.m_strSecondIni, true);

    const std::string standardIni = app.m_strStandardFolder + "standard.ini";
    CFTPFile destinationSide;
    // After a failed flush no copy is attempted, and the message then depends only on whether the
    // standard file exists.
    if (!bFlushed || !app.m_fileAccess.CopyFile(standardIni, app.m_strSecondIni, destinationSide, false, false))
    {
        if (!app.m_fileAccess.FileExists(standardIni))
            app.m_uiHooks.MessageBox("No Standard 'INI File' Present.\nLocking Feature Will NOT function\n"
                                     "'INI File' changes will now process - Click Ok to continue Program");
        else
            app.m_uiHooks.MessageBox("Could not copy standard ini file.\nLocking Feature will not function\n"
                                     "'INI File' changes will now process - Click Ok to continue Program");
    }
    if (bHasCurrentDir)
        store.PutString("CommonFileLog", "CurrentDir", currentDir);
    store.FlushFile(app.m_strSecondIni, true);
}

} // namespace

void LockDownUserSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_strLockDownUserConfig = LeftChars(store.GetString("Fennimar32", "LockDownUserConfig", "No", false), 4);
    // Outside secure mode the login stays empty and matches nothing, so the user name alone
    // decides. In secure mode either name being "standard" is enough to leave the settings file as
    // it is.
    const std::string login = app.m_bSecureMode ? app.m_instantMessage.GetUserName() : std::string();
    if (EqualsNoCase(app.m_strLockDownUserConfig, "YES") && !EqualsNoCase(login, "standard") &&
        !EqualsNoCase(app.m_strUserName, "standard"))
        CopyStandardSettings(app);

    app.m_strBrowserSearchLockdown =
        LeftChars(store.GetString("Fennimar32", "BrowserSearchLockdown", "NO", false), 4);
    if (EqualsNoCase(app.m_strBrowserSearchLockdown, "Yes"))
    {
        const std::string standardSearches = app.m_strStandardFolder + "$search2.dat";
        CFTPFile destinationSide;
        // No user name is tested here; comparing the files themselves keeps the standard searches
        // from being copied onto themselves.
        if (!SameFile(standardSearches, app.m_strSearchFile))
            app.m_fileAccess.CopyFile(standardSearches, app.m_strSearchFile, destinationSide, false, false);
    }
}

void ReadWindowLayout(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    const std::string mode = store.GetString(kUserSettingsSection, "Mode", "Classic", false);
    // A missing Mode reads as Classic and so selects the split screen. A mode that matches none of
    // the three names leaves both flags false, and the window counts then stand as read.
    app.m_bSplitScreenMode = EqualsNoCase(mode, "DOS") || EqualsNoCase(mode, "Classic");
    app.m_bDualScreenMode = EqualsNoCase(mode, "Dual Screen");
    app.m_bVerticalSplit = EqualsNoCase(store.GetString(kUserSettingsSection, "Split", "", false), "Vertical");
    ReadSettingsKeys(store, app, kLayoutKeys);
    // Autostart FileLog alone is enough to have the file log opened. In the fixed layouts the
    // block below clears m_bFileLogs again, while m_bAutostartFileLog keeps its value.
    if (app.m_bAutostartFileLog && !app.m_bFileLogs)
        app.m_bFileLogs = true;

    // These layouts place their own windows: nothing opens through the counts.
    if (app.m_bSplitScreenMode || app.m_bDualScreenMode)
    {
        // This has to follow ReadSettingsKeys, which would otherwise fill the members again:
        // Browsers=3 under Mode=Classic is read as 3 and ends as 0.
        app.m_nBrowsers = 0;
        app.m_nNotepads = 0;
        app.m_nAudioPlayers = 0;
        app.m_nVideo3DeckPlayers = 0;
        app.m_nAudioLogs = 0;
        app.m_bFileLogs = false;
        app.m_nRundowns = 0;
        app.m_nPlanners = 0;
        app.m_nOpenSalesWindows = 0;
        app.m_nAllowMultipleBrowsers = 0;
        app.m_nAllowMultipleFileLogs = 0;
        app.m_nAllowMultipleAudioLogs = 0;
    }
    ReadSettingsKeys(store, app, kPermissionKeys);
}

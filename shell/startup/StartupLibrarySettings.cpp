// Start-up settings of the media library: the media log, its metadata editor, the audio
// chooser, the file log and the extra folders of the folder choosers.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// Appended to a rejected navigation path in the settings file. ReadNavigationPaths also looks for
// it at the end of a value, so the wording, with its leading space, must stay the same or paths
// marked earlier would be marked a second time.
constexpr const char* kBadlyFormatted = " Badly Formatted Path";

const STARTUP_KEY kMediaLogKeys[] = {
    {"MediaLog", "allow-drag-drop-to-automation-decks", StartupFlag{&SS::m_bAllowDragDropToAutomationDecks, false}},
    {"MediaLog", "Allow MediaLog Quick Search", StartupFlag{&SS::m_bAllowMediaLogQuickSearch, false}},
    {"MediaLog", "Refresh At Initial Display", StartupFlag{&SS::m_bMediaLogRefreshAtInitialDisplay, true}},
    {"MediaLog", "Refresh At Select Folder", StartupFlag{&SS::m_bMediaLogRefreshAtSelectFolder, true}},
    {"MediaLog", "Add Function Creates Adds To Rotation", StartupFlag{&SS::m_bAddFunctionAddsToRotation, false}},
};

// The first two rows go to the system file under "Media Log", the rest to the user's file under
// "WaveLog". The file is the fourth member of a row, so a row that leaves it out falls back to the
// user's file.
const STARTUP_KEY kWaveLogKeys[] = {
    {"Media Log", "Write Album Year ISRC to IDX null Comment",
     StartupComment{"False=allow display of those fields, True=Allow commas in those fields, but not thier display."},
     SettingsFile::System},
    {"Media Log", "Write Album Year ISRC to IDX null", StartupFlag{&SS::m_bWriteAlbumYearIsrcToIdxNull, true},
     SettingsFile::System},
    {"WaveLog", "EnableExtractInfoFromFilename", StartupFlag{&SS::m_bEnableExtractInfoFromFilename, false}},
    {"WaveLog", "ExtractInfoFromFilename", StartupText{&SS::m_strExtractInfoFromFilename, "AudioGrabber"}},
    {"WaveLog", "ExtractInfoFromFilenameLog",
     StartupText{&SS::m_strExtractInfoFromFilenameLog, "C:/Temp/ExtractInfoFromFilenameLog.txt"}},
};

const STARTUP_KEY kChooserKeys[] = {
    {"FileSelect", "EnableFileSelectLog", StartupFlag{&SS::m_bEnableFileSelectLog, false}},
    {"FileSelect", "Display File Select Idx Missing Error Msg", StartupFlag{&SS::m_bDisplayFileSelectIdxMissingErrorMsg, true}},
    {"FileLog", "Append-Move-Stamp-On-Alt-M-moves", StartupFlag{&SS::m_bAppendMoveStampOnAltM, true}},
    {"FileLog", "Filelog Use Slim New And Edit Info Dialogs", StartupFlag{&SS::m_bFilelogUseSlimDialogs, false}},
    {"FileLog", "Filelog Suppress Delete Warning", StartupFlag{&SS::m_bFilelogSuppressDeleteWarning, false}},
    {"FileLog", "Filelog Send Changes To TXT2BRW", StartupFlag{&SS::m_bFilelogSendChangesToTxt2Brw, false}},
    {"FileLog", "Filelog Auto Update In Seconds", StartupInt{&SS::m_nFilelogAutoUpdateSeconds, 0}},
    {"FileLog", "Filelog Grid Lines", StartupFlag{&SS::m_bFilelogGridLines, true}},
};

// One field of the metadata editor: its key suffix, and its defaults in the TV mode and
// otherwise.
struct EDITOR_FIELD
{
    const char* pszField;
    bool bDisplayTV;
    bool bDisplay;
    const char* pszLabelTV;
    const char* pszLabel;
};

// A row's position is its index in m_waveLogEditorFields, so moving a row moves the field it
// fills. The array size is fixed by kWaveLogEditorFields: a surplus row does not compile, but a
// shortfall leaves null pointers that ReadEditorFields would turn into strings, so table and
// constant must change together.
const EDITOR_FIELD kEditorFields[kWaveLogEditorFields] = {
    {"Filename", true, true, "Filename", "Filename"},
    {"Category", true, true, "Category", "Category"},
    {"Status", true, true, "Status", "Status"},
    {"Description", true, true, "Description", "Description or Title"},
    {"Outcue", true, true, "Outcue", "Outcue, Outro, or Label Text"},
    {"Artist", true, true, "Advertiser", "Artist or Advertiser"},
    {"Album", true, true, "Production ID", "Album"},
    {"Year", true, true, "Rundown", "Year"},
    {"ISRC", true, true, "MOS ID", "ISRC"},
    {"Start Date", true, true, "Start Date: Don't play before", "Start Date: Don't play before"},
    {"Stop Date", true, true, "Stop Date: Don't play after", "Stop Date: Don't play after"},
    {"Day Parts", false, true, "Start/Stop Date - Day Parts", "Start/Stop Date - Day Parts"},
    {"Last Played", true, true, "Last played", "Last played"},
    {"Times Played", true, true, "Times Played", "Times Played"},
    {"Saved By", true, true, "Saved By", "Saved By"},
    {"Outro Time", false, true, "Outro time in seconds n.nn", "Outro time in seconds n.nn"},
    {"Intro Time", false, true, "Intro time in seconds n.nn", "Intro time in seconds n.nn"},
    {"Outro Fade", false, true, "Outro Fade", "Outro Fade"},
    {"Intro Fade", false, true, "Intro Fade", "Intro Fade"},
    {"ISCII", true, true, "ISCII", "ISCII"},
    {"Tag1", true, true, "Summary", "Tag 1"},
    {"Segments", true, true, "Segments", "Segments"},
    {"Source Path", true, true, "Source Path", "Source Path"},
    {"Destination Path", true, true, "Destination Path", "Destination Path"},
};

// Builds two keys per field from its suffix and creates those that are missing. m_bTVMode must be
// settled before this runs, because it picks the default that gets written: "Label Text Artist" is
// created as "Advertiser" in the TV mode and as "Artist or Advertiser" otherwise. Once created,
// the key keeps that text even if the mode changes later.
void ReadEditorFields(CQVApp& app)
{
    for (int i = 0; i < kWaveLogEditorFields; ++i)
    {
        const EDITOR_FIELD& field = kEditorFields[i];
        WAVE_LOG_EDITOR_FIELD& editor = app.m_waveLogEditorFields[static_cast<size_t>(i)];
        editor.bDisplay = app.m_iniCache.GetBool("WaveLogEditor", std::string("Enable Display Of ") + field.pszField,
                                                 app.m_bTVMode ? field.bDisplayTV : field.bDisplay, true);
        editor.strLabel = app.m_iniCache.GetString("WaveLogEditor", std::string("Label Text ") + field.pszField,
                                                   app.m_bTVMode ? field.pszLabelTV : field.pszLabel, true);
    }
}

// "\\10.0.0.5\share": the server part must be a dotted numeric address.
bool IsNetworkPathWellFormed(const std::string& value)
{
    const size_t end = value.find('\\', 2);
    const std::string server = value.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    return std::count(server.begin(), server.end(), '.') == 3;
}

// One pass over the Path01, Path02, ... keys of one file; system or user.
void ReadNavigationPaths(CQVApp& app, bool bSystem)
{
    CIniCache& store = app.m_iniCache;
    // The loop has no upper number: the first empty value ends it, so entries numbered after an
    // empty one are not read. A rejected path does not end it. The number is padded to two digits,
    // which gives Path09, Path10 and, beyond 99, Path100.
    for (int n = 1;; ++n)
    {
        const std::string key = fmt::sprintf("Path%02d", n);
        const std::string value = bSystem ? store.GetSystemString("Advanced Navigation", key, "", true)
                                          : store.GetString("Advanced Navigation", key, "", true);
        if (value.empty())
            return;
        std::string path = JudgeNavigationPath(value);
        if (!path.empty())
        {
            app.m_navigationPaths.push_back(std::move(path));
            continue;
        }
        // Marked in its own file, so that whoever keeps the file sees it.
        if (!value.ends_with(kBadlyFormatted))
        {
            if (bSystem)
                store.PutSystemString("Advanced Navigation", key, value + kBadlyFormatted);
            else
                store.PutString("Advanced Navigation", key, value + kBadlyFormatted);
        }
    }
}

} // namespace

// Returns the position in kFields, ignoring case: "artist" gives 2 and "Tag1" gives 7. An unknown
// name gives 0, the same as "Description", so a caller cannot tell the two apart. The numbers are
// stored in settings fields, so the order of the list matters.
int CQVAppStartup::InfoFieldFromName(const std::string& name)
{
    const char* const kFields[] = {"Description", "OutCue", "Artist", "Album", "Year", "ISRC", "ISCII", "Tag1"};
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i)
        if (CompareNoCase(name, kFields[i]) == 0)
            return i;
    return 0;
}

// An empty result means the path is rejected. The server test applies only to values of ten or
// more characters that begin with two backslashes: "\\nas\music" has 11 and no dots, so it is
// refused, while the shorter "\\nas\a" skips the test. A single character is taken as a drive
// letter, so "D" becomes "D:/".
std::string JudgeNavigationPath(const std::string& value)
{
    if (value.size() > 9 && value.starts_with("\\\\") && !IsNetworkPathWellFormed(value))
        return {};
    if (value.size() == 1)
        return value + ":/";
    return AppendBackslash(value);
}

void ReadMediaLogSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_bAllowMedialogNewButton = store.GetBool("MediaLog", "allow-Medialog-New-button", false, true);
    // Defaults for the keys numbered 1 to 3, which land in elements 0 to 2. Through
    // InfoFieldFromName they become 0, 2 and 3.
    const char* const kInfoDefaults[] = {"Description", "Artist", "Album"};
    for (int i = 0; i < 3; ++i)
        app.m_nImportPathInfoFields[static_cast<size_t>(i)] = CQVAppStartup::InfoFieldFromName(
            store.GetString("MediaLog", fmt::sprintf("Import Path Into Info Field %d", i + 1), kInfoDefaults[i], true));
    ReadStartupKeys(store, app, kMediaLogKeys);
}

void ReadLibrarySettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kWaveLogKeys);
    // Compared in lower case, so the default "AudioGrabber" matches and selects format 0. With
    // another name the format number keeps the value it had before.
    if (LowerCase(app.m_strExtractInfoFromFilename) == "audiograbber")
        app.m_nExtractInfoFilenameFormat = 0;
    ReadEditorFields(app);

    ReadStartupKeys(store, app, kChooserKeys);
    // The folder name is joined on directly, so szUserFolder has to end with a separator. The
    // folder is created even when the chooser log is switched off.
    const std::string chooserFolder = std::string(app.m_stationConfig.szUserFolder) + "FileSelect";
    app.m_strFileSelectLogFile = chooserFolder + "/FileSelect.log";
    app.m_fileAccess.CreateDirectoryPath(chooserFolder);

    // The user's file overrides the station's; neither key is added.
    app.m_bAdvancedNavigation = store.GetBool("Advanced Navigation", "Advanced Navigation",
                                              store.GetSystemBool("Advanced Navigation", "Advanced Navigation", false, false),
                                              false);
    // The station's value is handed over as the default, so it counts only while the user's file
    // lacks the key: station true and no user key gives true, but a user's false wins. Creating
    // the key here would copy the station's value into the user's file and hide later changes made
    // by the station.
    app.m_bScanAllDrives = store.GetBool("Advanced Navigation", "ScanAllDrives",
                                         store.GetSystemBool("Advanced Navigation", "ScanAllDrives", false, false), false);
    // Emptied first because ReadNavigationPaths only appends, and a second call would otherwise
    // list each folder twice. When all drives are scanned the list stays empty. Otherwise the
    // station's folders come before the user's, and a folder named in both files appears twice.
    app.m_navigationPaths.clear();
    if (!app.m_bScanAllDrives)
    {
        ReadNavigationPaths(app, true);
        ReadNavigationPaths(app, false);
    }
}

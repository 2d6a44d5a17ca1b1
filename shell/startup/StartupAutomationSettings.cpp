// Start-up settings of section [Automation]: cache ages, deck names, the audio log, the audio
// chooser's loading rule, playlist and import switches, and the Sysdat and log folders.
#include "shell/app/CQVApp.h"

#include "shell/services/FullPath.h"
#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// The section that each key in these tables and functions belongs to. Changing the text would
// leave the stations' existing settings unread.
constexpr const char* kSection = "Automation";
// Marks a key that is missing, for the older chooser switch.
constexpr const char* kMissing = "Doesn't Exist";

// ObeyStartAndStopDates counts beyond this section: the on-air screen's own switch takes it as
// default, so this table has to be read before the talk-over settings.
const STARTUP_KEY kDisplayKeys[] = {
    {kSection, "HideAudioPathsExtensions", StartupFlag{&SS::m_bHideAudioPathsExtensions, false}},
    {kSection, "HideLogicParameters", StartupFlag{&SS::m_bHideLogicParameters, false}},
    {kSection, "MulticolumnAudioInfo", StartupFlag{&SS::m_bMulticolumnAudioInfo, false}},
    {kSection, "ObeyStartAndStopDates", StartupFlag{&SS::m_bObeyStartAndStopDates, false}},
    {kSection, "bScheduleOutOfDateCarts", StartupFlag{&SS::m_bScheduleOutOfDateCarts, false}},
    {kSection, "PlayWaveNameCodeCanStoreRotations", StartupFlag{&SS::m_bPlayWaveNameCodeCanStoreRotations, false}},
    {kSection, "TalkOverVolume", StartupInt{&SS::m_nTalkOverVolume, 50}},
    {kSection, "BeHereAtTolerance", StartupInt{&SS::m_nBeHereAtTolerance, 5}},
};

// Rotations in logs are allowed but not resolved unless the station says so; the two switches are
// read independently of each other.
const STARTUP_KEY kPlaylistKeys[] = {
    {kSection, "Check Sample Rate", StartupFlag{&SS::m_bCheckSampleRate, false}},
    {kSection, "Use New Playlist File Format", StartupFlag{&SS::m_bUseNewPlaylistFileFormat, false}},
    {kSection, "UseRotationsInLogs", StartupFlag{&SS::m_bUseRotationsInLogs, true}},
    {kSection, "ResolveRotationsInLogs", StartupFlag{&SS::m_bResolveRotationsInLogs, false}},
    {kSection, "FaderUseIni", StartupFlag{&SS::m_bFaderUseIni, false}},
};

// Of the file kinds looked for, MP2 and MP3 are on by default and the rotation and text kinds are
// off, so a station has to ask for the latter.
const STARTUP_KEY kPlayKeys[] = {
    {kSection, "WaitUntilEarlyStartMS", StartupInt{&SS::m_nWaitUntilEarlyStartMS, 0}},
    {kSection, "DisplayHundredthsInParameterColumn", StartupFlag{&SS::m_bDisplayHundredthsInParameterColumn, false}},
    {kSection, "use-wave-if-rotation-is-invalid", StartupFlag{&SS::m_bUseWaveIfRotationIsInvalid, false}},
    {kSection, "Automation-Column-Display-Overflows-Into-Empty-Columns",
     StartupFlag{&SS::m_bColumnDisplayOverflowsIntoEmptyColumns, true}},
    {kSection, "LookForRotAudioFiles", StartupFlag{&SS::m_bLookForRotAudioFiles, false}},
    {kSection, "LookForTxtAudioFiles", StartupFlag{&SS::m_bLookForTxtAudioFiles, false}},
    {kSection, "LookForMp2AudioFiles", StartupFlag{&SS::m_bLookForMp2AudioFiles, true}},
    {kSection, "LookForMp3AudioFiles", StartupFlag{&SS::m_bLookForMp3AudioFiles, true}},
    {kSection, "eom-beats-talkover", StartupFlag{&SS::m_bEomBeatsTalkover, true}},
    {kSection, "Warn On Exit", StartupFlag{&SS::m_bWarnOnExit, true}},
    {kSection, "Dont Reset Edit Cursor To Stop Position", StartupFlag{&SS::m_bDontResetEditCursorToStopPosition, false}},
    {kSection, "ImportMusicBreakTolerance", StartupInt{&SS::m_nImportMusicBreakTolerance, 1}},
    {kSection, "ImportTrafficBreakTolerance", StartupInt{&SS::m_nImportTrafficBreakTolerance, 1}},
};

// Kept apart from kPlayKeys because the autostart order is read by hand between the two.
const STARTUP_KEY kOverlapKeys[] = {
    {kSection, "Min Overlap Time In ms", StartupInt{&SS::m_nMinOverlapTimeMs, 0}},
};

const STARTUP_KEY kVideoCommandKeys[] = {
    {kSection, "Audio Card Not Asking For Data Output Channel", StartupInt{&SS::m_nAudioCardNotAskingForDataOutputChannel, 250}},
    {kSection, "mp3allowinplaylist", StartupFlag{&SS::m_bMp3AllowInPlaylist, false}},
    {kSection, "Allow Play Video Command Look Ahead", StartupFlag{&SS::m_bAllowPlayVideoCommandLookAhead, true}},
    // The mode itself is read beside the ingest engine's settings, which it depends on.
    {kSection, "Video Recording Mode Comment1", StartupNote{"Valid values are: None, Merlin, Marex"}},
};

// The last row is only the explanation of "Amount To Stretch Channel Sensing MS". The value is
// read by ReadAutomationSettings right after this table, so the two should be changed together.
const STARTUP_KEY kTimingKeys[] = {
    {kSection, "Add To End Time Of Play Video Commands In MS", StartupInt{&SS::m_nAddToEndTimeOfPlayVideoMs, 200}},
    {kSection, "Silence Sense Auto Reset In Seconds", StartupInt{&SS::m_nSilenceSenseAutoResetSeconds, 600}},
    {kSection, "Min Time Between Automation Title Bar Updates In Seconds",
     StartupInt{&SS::m_nMinTimeBetweenTitleUpdatesSeconds, 0}},
    {kSection, "Warn If Acm Wave File", StartupFlag{&SS::m_bWarnIfAcmWaveFile, true}},
    {kSection, "Prepend ACM To Compressed Files Comment",
     StartupComment{"False=disabled, True=Prepend ACM to the status field in the header if the file is compressed."}},
    {kSection, "Prepend ACM To Compressed Files", StartupFlag{&SS::m_bPrependAcmToCompressedFiles, true}},
    {kSection, "Amount To Stretch Channel Sensing MS Comment",
     StartupComment{"If the channel is not in the state being checked for, the number of ms earlier that the channel "
                    "could have transitioned."}},
};

// Minutes or seconds of a cache age, at least 1, in milliseconds.
int32_t AgeLimitMs(CIniCache& store, const char* key, int32_t nDefault, int32_t unitMs)
{
    // The floor is applied before the unit, so 0 or a negative age becomes one whole minute or
    // second rather than a cache that expires at once. The default of 5 minutes gives 300000 and
    // that of 30 seconds gives 30000.
    return std::max(store.GetInt(kSection, key, nDefault, true), 1) * unitMs;
}

// Fills the deck names from keys "Deck 1 Name", "Deck 2 Name" and so on. Decks count from 1 in the
// settings and in the default names, but from 0 in the list of names.
void ReadDeckNames(CQVApp& app)
{
    const char* const kFirstNames[] = {"1st Automation Deck", "2nd Automation Deck", "3rd Automation Deck"};
    // The configured number of decks is cut to the places in the list, so a large setting cannot
    // write past its end.
    const int decks = std::min<int>(app.m_nMaxAutomates, static_cast<int>(app.m_deckNames.size()));
    // At least three names are read even when fewer decks are configured, so the list must have
    // three places or more.
    for (int deck = 1; deck <= std::max(decks, 3); ++deck)
    {
        const std::string key = fmt::sprintf("Deck %d Name", deck);
        // The first three have fixed default names; from the fourth on the name is built from the
        // number, such as "4th Automation Deck".
        const std::string name = deck <= 3 ? kFirstNames[deck - 1] : fmt::sprintf("%dth Automation Deck", deck);
        app.m_deckNames[static_cast<size_t>(deck - 1)] = app.m_iniCache.GetString(kSection, key, name, true);
    }
}

// One text setting serves as both switch and file name: a full path turns the log on, and "Off" or
// a bare file name leaves it off.
void ReadAudioLog(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    std::string name = store.GetString(kSection, "AudioLogFilename", "Off", true);
    if (name.empty())
        name = "Off";
    // The name is stored again so that a key left empty shows "Off" in the settings instead of
    // nothing.
    store.PutString(kSection, "AudioLogFilename", name);
    app.m_bAudioLog = IsFullPath(name);
    // When the log is off the path is emptied too, so the refused text is not taken for a file
    // name elsewhere.
    app.m_strAudioLogFilename = app.m_bAudioLog ? name : std::string();
    // The trace object keeps its own switch and path. Both are passed on here so that it agrees
    // with the application's fields.
    app.m_audioTrace.SetOn(app.m_bAudioLog);
    app.m_audioTrace.SetPath(app.m_strAudioLogFilename);
}

// When the audio chooser loads its list: always, on a folder choice, on a filter change.
void ReadChooserRule(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // Read first because it supplies the default of the list-every-time switch and overrules the
    // two narrower switches at the end.
    app.m_bFileSelectAlways = store.GetBool(kSection, "AutoLoadFileSelectListAlways", true, true);
    // Before the switch on select existed, one older switch stood for it.
    const bool bOlder = store.GetString(kSection, "AutoLoadFileSelectListOnSelect", kMissing, true) == kMissing
                            ? store.GetBool(kSection, "AutoLoadFileSelectList", true, false)
                            : true;
    // Without its own key this follows the always switch, so a station that turned that one off
    // gets false here as well.
    app.m_bFileSelectDisplayListEveryTime =
        store.GetBool(kSection, "FileSelect Display List Every Time", app.m_bFileSelectAlways, true);
    // The value of the older switch is only the default here.
    app.m_bFileSelectOnSelect = store.GetBool(kSection, "AutoLoadFileSelectListOnSelect", bOlder, true);
    app.m_bFileSelectOnFilter = store.GetBool(kSection, "AutoLoadFileSelectListOnFilter", true, true);
    // Always implies both narrower cases. They are forced in memory only and not written back, so
    // a station that turns the always switch off later gets its own choices again.
    if (app.m_bFileSelectAlways)
        app.m_bFileSelectOnSelect = app.m_bFileSelectOnFilter = true;
}

// A folder of the user's own: an empty value takes the default (written back), a separator is
// appended, and the folder is made.
std::string ReadFolder(CQVApp& app, const char* key, const std::string& defaultFolder)
{
    CIniCache& store = app.m_iniCache;
    std::string folder = store.GetString(kSection, key, defaultFolder, true);
    // The default passed to the read covers a missing key; a key that is there but blank has to be
    // caught separately, or the folder would be nothing but a separator.
    if (folder.empty())
    {
        folder = defaultFolder;
        // Stored before the separator is appended, so the settings hold the default as the caller
        // gave it.
        store.PutString(kSection, key, folder);
    }
    // Callers join file names directly to the result, which is why it has to end in a separator
    // before it is returned.
    folder = AppendBackslash(folder);
    app.m_fileAccess.CreateDirectory(folder);
    return folder;
}

} // namespace

// Reads the tables and the single settings in turn. Apart from the chooser's rule, which keeps its
// own order, the values do not build on one another, but other start-up steps take their defaults
// from here and so have to come later.
void ReadAutomationSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // This limit is given in minutes and the next one in seconds; both fields end up in
    // milliseconds.
    app.m_nInfoCacheDisplayAgeMs = AgeLimitMs(store, "infocache_display_age_limit", 5, 60000);
    app.m_nInfoCachePlayAgeMs = AgeLimitMs(store, "infocache_play_age_limit", 30, 1000);
    ReadDeckNames(app);
    ReadAudioLog(app);
    ReadStartupKeys(store, app, kDisplayKeys);
    ReadChooserRule(app);
    ReadStartupKeys(store, app, kPlaylistKeys);
    // Written back only when it had to be corrected: a missing key stays missing.
    app.m_nFaderFullVolume = ReadClampedInt(store, kSection, "FaderFullVolume", 90, 1, 100, false);
    ReadStartupKeys(store, app, kPlayKeys);
    // Only "ascending", in upper or lower case, gives true. A misspelt or empty value therefore
    // counts as the other order.
    app.m_bAutostartAscending = CompareNoCase(store.GetString(kSection, "autostart-order", "ascending", true), "ascending") == 0;
    ReadStartupKeys(store, app, kOverlapKeys);
    // The margin stays within 1 to 5 seconds, with 3 when the key is missing.
    app.m_nBeHereAtMarginSeconds = ReadClampedInt(store, kSection, "BeHereAt Margin In Seconds", 3, 1, 5);
    ReadStartupKeys(store, app, kVideoCommandKeys);
    app.m_bLogAllAudioChannelDescriptions = store.GetBool(kSection, "Log All Audio Channel Descriptions", false, true);
    ReadStartupKeys(store, app, kTimingKeys);
    app.m_nStretchChannelSensingMs = store.GetInt(kSection, "Amount To Stretch Channel Sensing MS", 2000, true);
    app.m_bF1KeySameAsF3Key = store.GetBool(kSection, "F1Key-same-as-F3Key", false, true);
}

// Needs the user folder of the station configuration to be filled in already, since both defaults
// are built from it.
void ReadLogFolders(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // The folder names are joined on without a separator, so this text has to end in one: "/demo/"
    // gives "/demo/SYSDAT/", but "/demo" would give "/demoSYSDAT/".
    const std::string userFolder = app.m_stationConfig.szUserFolder;
    // The result is dropped on purpose: the call is made for the explanation it leaves in the
    // settings beside the path.
    store.GetString(kSection, "Sysdat Path Comment",
                    "This is the path where certain temp files are stored. It should be a local path.", true);
    app.m_strSysdatPath = ReadFolder(app, "Sysdat Path", userFolder + "SYSDAT/");
    store.GetString(kSection, "Logs Path Comment",
                    "This is the path where all output logs will be stored. It should be a local path.", true);
    // Follows the same rules as the Sysdat path, so a station may move either folder without
    // touching the other.
    app.m_strLogsPath = ReadFolder(app, "Logs Path", userFolder + "Logs/");
}

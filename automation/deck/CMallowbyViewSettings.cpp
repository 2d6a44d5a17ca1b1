// The deck's construction: its settings, read once when its window is created, its columns,
// and the first load of its playlist and play state.
#include "automation/deck/CMallowbyView.h"

#include "automation/deck/IDeckDisplay.h"
#include "core/settings/CIniCache.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>

namespace
{
// Loads a deck's whole configuration from the settings store and then brings the deck up. Create
// fixes the order: the setting groups are read first, then the now-playing keys are created and
// read, the audio boards set up, and the playlist loaded. Reads go through a small reader that
// returns the given default when there is no store, so a deck can run without one. Several values
// are corrected while being read, and some corrections are written back. Deck numbers count from
// one in the store and from zero in the code.
constexpr const char* kAutomation = "Automation";
constexpr const char* kThrottling = "Automation Throttling DO NOT MODIFY";
constexpr const char* kAudit = "Audit Playlist";
// The order in which the columns take their positions: Description before Parameters.
constexpr std::array<int, CMallowbyView::kColumns> kResolveOrder{0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The store's reads, or the defaults when the deck has no store.
struct SettingsReader
{
    // Not owned, and may be null: reads then return the default passed in and writes do nothing.
    CIniCache* pStore;

    std::string String(const std::string& section, const char* key, const std::string& value, bool create = true) const
    {
        return pStore ? pStore->GetString(section, key, value, create) : value;
    }
    int Int(const std::string& section, const char* key, int value, bool create = true) const
    {
        return pStore ? pStore->GetInt(section, key, value, create) : value;
    }
    bool Bool(const std::string& section, const char* key, bool value, bool create = true) const
    {
        return pStore ? pStore->GetBool(section, key, value, create) : value;
    }
    void PutInt(const std::string& section, const char* key, int value) const
    {
        if (pStore)
            pStore->PutInt(section, key, value);
    }
    void PutString(const std::string& section, const char* key, const std::string& value) const
    {
        if (pStore)
            pStore->PutString(section, key, value);
    }
    // A folder keeps a trailing separator.
    std::string Folder(const std::string& section, const char* key, const std::string& value) const
    {
        // An empty folder is returned unchanged, since adding a separator would turn "not set"
        // into a root path.
        std::string folder = String(section, key, value);
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        return folder;
    }
};
} // namespace

// Indexed by column id, so a row's place in the table is its identity. A row without an order key
// has no common setting, which applies to Start Time. The numbers are default positions in the
// common numbering, which leaves Start Time out; this is why End Time also says 1.
const std::array<DECK_COLUMN, CMallowbyView::kColumns> CMallowbyView::kColumnTable{{
    {"SequenceNumber", 0, "SEQ#", "Seq", 50},
    {nullptr, 1, "Start Time", "StartTime", 1},
    {"EndTime", 1, "End Time", "EndTime", 70},
    {"Command", 2, "Command", "Command", 140},
    {"Parameters", 4, "Parameters", "Parameters", 120},
    {"Description", 3, "Description", "Description", 90},
    {"OutCue", 5, "Outcue", "Outcue", 40},
    {"Artist", 6, "Artist", "Artist", 40},
    {"StartDateTime", 7, "Start Date/Time", "Start_Date", 85},
    {"StopDateTime", 8, "Stop Date/Time", "Stop_Date", 85},
    {"IntroTime", 9, "Intro", "Intro", 35},
    {"IntroType", 10, "Intro Type", "Intro_Type", 50},
    {"OutroTime", 11, "Outro", "Outro", 40},
    {"OutroType", 12, "Outro Type", "Outro_Type", 50},
    {"Length", 13, "Length", "Length", 60},
    {"Status", 14, "Status", "Status", 400},
}};

std::string CMallowbyView::DeckSection() const
{
    // Deck index 0 reads and writes "Automation Deck 1".
    return fmt::format("Automation Deck {}", m_nDeckIndex + 1);
}

void CMallowbyView::Create(bool bListCreated)
{
    m_Playlist.SetupConfirmationLog(m_nDeckIndex);
    ReadColumnSettings();
    ReadAutomationSettings();
    ReadDeckSettings();
    ReadRecordCommandSettings();
    ReadWebPublishSettings();
    ReadThrottlingSettings();
    ReadAuditSettings();
    // Runs before the now-playing settings are read, so that their keys already stand in the store
    // with defaults.
    CreateNowPlayingKeys();
    if (CIniCache* pStore = m_services.pSettings)
        m_nowPlaying = ReadNowPlayingDeckSettings(*pStore, m_nDeckIndex + 1, m_hooks.UserFolder ? m_hooks.UserFolder() : std::string(),
                                                  m_hooks.UserName ? m_hooks.UserName() : std::string());
    // A port that an input/output unit uses, or an SXM deck's, is not opened (bOpenPort).
    m_bRdsPortReady = m_nowPlaying.bOpenPort && m_hooks.OpenSerialPort &&
                      m_hooks.OpenSerialPort(m_nowPlaying.nPort, m_nowPlaying.nBaud);
    SetupAudioBoards();
    // Without a list the deck keeps its settings but loads no playlist. The load comes before the
    // restore because the play state refers to the loaded lines.
    if (bListCreated)
    {
        m_Playlist.FirstLoad();
        m_Playlist.RestorePlayState();
    }
    if (m_strRtfAddress != "0.0.0.0" && m_hooks.PreConnect)
        m_hooks.PreConnect(m_strRtfAddress, m_nRtfPort);
    UpdateTitle();
}

void CMallowbyView::ReadColumnSettings()
{
    const SettingsReader read{m_services.pSettings};
    const std::string deckSection = fmt::format("Automation Column Order Deck {}", m_nDeckIndex + 1);
    // -1 marks a position without a column; the column count below depends on it.
    m_nColumnMap.fill(-1);
    for (int id : kResolveOrder)
    {
        const DECK_COLUMN& column = kColumnTable[static_cast<size_t>(id)];
        int position = column.nCommonDefault;
        if (column.pszOrderKey)
        {
            // The common order is read without creating its key. It is just the starting value for
            // this deck's own setting.
            position = read.Int("Automation Column Order", column.pszOrderKey, column.nCommonDefault, false);
            // Common positions do not count Start Time, which sits at 1, so those from 1 up move
            // one to the right: End Time goes from 1 to 2, while SEQ# stays at 0.
            if (position >= 1)
                ++position;
            position = std::clamp(position, 0, kColumns - 1);
        }
        const char* key = column.pszOrderKey ? column.pszOrderKey : "StartTime";
        // The deck's own position is final and gets no shift. Clamping it to the table size keeps
        // the index below in range whatever the store holds.
        position = std::clamp(read.Int(deckSection, key, position), 0, kColumns - 1);
        // If two columns claim one position, the later in kResolveOrder takes it and the earlier
        // drops out of the map.
        m_nColumnMap[static_cast<size_t>(position)] = id;
    }
    m_bDisplayGridLines = read.Bool(deckSection, "Display Grid Lines", false);
    // Counts up to the first free position. With 0 to 4 taken and 5 free the count is 5, even if
    // later positions are filled.
    m_nColumnCount = static_cast<int>(std::find(m_nColumnMap.begin(), m_nColumnMap.end(), -1) - m_nColumnMap.begin());
    for (int id = 0; id < kColumns; ++id)
    {
        const DECK_COLUMN& column = kColumnTable[static_cast<size_t>(id)];
        // Widths are kept by column id, not by position, so a width follows its column when the
        // order changes. The section carries no deck number, so the decks share the stored widths.
        const std::string key = std::string("Column_Width_") + column.pszWidthKey;
        m_nColumnWidths[static_cast<size_t>(id)] = read.Int(kAutomation, key.c_str(), column.nDefaultWidth);
    }
}

void CMallowbyView::ReadAutomationSettings()
{
    const SettingsReader read{m_services.pSettings};
    m_bLogicLockdown = read.Bool(kAutomation, "Logic Lockdown", false);
    m_bLockdownPlayCommands = read.Bool(kAutomation, "Lockdown Play Commands", false);
    m_bLockdownAllCommands = read.Bool(kAutomation, "Lockdown All Commands", false);
    m_bWarnIfOverwritingPlaylistName = read.Bool(kAutomation, "Warn If Overwriting Playlist Name", true);
    m_bUseOldCommandSelectionDialog = read.Bool(kAutomation, "Use Old Command Selection Dialog", true);
    m_bF1SameAsF3 = read.Bool(kAutomation, "F1Key-same-as-F3Key", false, false);
    // Stored from one, hence the - 1: a stored 2 picks deck index 1. The default 999 becomes 998,
    // an index meant to match no deck.
    m_nDisplayAudioInfoDeck = read.Int(kAutomation, "Display Audio Info In App Title Bar For Deck", 999) - 1;
    m_bDisplayAudioInfoInTitle = m_nDisplayAudioInfoDeck == m_nDeckIndex;
    m_bEnableExtraRecordNameLogging = read.Bool(kAutomation, "Enable Extra Record Name Logging", false);
    m_nScheduledBreakTolerance = read.Int(kAutomation, "Scheduled-Break-too-short-Tolerance-in-Seconds", 0);
    m_nScheduledMusicSweepTolerance = read.Int(kAutomation, "Scheduled-Music-sweep-too-short-Tolerance-in-Seconds", 0);
    // 8-point Tahoma unless the user chose another.
    if (m_services.pSettings)
        m_services.pSettings->GetFont(kAutomation, "Font", m_listFont, "Tahoma", 80, true);
    m_bUserSelectableFonts = read.Bool(kAutomation, "UserSelectableFonts", false);
    m_bAllowDumpButton = read.Bool(kAutomation, "Allow Dump Button", true);
    // Written each time the settings are read, not just when missing, so an edited note returns to
    // this text.
    read.PutString(kAutomation, "Time To Add To End Time Of Play Commands In MS Comment",
                   "This time is added to account for the time needed to start the audio playing.");
    m_nTimeToAddToEndTimeOfPlayCommandsMs = read.Int(kAutomation, "Time To Add To End Time Of Play Commands In MS", 70);
    // The playlist holds its own copy, so a change to the deck's value has to be passed on here as
    // well.
    m_Playlist.m_nTimeToAddToEndTimeMs = m_nTimeToAddToEndTimeOfPlayCommandsMs;
    m_bPauseCommandSendsStopAllOperations = read.Bool(kAutomation, "Pause Command Sends Stop All Operations", false);
    m_nPauseCommandDelayBeforeStopMs = read.Int(kAutomation, "Pause Command Delay Before Stop in MS", 1000);
    m_nEmailCompressionSizeInKBps = read.Int(kAutomation, "EmailCompressionSizeInKBps", 128);
    // Read where the run controls and the timer use them.
    m_bDontResetEditCursorToStopPosition = read.Bool(kAutomation, "Dont Reset Edit Cursor To Stop Position", false, false);
    m_nMinTimeBetweenTitleBarUpdatesSeconds =
        read.Int(kAutomation, "Min Time Between Automation Title Bar Updates In Seconds", 0, false);
    // An age limit of zero or less is raised to one minute.
    m_nInfoCacheDisplayAgeMinutes = std::max(1, read.Int(kAutomation, "infocache_display_age_limit", 5, false));
    m_nFadeToStopMaxTimeSeconds = read.Int("TalkOver", "FadeToStopMaxTimeInSeconds", 5, false);
}

void CMallowbyView::ReadDeckSettings()
{
    const SettingsReader read{m_services.pSettings};
    const std::string section = DeckSection();
    m_bDeckLockdown = read.Bool(section, "Deck Lockdown", false);
    m_bStopLockdown = read.Bool(section, "Stop Lockdown", false);
    // Both passwords are read without creating their keys, so a deck that has none does not get
    // empty entries in the store.
    m_strDeckLockdownPassword = read.String(section, "Deck Lockdown Password", "", false);
    m_strStopPassword = read.String(section, "Stop Password", "", false);
    // Serves as the default for the deck's fill folder below, so decks without their own folder
    // share it.
    const std::string defaultPlayPath = read.String(kAutomation, "DefaultPlayPath", "", false);
    m_strAutoFillPath = read.Folder(section, "AutoFillPath", defaultPlayPath);
    m_bAllowDynamicAutoFill = read.Bool(section, "Allow Dynamic AutoFill", true);
    m_bPipelinedRecording = read.Bool(section, "PipelinedRecording", false);
    m_bPlaylistInUseProtectionEnable = read.Bool(section, "Playlist In Use Protection Enable", true);
    m_strLogPath = read.Folder(section, "Log Path", "W:\\Logs\\");
    m_strFilenameExtensionOriginal = read.String(section, "Filename Extension Original", "log");
    m_strFilenameExtensionProcessed = read.String(section, "Filename Extension Processed", "txt");
    m_servers.strPrimaryAddress = read.String(section, "Sorrendo IP", "0.0.0.0");
    m_servers.nPrimaryPort = read.Int(section, "Sorrendo Port", 60100);
    m_servers.strSecondaryAddress = read.String(section, "Sorrendo SecondaryIP", "0.0.0.0");
    m_servers.nSecondaryPort = read.Int(section, "Sorrendo SecondaryPort", 60100);
    const std::string mode = read.String(section, "Play-or-Record", "Play");
    // The whole word must match, in any letter case: "RECORD" selects record mode, while
    // "Recording" or an empty text means play.
    m_bRecordMode = mode.size() == 6 && std::equal(mode.begin(), mode.end(), "record", [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) == b;
                    });
    // Writes the mode back in its standard spelling, so "RECORD" becomes "Record" and an unknown
    // word becomes "Play".
    read.PutString(section, "Play-or-Record", m_bRecordMode ? "Record" : "Play");
    m_strRtfAddress = read.String(section, "RTF IP", "0.0.0.0");
    m_nRtfPort = read.Int(section, "RTF Port", 60101);
    if (m_strRtfAddress != "0.0.0.0" && m_hooks.PreConnect)
        m_hooks.PreConnect(m_strRtfAddress, m_nRtfPort);
    m_strPlaylistLoadPath = read.Folder(section, "PlaylistLoadPath", m_services.SharedFilesFolder());
}

void CMallowbyView::ReadRecordCommandSettings()
{
    const SettingsReader read{m_services.pSettings};
    const std::string section = DeckSection();
    m_strRecordCommandPath = read.Folder(section, "Record Command Path", "D:\\Record\\");
    m_nRecordCommandStartingCustomCommand = read.Int(section, "Record Command Starting Custom Command Number", 0);
    m_nRecordCommandBoard = read.Int(section, "Record Command Board Number", 0);
    // The order gives the index: entry 0 of the day flags is Sunday. The flag array must not be
    // longer than these seven names, because its size drives the loop.
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (size_t n = 0; n < m_bRecordCommandDays.size(); ++n)
        m_bRecordCommandDays[n] = read.Bool(section, (std::string("Record Command Day ") + days[n]).c_str(), true);
    m_nRecordCommandType = read.Int(section, "Record Command Type", 0);
    m_nRecordCommandInput = read.Int(section, "Record Command Input Number", 0);
    m_nRecordCommandCodec = read.Int(section, "Record Command Codec Number", 2);
    m_nRecordCommandGop = read.Int(section, "Record Command GOP", 0);
    m_nRecordCommandFormat = read.Int(section, "Record Command Format Number", 2);
    m_nRecordCommandIToISpacing = read.Int(section, "Record Command I To I Spacing", 14);
    m_nRecordCommandIToPSpacing = read.Int(section, "Record Command I To P Spacing", 2);
    m_nRecordCommandVbrRate = read.Int(section, "Record Command VBR Rate", 8000000);
    m_nRecordCommandAudioChannels = read.Int(section, "Record Command Audio Channels", 0);
    m_nRecordCommandAudioBitRate = read.Int(section, "Record Command Audio Bit Rate", 13);
}

void CMallowbyView::ReadWebPublishSettings()
{
    const SettingsReader read{m_services.pSettings};
    const std::string section = fmt::format("Web Publish Automation Deck {}", m_nDeckIndex + 1);
    const std::string defaultPlayPath = read.String(kAutomation, "DefaultPlayPath", "", false);
    m_strWebImportSourcePath = read.Folder(section, "Import Source Path", defaultPlayPath);
    // Covers a folder that came back empty although a default play path exists. The default is
    // then used and also stored, so the setting shows what is in effect.
    if (m_strWebImportSourcePath.empty() && !defaultPlayPath.empty())
    {
        m_strWebImportSourcePath = defaultPlayPath;
        read.PutString(section, "Import Source Path", m_strWebImportSourcePath);
    }
    m_strWebImportInPath = read.Folder(section, "Import In Path", m_services.GetHomeFolder() + "dbcapture\\In\\");
    m_strWebImportAlias = read.String(section, "Import Alias", "WebDefault");
}

int CMallowbyView::ReadPositiveThrottle(const char* key, int nDefault, int nLowest)
{
    const SettingsReader read{m_services.pSettings};
    const int value = read.Int(kThrottling, key, nDefault);
    // The limit itself is allowed: with nLowest 1 a stored 1 is kept, while 0 is refused.
    if (value >= nLowest)
        return value;
    // The store is corrected too, so the next start reads a usable value; the trace keeps the
    // refused one. A stored MaxBurstLines of 0 is replaced by 500.
    read.PutInt(kThrottling, key, nDefault);
    if (m_hooks.WriteTrace)
        m_hooks.WriteTrace(fmt::format("[{}] \"{}\" was {}, which cannot work; using {}.", kThrottling, key, value, nDefault));
    return nDefault;
}

void CMallowbyView::ReadThrottlingSettings()
{
    const SettingsReader read{m_services.pSettings};
    // A line budget below one would never run a line again (or never reach zero), and a
    // negative time slice would never let one start: such values fall back to the default.
    m_nMaxBurstLines = ReadPositiveThrottle("MaxBurstLines", 500, 1);
    m_nMaxContLines = ReadPositiveThrottle("MaxContLines", 500, 1);
    m_nMaxMSPerTimeSlice = ReadPositiveThrottle("MaxMSPerTimeSlice", 4, 0);
    // Zero is accepted by the read and means a slice of 500 here. The store keeps its 0, unlike
    // the refused values, which are overwritten.
    if (m_nMaxMSPerTimeSlice == 0)
        m_nMaxMSPerTimeSlice = 500;
    m_bBlockReleaseToOsBetweenCommands = read.Bool(kThrottling, "BlockReleaseToOsBetweenCommands", true);
    // Read without creating the key, because the clamped value is stored right after. A stored 200
    // becomes 1000 both in the deck and in the store.
    m_nPlayStateUpdateIntervalMS = std::clamp(read.Int(kThrottling, "PlayStateUpdateIntervalMS", 5000, false), 1000, 100000);
    read.PutInt(kThrottling, "PlayStateUpdateIntervalMS", m_nPlayStateUpdateIntervalMS);
    // Handled like the interval above with its own limits, so 20 becomes 50.
    m_nDisplayUpdateIntervalMS = std::clamp(read.Int(kThrottling, "DisplayUpdateIntervalMS", 250, false), 50, 10000);
    read.PutInt(kThrottling, "DisplayUpdateIntervalMS", m_nDisplayUpdateIntervalMS);
    // Read for its side effect: the recommendation is left in the store next to the key it
    // explains.
    read.String(kThrottling, "Min Time Delay Between Stop And Start MS - Comment", "The recommended value is around 200");
    m_n64MinTimeDelayBetweenStopAndStart = read.Int(kThrottling, "Min Time Delay Between Stop And Start MS", 0);
}

void CMallowbyView::ReadAuditSettings()
{
    const SettingsReader read{m_services.pSettings};
    // The order must match the meaning of the indexes in m_bAudit, whose size drives the loop and
    // so must not exceed these five names.
    const char* keys[] = {"Audit Loads", "Audit Saves", "Audit Imports", "Audit HotLoads", "Audit Ejects"};
    for (size_t n = 0; n < m_bAudit.size(); ++n)
        m_bAudit[n] = read.Bool(kAudit, keys[n], false);
    // Cleared first, so that reading the settings again does not list the folders twice.
    m_auditFolders.clear();
    for (int n = 0; n < 999; ++n)
    {
        const std::string key = fmt::format("Audit Playlist Path {}", n);
        std::string folder = read.String(kAudit, key.c_str(), "");
        // The first empty entry ends the list, so the numbering must run from 0 without gaps: with
        // 0 and 1 set, 2 empty and 3 set, folder 3 is not used. At most 999 folders are read.
        if (folder.empty())
            break;
        // The folder is known to be non-empty here, which back() requires.
        if (folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        m_auditFolders.push_back(folder);
    }
}

void CMallowbyView::CreateNowPlayingKeys()
{
    const SettingsReader read{m_services.pSettings};
    const int nDeck = m_nDeckIndex + 1;
    constexpr const char* kRds = "RDS";
    // The results are dropped throughout this method; the reads put missing keys into the store
    // with their defaults, where a user can find and edit them. ReadNowPlayingDeckSettings picks
    // up the values afterwards.
    read.Bool(kRds, "Master Enable", false);
    read.Bool(kRds, fmt::format("Enable{}", nDeck).c_str(), false);
    read.String(kRds, "DefaultCategory", "MUS");
    read.String(kRds, "Categories", "MUS");
    // Enable, Format and Port carry the deck number in the key, "Format1" for deck index 0. The
    // other keys of this section are shared by the decks.
    read.String(kRds, fmt::format("Format{}", nDeck).c_str(), "TBE");
    read.String(kRds, fmt::format("Port{}", nDeck).c_str(), "");
    read.Bool(kRds, "Url Enable", false);
    read.String(kRds, "Url Mode", "Live365");
    read.String(kRds, "Url User Name", "");
    read.String(kRds, "Url Password", "");
    read.String(kRds, "Url Address", "http://127.0.0.1:8181/");
    read.String(kRds, "Url Source", "1");
    read.String(kRds, "Partner ID", "");
    read.String(kRds, "Partner Key", "");
    read.Bool(kRds, "enable-file-based-output", false);
    read.String(kRds, "file-based-output-format", "OFFSET");
    read.String(kRds, "AffiliateID", "");
    // The six offsets share one default of 1, so a single loop creates them.
    for (const char* key : {"file-based-output-filename-offset", "file-based-output-category-offset",
                            "file-based-output-duration-offset", "file-based-output-description-offset",
                            "file-based-output-artist-offset", "file-based-output-album-offset"})
        read.Int(kRds, key, 1);
    read.String(kRds, "file-based-output-path", "");
    read.String(kRds, "file-based-output-name", "Output.txt");
    read.Bool(kRds, "prepend-time-to-filename", true);

    constexpr const char* kSxm = "SXM";
    read.String(kSxm, "Program ID", "2113929216");
    read.String(kSxm, "Channel", "0");
    read.String(kSxm, "Default Artist", "SXM");
    read.String(kSxm, "Default Song Title", "SXM");
    read.String(kSxm, "Default Album", "SXM");
    read.Bool(kSxm, "Include New Line Terminator", true);
    // The two comment keys sit before the delimiter itself and explain its notation to whoever
    // edits the store.
    read.String(kSxm, "Delimiter Comment1",
                "The delimiter is a single character specified as the hex equivalent of that character.");
    read.String(kSxm, "Delimiter Comment2", "STX=02, Colon=3A.");
    read.String(kSxm, "Delimiter", "02");
}

void CMallowbyView::SetColumnWidth(int nColumnId, int nWidth)
{
    // The range is tested before the array is indexed. An unchanged width returns early, which
    // saves a store write on repeated reports of the same size.
    if (nColumnId < 0 || nColumnId >= kColumns || m_nColumnWidths[static_cast<size_t>(nColumnId)] == nWidth)
        return;
    m_nColumnWidths[static_cast<size_t>(nColumnId)] = nWidth;
    // Builds the same key that ReadColumnSettings reads, so the width is found again at the next
    // start. The two must be changed together.
    const std::string key = std::string("Column_Width_") + kColumnTable[static_cast<size_t>(nColumnId)].pszWidthKey;
    // The short-lived reader brings the null check along: without a store the new width lasts as
    // long as the deck object.
    SettingsReader{m_services.pSettings}.PutInt(kAutomation, key.c_str(), nWidth);
}

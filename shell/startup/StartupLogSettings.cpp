// Start-up settings of the operators' aids (plays by hand in the confirmation logs, the shot
// clock, Times Used, the record macros) and of the logs: confirmation, channel, timing, device
// listing and the heartbeat file.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// Default handed to macro reads that do not create their key. ReadRecordByNameMacros turns it back
// into an empty entry, so this text does not reach the macro list, even if someone typed it into
// the file.
constexpr const char* kNoMacro = "!QV No Value Specified";

// Ties a key name to the deck number it fills, so that one loop in ReadOperatorSettings can read
// them all. A new entry needs only a row in the table and a member in LIVE_PLAY_CONFIRM_DECKS.
struct LIVE_PLAY_KEY
{
    const char* pszKey;
    int32_t LIVE_PLAY_CONFIRM_DECKS::*pDeck;
};

const LIVE_PLAY_KEY kLivePlayKeys[] = {
    {"player", &LIVE_PLAY_CONFIRM_DECKS::nPlayer},
    {"player-instant-replay", &LIVE_PLAY_CONFIRM_DECKS::nPlayerInstantReplay},
    {"onair", &LIVE_PLAY_CONFIRM_DECKS::nOnAir},
    {"onair-instant-replay", &LIVE_PLAY_CONFIRM_DECKS::nOnAirInstantReplay},
    {"live-assist-instant-replay", &LIVE_PLAY_CONFIRM_DECKS::nLiveAssistInstantReplay},
    {"medialog-audition", &LIVE_PLAY_CONFIRM_DECKS::nMediaLogAudition},
    {"notepad", &LIVE_PLAY_CONFIRM_DECKS::nNotepad},
};

// The "Shot Clock" key of the same section is not in this table, because ReadOperatorSettings
// accepts two spellings of it and writes it back, which a plain row cannot do.
const STARTUP_KEY kOperatorKeys[] = {
    {"Duro Vevoda2", "Shot Clock Category", StartupText{&SS::m_strShotClockCategory, ""}},
    {"Increment Times Used", "OnPastes", StartupFlag{&SS::m_bIncrementTimesUsedOnPastes, true}},
    {"Increment Times Used", "OnRipRead", StartupFlag{&SS::m_bIncrementTimesUsedOnRipRead, true}},
    {"Increment Times Used", "OnLogIt", StartupFlag{&SS::m_bIncrementTimesUsedOnLogIt, true}},
};

// The format text in "AllDecks" doubles as a switch: ReadLogSettings derives m_bAllDecksConfirmLog
// from whether it is empty, so that flag has no key of its own.
const STARTUP_KEY kConfirmationKeys[] = {
    {"Confirmation Log", "Include-ISCII", StartupFlag{&SS::m_bConfirmIncludeIscii, false}},
    {"Confirmation Log", "Include-Artist", StartupFlag{&SS::m_bConfirmIncludeArtist, false}},
    {"Confirmation Log", "AllDecks Comment 1",
     StartupComment{"AllDecks overrides the individual deck log formats and writes a single log."}},
    {"Confirmation Log", "AllDecks Comment 2",
     StartupComment{"To have the individual deck use their own format and logs, set \"AllDecks=\" to \"\"."}},
    {"Confirmation Log", "AllDecks", StartupText{&SS::m_strAllDecksConfirmFormat, ""}},
    {"NonAutomation Confirmation Log", "ConfirmationLogEnable", StartupFlag{&SS::m_bNonAutomationConfirmLog, false}},
};

// The size row puts megabytes into m_nChannelLogMaxFileSize, and ReadLogSettings turns them into
// bytes right after the table is read. Code that runs between those two steps would see the wrong
// unit.
const STARTUP_KEY kChannelLogKeys[] = {
    {"Channel Log", "Channel Log Max File Size In MegaBytes Comment",
     StartupComment{"If the channel log is ever bigger than the specified size, then it will be truncated to 0 bytes."}},
    {"Channel Log", "Channel Log Max File Size In MegaBytes", StartupInt{&SS::m_nChannelLogMaxFileSize, 1}},
    {"Channel Log", "Channel Log Max File Age In Days Comment",
     StartupComment{"Any channel log file that is more than this many days old will be deleted when QV starts."}},
    {"Channel Log", "Channel Log Max File Age In Days", StartupInt{&SS::m_nChannelLogMaxFileAgeDays, 30}},
    {"Channel Log", "Channel Log Enable Comment",
     StartupComment{"true = Output channel state information to the Channel Log file."}},
    {"Channel Log", "Channel Log Enable", StartupFlag{&SS::m_bChannelLogEnable, false}},
    {"Channel Log", "Channel Log In Tech Log Enable Comment1",
     StartupComment{"True = output channel state information to the tech log."}},
    {"Channel Log", "Channel Log In Tech Log Enable Comment2",
     StartupComment{"The 2 channel log enables are independent, and are not mutually exclusive."}},
    {"Channel Log", "Channel Log In Tech Log Enable", StartupFlag{&SS::m_bChannelLogInTechLog, true}},
};

// These flags are stored just as the file has them. ReadLogSettings then narrows them, so a true
// in the file does not by itself mean that the timing log runs.
const STARTUP_KEY kTimingLogKeys[] = {
    {"Timing Log", "Comment 1", StartupComment{"This is a timing log meant to be used only by QV personnel."}},
    {"Timing Log", "Comment 2", StartupComment{"It will impact performance, and will take a lot of disk space."}},
    {"Timing Log", "Comment 3",
     StartupComment{"This log file will be automatically deleted every time that QV is starteed and the log is enabled."}},
    {"Timing Log", "Comment 4", StartupComment{"The filename must be fully qualified, and its folder already created."}},
    {"Timing Log", "Filename", StartupText{&SS::m_strTimingLogFile, ""}},
    {"Timing Log", "Master Enable", StartupFlag{&SS::m_bTimingLogMaster, false}},
    {"Timing Log", "Import Enable", StartupFlag{&SS::m_bTimingLogImport, false}},
    {"Timing Log", "AudioFileHeader Enable", StartupFlag{&SS::m_bTimingLogAudioFileHeader, false}},
};

// The size limit here is already in bytes and is kept as read, unlike the channel log's limit,
// which is given in megabytes.
const STARTUP_KEY kHeartBeatKeys[] = {
    {"HeartBeat", "Enable", StartupFlag{&SS::m_bHeartBeatEnable, false}},
    {"HeartBeat", "Filename", StartupText{&SS::m_strHeartBeatFile, "C:/Temp/QVHeartBeat.txt"}},
    {"HeartBeat", "MaxFileSizeInBytes", StartupInt{&SS::m_nHeartBeatMaxFileSize, 5000}},
};

// "!00" to "!99": a missing macro is an empty entry, and only "!00" is written when missing.
void ReadRecordByNameMacros(CQVApp& app)
{
    app.m_recordByNameMacros.fill(std::string());
    for (int i = 0; i < kRecordByNameMacros; ++i)
    {
        // Two digits with a leading zero, so entry 7 is read from "!07". The reads name
        // m_strUserIni themselves, so that path has to be set before this function is called.
        const std::string key = fmt::sprintf("!%02d", i);
        std::string macro = i == 0 ? app.m_iniCache.GetStringFromFile("RecordByNameMacros", key, "", app.m_strUserIni, true)
                                   : app.m_iniCache.GetStringFromFile("RecordByNameMacros", key, kNoMacro,
                                                                      app.m_strUserIni, false);
        app.m_recordByNameMacros[static_cast<size_t>(i)] = macro == kNoMacro ? std::string() : std::move(macro);
    }
}

} // namespace

void ReadOperatorSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    for (const LIVE_PLAY_KEY& key : kLivePlayKeys)
        app.m_livePlayConfirmDecks.*key.pDeck = store.GetInt("log live play to rizazizo confirm file", key.pszKey, 0, true);

    // Either spelling selects the shot clock; the key is rewritten in its one form.
    const std::string display = store.GetString("Duro Vevoda2", "Shot Clock", "Break Timer", true);
    // Any other text, a misspelling included, counts as the break timer. "shotclock" gives true
    // and is stored as "Shot Clock"; "Clock" gives false and is replaced by "Break Timer". The
    // write happens at every start, even when the text was already right.
    app.m_bShotClockDisplay = CompareNoCase(display, "Shot Clock") == 0 || CompareNoCase(display, "ShotClock") == 0;
    store.PutString("Duro Vevoda2", "Shot Clock", app.m_bShotClockDisplay ? "Shot Clock" : "Break Timer");
    ReadStartupKeys(store, app, kOperatorKeys);
    ReadRecordByNameMacros(app);
}

void ReadLogSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kConfirmationKeys);
    // Has to follow the table read, which fills the format text it tests.
    app.m_bAllDecksConfirmLog = !app.m_strAllDecksConfirmFormat.empty();

    ReadStartupKeys(store, app, kChannelLogKeys);
    // The cap comes before the multiplication so that a large setting cannot overflow 32 bits: 1
    // becomes 1000000, and 5000 is cut to 1000 and becomes 1000000000, while 3000 uncapped would
    // pass the limit of 2147483647. The table read just above puts megabytes back first, so a
    // repeated call does not multiply twice.
    app.m_nChannelLogMaxFileSize = std::min(app.m_nChannelLogMaxFileSize, 1000) * 1000000;

    ReadStartupKeys(store, app, kTimingLogKeys);
    // The order matters: the master flag first loses its effect when there is no file name, and
    // the two part flags are then tested against that narrowed master. With Master Enable and
    // Import Enable both true but no file name, all three flags end up false.
    app.m_bTimingLogMaster = app.m_bTimingLogMaster && !app.m_strTimingLogFile.empty();
    app.m_bTimingLogImport = app.m_bTimingLogImport && app.m_bTimingLogMaster;
    app.m_bTimingLogAudioFileHeader = app.m_bTimingLogAudioFileHeader && app.m_bTimingLogMaster;
    if (app.m_bTimingLogMaster)
    {
        // The name is set before the log is enabled, so that it is not switched on without its
        // file. With the master flag off, the log object is left untouched.
        app.m_timingLog.SetFileName(app.m_strTimingLogFile);
        app.m_timingLog.SetEnabled(1);
    }

    app.m_bAudioDeviceEnumerationLogging = store.GetBool("Audio Device Enumeration", "Enable Logging", false, true);
    app.m_nAudioDeviceEnumerationFrequencyMs = store.GetInt("Audio Device Enumeration", "Frequency in MS", 2000, true);
    ReadStartupKeys(store, app, kHeartBeatKeys);
}

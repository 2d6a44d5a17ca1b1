// Start-up settings of the audio devices and buffers, the preview device, the playlist commands
// to skip, talk-over and the switching of output channels.
#include "shell/app/CQVApp.h"

#include "shell/startup/StartupKeys.h"
#include "shell/startup/StartupSettingsSteps.h"

#include <algorithm>

namespace
{

// Each row ties a section and key to the field it fills and the value that stands when the key is
// missing. Two rows hold a raw form after the table is read, the buffer size in megabytes and the
// truncation switch in its reversed sense; ReadAudioSettings converts both straight afterwards.
const STARTUP_KEY kAudioKeys[] = {
    {"Log", "Debug", StartupFlag{&SS::m_bDebugLog, false}, SettingsFile::System, false},
    {"Log", "Verbose Play Command Logging", StartupFlag{&SS::m_bVerbosePlayCommandLogging, false}},
    {"Log", "Verbose Command Advance Logging", StartupFlag{&SS::m_bVerboseCommandAdvanceLogging, false}},
    {"Audio", "MaxAudioNegativeTimerMS", StartupInt{&SS::m_nMaxAudioNegativeTimerMS, 2000}},
    {"Audio", "AudioBufferSizeinMBComment1",
     StartupComment{"Acceptable values are 1-4. All other values will be treated as 1."}},
    {"Audio", "AudioBufferSizeinMB", StartupInt{&SS::m_nAudioBuffers, 1}}, // megabytes until converted
    {"Audio", "Allow Same Audio Device", StartupFlag{&SS::m_bAllowSameAudioDevice, false}},
    // The key says what is off; the program keeps the opposite.
    {"Audio", "disable-file-size-header-length-mismatch-truncation", StartupFlag{&SS::m_bTruncateOnLengthMismatch, true}},
    {"Audio", "Audio Buffers Initially Read Comment 1",
     StartupComment{"Default=12, The number of 32k buffers to read before starting to play."}},
    {"Audio", "Audio Buffers Initially Read", StartupInt{&SS::m_nAudioBuffersInitiallyRead, 12}},
    {"CommonAudioLog", "SecondsToRetryOnAudioCardFailure", StartupInt{&SS::m_nSecondsToRetryOnAudioCardFailure, 0}},
};

// Type ids 2, 3, 12, 13, 26 and 31 have no key: those commands are never skipped.
const char* const kSkipKeys[kPlaylistCommandTypes] = {
    "Play By Name", "Record By Name", nullptr, nullptr, "Wait Until", "Delay For", "Latch Channel",
    "Pulse Channel", "Set Clock", "Go To", "Skip", "Stop", nullptr, nullptr, "Turn Network On",
    "Turn Network Off", "Load", "Wait For Closure", "Wait For Key", "Wait For Channel", "Label", "Go Sub",
    "Return", "Play Rotation By Name", "Rotation Reset", "COM Talk", nullptr, "If Else", "Pulse Wait", "Custom",
    "Scheduled Break", nullptr, "Scheduled Music", "Export", "He Here At", "Import", "Play Wave", "Record Wave",
    "Log", "Web", "Sync", "Play Rotation Wave", "Check", "Change Path", "Email", "Control Deck",
    "Scheduled Web Break", "Set End Time", "Splice", "If Day", "If Month", "If Year", "Run", "Day", "Hot Load",
    "Packager", "Force Input Channel", "File Transfer", "Text To Wave", "Play Video File", "Confirm",
    "Get Media", "Comment", "Play Video File Low Level", "Record Video File", "Play Video Segment", "IP Talk",
    "Load Text Display", "Segue", "Record", "Router", "Schedule Rotation", "Pause", "Silence Sense",
};

// FadeToStopMaxTimeInSeconds lands in a field that is kept in milliseconds.
// ReadTalkOverAndChannels multiplies it after the read, so the default 5 here means 5 seconds.
const STARTUP_KEY kTalkOverKeys[] = {
    {"TalkOver", "TalkOverStartingFadeTimeMS", StartupInt{&SS::m_nTalkOverStartingFadeTimeMS, 9999}},
    {"TalkOver", "TalkOverEndingFadeTimeMS", StartupInt{&SS::m_nTalkOverEndingFadeTimeMS, 9999}},
    {"TalkOver", "FadeToStopMaxTimeInSeconds", StartupInt{&SS::m_nFadeToStopMaxTimeMs, 5}},
    {"Automation Channels", "Force Momentary", StartupFlag{&SS::m_bForceMomentary, false}},
    {"Automation Import", "Tolerance-Warning", StartupFlag{&SS::m_bImportToleranceWarning, false}},
    {"Automation Email", "Subject", StartupText{&SS::m_strAutomationEmailSubject, "Automation Email Command"}},
};

// 1 to 4 MB in buffers of 32 KB; anything else is 1 MB.
int32_t AudioBufferCount(int32_t megabytes)
{
    // A megabyte is 32 buffers of 32 KB, so 3 gives 96 buffers, while 0, 5 and negative sizes all
    // give 32.
    const int32_t buffers = megabytes >= 1 && megabytes <= 4 ? megabytes * 32 : 32;
    return std::min(buffers, 128);
}

// Takes a rate in kilohertz or in hertz and returns one of six rates in hertz, so code further on
// need not handle the short forms.
int32_t NormalSampleRate(int32_t rate)
{
    switch (rate)
    {
    case 8:
    case 8000: return 8000;
    case 16:
    case 16000: return 16000;
    case 32:
    case 32000: return 32000;
    case 44:
    case 44000:
    // 44, 44000 and 44100 all mean the same rate, 44100.
    case 44100: return 44100;
    case 48:
    case 48000: return 48000;
    // Whatever is not listed, such as 0, 22 or 96000, becomes 22050, which is also the default of
    // the setting.
    default: return 22050;
    }
}

} // namespace

// The index counts from 0. Out of range, including the -1 that FindOutputDevice gives for no
// device, the answer is "None", so the two functions agree on how no device is written.
std::string GetOutputDeviceName(const std::vector<std::string>& devices, int index)
{
    if (index < 0 || index >= static_cast<int>(devices.size()))
        return "None";
    return devices[static_cast<size_t>(index)];
}

// The reverse of GetOutputDeviceName. Names are compared trimmed but with their case, and of two
// devices with the same name the first one is found.
int FindOutputDevice(const std::vector<std::string>& devices, const std::string& name)
{
    const std::string wanted = TrimText(name);
    // "None" is settled before the search, so it means no device even if a device in the list
    // bears that name.
    if (wanted == "None")
        return -1;
    for (size_t i = 0; i < devices.size(); ++i)
        if (TrimText(devices[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

// Has to run before ReadPreviewDevice, which uses the flag to choose between the device's name and
// its older number.
void ReadAudioCheckFlag(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // The system-wide value serves as the default of the station's own, so a station without the
    // key follows the system and one with it decides for itself.
    const bool bSystem = store.GetSystemBool("Audio", "Check Audio Device Descriptions On Startup", true, true);
    app.m_bCheckAudioDeviceDescriptions = store.GetBool("Audio", "Check Audio Device Descriptions On Startup", bSystem, true);
}

void ReadPreviewDevice(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // The device lister is optional. Without it the list is empty, so a number can only turn into
    // "None" and every name is looked up as -1.
    const std::vector<std::string> devices = app.m_listOutputDevices ? app.m_listOutputDevices() : std::vector<std::string>();
    std::string name = store.GetString("CommonAudioLog", "Preview Audio Device Name", "", true);
    if (!app.m_bCheckAudioDeviceDescriptions || name.empty())
    {
        // The older setting by number, from 1.
        const int number = store.GetInt("CommonAudioLog", "PreviewAudioDevice", 1, true);
        // Setting 1 is the first device at index 0; setting 0 becomes index -1 and so "None".
        name = GetOutputDeviceName(devices, number - 1);
        // The name found by number is stored, so a later start with the check switched on can go
        // by the name even if the devices have changed places.
        store.PutString("CommonAudioLog", "Preview Audio Device Name", name);
    }
    app.m_strPreviewAudioDevice = name;
    // A stored name whose device is gone gives -1 here, while the name itself is kept and matches
    // again once the device is back.
    app.m_nPreviewAudioDevice = FindOutputDevice(devices, name);
    app.m_bUseAlternate1616Outputs = store.GetBool("Automation", "Use-Alternate-1616-Outputs", false, true);
}

void ReadAudioSettings(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    ReadStartupKeys(store, app, kAudioKeys);
    // Megabytes become a buffer count, and this must happen once for each read: 2 becomes 64, but
    // a second pass would take 64 as out of range and give 32.
    app.m_nAudioBuffers = AudioBufferCount(app.m_nAudioBuffers);
    // The key's default of true means truncation is disabled, so a station without the key ends
    // with false here.
    app.m_bTruncateOnLengthMismatch = !app.m_bTruncateOnLengthMismatch;
    const int32_t rate = store.GetInt("AudioPlayer", "Sample Rate Allowed", 22050, false);
    app.m_nSampleRateAllowed = NormalSampleRate(rate);
    // The normalized rate is written back whether or not it changed, so a station that had 44
    // finds 44100 in its settings afterwards.
    store.PutInt("AudioPlayer", "Sample Rate Allowed", app.m_nSampleRateAllowed);
}

// The position in kSkipKeys is the command's type id. The null test comes first, so a type without
// a key gives false and the store is not asked.
void ReadSkipCommands(CQVApp& app)
{
    for (int type = 0; type < kPlaylistCommandTypes; ++type)
        app.m_bSkipCommand[type] =
            kSkipKeys[type] && app.m_iniCache.GetBool("Automation Commands To Skip", kSkipKeys[type], false, true);
}

// Uses the automation decks' ObeyStartAndStopDates as a default, so ReadAutomationSettings must
// have run before it.
void ReadTalkOverAndChannels(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    // The on-air screen follows the automation decks unless it says otherwise.
    app.m_b10DeckObeyStartAndStopDates = store.GetBool("10Deck", "ObeyStartAndStopDates", app.m_bObeyStartAndStopDates, true);
    ReadStartupKeys(store, app, kTalkOverKeys);
    // Seconds to milliseconds, 5 becoming 5000. This has to follow the table read, which fills the
    // field anew in seconds.
    app.m_nFadeToStopMaxTimeMs *= 1000;
    app.m_nMomentaryDelayMs = ReadClampedInt(store, "Automation Channels", "Momentary Delay In MS", 500, 200, 10000);
}

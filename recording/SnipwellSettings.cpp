/*
 * Loads the clip recorder's settings from the store into one SNIPWELL_SETTINGS and writes back the
 * groups that the set-up commands change. Missing keys take defaults that come partly from
 * SNIPWELL_PATHS. The input device is kept by name and by number: the name decides, and the number
 * counts only while the name is empty. Reading and saving build a clip's section name through the
 * same function, so both reach the same keys.
 */
#include "recording/SnipwellSettings.h"

#include "audio/DeviceNames.h"
#include "core/settings/CIniCache.h"

#include <algorithm>
#include <fmt/format.h>

namespace
{
// Parallel to kDefaultClipNames: one index means one button in both, so an entry added here needs
// its partner there and a larger kSnipwellClipCount. A name left out would be a null pointer,
// which ReadClipButtons would append to a string.
constexpr std::array<int, kSnipwellClipCount> kDefaultClipSeconds{9999999, 5, 30, 60, 120};
constexpr std::array<const char*, kSnipwellClipCount> kDefaultClipNames{"ClipAll.wav", "Clip1.wav", "Clip2.wav",
                                                                         "Clip3.wav", "Clip4.wav"};

void ReadDevice(CIniCache& store, const SNIPWELL_PATHS& paths, SNIPWELL_SETTINGS& settings)
{
    settings.strDeviceName = store.GetString(kSnipwellSection, "Audio Device Name", "", true);
    if (settings.strDeviceName.empty())
    {
        // The stored number counts from 1 and the device list from 0, so the default 1 picks the
        // first input device. SaveSnipwellDevice adds the 1 back.
        const int n = store.GetInt(kSnipwellSection, "AudioDevice", 1, true) - 1;
        settings.strDeviceName = DeviceNameAt(paths.inputDevices, n);
        // Stored at once, so that later reads go by the name and no longer by the number.
        store.PutString(kSnipwellSection, "Audio Device Name", settings.strDeviceName);
    }
    settings.nDevice = FindInputDeviceIn(paths.inputDevices, settings.strDeviceName);
}

void ReadClipButtons(CIniCache& store, const SNIPWELL_PATHS& paths, SNIPWELL_SETTINGS& settings)
{
    for (int i = 0; i < kSnipwellClipCount; ++i)
        settings.anClipSeconds[i] = store.GetInt(SnipwellClipSection(i), "LengthInSeconds", kDefaultClipSeconds[i], true);
    for (int i = 0; i < kSnipwellClipCount; ++i)
        settings.astrClipOutput[i] =
            store.GetString(SnipwellClipSection(i), "OutputFilename", paths.strArchiveFolder + kDefaultClipNames[i], true);
}
} // namespace

std::string SnipwellClipSection(int nClip)
{
    return nClip == 0 ? std::string("ClipButtonAll") : fmt::format("ClipButton{}", nClip);
}

SNIPWELL_SETTINGS ReadSnipwellSettings(CIniCache& store, const SNIPWELL_PATHS& paths)
{
    SNIPWELL_SETTINGS settings;
    // Zero or negative minutes are raised to 1, so the master is at least 60 seconds long; the
    // default 120 gives 7200.
    const int nMinutes = std::max(1, store.GetInt(kSnipwellSection, "MasterLengthInMinutes", 120, true));
    settings.nMasterSeconds = nMinutes * 60;
    ReadDevice(store, paths, settings);
    settings.strMasterFile = store.GetString(kSnipwellSection, "FilenameOfMasterFile",
                                             paths.strUserFolder + "Files/SnipwellMasterFile.wav", true);
    ReadClipButtons(store, paths, settings);
    settings.bWriteRecordPath = store.GetBool(kSnipwellSection, "WriteRecordSavePathToIni", false, true);
    settings.bWriteClipPaths = store.GetBool(kSnipwellSection, "WriteSnipwellSavePathsToIni", false, true);
    settings.bAutoLoadClips = store.GetBool(kSnipwellSection, "AutoLoadSnipwellFiles", false, true);
    settings.bAutoLaunch = store.GetBool(kSnipwellSection, "AutoLaunchClipsIntoEditor", false, true);
    settings.strTitle = store.GetString(kSnipwellSection, "Title", "Snipwell / ZararErer", true);
    settings.nVUMultiplierX10 = store.GetInt(kSnipwellSection, "VUMultiplierX10", 10, true);
    settings.bPresetsEnabled = store.GetBool(kSnipwellSection, "Enable Preset Buttons", true, true);
    return settings;
}

// Both keys are written together, so the number never names another device than the stored name
// does; index 0 is stored as 1.
void SaveSnipwellDevice(CIniCache& store, const SNIPWELL_SETTINGS& settings)
{
    store.PutString(kSnipwellSection, "Audio Device Name", settings.strDeviceName);
    store.PutInt(kSnipwellSection, "AudioDevice", settings.nDevice + 1);
}

// The store holds whole minutes: 150 seconds are written as 2 and read back as 120.
void SaveSnipwellMasterConfig(CIniCache& store, const SNIPWELL_SETTINGS& settings)
{
    store.PutString(kSnipwellSection, "FilenameOfMasterFile", settings.strMasterFile);
    // A length under a minute reads back as one minute anyway, so that is what is stored.
    store.PutInt(kSnipwellSection, "MasterLengthInMinutes", std::max(1, settings.nMasterSeconds / 60));
    store.PutBool(kSnipwellSection, "WriteRecordSavePathToIni", settings.bWriteRecordPath);
    store.PutBool(kSnipwellSection, "WriteSnipwellSavePathsToIni", settings.bWriteClipPaths);
    store.PutBool(kSnipwellSection, "AutoLoadSnipwellFiles", settings.bAutoLoadClips);
}

// The index goes into both arrays unchecked, so the caller must pass 0 to 4; ApplyClipConfig tests
// it first.
void SaveSnipwellClipButton(CIniCache& store, const SNIPWELL_SETTINGS& settings, int nClip)
{
    store.PutInt(SnipwellClipSection(nClip), "LengthInSeconds", settings.anClipSeconds[nClip]);
    store.PutString(SnipwellClipSection(nClip), "OutputFilename", settings.astrClipOutput[nClip]);
}

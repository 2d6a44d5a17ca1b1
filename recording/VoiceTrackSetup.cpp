/*
 * Loads the voice-tracking settings from the settings store, holds them while they are edited and
 * writes them back. The constructor reads options, naming rule and devices; Save checks the
 * numeric range before it stores anything. Devices are kept as list positions: play lists begin
 * with "--", so a play position is the device index plus one, while a record position is the
 * device index itself. Device names take precedence over the older index keys, which are read only
 * when a name is empty.
 */
#include "recording/VoiceTrackSetup.h"

#include "audio/DeviceNames.h"
#include "core/settings/CIniCache.h"

#include <fmt/format.h>

namespace
{
constexpr int kNoDeviceIndex = 100; // list position that stores as device 99, "None"

// Name keys count slots from 1 and number keys from 0, so slot 0 uses "Audio Device Name 1" and
// "AudioDevice0".
std::string PlayNameKey(int nSlot)
{
    return fmt::format("Audio Device Name {}", nSlot + 1);
}

std::string PlayNumberKey(int nSlot)
{
    return fmt::format("AudioDevice{}", nSlot);
}

// A list position past the devices (a name not found) shows as the first entry.
int ListIndexOrFirst(int nIndex)
{
    // Entry 0 is "--" in a play list but the first real device in the record list, so an unknown
    // record name selects that device.
    return nIndex > 90 ? 0 : nIndex;
}
} // namespace

VOICE_TRACK_OPTIONS ReadVoiceTrackOptions(CIniCache& store)
{
    VOICE_TRACK_OPTIONS options;
    options.bAdjustIntro = store.GetBool(kVoiceTrackSection, "Auto Adjust Voice Track Intro", false, true);
    options.bAdjustOutro = store.GetBool(kVoiceTrackSection, "Auto Adjust Voice Track Outro", false, true);
    options.bStartAtOutro = store.GetBool(kVoiceTrackSection, "Auto Start At Outro", true, true);
    options.bStartSameTime = store.GetBool(kVoiceTrackSection, "Auto Start Same Time", false, true);
    options.bStopAtEndOfIntro = store.GetBool(kVoiceTrackSection, "Auto Stop At End Of Intro", true, true);
    options.bStopPlayWhenRecordingStops =
        store.GetBool(kVoiceTrackSection, "AutoStopPlayWhenRecordingStops", true, true);
    return options;
}

VOICE_TRACK_PASS_SETTINGS ReadVoiceTrackPassSettings(CIniCache& store)
{
    VOICE_TRACK_PASS_SETTINGS settings;
    // The value under the older key becomes the default for the newer one, so the newer wins when
    // present: with 15 under the older key alone the result is 15, with 20 under the newer it is
    // 20.
    const int nOlderSeconds = store.GetInt(kVoiceTrackSection, "Previous Seconds To Play", settings.nSecondsToPlay, true);
    settings.nSecondsToPlay = store.GetInt(kVoiceTrackSection, "PrevSecondsToPlay", nOlderSeconds, true);
    settings.nRecordingMaxMs = store.GetInt(kVoiceTrackSection, "RecordingMaxMS", settings.nRecordingMaxMs, true);
    settings.nStopDateDays = store.GetInt(kVoiceTrackSection, "StopDateInDays", settings.nStopDateDays, true);
    return settings;
}

// Writes the play seconds under both keys, so that the older and the newer one agree at the next
// read. The option to stop play when recording stops is not written here, only in Save.
void StoreVoiceTrackDone(CIniCache& store, const VOICE_TRACK_OPTIONS& options, int nSecondsToPlay)
{
    store.PutBool(kVoiceTrackSection, "Auto Adjust Voice Track Intro", options.bAdjustIntro);
    store.PutBool(kVoiceTrackSection, "Auto Adjust Voice Track Outro", options.bAdjustOutro);
    store.PutBool(kVoiceTrackSection, "Auto Start Same Time", options.bStartSameTime);
    store.PutBool(kVoiceTrackSection, "Auto Start At Outro", options.bStartAtOutro);
    store.PutBool(kVoiceTrackSection, "Auto Stop At End Of Intro", options.bStopAtEndOfIntro);
    store.PutInt(kVoiceTrackSection, "Previous Seconds To Play", nSecondsToPlay);
    store.PutInt(kVoiceTrackSection, "PrevSecondsToPlay", nSecondsToPlay);
}

// The same-device flag has to be read before the play devices, because ReadPlayDevices uses it to
// decide whether repeated devices are cleared.
CVoiceTrackSetup::CVoiceTrackSetup(CIniCache& store, std::vector<std::string> outputDevices,
                                   std::vector<std::string> inputDevices)
    : m_store(store), m_outputDevices(std::move(outputDevices)), m_inputDevices(std::move(inputDevices))
{
    m_options = ReadVoiceTrackOptions(m_store);
    m_naming = ReadVoiceTrackNaming(m_store);
    m_store.PutInt(kVoiceTrackSection, "VTMin", m_naming.nVTMin);
    m_store.PutInt(kVoiceTrackSection, "VTMax", m_naming.nVTMax);
    m_bAllowSameDevice = m_store.GetBool(kVoiceTrackSection, "Allow Same Audio Device", false, true);
    ReadPlayDevices();
    ReadRecordDevice();
}

void CVoiceTrackSetup::ReadPlayDevices()
{
    for (int nSlot = 0; nSlot < kPlayDevices; ++nSlot)
    {
        std::string name = m_store.GetString(kVoiceTrackSection, PlayNameKey(nSlot), "", true);
        if (name.empty())
        {
            // A slot with neither a name nor a number gets 99, which is named "None". Storing the
            // name means later reads no longer need the number.
            name = DeviceNameAt(m_outputDevices, m_store.GetInt(kVoiceTrackSection, PlayNumberKey(nSlot), 99, true));
            m_store.PutString(kVoiceTrackSection, PlayNameKey(nSlot), name);
        }
        // The added one makes room for "--": device index 2 is shown at position 3.
        m_anPlayIndex[nSlot] = ListIndexOrFirst(FindOutputDeviceIn(m_outputDevices, name) + 1);
    }
    if (m_bAllowSameDevice)
        return;
    if (m_anPlayIndex[1] == m_anPlayIndex[0])
    {
        m_anPlayIndex[1] = 0;
        m_store.PutString(kVoiceTrackSection, PlayNameKey(1), "None");
    }
    // Slot 1 must be settled first, since an empty slot 1 also empties slot 2. Positions 2, 2, 3
    // become 2, 0, 3 and then 2, 0, 0, although slot 2 repeated nothing.
    if (m_anPlayIndex[2] == m_anPlayIndex[0] || m_anPlayIndex[2] == m_anPlayIndex[1] || m_anPlayIndex[1] == 0)
    {
        m_anPlayIndex[2] = 0;
        m_store.PutString(kVoiceTrackSection, PlayNameKey(2), "None");
    }
}

void CVoiceTrackSetup::ReadRecordDevice()
{
    std::string name = m_store.GetString(kVoiceTrackSection, "Audio Record Device Name", "", true);
    if (name.empty())
    {
        // Two older keys are tried in turn: 99 from the first means no device there, and the
        // second then falls back to input device 0.
        int nDevice = m_store.GetInt(kVoiceTrackSection, "RecordDeviceNew0", 99, true);
        if (nDevice == 99)
            nDevice = m_store.GetInt(kVoiceTrackSection, "RecordDevice0", 0, false);
        name = DeviceNameAt(m_inputDevices, nDevice);
        m_store.PutString(kVoiceTrackSection, "Audio Record Device Name", name);
    }
    // No one is added here, unlike for play devices, because the record list has no "--" entry.
    m_nRecordIndex = ListIndexOrFirst(FindInputDeviceIn(m_inputDevices, name));
}

// Labels count from 1, so each device's label number equals its position in this list, after "--"
// at 0.
std::vector<std::string> CVoiceTrackSetup::PlayDeviceList() const
{
    std::vector<std::string> list{"--"};
    for (size_t i = 0; i < m_outputDevices.size(); ++i)
        list.push_back(fmt::format("{} {}", i + 1, m_outputDevices[i]));
    return list;
}

std::vector<std::string> CVoiceTrackSetup::RecordDeviceList() const
{
    std::vector<std::string> list;
    for (size_t i = 0; i < m_inputDevices.size(); ++i)
        list.push_back(fmt::format("{} {}", i + 1, m_inputDevices[i]));
    return list;
}

// Sets both flags together, as ChooseNumericRange does, so that choosing one naming rule always
// turns the other off.
void CVoiceTrackSetup::ChooseUsePrefix()
{
    m_naming.bUsePrefix = true;
    m_naming.bUseNumericRange = false;
}

void CVoiceTrackSetup::ChooseNumericRange()
{
    m_naming.bUsePrefix = false;
    m_naming.bUseNumericRange = true;
}

// Returns the message to show when the numeric range is refused, or nothing once all is stored.
// The checks come first, so a refused range leaves the store unchanged.
std::optional<std::string> CVoiceTrackSetup::Save()
{
    if (m_naming.bUseNumericRange)
    {
        if (m_naming.nVTMin >= m_naming.nVTMax)
            return "When using a numeric range, \nthe min value must be less than the max value.";
        // The minimum is already below the maximum here, so 0 to 10 passes and -1 to 10 is
        // refused.
        if (m_naming.nVTMin < 0 || m_naming.nVTMax <= 0)
            return "When using a numeric range, \nthe min and max values must be positive values.";
    }
    m_store.PutBool(kVoiceTrackSection, "UseNumericRange", m_naming.bUseNumericRange);
    m_store.PutBool(kVoiceTrackSection, "UsePrefix", m_naming.bUsePrefix);
    m_store.PutInt(kVoiceTrackSection, "VTMin", m_naming.nVTMin);
    m_store.PutInt(kVoiceTrackSection, "VTMax", m_naming.nVTMax);
    m_store.PutString(kVoiceTrackSection, "Prefix", m_naming.strPrefix);
    m_store.PutBool(kVoiceTrackSection, "Auto Adjust Voice Track Intro", m_options.bAdjustIntro);
    m_store.PutBool(kVoiceTrackSection, "Auto Adjust Voice Track Outro", m_options.bAdjustOutro);
    m_store.PutBool(kVoiceTrackSection, "Auto Start Same Time", m_options.bStartSameTime);
    m_store.PutBool(kVoiceTrackSection, "Auto Start At Outro", m_options.bStartAtOutro);
    m_store.PutBool(kVoiceTrackSection, "Auto Stop At End Of Intro", m_options.bStopAtEndOfIntro);
    m_store.PutBool(kVoiceTrackSection, "AutoStopPlayWhenRecordingStops", m_options.bStopPlayWhenRecordingStops);

    // The flag has no box in the dialog; another window may have changed it meanwhile.
    m_bAllowSameDevice = m_store.GetBool(kVoiceTrackSection, "Allow Same Audio Device", false, true);
    // Repeats are removed in a copy, so the positions chosen in the dialog stay as they are while
    // the store gets the adjusted ones.
    std::array<int, kPlayDevices> anIndex = m_anPlayIndex;
    if (!m_bAllowSameDevice)
    {
        if (anIndex[1] == anIndex[0])
            anIndex[1] = kNoDeviceIndex;
        // Slot 1 is empty either by choice (0) or because it was just cleared (100). Positions 2,
        // 2, 3 thus end as 2, 100, 100.
        const bool bSlot1Empty = anIndex[1] == 0 || anIndex[1] == kNoDeviceIndex;
        if (anIndex[2] == anIndex[0] || anIndex[2] == anIndex[1] || bSlot1Empty)
            anIndex[2] = kNoDeviceIndex;
    }
    for (int nSlot = 0; nSlot < kPlayDevices; ++nSlot)
        SavePlayDevice(nSlot, anIndex[nSlot]);
    m_store.PutString(kVoiceTrackSection, "Audio Record Device Name", DeviceNameAt(m_inputDevices, m_nRecordIndex));
    m_store.PutInt(kVoiceTrackSection, "RecordDeviceNew0", m_nRecordIndex);
    return std::nullopt;
}

// Stores name and number together, undoing the shift for "--": position 3 stores device 2, and
// position 100 stores 99.
void CVoiceTrackSetup::SavePlayDevice(int nSlot, int nIndex)
{
    // "--" (position 0) stores as device -1; DeviceNameAt names both -1 and 99 "None".
    m_store.PutString(kVoiceTrackSection, PlayNameKey(nSlot), DeviceNameAt(m_outputDevices, nIndex - 1));
    m_store.PutInt(kVoiceTrackSection, PlayNumberKey(nSlot), nIndex - 1);
}

#pragma once

#include "recording/VoiceTrackNaming.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CIniCache;

// What a voice-tracking pass does by itself.
struct VOICE_TRACK_OPTIONS
{
    bool bAdjustIntro = false;
    bool bAdjustOutro = false;
    bool bStartAtOutro = true;
    bool bStartSameTime = false;
    bool bStopAtEndOfIntro = true;
    bool bStopPlayWhenRecordingStops = true;
};

// Reads the options, adding missing keys with their defaults.
VOICE_TRACK_OPTIONS ReadVoiceTrackOptions(CIniCache& store);

// The numbers a voice-tracking pass works with.
struct VOICE_TRACK_PASS_SETTINGS
{
    int nSecondsToPlay = 10;      // of the end of the item before the voice track
    int nRecordingMaxMs = 60000;  // the longest voice track
    int nStopDateDays = 6;        // from today to a new voice track's stop date
};

// Reads them, adding missing keys with their defaults. The seconds to play were once kept under
// an older key: it is read first and the current key, when present, wins.
VOICE_TRACK_PASS_SETTINGS ReadVoiceTrackPassSettings(CIniCache& store);

// What the voice-tracking screen keeps when it is left with Done: the options it shows and the
// seconds to play, under both of their keys.
void StoreVoiceTrackDone(CIniCache& store, const VOICE_TRACK_OPTIONS& options, int nSecondsToPlay);

// The voice-track set-up as its dialog edits it: the naming rule, the options, and the list
// positions of the three play devices (0 is "--", no device; device n is at n + 1) and of the
// record device (device n at n). Opening reads the settings and writes back the range and the
// device names it had to work out; Save stores everything when the range is usable.
class CVoiceTrackSetup
{
public:
    static constexpr int kPlayDevices = 3;

    CVoiceTrackSetup(CIniCache& store, std::vector<std::string> outputDevices, std::vector<std::string> inputDevices);

    // "--" then "1 <name>", "2 <name>", ... for the play lists; the record list without "--".
    std::vector<std::string> PlayDeviceList() const;
    std::vector<std::string> RecordDeviceList() const;

    // The two naming boxes work as one choice.
    void ChooseUsePrefix();
    void ChooseNumericRange();

    // Stores the set-up; on an unusable range stores nothing and gives the "Invalid Values" text.
    std::optional<std::string> Save();

    VOICE_TRACK_NAMING m_naming;
    VOICE_TRACK_OPTIONS m_options;
    std::array<int, kPlayDevices> m_anPlayIndex{};
    int m_nRecordIndex = 0;
    bool m_bAllowSameDevice = false;

private:
    void ReadPlayDevices();
    void ReadRecordDevice();
    void SavePlayDevice(int nSlot, int nIndex);

    CIniCache& m_store;
    std::vector<std::string> m_outputDevices;
    std::vector<std::string> m_inputDevices;
};

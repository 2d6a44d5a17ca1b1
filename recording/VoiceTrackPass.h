#pragma once

#include "audio/AudioChannelServices.h"
#include "audio/AudioMetadataSettings.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioRecorder.h"
#include "audio/PlayEngineSettings.h"
#include "platform/CTime.h"
#include "recording/VoiceTrackSetup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPlayEngine;
class IAudioObjectOwner;
struct tagPLAY_FILE;

// The three items of a voice-tracking pass, in playlist order.
enum EVoiceTrackItem : int
{
    kFirstSelection = 0,
    kVoiceTrack = 1,
    kSecondSelection = 2,
};
constexpr int kVoiceTrackItems = 3;

// The longest the pass waits for a stopped recorder to finish its file.
constexpr int kRecorderStopWaitMs = 10000;

// The devices of a pass: output devices of the three play slots and the input device, 99 for
// none.
struct VOICE_TRACK_DEVICES
{
    std::array<int, 3> anPlay{99, 99, 99};
    int nRecord = 99;
};

// Works the devices out of the stored names: a name stored empty is taken from its older index
// key and stored back; unless the same device may serve two slots, slot 1 repeating slot 0 and
// slot 2 repeating either (or following an empty slot 1) get no device, stored as "None".
VOICE_TRACK_DEVICES ReadVoiceTrackDevices(CIniCache& store, const std::vector<std::string>& outputDevices,
                                          const std::vector<std::string>& inputDevices, bool bAllowSameDevice);

// What a pass uses of the program around it.
struct VOICE_TRACK_PASS_SERVICES
{
    // The devices, the metadata cache and the application's tick (required) for the pass's own
    // play engine; the recorder takes its input from the same devices.
    AUDIO_CHANNEL_SERVICES channel;
    PLAY_ENGINE_SETTINGS* pEngineSettings = nullptr; // none: the engine's defaults
    IAudioObjectOwner* pOwner = nullptr;             // where the device channels post their messages
    AUDIO_RECORDER_SERVICES recorder;
    AUDIO_METADATA_SETTINGS metadata;
    std::string strDefaultPlayPath;
    std::string strTemplatePath; // copied to make a voice-track file that does not exist yet
    std::function<CTime()> Now;  // the wall clock; none: the system's
    std::function<void(const std::string& text, const std::string& caption)> ShowError;
    std::function<void(const std::string& text, const std::string& caption)> ShowWarning;
    // Waits, at most kRecorderStopWaitMs, for the stopped recorder to end; true once it has.
    // None: waits on the recorder itself.
    std::function<bool(CAudioRecorder& recorder)> WaitForRecorderEnd;
    // A new voice-track file was put in place (the deck is to look it up again).
    std::function<void()> OnVoiceTrackSaved;
};

// The file a voice track is recorded to: the text as typed, in the default play folder when it
// names no folder, ".wav" added unless it ends in it.
std::string VoiceTrackRecordPath(const std::string& text, const std::string& defaultPlayPath);
// The recording's file while it runs, beside the voice-track file.
std::string VoiceTrackTempPath(const std::string& voiceTrackPath);

// One voice-tracking pass over three playlist items: the end of the item before plays on a play
// engine of its own, the voice is recorded into a temporary file beside the voice-track file, the
// item after can start over the end of the voice, and on stop the recording gets its header and
// replaces the voice-track file. Driven by its owner's 50 ms tick and by the operator's commands;
// everything runs on one thread.
class CVoiceTrackPass
{
public:
    CVoiceTrackPass(VOICE_TRACK_PASS_SERVICES services, VOICE_TRACK_OPTIONS options, VOICE_TRACK_PASS_SETTINGS settings,
                    VOICE_TRACK_DEVICES devices);
    // Stops every play and asks a running recorder to stop; such a recording is not saved and
    // its temporary file stays.
    ~CVoiceTrackPass();
    CVoiceTrackPass(const CVoiceTrackPass&) = delete;
    CVoiceTrackPass& operator=(const CVoiceTrackPass&) = delete;

    // The item's file (empty: none) and its header from the metadata cache. The voice track's
    // intro and outro texts are taken from its header.
    void SetItem(int nItem, const std::string& path);
    const std::string& ItemPath(int nItem) const { return m_items.at(static_cast<size_t>(nItem)).strPath; }
    CAudioFileHeaderCache::HeaderPtr Header(int nItem) const { return m_items.at(static_cast<size_t>(nItem)).pHeader; }
    // Sets the voice track's file as the operator typed it.
    void SetVoiceTrackName(const std::string& text);

    // The commands, each doing nothing when its condition does not hold.
    bool CanStartFirstSelection() const;
    bool CanRecord() const;
    bool CanStartSecondSelection() const;
    bool CanMoveOrEdit() const; // nothing plays and nothing records
    void StartFirstSelection();
    void StartRecording();
    void StartSecondSelection();
    void PlayVoiceTrack();
    void AuditionAll();
    // "Stop VT": saves a running recording, then stops the voice track's play.
    void StopVoiceTrack();
    // Saves a running recording, then stops every play.
    void StopAll();
    // Saves a running recording (nothing when none).
    void SaveVoiceTrack();

    // The owner's 50 ms tick and its device messages.
    void OnTick();
    void OnFillBuffers(int nIdentifier);
    void StopChannel(int nIdentifier);

    bool IsPlaybackUsable() const { return m_bPlaybackUsable; }
    bool IsPlaying(int nItem) const { return m_items.at(static_cast<size_t>(nItem)).bPlaying; }
    bool IsAnyPlaying() const;
    bool IsRecording() const { return m_bRecording; }
    bool IsAuditionAll() const { return m_bAuditionAll; }
    CAudioRecorder* Recorder() const { return m_pRecorder.get(); }
    // The engine's record of a playing item, null when it does not play.
    tagPLAY_FILE* Channel(int nItem);
    CPlayEngine& Engine() { return *m_pEngine; }
    // The application's tick the pass runs on.
    uint64_t Now() const { return NowTick(); }
    uint64_t RecordingStartTick() const { return m_n64RecordStartTick; }
    int IntroOverlapMs() const { return m_nIntroOverlapMs; }
    int OutroOverlapMs() const { return m_nOutroOverlapMs; }
    const std::string& TempPath() const { return m_strTempPath; }

    VOICE_TRACK_OPTIONS m_options;
    int m_nSecondsToPlay;
    // The voice track's intro and outro as shown; used for a recording saved without adjusting.
    std::string m_strVoiceIntroText;
    std::string m_strVoiceOutroText;

private:
    struct ITEM
    {
        std::string strPath;
        CAudioFileHeaderCache::HeaderPtr pHeader;
        int nPlayId = 0;
        bool bPlaying = false;
    };

    ITEM& Item(int nItem) { return m_items.at(static_cast<size_t>(nItem)); }
    void Play(int nItem, int msBeforeEnd, bool bStartNow, bool bTalkOverPrevious);
    uint64_t NowTick() const;
    CAudioFileHeaderCache::HeaderPtr FetchHeader(const std::string& path) const;
    bool EnsureVoiceTrackFile();
    bool WaitForRecorderEnd();
    void StopPlays();
    void EndFinishedPlays();
    void ReleaseIdleRecorder();
    // Fills the new recording's header; false when it could not be written.
    bool WriteRecordingHeader(CAudioFileHeader& header, const CAudioFileHeader& voiceTrack);
    void WarnWhenTooShort();
    void ShowError(const std::string& text) const;

    VOICE_TRACK_PASS_SERVICES m_services;
    VOICE_TRACK_PASS_SETTINGS m_settings;
    VOICE_TRACK_DEVICES m_devices;
    std::unique_ptr<CPlayEngine> m_pEngine;
    std::unique_ptr<CAudioRecorder> m_pRecorder;
    std::array<ITEM, kVoiceTrackItems> m_items;
    bool m_bPlaybackUsable = false;
    bool m_bRecording = false;
    bool m_bReleasePending = false;
    bool m_bAuditionAll = false;
    bool m_bInTick = false;
    std::string m_strTempPath;
    int m_nRememberedIntroType = 0;
    int m_nRememberedOutroType = 0;
    uint64_t m_n64RecordStartTick = 0;
    int m_nIntroOverlapMs = 0;
    int m_nOutroOverlapMs = 0;
};

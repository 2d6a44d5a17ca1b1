#pragma once

#include "audio/AudioChannelServices.h"

#include <cstdint>

class CAudioTraceLog;
class CIniCache;
class IPlayRotationEngine;

// The application's settings that the play engines follow, read at start-up (section, key and
// default beside each). One instance serves every engine, since a device that cannot tell its
// volume switches "FaderUseIni" on for all of them.
struct PLAY_ENGINE_SETTINGS
{
    int nAudioBuffers = 32;               // [Audio] "AudioBufferSizeinMB" 1, as a buffer count
    bool bCheckSampleRate = false;        // [Automation] "Check Sample Rate" No
    int nSampleRateAllowed = 22050;       // [AudioPlayer] "Sample Rate Allowed", normalised
    bool bAllowSameAudioDevice = false;   // [Audio] "Allow Same Audio Device" No
    int nInfoCachePlayAgeMs = 30;         // [Automation] "infocache_play_age_limit" 30
    bool bEomBeatsTalkover = true;        // [Automation] "eom-beats-talkover" Yes
    int nMinOverlapTimeMs = 0;            // [Automation] "Min Overlap Time In ms" 0
    int nSecondsToRetryOnAudioCardFailure = 0; // [CommonAudioLog] "SecondsToRetryOnAudioCardFailure" 0
    int nTalkOverVolume = 50;             // [Automation] "TalkOverVolume" 50
    int nTalkOverStartingFadeTimeMS = 9999; // [TalkOver] "TalkOverStartingFadeTimeMS" 9999
    int nTalkOverEndingFadeTimeMS = 9999; // [TalkOver] "TalkOverEndingFadeTimeMS" 9999
    bool bFaderUseIni = false;            // [Automation] "FaderUseIni" No
    int nFaderFullVolume = 90;            // [Automation] "FaderFullVolume" 90, 1 to 100
    int nMaxAudioNegativeTimerMS = 2000;  // [Audio] "MaxAudioNegativeTimerMS" 2000
};

// What the play engines of the program ready ahead between them in one tick (see
// CPlayEngine::PrepareNext): decks that changed cuts on the same tick would otherwise all open
// and prefill their next cuts on the same later tick too. UI thread only.
struct READY_AHEAD_SHARE
{
    static constexpr int64_t kTickMs = 50;
    static constexpr int kOpensATick = 8;
    static constexpr int kBuffersATick = 24;
    int64_t n64TickStart = 0; // the tick counted, and what was done in it
    int nOpens = 0;
    int nBuffers = 0;
};

// What a play engine uses of the program around it.
struct PLAY_ENGINE_SERVICES
{
    // For the device channels the engine makes; its tick is the application's tick, the
    // engine's "now".
    AUDIO_CHANNEL_SERVICES channel;
    PLAY_ENGINE_SETTINGS* pSettings = nullptr;  // the application's; none: the defaults above
    CAudioTraceLog* pTrace = nullptr;           // the audio trace switch and path
    IPlayRotationEngine* pRotations = nullptr;  // the program-wide rotation engine
    CIniCache* pSettingsStore = nullptr;        // where "FaderUseIni" is saved when switched on
    READY_AHEAD_SHARE* pReadyAhead = nullptr;   // the program's; none: the engine keeps its own
};

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class CAudioObject;

class CAudioFileHeaderCache;
class CAudioTraceLog;
class FILL_WORKERS;
class IAudioDevices;
class IHdRadioPsdSender;

// When a channel last handed the allocator's free pages back, as a cut went (a tick). The hand-back
// serves the whole program, so the program's channels share one: fifty decks' channels each doing
// it once a minute walked the heap more than once a second.
struct FREED_MEMORY_HAND_BACK
{
    static constexpr uint64_t kNever = UINT64_MAX;
    std::atomic<uint64_t> nLastTick{kNever};
};

// The channels holding a device opened ahead of their start (a cut readied, not yet playing). A
// card that takes one stream at a time would refuse another owner's start while one of them holds
// it, so a channel whose device does not open has them give theirs up and tries again: a start
// is never refused for a cut that is only readied. The program's channels share one; UI thread.
struct HELD_OUTPUTS
{
    std::vector<CAudioObject*> channels;
};

// What a device channel uses of the program around it. The application fills it from its own
// objects and the settings read at start-up; tests fill it with the null device and their own
// clocks. An empty function takes the system's own.
struct AUDIO_CHANNEL_SERVICES
{
    IAudioDevices* pDevices = nullptr;             // the program's device list
    CAudioFileHeaderCache* pHeaderCache = nullptr; // none: files play without metadata
    IHdRadioPsdSender* pPsdSender = nullptr;       // none: nothing is sent
    CAudioTraceLog* pTrace = nullptr;              // the audio trace ("&Media Log"); none: no lines
    FREED_MEMORY_HAND_BACK* pFreedMemory = nullptr; // the program's; none: the channel keeps its own
    HELD_OUTPUTS* pHeldOutputs = nullptr;          // the program's; none: a held device is kept
    // The program's; none: a start writes its whole first fill before its device starts.
    FILL_WORKERS* pFillWorkers = nullptr;
    // [Audio] "Audio Buffers Initially Read": buffers written (plus one) before play starts.
    int nBuffersInitiallyRead = 12;
    // A WAV file whose RIFF size claims more than its length ends where the file ends (the
    // negation of [Audio] "disable-file-size-header-length-mismatch-truncation").
    bool bTruncateToFileSize = false;
    std::function<uint64_t()> TickMs;        // GetTickCount64Ms
    std::function<int64_t()> ReadCounter;    // the high-resolution counter
    int64_t nCounterFrequency = 0;           // its units a second; 0 with an empty ReadCounter
};

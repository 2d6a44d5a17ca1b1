#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class CAudioFileHeaderCache;
class CAudioTraceLog;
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
    // [Audio] "Audio Buffers Initially Read": buffers written (plus one) before play starts.
    int nBuffersInitiallyRead = 12;
    // A WAV file whose RIFF size claims more than its length ends where the file ends (the
    // negation of [Audio] "disable-file-size-header-length-mismatch-truncation").
    bool bTruncateToFileSize = false;
    std::function<uint64_t()> TickMs;        // GetTickCount64Ms
    std::function<int64_t()> ReadCounter;    // the high-resolution counter
    int64_t nCounterFrequency = 0;           // its units a second; 0 with an empty ReadCounter
};

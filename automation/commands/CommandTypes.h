#pragma once

// A playlist holds this many lines, numbered 0 to 2399 (shown 1 to 2400).
constexpr int kPlaylistLines = 2400;
// Type ids 0 to 73 are stored in playlist records; every other id makes a Skip line.
constexpr int kPlaylistCommandTypeCount = 74;

// The type ids the engine itself tests.
enum
{
    kTypePlayName = 0,
    kTypeWaitUntil = 4,
    kTypeDelayFor = 5,
    kTypeSetClock = 8,
    kTypeGoto = 9,
    kTypeSkip = 10,
    kTypeStop = 11,
    kTypeLoad = 16,
    kTypeWaitForHotKey = 18,
    kTypeLabel = 20,
    kTypeGoSub = 21,
    kTypeReturnSub = 22,
    kTypePlayRotation = 23,
    kTypeIf = 27,
    kTypeScheduledBreak = 30,
    kTypeScheduledMusic = 32,
    kTypeBeHereAt = 34,
    kTypeSyncDefault = 35,
    kTypePlayWave = 36,
    kTypeTechLog = 38,
    kTypeWebPublish = 39,
    kTypeSync = 40,
    kTypePlayWaveRotation = 41,
    kTypeChangePath = 43,
    kTypeScheduledWebBreak = 46,
    kTypeSetEndTime = 47,
    kTypeIfDay = 49,
    kTypeIfMonth = 50,
    kTypeIfYear = 51,
    kTypeDay = 53,
    kTypeHotLoad = 54,
    kTypePlayVideo = 59,
    kTypeConfirm = 60,
    kTypeComment = 62,
    kTypePlayVideoLowLevel = 63,
    kTypePlayVideoSegment = 65,
    kTypeSegue = 68,
    kTypeScheduleRotation = 71,
};

// Lines that play audio: a fade to stop waits for them to fall silent.
inline bool IsAudioPlayType(int nType)
{
    return nType == kTypePlayName || nType == kTypePlayRotation || nType == kTypePlayWave ||
           nType == kTypePlayWaveRotation || nType == kTypeScheduleRotation;
}

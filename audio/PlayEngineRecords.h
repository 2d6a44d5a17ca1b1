#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class CAudioObject;

// A ramp or fade start that is not set.
constexpr int64_t kPlayTimeNever = std::numeric_limits<int64_t>::max();
// A ramp that has run out.
constexpr int64_t kPlayTimeDone = -1;

// One item of a play engine, playing or waiting to start. Times are ticks of the application.
struct tagPLAY_FILE
{
    int32_t nPlayId = 0;      // 0: free
    int32_t nDeviceSlot = -1; // -1 while pending
    std::string strFilename;
    // When the item started or is to start; when only its end plays, when the whole file
    // would have started.
    int64_t n64StartTimeMS = 0;
    int64_t n64EndingTimeMS = 0;
    int32_t nLengthMS = 0;
    int32_t nIntroType = 0;
    int32_t nIntroTime = 0; // the length of the intro ramp
    int32_t bIntroFade = 0;
    int32_t bIntroTalkOver = 0;
    int64_t n64IntroFadeStartTime = 0;
    int32_t nOutroType = 0;
    int32_t nOutroTime = 0; // counted back from the end; the length of the outro ramp
    int32_t bOutroFade = 0;
    int32_t bOutroTalkOver = 0;
    int64_t n64OutroFadeStartTime = 0;
    int32_t nSampleRate = 0;
};

// One device slot of a play engine: a device channel bound to one output device.
struct tagPLAY_DEVICE
{
    std::unique_ptr<CAudioObject> pAudio;
    int32_t nDeviceNumber = -1; // -1: not assigned
    int32_t nPlayId = 0;        // the item on the slot; 0: free
    int32_t bInitialised = 0;
    int32_t bHasVolume = 0;
    int32_t nLastVolume = 0;
    int32_t nPrevVolume = 0;
    int32_t nRepeatCount = 0;
    int32_t nBaseLeft = 0;
    int32_t nBaseRight = 0;
    int32_t bBaseKnown = 0;
    int64_t n64FadeToStopStartTime = kPlayTimeNever;
    int32_t nFadeToStopLength = 5000;
};

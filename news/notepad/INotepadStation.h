#pragma once

#include <string>

// What a notepad's play cards and the story viewer drive of the station: relay outputs while a
// card plays, and the now-playing output of a played cue. The program hands in the main
// window's channel set and its now-playing writer; without one nothing is switched or written.
class INotepadStation
{
public:
    virtual ~INotepadStation() = default;
    // Latches an output channel (1-based) on or off.
    virtual void SetOutputState(int nOutput, bool bOn) = 0;
    // Pulses an output channel (1-based) on for the length.
    virtual void PulseOutput(int nOutput, int nLengthMs) = 0;
    // Reports a played file to the now-playing output of that number.
    virtual void WriteNowPlaying(int nNumber, const std::string& path) = 0;
};

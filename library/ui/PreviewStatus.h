#pragma once

#include "audio/CAudioObject.h"

#include <string>

// A channel's status line after a failed open names a wrong sample rate behind the device
// number ("1: BAD SAMPLE\tRATE"), so the words are looked for, not the whole line.
inline bool FailedOnSampleRate(CAudioObject& channel)
{
    return channel.GetStatusText(true, true).find("BAD SAMP") != std::string::npos;
}

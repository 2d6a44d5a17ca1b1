#pragma once

#include "platform/CRtAudioDevices.h"

#include <vector>

// The devices of the sound system the sound cards are reached through: the first one RtAudio was
// built with that lists a usable device; none when no sound system has one. RtAudio's own choice
// would print its warnings on the terminal while it probes a sound server that is not running;
// this one probes each system with the warnings off. Each call starts every sound system anew
// (a JACK and a PulseAudio client, ALSA's cards), which takes its time.
std::vector<CRtAudioDevices::DEVICE> ProbeRtAudioDevices();

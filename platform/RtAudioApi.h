#pragma once

#include <RtAudio.h>

#include <optional>

// The sound system the sound cards are reached through: the first one RtAudio was built with that
// lists a usable device; none when no sound system has one. RtAudio's own choice would print its
// warnings on the terminal while it probes a sound server that is not running; this one probes
// each system with the warnings off.
std::optional<RtAudio::Api> ChooseRtAudioApi();

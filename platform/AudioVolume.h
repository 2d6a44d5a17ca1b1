#pragma once

#include "platform/AudioDevices.h"

#include <cstddef>
#include <cstdint>

// Scales interleaved PCM in place to an output volume (left word for the first channel, right
// word for the others): what a sound card's volume control does, done in software so that every
// backend behaves alike. 16-bit samples are signed, 8-bit ones unsigned around 128. The data
// starts on a frame.
void ApplyAudioVolume(uint8_t* pData, size_t nBytes, const AUDIO_FORMAT& format, uint32_t nVolume);

#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>

// Whether frames of this sample format can be written out as 16-bit samples by
// CopyDecodedSamples: the formats decoders give most (16-bit and float, packed or planar).
bool IsCopyableSampleFormat(int format);

// Writes count frames of the decoded frame from frame first on to out as interleaved 16-bit
// samples, each channel where it stands: what the converter makes of them when the rate and
// the channel layout stay, sample for sample (a float is scaled by 32768, rounded to the nearest,
// and held to the 16-bit range). The format must be one IsCopyableSampleFormat takes.
void CopyDecodedSamples(const AVFrame& frame, int first, int count, uint8_t* out);

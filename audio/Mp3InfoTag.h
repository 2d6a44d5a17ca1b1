#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The first bytes of a file's audio, after its ID3v2 tags: an open reads them once for both
// questions below.
struct MP3_START
{
    static constexpr unsigned kBytes = 8192;
    uint64_t nOffset = 0; // where the audio starts in the file
    std::array<uint8_t, kBytes> bytes;
    unsigned nRead = 0; // fewer than kBytes: the file ends there
};
// False when the file cannot be read.
bool ReadMp3Start(const std::string& path, MP3_START& start);

// The end padding, in samples, that the LAME part of an MP3 file's Xing/Info frame declares: what
// the encoder appended after the audio. -1 when the file's first frame carries no such tag, or one
// from an encoder whose delays the decoder does not honour, or one without a frame count.
// The start may be given as read already; the file is read again only when its first frame lies
// past it.
int ReadMp3EndPadding(const std::string& path, const MP3_START* pStart = nullptr);
// Whether the file's audio starts right after its ID3v2 tags with a run of layer III frames at one
// rate, each where the one before ends: what a probe of its content finds MP3 by.
bool StartsWithMp3Frames(const MP3_START& start);

// The format of a layer III frame, as its header gives it.
struct MP3_FRAME_FORMAT
{
    int nRate = 0;
    int nChannels = 0;
    int nFrameSamples = 0;
};
// What the library's stream-info pass reads of an MP3 from its first frame on: its first fifty
// packets, with room past them for the frames a change of rate takes to show. The bytes hold that
// many frames of the longest kind and the header after them.
constexpr unsigned kMp3SettlingFrames = 64;
constexpr unsigned kMp3SettlingBytes = kMp3SettlingFrames * 1441 + 4;
// The format of the layer III frame the bytes start with, read from it on (fewer than
// kMp3SettlingBytes where the file ends). False when they start with no such frame, or when the
// frames after it leave its version and rate within the settling frames: the pass takes the rate
// the first packets settle on, which is then not the first frame's.
bool ReadSettledLayer3Format(std::span<const uint8_t> bytes, MP3_FRAME_FORMAT& format);

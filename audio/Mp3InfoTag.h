#pragma once

#include <array>
#include <cstdint>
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
bool StartsWithMp3Frames(const std::string& path);

// The format of a layer III frame, as its header gives it.
struct MP3_FRAME_FORMAT
{
    int nRate = 0;
    int nChannels = 0;
    int nFrameSamples = 0;
};
// The format of the layer III frame whose header lies at this byte of the file; false when the
// start read holds no such header there.
bool ReadLayer3FormatAt(const MP3_START& start, uint64_t filePosition, MP3_FRAME_FORMAT& format);

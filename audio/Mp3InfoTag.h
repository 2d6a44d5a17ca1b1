#pragma once

#include <string>

// The end padding, in samples, that the LAME part of an MP3 file's Xing/Info frame declares: what
// the encoder appended after the audio. -1 when the file's first frame carries no such tag, or one
// from an encoder whose delays the decoder does not honour, or one without a frame count.
int ReadMp3EndPadding(const std::string& path);
// Whether the file's audio starts right after its ID3v2 tags with a run of layer III frames at one
// rate, each where the one before ends: what a probe of its content finds MP3 by.
bool StartsWithMp3Frames(const std::string& path);

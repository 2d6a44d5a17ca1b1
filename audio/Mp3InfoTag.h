#pragma once

#include <string>

// The end padding, in samples, that the LAME part of an MP3 file's Xing/Info frame declares: what
// the encoder appended after the audio. -1 when the file's first frame carries no such tag, or one
// from an encoder whose delays the decoder does not honour, or one without a frame count.
int ReadMp3EndPadding(const std::string& path);

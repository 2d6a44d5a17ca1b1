#pragma once

#include <string>

// Compressed and module files made by the tests themselves.

// A sine tone of the given number of frames, written with FFmpeg's muxer and encoder ("mp3" and
// "libmp3lame", for example). False when either is missing or a step fails.
bool EncodeToneFile(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                    int frames);

// A tone written by sox, which takes the type from the extension; length as sox reads it
// ("10" seconds, "22073s" samples).
bool SoxToneFile(const std::string& path, int rate, int channels, const std::string& length);

// A four-channel tracker module of one pattern with one short looped sample: 64 rows at the
// default speed and tempo, 7.68 seconds.
std::string TinyModuleFile();

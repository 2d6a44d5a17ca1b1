#pragma once

#include <cstdint>
#include <string>

// Compressed and module files made by the tests themselves.

// A sine tone of the given number of frames, written with FFmpeg's muxer and encoder ("mp3" and
// "libmp3lame", for example). False when either is missing or a step fails.
bool EncodeToneFile(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                    int frames);

// A tone written by sox, which takes the type from the extension; length as sox reads it
// ("10" seconds, "22073s" samples).
bool SoxToneFile(const std::string& path, int rate, int channels, const std::string& length);

// Runs the ffmpeg tool, quiet and without terminal input, with these arguments (split as a command
// line is). False when it is missing or fails.
bool RunFfmpeg(const std::string& arguments);

// The 16-bit frames that the ffmpeg tool decodes from the file's audio; -1 when it fails.
int64_t FfmpegDecodedFrames(const std::string& path, int channels);

// A four-channel tracker module of one pattern with one short looped sample: 64 rows at the
// default speed and tempo, 7.68 seconds.
std::string TinyModuleFile();

#pragma once

#include <cstdint>
#include <string>

// Compressed and module files made by the tests themselves.

// A sine tone of the given number of frames, written with FFmpeg's muxer and encoder ("mp3" and
// "libmp3lame", for example). False when either is missing or a step fails.
bool EncodeToneFile(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                    int frames);

// A sweep whose pitch rises along it, so that no stretch repeats another, written with FFmpeg's
// muxer and block encoder ("wav" and "adpcm_ima_wav", for example) in that many whole blocks,
// whose frames go to *pBlockFrames. A WAV header states the bit rate given, or with 0 the one the
// blocks make (in whole bytes a second, as the header holds it).
bool EncodeSweepBlocks(const std::string& path, const char* muxer, const char* encoder, int rate, int channels,
                       int blocks, int64_t headerBitRate, int* pBlockFrames);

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

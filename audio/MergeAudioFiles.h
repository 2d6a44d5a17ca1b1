#pragma once

#include <string>

class CFTPFile;

// Joins two PCM WAV files of one format (each "RIFF", "WAVE", then directly its fmt and data
// chunks) into output: the first file's audio, silenceMs of silence, the second's audio and the
// chunks that followed it, such as its tagged metadata block. The output is written under a
// temporary name in its own folder and put in place only when complete, so it may be one of
// the inputs and a failure leaves it as it was. Any path may be remote; the user name and
// password of credentials apply to all three. False with error set when the files could not be
// joined.
bool MergeAudioFiles(const CFTPFile& credentials, const std::string& first, const std::string& second,
                     const std::string& output, int silenceMs, std::string& error);

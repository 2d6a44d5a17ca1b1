#pragma once

#include <cstdint>
#include <string>

// The arithmetic and names of a clip request, apart from the window that asks for them.

// A clip never begins in the first 2 s of the master and is at least 1 ms long.
constexpr int64_t kSnipwellStartMarginMs = 2000;
int64_t LimitClipLengthMs(int64_t nClipMs, int64_t nElapsedMs);

// Folder and base name proposed for a clip from a button's "OutputFilename": a path that ends
// neither with a separator nor with ".wav" names a folder; an empty base becomes "Clip".
struct CLIP_OUTPUT
{
    std::string strFolder; // with its trailing separator
    std::string strBase;
};
CLIP_OUTPUT SplitClipOutput(const std::string& outputFilename);

// "<base>_HH-MM-SS.wav" of the clip's start within the master (hours not wrapped).
std::string DefaultClipName(const std::string& base, int64_t nStartSeconds);
// ".wav" appended unless the name already ends with it (any case).
std::string WithWavExtension(const std::string& path);
// What "WriteSnipwellSavePathsToIni" remembers of a saved clip: its folder and its name cut
// before the last "_" (unless that "_" comes first), with the clip's extension.
std::string RememberedClipPath(const std::string& target);

bool EndsWithNoCase(const std::string& text, const std::string& tail);
// The folder part of a path with its trailing separator ('/' or '\'), and the rest.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

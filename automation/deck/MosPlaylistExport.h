#pragma once

#include <string>
#include <vector>

// The lines of a MOS playlist export: a media file whose title begins with the channel prefix
// (letter case counts) sets the channel of the files after it; every other file gives
// "CHANNEL=<channel> SEGMENT=00 <path>", followed by the same line with the post-video macro
// when one is named. The channel starts as "1". CR, LF and NUL in the rundown's values are
// dropped, so a value cannot add lines of its own.
std::string BuildMosPlaylist(const std::vector<std::string>& mediaPaths, const std::string& channelPrefix,
                             const std::string& postVideoMacro);

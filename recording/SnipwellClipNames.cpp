/*
 * Pure path and time arithmetic for clip requests: it limits a clip's length, splits a configured
 * output path into folder and base, and builds the proposed and remembered names. The functions
 * keep no state and do not touch the disk. Both '/' and '\' count as separators throughout,
 * because the splitters share one search.
 */
#include "recording/SnipwellClipNames.h"

#include <algorithm>
#include <cctype>
#include <fmt/printf.h>

namespace
{
size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// The file name without its extension, and the extension with its dot.
std::pair<std::string, std::string> SplitExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}
} // namespace

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    if (tail.size() > text.size())
        return false;
    // The cast to unsigned char is required, since std::tolower is undefined for negative char
    // values such as accented letters.
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

std::string FolderOf(const std::string& path)
{
    const size_t separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FileNameOf(const std::string& path)
{
    const size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

int64_t LimitClipLengthMs(int64_t nClipMs, int64_t nElapsedMs)
{
    // The outer max wins when too little is recorded. At 12000 ms elapsed a 30000 ms clip shrinks
    // to 10000; at 1500 ms the difference is -500 and the result is 1.
    return std::max<int64_t>(1, std::min(nClipMs, nElapsedMs - kSnipwellStartMarginMs));
}

CLIP_OUTPUT SplitClipOutput(const std::string& outputFilename)
{
    std::string path = outputFilename;
    const bool bEndsWithSeparator = !path.empty() && (path.back() == '\\' || path.back() == '/');
    // A trailing separator makes FolderOf take the whole path, so "D:\Clips" yields the folder
    // "D:\Clips\" and the base "Clip", while "D:\Clips\Show.wav" yields "Show".
    if (!bEndsWithSeparator && !EndsWithNoCase(path, ".wav"))
        path += path.find('/') != std::string::npos ? '/' : '\\';
    CLIP_OUTPUT output{FolderOf(path), SplitExtension(FileNameOf(path)).first};
    if (output.strBase.empty())
        output.strBase = "Clip";
    return output;
}

std::string DefaultClipName(const std::string& base, int64_t nStartSeconds)
{
    // 3725 seconds gives "_01-02-05".
    return fmt::sprintf("%s_%02d-%02d-%02d.wav", base, nStartSeconds / 3600, (nStartSeconds / 60) % 60,
                        nStartSeconds % 60);
}

std::string WithWavExtension(const std::string& path)
{
    return EndsWithNoCase(path, ".wav") ? path : path + ".wav";
}

std::string RememberedClipPath(const std::string& target)
{
    // Cutting the time suffix lets SplitClipOutput recover the plain base next time:
    // "Show_01-02-05.wav" is remembered as "Show.wav". Without the cut, each save would add
    // another suffix.
    auto [title, extension] = SplitExtension(FileNameOf(target));
    const size_t underscore = title.rfind('_');
    if (underscore != std::string::npos && underscore != 0)
        title.resize(underscore);
    return FolderOf(target) + title + extension;
}

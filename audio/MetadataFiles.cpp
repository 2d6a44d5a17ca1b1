/*
 * Derives sidecar names and file types from the text of a path alone, and takes a snapshot of a
 * file's status from the disk. Two snapshots taken at different times can then be compared to tell
 * whether the file was changed or replaced between them.
 */
#include "audio/MetadataFiles.h"

#include "core/TextEncodings.h"
#include "platform/PathMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <sys/stat.h>

std::string MetaExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool IsSidecarType(const std::string& path)
{
    const std::string extension = MetaExtension(path);
    return !extension.empty() && IsAudioExtensionEx(extension);
}

std::string MtxPathFor(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // A dot in first place starts the name rather than an extension: ".wav" gives ".wav.mtx",
    // while "a.wav" gives "a.mtx".
    if (dot == std::string::npos || dot == 0)
        return path + ".mtx";
    return path.substr(0, dot) + ".mtx";
}

bool IsVideoType(const std::string& path)
{
    static constexpr std::array<std::string_view, 5> kVideo = {"mpg", "avi", "mp4", "mov", "mxf"};
    if (path.size() < 3)
        return false;
    std::string tail = path.substr(path.size() - 3);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kVideo.begin(), kVideo.end(), tail) != kVideo.end();
}

bool TailIsExtension(const std::string& path, size_t count, bool (*test)(std::string_view))
{
    // The length test comes first, since a count above the size would wrap the subtraction and
    // make substr throw.
    return path.size() >= count && test(std::string_view(path).substr(path.size() - count));
}

META_FILE_STATUS QueryFileStatus(const std::string& path)
{
    META_FILE_STATUS status;
    struct stat st{};
    // A file that is there as named needs no search for its letter case.
    if (path.empty() || (::stat(MapPath(path).c_str(), &st) != 0 && ::stat(ResolvePath(path).c_str(), &st) != 0))
        return status;
    status.bFound = true;
    status.time = CTime(static_cast<int64_t>(st.st_mtime));
    status.size = static_cast<int64_t>(st.st_size);
    status.nDevice = static_cast<uint64_t>(st.st_dev);
    status.nInode = static_cast<uint64_t>(st.st_ino);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    status.nChangeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return status;
}

bool IsSameFileVersion(const META_FILE_STATUS& a, const META_FILE_STATUS& b)
{
    // Two statuses of a missing file hold equal defaults, yet do not count as the same version.
    return a.bFound && b.bFound && a.time == b.time && a.size == b.size && a.nDevice == b.nDevice &&
           a.nInode == b.nInode && a.nChangeNs == b.nChangeNs;
}

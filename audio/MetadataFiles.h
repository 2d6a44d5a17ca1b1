#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// Names and status of the files that hold a cut's metadata: the media file itself and, for
// compressed audio and video, its ".mtx" sidecar.

// The text from the path's last '.', dot included; empty when there is none.
std::string MetaExtension(const std::string& path);
// Compressed audio and video types, whose metadata lives in a sidecar.
bool IsSidecarType(const std::string& path);
// The sidecar of a media file: its extension replaced by ".mtx", or ".mtx" appended when the
// path has no '.' after its first character.
std::string MtxPathFor(const std::string& path);
// Video files by their last three characters, whose sidecar lengths go stale with the file.
bool IsVideoType(const std::string& path);
// True when the path's last count characters are an extension that test accepts.
bool TailIsExtension(const std::string& path, size_t count, bool (*test)(std::string_view));

// Modification time and size of a file; time zero and size 0 when its status cannot be read.
struct META_FILE_STATUS
{
    bool bFound = false;
    CTime time;
    int64_t size = 0;
    // Which file the path named then, and its change time in ns: a file written again or put in
    // its place since has another, even when a copy kept its date and size.
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    int64_t nChangeNs = 0;
};
META_FILE_STATUS QueryFileStatus(const std::string& path);
// Whether two statuses of a path show the same file with the same content.
bool IsSameFileVersion(const META_FILE_STATUS& a, const META_FILE_STATUS& b);

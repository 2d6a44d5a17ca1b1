/*
 * Turns the cache's counters into labelled lines. The arguments must follow the order of the
 * labels, as only their position ties a number to its name.
 */
#include "audio/AudioMetadataSettings.h"

#include <fmt/printf.h>

std::string FormatCacheStatistics(const AUDIO_CACHE_STATISTICS& s)
{
    return fmt::sprintf("Cache Accesses: %d\nFiles Added To Cache: %d\nFiles Expired: %d\n"
                        "Files Read From Disk: %d\nFiles Purged: %d\nFile  Headers Written: %d\n"
                        "File  MTX data Read: %d\nFile  MTX data Written: %d\n",
                        s.nCacheAccesses, s.nFilesAddedToCache, s.nFilesExpired, s.nFilesReadFromDisk,
                        s.nFilesPurged, s.nHeadersWritten, s.nMtxRead, s.nMtxWritten);
}

#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Counters of the metadata cache, shown by the application's cache statistics command. Header
// reads and writes made outside the cache count here too when they are handed the cache's
// settings.
struct AUDIO_CACHE_STATISTICS
{
    int32_t nCacheAccesses = 0;
    int32_t nFilesAddedToCache = 0;
    int32_t nFilesExpired = 0;
    int32_t nFilesReadFromDisk = 0;
    int32_t nFilesPurged = 0; // nothing counts it; kept for the statistics text
    int32_t nHeadersWritten = 0;
    int32_t nMtxRead = 0;
    int32_t nMtxWritten = 0;
};

// The statistics as the cache statistics command shows them.
std::string FormatCacheStatistics(const AUDIO_CACHE_STATISTICS& statistics);

// What reading and writing metadata needs of the program: settings read at start-up, the
// logged-in user and a way to show a failure to the user. The application object fills it in;
// the defaults are the settings' own defaults.
struct AUDIO_METADATA_SETTINGS
{
    // [Fennimar32] "Look For Cart Chunk If Info Chunk Is Missing"
    bool bLookForCartChunk = false;
    // [Automation] "Prepend ACM To Compressed Files"
    bool bPrependAcm = true;
    // [Media Log] "Write Album Year ISRC to IDX null" (system settings)
    bool bWriteAlbumYearIsrcNull = true;
    // Put into an empty SavedBy when a sidecar is written.
    std::string strUserName;
    // Where the counters go; none counts nothing.
    AUDIO_CACHE_STATISTICS* pStatistics = nullptr;
    // A task-modal message box for writes that report their failures; none shows nothing.
    std::function<void(const std::string& text)> ShowMessage;
};

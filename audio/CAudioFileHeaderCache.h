#pragma once

#include "audio/AudioMetadataSettings.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CHeaderTable.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

class CClaimingThreads;
class CIniCache;

// One folder's headers, by full path.
struct tagFolderCache
{
    std::string strFolder;
    // The entries and their paths are kept together, away from the large headers, so that a
    // look-up touches the same few pages however many headers the folder holds.
    std::pmr::unsynchronized_pool_resource pool;
    CHeaderTable entries{&pool};
    bool bDirty = false;   // holds entries that $Cache.idx does not hold yet
    bool bSaveFailed = false; // could not be saved in this round; tried again in the next
};

// The metadata headers of every audio and video file the program has looked at, by folder and
// full path (exact text), so that a cut's title, length or intro is not read from the file each
// time. A header older than the age a caller gives is checked against the file and re-read when
// the file changed. Each folder's headers may be kept in a "$Cache.idx" file in that folder, so
// that another workstation or the next start takes them without reading every file.
//
// Headers are shared: one that a channel or caller still holds stays valid after the cache has
// dropped it. Used on the user-interface thread only; the cache takes no locks.
class CAudioFileHeaderCache
{
public:
    using HeaderPtr = std::shared_ptr<CAudioFileHeader>;

    static constexpr uint64_t kSaveIntervalMs = 30000;
    static constexpr size_t kFolderTableSize = 1009;
    // Records are gathered up to this many bytes before they are written.
    static constexpr size_t kSavePieceSize = 500000;
    static constexpr const char* kCacheFileName = "$Cache.idx";

    // The settings store answers [Cache] "SaveFolderCacheToDisk" each time a folder is loaded or
    // saved; without one folders are never kept on disk.
    explicit CAudioFileHeaderCache(CIniCache* pSettings = nullptr);
    ~CAudioFileHeaderCache();
    CAudioFileHeaderCache(const CAudioFileHeaderCache&) = delete;
    CAudioFileHeaderCache& operator=(const CAudioFileHeaderCache&) = delete;

    // The header of the file, read when it is new to the cache, or checked against the file and
    // re-read when it is older than maxAgeMs (whole seconds count). Null when a re-read fails.
    HeaderPtr GetHeader(const std::string& path, int64_t maxAgeMs);
    // Reads the headers of the paths it does not hold yet, several files at a time, and holds
    // them as GetHeader would have: a caller about to ask for many new files (a log import)
    // waits for their reads side by side instead of one after another. Held paths are left
    // alone, whatever their age: GetHeader checks those; so are the files that only GetHeader's
    // own reads may read (see SettingsForReadsApart).
    void ReadAhead(std::span<const std::string> paths);
    // The header held for the path (its folder loaded first), without touching the file.
    HeaderPtr FindCached(const std::string& path);

    // For a caller that reads the headers of many files new to the cache on threads of its own:
    // whether a header of the path is held (its folder loaded first), counting nothing; the
    // settings such reads go by (the cache's, counting and showing nothing), none when a read
    // could write its file back, which only GetHeader's own reads may do; the read itself, as
    // GetHeader reads a new file, on any thread, of a file that holds its own metadata (no
    // sidecar type); and the header so read taken in as GetHeader's own read of it would be.
    bool Holds(const std::string& path);
    std::optional<AUDIO_METADATA_SETTINGS> SettingsForReadsApart() const;
    static HeaderPtr ReadApart(const std::string& path, const AUDIO_METADATA_SETTINGS& settings);
    HeaderPtr TakeIn(const std::string& path, HeaderPtr header);
    // The next GetHeader of the path checks the file, unless a channel is playing it.
    void InvalidateFile(const std::string& path);
    // Drops the entry; whoever holds the header keeps it.
    void RemoveFile(const std::string& path);
    // Drops the entries not checked for that long, except those being played.
    void ExpireOlderThan(int64_t ms);
    // Called on every heartbeat with the program's tick: once the interval has passed, saves one
    // dirty folder per call until none is left. A folder that cannot be saved waits for the
    // next round rather than holding up the others.
    void SaveIfDue(uint64_t now);

    // The settings that reads and writes through this cache use, wired to its statistics; the
    // application fills them at start-up, and direct readers of headers take them from here.
    void SetMetadataSettings(const AUDIO_METADATA_SETTINGS& settings);
    const AUDIO_METADATA_SETTINGS& GetMetadataSettings() const { return m_settings; }
    const AUDIO_CACHE_STATISTICS& GetStatistics() const { return m_statistics; }
    // The headers held now, in every folder.
    size_t GetEntryCount() const;

    // The folder a path is kept under: the text before its last separator.
    static std::string FolderOf(const std::string& path);

private:
    tagFolderCache* FindFolder(const std::string& folder);
    // The folder of the path, loaded when new.
    tagFolderCache& FolderFor(const std::string& path);
    void LoadFolder(const std::string& folder);
    void SaveFolder(tagFolderCache& folder);
    // Adds the records of the folder's $Cache.idx that are whole.
    void LoadCacheFile(tagFolderCache& folder);
    bool WriteCacheFile(tagFolderCache& folder);
    static bool RefreshEntry(const std::string& path, CAudioFileHeader& header, const CTime& now,
                             const AUDIO_METADATA_SETTINGS& settings);
    // A header read from the file, new to the folder's entries.
    HeaderPtr AddNew(tagFolderCache& folder, const std::string& path, HeaderPtr header);
    // True when the file has not changed since the header was read, going by times and sizes.
    bool IsUnchanged(const std::string& path, const CAudioFileHeader& header, int64_t maxAgeMs) const;
    bool SaveToDisk() const;
    static std::string CacheFilePath(const std::string& folder);

    CIniCache* m_pSettings;
    AUDIO_CACHE_STATISTICS m_statistics;
    AUDIO_METADATA_SETTINGS m_settings;
    std::unordered_map<std::string, std::unique_ptr<tagFolderCache>> m_folders;
    // The folder FolderFor gave last (folders are never dropped) and its name.
    std::string m_strLastFolder;
    tagFolderCache* m_pLastFolder = nullptr;
    int m_nBusyCount = 0;
    uint64_t m_nLastSaveTick = 0;
    // The read-ahead's threads, from the first read-ahead on.
    std::unique_ptr<CClaimingThreads> m_pReaders;
};

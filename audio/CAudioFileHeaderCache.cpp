#include "audio/CAudioFileHeaderCache.h"

#include "audio/HeaderBlocks.h"
#include "audio/MetadataFiles.h"
#include "audio/MetadataText.h"
#include "core/ClaimingThreads.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"

#include <algorithm>

namespace
{
// Ages are compared in whole seconds.
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kInvalidateAgeMs = 2000000000;
// Headers whose MetaFileTime is older than this were never read from a file.
constexpr int kFirstRealFileYear = 1976;
// A WAV rate outside 1 to 50000 is checked on every look-up, in case it was misread.
constexpr int32_t kMaxTrustedSampleRate = 50000;

bool EndsWithNoCase(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           StartsWithNoCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}
} // namespace

CAudioFileHeaderCache::CAudioFileHeaderCache(CIniCache* pSettings) : m_pSettings(pSettings)
{
    m_settings.pStatistics = &m_statistics;
    m_folders.rehash(kFolderTableSize);
}

CAudioFileHeaderCache::~CAudioFileHeaderCache() = default;

void CAudioFileHeaderCache::SetMetadataSettings(const AUDIO_METADATA_SETTINGS& settings)
{
    m_settings = settings;
    m_settings.pStatistics = &m_statistics;
}

std::string CAudioFileHeaderCache::FolderOf(const std::string& path)
{
    const size_t separator = LastSeparator(path);
    return separator == std::string::npos || separator == 0 ? path : path.substr(0, separator);
}

tagFolderCache* CAudioFileHeaderCache::FindFolder(const std::string& folder)
{
    const auto found = m_folders.find(folder);
    return found == m_folders.end() ? nullptr : found->second.get();
}

// Headers are asked for folder after folder, so the folder asked for last is found again without
// making its name and looking it up.
tagFolderCache& CAudioFileHeaderCache::FolderFor(const std::string& path)
{
    const size_t separator = LastSeparator(path);
    const std::string_view name =
        separator == std::string::npos || separator == 0 ? std::string_view(path) : std::string_view(path).substr(0, separator);
    if (m_pLastFolder && name == m_strLastFolder)
        return *m_pLastFolder;
    const std::string folderName(name);
    tagFolderCache* pFolder = FindFolder(folderName);
    if (!pFolder)
    {
        LoadFolder(folderName);
        pFolder = FindFolder(folderName);
    }
    m_strLastFolder = folderName;
    m_pLastFolder = pFolder;
    return *pFolder;
}

CAudioFileHeaderCache::HeaderPtr CAudioFileHeaderCache::GetHeader(const std::string& path, int64_t maxAgeMs)
{
    const CTime now = CTime::GetCurrentTime();
    ++m_statistics.nCacheAccesses;
    tagFolderCache& folder = FolderFor(path);

    const HeaderPtr* found = folder.entries.Find(path);
    if (!found)
    {
        // A file that cannot be read still gets its entry.
        HeaderPtr header = MakeCachedHeader();
        RefreshEntry(path, *header, now, m_settings);
        return AddNew(folder, path, std::move(header));
    }

    HeaderPtr header = *found;
    const bool bAged = header->InUseCount == 0 && header->LastChecked < now - maxAgeMs / kMsPerSecond;
    const bool bOddRate = EndsWithNoCase(path, "wav") && header->LengthInMS > 1 &&
                          (header->SampleRate < 1 || header->SampleRate > kMaxTrustedSampleRate);
    if (!bAged && !bOddRate)
        return header;
    if (IsUnchanged(path, *header, maxAgeMs))
    {
        header->LastChecked = now;
        return header;
    }
    ++m_statistics.nFilesExpired;
    if (!RefreshEntry(path, *header, now, m_settings))
    {
        folder.entries.Erase(path);
        return nullptr;
    }
    return header;
}

bool CAudioFileHeaderCache::IsUnchanged(const std::string& path, const CAudioFileHeader& header,
                                        int64_t maxAgeMs) const
{
    const META_FILE_STATUS media = QueryFileStatus(path);
    const META_FILE_STATUS sidecar = QueryFileStatus(MtxPathFor(path));
    if (maxAgeMs != 0 && TailIsExtension(path, 4, IsAudioExtensionEx) &&
        (media.time == header.FileDate || media.size == header.FileSize))
        return true;
    if (!TailIsExtension(path, 3, IsAudioExtension) || header.MetaFileTime.GetYear() < kFirstRealFileYear ||
        (sidecar.bFound && sidecar.time > header.MetaFileTime))
        return false;
    // A file that holds its own metadata is another file once its time or its size is not what
    // it was when read: a copy that kept an older time, or one written within the same second,
    // has replaced it too.
    if (!IsSidecarType(path))
        return media.time == header.MetaFileTime && media.size == header.FileSize;
    return media.time <= header.MetaFileTime;
}

bool CAudioFileHeaderCache::RefreshEntry(const std::string& path, CAudioFileHeader& header, const CTime& now,
                                         const AUDIO_METADATA_SETTINGS& settings)
{
    if (!header.Read(path, settings))
        return false;
    header.LastChecked = now;
    return true;
}

CAudioFileHeaderCache::HeaderPtr CAudioFileHeaderCache::AddNew(tagFolderCache& folder, const std::string& path,
                                                               HeaderPtr header)
{
    ++m_statistics.nFilesAddedToCache;
    folder.entries.Assign(path, header);
    folder.bDirty = true;
    return header;
}

bool CAudioFileHeaderCache::Holds(const std::string& path)
{
    return FolderFor(path).entries.Find(path) != nullptr;
}

std::optional<AUDIO_METADATA_SETTINGS> CAudioFileHeaderCache::SettingsForReadsApart() const
{
    // A WAV read writes its file back only after taking a cart or scot chunk in, which it looks
    // for only when asked to.
    if (m_settings.bLookForCartChunk)
        return std::nullopt;
    AUDIO_METADATA_SETTINGS settings = m_settings;
    settings.pStatistics = nullptr;
    settings.ShowMessage = nullptr;
    return settings;
}

CAudioFileHeaderCache::HeaderPtr CAudioFileHeaderCache::ReadApart(const std::string& path,
                                                                  const AUDIO_METADATA_SETTINGS& settings)
{
    const CTime now = CTime::GetCurrentTime();
    HeaderPtr header = MakeCachedHeader();
    RefreshEntry(path, *header, now, settings);
    return header;
}

CAudioFileHeaderCache::HeaderPtr CAudioFileHeaderCache::TakeIn(const std::string& path, HeaderPtr header)
{
    ++m_statistics.nCacheAccesses;
    ++m_statistics.nFilesReadFromDisk;
    return AddNew(FolderFor(path), path, std::move(header));
}

CAudioFileHeaderCache::HeaderPtr CAudioFileHeaderCache::FindCached(const std::string& path)
{
    ++m_statistics.nCacheAccesses;
    tagFolderCache& folder = FolderFor(path);
    const HeaderPtr* found = folder.entries.Find(path);
    return found ? *found : nullptr;
}

void CAudioFileHeaderCache::InvalidateFile(const std::string& path)
{
    if (HeaderPtr header = GetHeader(path, kInvalidateAgeMs))
        header->LastChecked = CTime(2000, 1, 1, 1, 1, 1);
}

void CAudioFileHeaderCache::RemoveFile(const std::string& path)
{
    if (path.empty())
        return;
    if (tagFolderCache* folder = FindFolder(FolderOf(path)))
        folder->entries.Erase(path);
}

void CAudioFileHeaderCache::ExpireOlderThan(int64_t ms)
{
    const CTime threshold = CTime::GetCurrentTime() - ms / kMsPerSecond;
    // An age of 0 drops every entry, also those checked within the current second.
    for (auto& [name, folder] : m_folders)
        folder->entries.EraseIf([&](const HeaderPtr& header) {
            return (ms <= 0 || header->LastChecked < threshold) && header->InUseCount == 0;
        });
}

size_t CAudioFileHeaderCache::GetEntryCount() const
{
    size_t nEntries = 0;
    for (const auto& [name, folder] : m_folders)
        nEntries += folder->entries.size();
    return nEntries;
}

void CAudioFileHeaderCache::SaveIfDue(uint64_t now)
{
    if (m_nBusyCount != 0)
        return;
    ++m_nBusyCount;
    if (now - m_nLastSaveTick >= kSaveIntervalMs)
    {
        // One folder per call, so that a heartbeat never writes more than one file.
        const auto dirty = std::find_if(m_folders.begin(), m_folders.end(), [](const auto& folder) {
            return folder.second->bDirty && !folder.second->bSaveFailed;
        });
        if (dirty != m_folders.end())
        {
            SaveFolder(*dirty->second);
            dirty->second->bSaveFailed = dirty->second->bDirty;
        }
        else
        {
            m_nLastSaveTick = now;
            for (auto& [name, folder] : m_folders)
                folder->bSaveFailed = false;
        }
    }
    --m_nBusyCount;
}

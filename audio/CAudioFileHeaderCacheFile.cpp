// The per-folder "$Cache.idx": one record per header, read whole when the folder is first used
// and written in pieces when the folder is saved.

#include "audio/CAudioFileHeaderCache.h"

#include "audio/HeaderBlocks.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"

#include <climits>

std::string CAudioFileHeaderCache::CacheFilePath(const std::string& folder)
{
    return folder + "/" + kCacheFileName;
}

bool CAudioFileHeaderCache::SaveToDisk() const
{
    return m_pSettings && m_pSettings->GetBool("Cache", "SaveFolderCacheToDisk", false, true);
}

void CAudioFileHeaderCache::LoadFolder(const std::string& folderName)
{
    ++m_nBusyCount;
    std::unique_ptr<tagFolderCache>& folder = m_folders[folderName];
    if (!folder)
    {
        folder = std::make_unique<tagFolderCache>();
        folder->strFolder = folderName;
    }
    if (SaveToDisk())
        LoadCacheFile(*folder);
    folder->bDirty = false;
    --m_nBusyCount;
}

void CAudioFileHeaderCache::LoadCacheFile(tagFolderCache& folder)
{
    CFile file;
    if (!file.Open(CacheFilePath(folder.strFolder), CFile::modeRead | CFile::shareDenyWrite))
        return;
    RecordBuffer bytes;
    try
    {
        const uint64_t length = file.GetLength();
        if (length > INT_MAX)
            return;
        bytes.resize(length);
        if (file.Read(bytes.data(), static_cast<unsigned>(length)) != length)
            return;
    }
    catch (const CFileException&)
    {
        return;
    }
    const int end = static_cast<int>(bytes.size());
    // The length of the whole record at the position, read past; -1 once none is left. A file
    // cut short (a workstation stopped while writing it) yields its whole records.
    const auto nextRecord = [&](int& position) {
        if (end - position < 4)
            return -1;
        const int32_t length = ReadBufferInt(bytes, position);
        return length > end - position ? -1 : length;
    };
    // Counted first, so that the folder's table is made once at its size.
    size_t records = 0;
    for (int position = 0, length; (length = nextRecord(position)) >= 0; position += length)
        ++records;
    folder.entries.Reserve(folder.entries.size() + records);
    for (int position = 0, length; (length = nextRecord(position)) >= 0; position += length)
    {
        auto header = MakeCachedHeader();
        int at = position;
        header->FromCacheRecord(bytes, at, position + length);
        folder.entries.Assign(header->Path, header);
    }
}

void CAudioFileHeaderCache::SaveFolder(tagFolderCache& folder)
{
    if (SaveToDisk())
    {
        // Not written: the folder stays dirty and is tried again.
        if (!WriteCacheFile(folder))
            return;
    }
    else
    {
        CFTPFile files;
        files.Remove(CacheFilePath(folder.strFolder));
    }
    folder.bDirty = false;
}

bool CAudioFileHeaderCache::WriteCacheFile(tagFolderCache& folder)
{
    CFile file;
    if (!file.Open(CacheFilePath(folder.strFolder), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    try
    {
        RecordBuffer buffer;
        buffer.reserve(2 * kSavePieceSize);
        int position = 0;
        for (auto& entry : folder.entries)
        {
            entry.header->ToCacheRecord(buffer, position);
            if (static_cast<size_t>(position) > kSavePieceSize)
            {
                file.Write(buffer.data(), static_cast<unsigned>(position));
                buffer.clear();
                position = 0;
            }
        }
        if (position > 0)
            file.Write(buffer.data(), static_cast<unsigned>(position));
        file.Close();
    }
    catch (const CFileException&)
    {
        file.Abort();
        return false;
    }
    return true;
}

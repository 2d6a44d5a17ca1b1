#include "audio/RiffSharedFile.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
struct NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t count = std::min(a.size(), b.size());
        for (size_t i = 0; i < count; ++i)
        {
            const int ca = Lower(a[i]);
            const int cb = Lower(b[i]);
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
    static int Lower(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
    }
};

using SharedFileMap = std::map<std::string, std::unique_ptr<RIFF_SHARED_FILE>, NoCaseLess>;

// Every shared record of the program, by path; the recording thread and the user-interface
// thread attach and detach alike.
std::mutex& MapLock()
{
    static std::mutex lock;
    return lock;
}

SharedFileMap& Records()
{
    static SharedFileMap records;
    return records;
}
} // namespace

uint32_t GetLe32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutLe32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

RIFF_SHARED_FILE* RIFF_SHARED_FILE::Attach(const std::string& path, CAudioRiffFile* instance, int& slot)
{
    std::lock_guard mapGuard(MapLock());
    auto& pRecord = Records()[path];
    if (!pRecord)
    {
        pRecord = std::make_unique<RIFF_SHARED_FILE>();
        pRecord->strPath = path;
    }
    RIFF_SHARED_FILE* record = pRecord.get();
    std::lock_guard guard(record->lock);
    for (int i = 0; i < kSlots; ++i)
    {
        if (!record->instances[i])
        {
            record->instances[i] = instance;
            ++record->nRefCount;
            slot = i;
            return record;
        }
    }
    slot = -1;
    return nullptr;
}

void RIFF_SHARED_FILE::Detach(RIFF_SHARED_FILE* record, int slot)
{
    std::lock_guard mapGuard(MapLock());
    {
        std::lock_guard guard(record->lock);
        record->instances[slot] = nullptr;
        if (--record->nRefCount > 0)
            return;
        if (record->file.IsOpen())
            record->file.Close();
    }
    // No instance holds the record any more, and a new one can only find it through the map.
    Records().erase(record->strPath);
}

uint32_t RIFF_SHARED_FILE::ReadAt(uint64_t offset, void* buffer, uint32_t count)
{
    if (count == 0 || file.Seek(static_cast<int64_t>(offset), CFile::begin) != offset)
        return 0;
    return file.Read(buffer, count);
}

void RIFF_SHARED_FILE::WriteAt(uint64_t offset, const void* buffer, uint32_t count)
{
    // One positioned write, not a seek and a write: a recorder writes every buffer and the data
    // size after it. The file is always local here (a remote one is a local copy while open).
    if (file.IsOpen())
        file.WriteAt(offset, buffer, count);
}

void RIFF_SHARED_FILE::WriteGatheredAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces)
{
    if (file.IsOpen())
        file.WriteGatheredAt(offset, pieces);
}

bool RIFF_SHARED_FILE::ReadLe32At(uint64_t offset, uint32_t& value)
{
    uint8_t bytes[4] = {};
    const bool bRead = ReadAt(offset, bytes, 4) == 4;
    value = bRead ? GetLe32(bytes) : 0;
    return bRead;
}

void RIFF_SHARED_FILE::WriteLe32At(uint64_t offset, uint32_t value)
{
    uint8_t bytes[4];
    PutLe32(bytes, value);
    WriteAt(offset, bytes, 4);
}

uint64_t RIFF_SHARED_FILE::GetFileLength()
{
    try
    {
        return file.GetLength();
    }
    catch (const CFileException&)
    {
        return 0;
    }
}

#pragma once

#include "core/records/RecordFile.h"

#include "support/TestFolder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Writes a new slot record file at its full size, as the programs that own such files do.
inline void MakeRecordFile(const std::string& path, uint32_t blockCount, uint32_t capacity, uint16_t mode)
{
    RECORD_FILE_HEADER header{};
    header.wVersion = kRecordVersion;
    header.wCreator = 2;
    header.wMode = mode;
    header.dwDataOffset = 512;
    header.dwDataSize = blockCount * kRecordBlockSize;
    header.dwSlotTableOffset = header.dwDataOffset + header.dwDataSize;
    header.dwSlotEntrySize = sizeof(RECORD_SLOT);
    header.dwBlockMapOffset = header.dwSlotTableOffset + capacity * sizeof(RECORD_SLOT);
    header.dwBlockCount = blockCount;
    header.dwCapacity = capacity;
    header.dwFreeSlots = mode == 1 ? 0 : capacity;

    std::string bytes(512, '\0');
    std::memcpy(bytes.data() + kRecordHeaderAt, &header, sizeof header);
    char text[64];
    std::snprintf(text, sizeof text, "  do%ld io%ld mo%ld", long{header.dwDataOffset}, long{header.dwSlotTableOffset},
                  long{header.dwBlockMapOffset});
    std::memcpy(bytes.data() + 62, text, std::strlen(text));
    bytes.append(header.dwDataSize + capacity * sizeof(RECORD_SLOT), '@');
    bytes.append(blockCount, '\0');
    TestFolder::Write(path, bytes);
}

// An 80-byte key holding a name.
struct RecordKey
{
    explicit RecordKey(const std::string& name) { std::strncpy(bytes, name.c_str(), sizeof bytes - 1); }
    char bytes[kRecordKeySize] = {};
};

// Adds a record of the given data; 1 on success.
inline int AddRecord(RECORD_FILE* file, const std::string& name, const std::string& data)
{
    RECORD_HANDLE handle;
    RecordKey key(name);
    if (!RecordCreate(file, &handle, key.bytes, static_cast<uint32_t>(data.size())))
        return 0;
    if (!data.empty() && RecordWrite(file, &handle, data.data(), static_cast<uint32_t>(data.size())) != static_cast<long>(data.size()))
        return 0;
    return RecordClose(file, &handle) == 0;
}

// Reads a whole record; the error code in place of the data when it fails.
inline std::string ReadRecord(RECORD_FILE* file, uint32_t slot)
{
    RECORD_HANDLE handle;
    if (!RecordOpen(file, &handle, slot))
        return "error " + std::to_string(RecordFileGetError(file));
    std::string data(handle.entry.dwLength - kRecordOverhead, '\0');
    if (!data.empty() && RecordRead(file, &handle, data.data(), static_cast<uint32_t>(data.size())) != static_cast<long>(data.size()))
        return "error " + std::to_string(RecordFileGetError(file));
    RecordClose(file, &handle);
    return data;
}

// The block map as the file holds it.
inline std::string MapBytes(const std::string& path, const RECORD_FILE& file)
{
    return TestFolder::Read(path).substr(file.header.dwBlockMapOffset, file.header.dwBlockCount);
}

// The blocks of the counted slots (mode 1), as the block map should mark them.
inline std::string BlocksNamed(RECORD_FILE* file)
{
    std::string named(file->header.dwBlockCount, '\0');
    std::vector<RECORD_SLOT> slots(RecordFileGetCount(file));
    if (!slots.empty() && RecordReadSlots(file, slots.data(), 0, static_cast<uint32_t>(slots.size())) != static_cast<long>(slots.size()))
        return "unreadable slots";
    for (const RECORD_SLOT& slot : slots)
        for (uint32_t block = slot.dwPosition / 512; block < (slot.dwPosition + slot.dwLength + 511) / 512; ++block)
            named.at(block) = '\xFF';
    return named;
}

#pragma once

#include "core/files/CFTPFile.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

class CAudioRiffFile;

uint32_t GetLe32(const uint8_t* bytes);
void PutLe32(uint8_t* bytes, uint32_t value);

// The one open file behind every CAudioRiffFile that names a path: made by the first attach,
// deleted at the last detach. Its lock guards the file position, the cached header and the size
// bookkeeping of the attached instances, so that a seek and the read or write after it stay
// together when a recorder and a player use the file on different threads.
struct RIFF_SHARED_FILE
{
    static constexpr int kSlots = 100;
    static constexpr int kHeaderSize = 146;

    // Takes the first free slot of the path's record (made when missing); null when all slots
    // are taken. Letter case of the path is ignored.
    static RIFF_SHARED_FILE* Attach(const std::string& path, CAudioRiffFile* instance, int& slot);
    // Frees the slot; the last one out closes the file and deletes the record.
    static void Detach(RIFF_SHARED_FILE* record, int slot);

    // File access, with the lock held. Failures read as short counts, 0 or false.
    uint32_t ReadAt(uint64_t offset, void* buffer, uint32_t count);
    void WriteAt(uint64_t offset, const void* buffer, uint32_t count);
    void WriteGatheredAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces);
    bool ReadLe32At(uint64_t offset, uint32_t& value);
    void WriteLe32At(uint64_t offset, uint32_t value);
    uint64_t GetFileLength();

    int nRefCount = 0;
    std::string strPath;
    unsigned nOpenMode = 0;
    uint8_t header[kHeaderSize] = {};
    CFTPFile file;
    std::array<CAudioRiffFile*, kSlots> instances{};
    std::mutex lock;
};

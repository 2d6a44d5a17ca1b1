#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CFTPFile;

// A chunk of a RIFF file as Descend finds it.
struct MMCKINFO
{
    uint32_t ckid = 0;
    uint32_t cksize = 0;
    uint32_t fccType = 0;      // form or list type of a RIFF or LIST chunk
    uint32_t dwDataOffset = 0; // file offset of the chunk's data
    uint32_t dwFlags = 0;
};

// Four characters as a chunk id, first character in the low byte.
constexpr uint32_t MakeFourCC(std::string_view id)
{
    return static_cast<uint8_t>(id[0]) | (static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24);
}

// Reads chunks of a RIFF file by descending into them, chiefly one text of a WAV file's INFO
// list (the "ICMT" comment that holds a cut's tagged metadata).
class CMmioFile
{
public:
    enum DescendFlags : unsigned
    {
        kFindChunk = 0x0010, // the chunk whose ckid is given
        kFindRiff = 0x0020,  // the RIFF chunk whose fccType is given
        kFindList = 0x0040,  // the LIST chunk whose fccType is given
    };

    CMmioFile();
    ~CMmioFile();
    CMmioFile(const CMmioFile&) = delete;
    CMmioFile& operator=(const CMmioFile&) = delete;

    bool Open(const std::string& path);
    // The flags mean nothing here; true when a file was open.
    bool Close(unsigned flags = 0);
    // origin is SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1.
    int64_t Seek(int64_t offset, int origin);
    // The bytes read, or -1 when no file is open.
    int32_t Read(void* buffer, int32_t count);
    // Reads the chunk header at the current position, or with a find flag searches onwards for
    // the chunk asked for, never past the end of parent. Leaves the position at the chunk's
    // data (after the type of a RIFF or LIST chunk). False when no such chunk is there.
    bool Descend(MMCKINFO& chunk, const MMCKINFO* parent, unsigned flags);
    // Copies the body of sub-chunk id of the file's first LIST chunk into the buffer (at most
    // size bytes) and sets buffer[size - 1] to 0. False when the chunk is not there.
    bool ReadInfoChunk(std::string_view id, char* buffer, uint32_t size);

private:
    std::unique_ptr<CFTPFile> m_pFile;
};

/*
 * Walks the chunks of a RIFF file by their headers, keeping no state but the open file and its
 * position. Descend reads a header, compares it with what is wanted and steps over the body to the
 * next one. ReadInfoChunk chains three such searches, each starting where the last one left the
 * position and bounded by the chunk found before.
 */
#include "audio/CMmioFile.h"

#include "core/files/CFTPFile.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kRiff = MakeFourCC("RIFF");
constexpr uint32_t kList = MakeFourCC("LIST");

// Low byte first, which suits both chunk ids and sizes, as RIFF stores its numbers little-endian.
uint32_t GetFourCC(const uint8_t* bytes)
{
    return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
           (static_cast<uint32_t>(bytes[3]) << 24);
}

// Without a find flag any chunk fits; with several, the first one tested here decides.
bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, unsigned flags)
{
    if (flags & CMmioFile::kFindChunk)
        return found.ckid == wanted.ckid;
    if (flags & CMmioFile::kFindRiff)
        return found.ckid == kRiff && found.fccType == wanted.fccType;
    if (flags & CMmioFile::kFindList)
        return found.ckid == kList && found.fccType == wanted.fccType;
    return true;
}
} // namespace

CMmioFile::CMmioFile() = default;

CMmioFile::~CMmioFile()
{
    Close();
}

bool CMmioFile::Open(const std::string& path)
{
    Close();
    auto pFile = std::make_unique<CFTPFile>();
    if (!pFile->Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    m_pFile = std::move(pFile);
    return true;
}

bool CMmioFile::Close(unsigned /*flags*/)
{
    if (!m_pFile)
        return false;
    m_pFile->Close();
    m_pFile.reset();
    return true;
}

int64_t CMmioFile::Seek(int64_t offset, int origin)
{
    if (!m_pFile)
        return -1;
    const unsigned from = origin == SEEK_CUR   ? CFile::current
                          : origin == SEEK_END ? CFile::end
                                               : CFile::begin;
    const uint64_t position = m_pFile->Seek(offset, from);
    return position == CFileString::kSeekFailed ? -1 : static_cast<int64_t>(position);
}

int32_t CMmioFile::Read(void* buffer, int32_t count)
{
    if (!m_pFile)
        return -1;
    return count <= 0 ? 0 : static_cast<int32_t>(m_pFile->Read(buffer, static_cast<unsigned>(count)));
}

bool CMmioFile::Descend(MMCKINFO& chunk, const MMCKINFO* parent, unsigned flags)
{
    int64_t start = Seek(0, SEEK_CUR);
    if (start < 0)
        return false;
    // Without a parent, only a failed seek or read ends the search. A parent at offset 0 with size
    // 100 has its data at 8 and ends at 108, so the last header may start at 100.
    const int64_t end = parent ? static_cast<int64_t>(parent->dwDataOffset) + parent->cksize : INT64_MAX;
    while (start + 8 <= end)
    {
        uint8_t header[12];
        if (Seek(start, SEEK_SET) != start || Read(header, 8) != 8)
            return false;
        MMCKINFO found;
        found.ckid = GetFourCC(header);
        found.cksize = GetFourCC(header + 4);
        found.dwDataOffset = static_cast<uint32_t>(start + 8);
        const bool bHasType = found.ckid == kRiff || found.ckid == kList;
        if (bHasType)
        {
            if (Read(header + 8, 4) != 4)
                return false;
            found.fccType = GetFourCC(header + 8);
        }
        // The caller's chunk changes only on a match, so until then it can serve as the search
        // pattern.
        if (Matches(found, chunk, flags))
        {
            chunk = found;
            return true;
        }
        // The next chunk starts on an even offset.
        start = found.dwDataOffset + static_cast<int64_t>(found.cksize) + (found.cksize & 1);
    }
    return false;
}

bool CMmioFile::ReadInfoChunk(std::string_view id, char* buffer, uint32_t size)
{
    if (!m_pFile || id.size() != 4 || size == 0 || Seek(0, SEEK_SET) != 0)
        return false;
    MMCKINFO riff;
    if (!Descend(riff, nullptr, 0) || riff.ckid != kRiff)
        return false;
    MMCKINFO list;
    list.ckid = kList;
    if (!Descend(list, &riff, kFindChunk))
        return false;
    MMCKINFO text;
    text.ckid = MakeFourCC(id);
    // The search starts after the list type, where Descend left the position.
    if (!Descend(text, &list, kFindChunk))
        return false;
    // A text longer than the buffer is cut: of 300 bytes, a buffer of 256 keeps 255 and the final
    // 0.
    const auto count = static_cast<int32_t>(std::min<uint32_t>(text.cksize, size));
    if (Read(buffer, count) < 0)
        return false;
    // Only the last byte is set. After a 10-byte text in a buffer of 256, bytes 10 to 254 stay as
    // the caller left them, so the buffer should be zeroed beforehand.
    buffer[size - 1] = '\0';
    return true;
}

#include "audio/CAudioRiffFile.h"

#include "audio/RiffLayout.h"
#include "audio/RiffSharedFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

using namespace riff;

namespace
{
uint32_t ClampToUint32(uint64_t value)
{
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}
} // namespace

bool CAudioRiffFile::Create(const std::string& path, const WAVEFORMATEX& format, uint32_t expectedLength)
{
    std::lock_guard guard(m_lock);
    CloseLocked();
    // The data chunk of a created file always follows an 18-byte format, so a format with extra
    // bytes cannot be written.
    if (format.wFormatTag != kWaveFormatPcm && format.cbSize != 0)
    {
        m_nLastError = EINVAL;
        return false;
    }
    if (!Attach(path))
    {
        m_nLastError = EMFILE;
        return false;
    }
    RIFF_SHARED_FILE& shared = *m_pShared;
    std::unique_lock sharedGuard(shared.lock);
    if (!shared.file.IsOpen())
    {
        CFileException error;
        const unsigned mode = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
        if (!shared.file.Open(shared.strPath, mode, &error))
        {
            m_nLastError = error.m_lOsError;
            sharedGuard.unlock();
            Detach();
            return false;
        }
        shared.nOpenMode = mode;
    }

    *m_pFormat = WAVE_FORMAT_RECORD{};
    m_pFormat->wfx = format;
    m_pFormat->wfx.cbSize = 0;

    uint8_t* header = shared.header;
    std::memset(header, 0, sizeof(shared.header));
    PutId(header, "RIFF");
    PutLe32(header + kRiffSizeOffset, expectedLength + kCreatedDataOffset - kChunkHeader);
    PutId(header + 8, "WAVE");
    PutId(header + kFirstChunk, "fmt ");
    PutLe32(header + kCreatedFmtSizeOffset, sizeof(WAVEFORMATEX));
    std::memcpy(header + kCreatedFmtSizeOffset + 4, &m_pFormat->wfx, sizeof(WAVEFORMATEX));
    PutId(header + kCreatedDataIdOffset, "data");
    PutLe32(header + kCreatedDataSizeOffset, expectedLength);
    // Only the 46-byte header goes to the file: padding after it would stay behind a clip
    // shorter than the padding, past the data chunk.
    shared.WriteAt(0, header, kCreatedDataOffset);

    m_nFileEnd = static_cast<uint64_t>(expectedLength) + kCreatedDataOffset;
    m_nDataOffset = kCreatedDataOffset;
    m_nReadPosition = 0;
    m_nWritePosition = 0;
    m_nRiffSizeOffset = kRiffSizeOffset;
    m_nFmtSizeOffset = kCreatedFmtSizeOffset;
    m_nDataSizeOffset = kCreatedDataSizeOffset;
    m_nDataLength = expectedLength;
    return true;
}

bool CAudioRiffFile::WriteData(const void* buffer, uint32_t count)
{
    const std::span<const uint8_t> piece(static_cast<const uint8_t*>(buffer), count);
    return WriteData(std::span(&piece, 1));
}

bool CAudioRiffFile::WriteData(std::span<const std::span<const uint8_t>> pieces)
{
    std::lock_guard guard(m_lock);
    if (!m_pShared)
        return false;
    std::lock_guard sharedGuard(m_pShared->lock);
    if (!LocateData())
        return false;
    const uint64_t at = static_cast<uint64_t>(m_nDataOffset) + m_nWritePosition;
    uint32_t count = 0;
    for (const std::span<const uint8_t> piece : pieces)
        count += static_cast<uint32_t>(piece.size());
    if (pieces.size() == 1)
        m_pShared->WriteAt(at, pieces.front().data(), count);
    else
        m_pShared->WriteGatheredAt(at, pieces);
    m_nWritePosition += count;
    if (m_nWritePosition > m_nDataLength)
    {
        // Kept current at once, in the file and in the cached header, so that a reader opening
        // the file now sees the data so far.
        m_nDataLength = m_nWritePosition;
        m_pShared->WriteLe32At(m_nDataSizeOffset, m_nDataLength);
        SetCachedField(m_nDataSizeOffset, m_nDataLength);
        const uint64_t dataEnd = static_cast<uint64_t>(m_nDataOffset) + m_nDataLength;
        if (dataEnd - kChunkHeader > CachedRiffSize())
            SetCachedField(kRiffSizeOffset, ClampToUint32(dataEnd - kChunkHeader));
    }
    return true;
}

bool CAudioRiffFile::WriteInfoComment(const std::string& text)
{
    std::lock_guard guard(m_lock);
    if (!m_pShared)
        return false;
    RIFF_SHARED_FILE& shared = *m_pShared;
    std::lock_guard sharedGuard(shared.lock);
    if (!LocateData())
        return false;
    // The comment goes after the data written so far, not after the length that was expected.
    if (m_nWritePosition != 0)
        SettleDataLength();
    uint32_t dataSize = 0;
    shared.ReadLe32At(m_nDataSizeOffset, dataSize);
    // Chunks start on even offsets: after odd-sized data comes a pad byte, or readers that walk
    // the chunks would miss the comment.
    const uint32_t pad = dataSize & 1;
    const auto textSize = static_cast<uint32_t>(text.size());
    for (CAudioRiffFile* instance : shared.instances)
        if (instance)
            instance->m_nFileEnd += pad + kCommentOverhead + textSize;
    SetCachedField(kRiffSizeOffset, static_cast<uint32_t>(m_nFileEnd - kChunkHeader));

    std::string chunk(pad + kCommentOverhead, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(chunk.data()) + pad;
    PutId(bytes, "LIST");
    PutLe32(bytes + 4, textSize + 12);
    PutId(bytes + 8, "INFO");
    PutId(bytes + 12, "ICMT");
    PutLe32(bytes + 16, textSize);
    chunk += text;
    shared.WriteAt(static_cast<uint64_t>(m_nDataSizeOffset) + 4 + dataSize, chunk.data(),
                   static_cast<uint32_t>(chunk.size()));
    m_bCommentWritten = true;
    return true;
}

void CAudioRiffFile::SettleDataLength()
{
    RIFF_SHARED_FILE& shared = *m_pShared;
    if (m_nWritePosition != m_nDataLength)
    {
        m_nDataLength = m_nWritePosition;
        shared.WriteLe32At(m_nDataSizeOffset, m_nDataLength);
        SetCachedField(m_nDataSizeOffset, m_nDataLength);
    }
    // Every reader of the file now sees all of the data, however much was expected.
    m_nFileEnd = static_cast<uint64_t>(m_nDataOffset) + m_nDataLength;
    for (CAudioRiffFile* instance : shared.instances)
    {
        if (instance)
        {
            instance->m_nFileEnd = m_nFileEnd;
            instance->m_nDataLength = m_nDataLength;
        }
    }
}

void CAudioRiffFile::Close()
{
    std::lock_guard guard(m_lock);
    CloseLocked();
}

void CAudioRiffFile::CloseLocked()
{
    if (!m_pShared)
        return;
    // A comment added to a file reopened after recording grows the RIFF chunk too, though no
    // data was written: without the new size readers would not find the comment.
    if (m_nWritePosition != 0 || m_bCommentWritten)
    {
        RIFF_SHARED_FILE& shared = *m_pShared;
        std::lock_guard sharedGuard(shared.lock);
        if (m_nWritePosition != 0)
            SettleDataLength();
        // The RIFF size covers everything the file holds now, a comment chunk included.
        const uint64_t fileLength = shared.GetFileLength();
        if (fileLength >= kChunkHeader)
        {
            const uint32_t riffSize = ClampToUint32(fileLength - kChunkHeader);
            shared.WriteLe32At(kRiffSizeOffset, riffSize);
            SetCachedField(kRiffSizeOffset, riffSize);
        }
    }
    Detach();
    ClearPositions();
}


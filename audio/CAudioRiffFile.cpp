/*
 * Opens RIFF/WAVE files, finds their fmt and data chunks and reads the sample data. Open attaches
 * the instance to the shared record of the path, and the first instance to open the file loads the
 * cached header. FindFormat and LocateData look at fixed places in that header first and walk the
 * chunks in the file when the id is not there. ReadData then moves this instance's own read
 * position through the data chunk. Where both locks are needed, m_lock is taken first and the
 * shared record's lock second; the private helpers here expect their caller to have locked.
 */
#include "audio/CAudioRiffFile.h"

#include "audio/RiffLayout.h"
#include "audio/RiffSharedFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

using namespace riff;

CAudioRiffFile::CAudioRiffFile(bool bTruncateToFileSize)
    : m_bTruncateToFileSize(bTruncateToFileSize), m_pFormat(std::make_unique<WAVE_FORMAT_RECORD>())
{
}

CAudioRiffFile::~CAudioRiffFile()
{
    // Sizes still to be written reach the file here if the owner did not call Close.
    Close();
}

// Zero offsets mean "not known": with m_nDataOffset at 0 the next LocateData searches again.
// CloseLocked calls this last, because settling the sizes still needs the old positions.
void CAudioRiffFile::ClearPositions()
{
    m_nDataOffset = 0;
    m_nReadPosition = 0;
    m_nWritePosition = 0;
    m_nDataLength = 0;
    m_bCommentWritten = false;
    m_nRiffSizeOffset = 0;
    m_nFmtSizeOffset = 0;
    m_nDataSizeOffset = 0;
}

bool CAudioRiffFile::Attach(const std::string& path)
{
    // An instance holds one slot at a time, so the old one is given back first.
    Detach();
    m_pShared = RIFF_SHARED_FILE::Attach(path, this, m_nSlot);
    return m_pShared != nullptr;
}

void CAudioRiffFile::Detach()
{
    if (!m_pShared)
        return;
    RIFF_SHARED_FILE::Detach(m_pShared, m_nSlot);
    m_pShared = nullptr;
    m_nSlot = -1;
}

// Needs an attached instance, as m_pShared is not checked here.
uint32_t CAudioRiffFile::CachedRiffSize() const
{
    return GetLe32(m_pShared->header + kRiffSizeOffset);
}

void CAudioRiffFile::SetCachedField(uint32_t offset, uint32_t value)
{
    // A field beyond the cached 146 bytes lives in the file alone and is skipped: offset 142 is
    // the last one that fits.
    if (offset + 4 <= static_cast<uint32_t>(kHeaderSize))
        PutLe32(m_pShared->header + offset, value);
}

bool CAudioRiffFile::Open(const std::string& path, WAVE_FORMAT_RECORD* pFormat, bool bWritable)
{
    std::lock_guard guard(m_lock);
    // Close would lock m_lock a second time, which a std::mutex does not allow.
    CloseLocked();
    // Cleared before anything can fail, so the caller does not keep a stale format after a failed
    // open.
    if (pFormat)
        pFormat->wfx = WAVEFORMATEX{};
    if (!Attach(path))
    {
        m_nLastError = EMFILE;
        return false;
    }
    bool bFound = false;
    bool bNotRiff = false;
    {
        // The guard holds a mutex inside the shared record, so this scope ends before Detach lets
        // go of that record.
        std::lock_guard sharedGuard(m_pShared->lock);
        bFound = OpenShared(pFormat, bWritable, bNotRiff);
    }
    // A file without a fmt chunk also gives false but stays attached, so IsOpen and the result of
    // Open can differ.
    if (bNotRiff)
        Detach();
    return bFound;
}

bool CAudioRiffFile::OpenShared(WAVE_FORMAT_RECORD* pFormat, bool bWritable, bool& bNotRiff)
{
    RIFF_SHARED_FILE& shared = *m_pShared;
    bool bOpenedHere = false;
    uint64_t fileLength = 0;
    // The first instance opens the file and fills the header; later ones use both as they are,
    // including the mode chosen then.
    if (!shared.file.IsOpen())
    {
        CFileException error;
        unsigned mode =
            CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone;
        if (!bWritable)
        {
            // Reading first tries to keep writers out. If that is refused, for example because the
            // file is being written, the open below tries again while sharing with everyone.
            mode = CFile::modeRead | CFile::shareDenyWrite;
            if (!shared.file.Open(shared.strPath, mode, &error))
                mode = CFile::modeRead | CFile::shareDenyNone;
        }
        if (!shared.file.IsOpen() && !shared.file.Open(shared.strPath, mode, &error))
        {
            m_nLastError = error.m_lOsError;
            return false;
        }
        shared.nOpenMode = mode;
        bOpenedHere = true;
        fileLength = shared.GetFileLength();
        // A file shorter than the header leaves zeros behind its last byte, which match no chunk
        // id.
        std::memset(shared.header, 0, sizeof(shared.header));
        shared.ReadAt(0, shared.header, kHeaderSize);
    }

    // A writable open skips this test, since a file just created is still empty.
    if (!bWritable && std::memcmp(shared.header, "RIFF", 4) != 0)
    {
        m_nLastError = kNotRiff;
        bNotRiff = true;
        return false;
    }
    const bool bFound = FindFormat(pFormat);

    m_nRiffSizeOffset = kRiffSizeOffset;
    // The RIFF size leaves out its own id and size field: a size of 1038 means the file ends at
    // 1046. This must be set before LocateData, which cuts the data length to it.
    m_nFileEnd = static_cast<uint64_t>(CachedRiffSize()) + kChunkHeader;
    // fileLength was measured only if this call opened the file; otherwise it is 0 and would cut
    // everything away.
    if (bOpenedHere && m_bTruncateToFileSize)
        m_nFileEnd = std::min(m_nFileEnd, fileLength);
    m_nReadPosition = 0;
    m_nWritePosition = 0;
    // The result is not needed: a missing data chunk does not fail the open, and reads and writes
    // search again.
    LocateData();
    return bFound;
}

bool CAudioRiffFile::FindFormat(WAVE_FORMAT_RECORD* pFormat)
{
    RIFF_SHARED_FILE& shared = *m_pShared;
    bool bFound = false;
    uint64_t bodyOffset = 0;
    uint32_t bodySize = 0;
    // The usual layout has the fmt chunk first, which the cached header answers without a read.
    if (IsFormatId(shared.header + kFirstChunk))
    {
        bFound = true;
        m_nFmtSizeOffset = kFirstChunk + 4;
        bodyOffset = kFirstChunk + kChunkHeader;
        bodySize = GetLe32(shared.header + m_nFmtSizeOffset);
    }
    else
    {
        const uint64_t riffEnd = static_cast<uint64_t>(CachedRiffSize()) + kChunkHeader;
        for (uint64_t offset = kFirstChunk; offset < riffEnd;)
        {
            uint8_t chunk[kFormatWalkMinimum];
            // A chunk that cannot be read in full ends the walk, so a RIFF size larger than the
            // file does no harm here.
            if (shared.ReadAt(offset, chunk, sizeof(chunk)) < sizeof(chunk))
                break;
            const uint32_t size = GetLe32(chunk + 4);
            if (IsFormatId(chunk))
            {
                bFound = true;
                m_nFmtSizeOffset = static_cast<uint32_t>(offset + 4);
                bodyOffset = offset + kChunkHeader;
                bodySize = size;
                break;
            }
            offset += static_cast<uint64_t>(size) + kChunkHeader;
        }
    }

    // Only as much of the chunk as the record holds is read; the rest of a long one is skipped.
    *m_pFormat = WAVE_FORMAT_RECORD{};
    if (bFound)
    {
        // The chunk's own size is the limit too: a 16-byte PCM chunk leaves cbSize at the zero set
        // above.
        const uint32_t count = std::min<uint32_t>(bodySize, WAVE_FORMAT_RECORD::kSize);
        if (bodyOffset + count <= static_cast<uint64_t>(kHeaderSize))
            std::memcpy(m_pFormat.get(), shared.header + bodyOffset, count);
        else
            shared.ReadAt(bodyOffset, m_pFormat.get(), count);
    }
    if (pFormat)
    {
        *pFormat = *m_pFormat;
        // PCM has no extra bytes, so whatever the file holds in cbSize is hidden from the caller;
        // m_pFormat keeps the value as read.
        if (bFound && pFormat->wfx.wFormatTag == kWaveFormatPcm)
            pFormat->wfx.cbSize = 0;
    }
    return bFound;
}

bool CAudioRiffFile::LocateData()
{
    // Returning early also keeps the read and write positions, which are reset below when the
    // chunk is first found.
    if (m_nDataOffset != 0)
        return true;
    RIFF_SHARED_FILE& shared = *m_pShared;
    // Files laid out as Create writes them have the data id at this fixed place, so no walk is
    // needed.
    if (IsDataId(shared.header + kCreatedDataIdOffset))
    {
        m_nDataOffset = kCreatedDataOffset;
        m_nDataSizeOffset = kCreatedDataSizeOffset;
        m_nDataLength = GetLe32(shared.header + kCreatedDataSizeOffset);
    }
    else
    {
        const uint64_t riffEnd = static_cast<uint64_t>(CachedRiffSize()) + kChunkHeader;
        // The second limit keeps offset + kChunkHeader within 32 bits, the width of m_nDataOffset.
        for (uint64_t offset = kFirstChunk; offset < riffEnd && offset <= UINT32_MAX - kChunkHeader;)
        {
            uint8_t chunk[kChunkHeader];
            if (shared.ReadAt(offset, chunk, sizeof(chunk)) < sizeof(chunk))
                break;
            const uint32_t size = GetLe32(chunk + 4);
            if (IsDataId(chunk))
            {
                m_nDataOffset = static_cast<uint32_t>(offset + kChunkHeader);
                m_nDataSizeOffset = static_cast<uint32_t>(offset + 4);
                m_nDataLength = size;
                break;
            }
            // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
            offset += static_cast<uint64_t>(size) + kChunkHeader + ((offset + size) & 1);
        }
    }
    if (m_nDataOffset == 0)
        return false;
    // With data at 46, a claimed length of 1000 and a file end of 546, 500 bytes remain. A file
    // end at or before the data gives 0 instead of wrapping.
    if (m_nDataOffset + static_cast<uint64_t>(m_nDataLength) > m_nFileEnd)
        m_nDataLength = m_nFileEnd > m_nDataOffset ? static_cast<uint32_t>(m_nFileEnd - m_nDataOffset) : 0;
    m_nReadPosition = 0;
    m_nWritePosition = 0;
    return true;
}

uint32_t CAudioRiffFile::ReadData(void* buffer, uint32_t count)
{
    std::lock_guard guard(m_lock);
    if (!m_pShared)
        return 0;
    // Another instance can change this one's m_nDataLength while it holds the shared lock, so
    // m_lock alone is not enough.
    std::lock_guard sharedGuard(m_pShared->lock);
    // Stopping at the end also keeps the subtraction below from wrapping, should the length have
    // shrunk below the position.
    if (!LocateData() || m_nReadPosition >= m_nDataLength)
        return 0;
    count = std::min(count, m_nDataLength - m_nReadPosition);
    // A short read (a file shorter than its header says) moves on by what came, so the next
    // read reaches the end instead of repeating the same bytes.
    const uint32_t got =
        m_pShared->ReadAt(static_cast<uint64_t>(m_nDataOffset) + m_nReadPosition, buffer, count);
    m_nReadPosition += got;
    return got;
}

void CAudioRiffFile::SetReadPosition(uint32_t bytes)
{
    std::lock_guard guard(m_lock);
    if (!m_pShared)
    {
        m_nReadPosition = 0;
        return;
    }
    std::lock_guard sharedGuard(m_pShared->lock);
    // A position past the end becomes the end, where ReadData gives 0. While no data chunk is
    // known the length is 0, and so is the position.
    m_nReadPosition = std::min(bytes, m_nDataLength);
}

uint32_t CAudioRiffFile::GetDataLength() const
{
    std::lock_guard guard(m_lock);
    if (!m_pShared)
        return 0;
    std::lock_guard sharedGuard(m_pShared->lock);
    return m_nDataLength;
}

bool CAudioRiffFile::IsOpen() const
{
    std::lock_guard guard(m_lock);
    return m_pShared != nullptr;
}

int CAudioRiffFile::GetLengthMs()
{
    std::lock_guard guard(m_lock);
    if (!m_pShared || m_nDataSizeOffset == 0)
        return 0;
    uint32_t dataSize = 0;
    {
        std::lock_guard sharedGuard(m_pShared->lock);
        // Taken from the file rather than m_nDataLength, so growth written by a recording instance
        // counts at once.
        m_pShared->ReadLe32At(m_nDataSizeOffset, dataSize);
    }
    const WAVEFORMATEX& format = m_pFormat->wfx;
    // Bits are rounded up to whole bytes: stereo 16-bit gives 4 bytes a frame, so at 44100 Hz a
    // data size of 352800 lasts 2000 ms.
    const uint64_t bytesPerFrame = (static_cast<uint64_t>(format.nChannels) * format.wBitsPerSample + 7) / 8;
    const uint64_t bytesPerSecond = bytesPerFrame * format.nSamplesPerSec;
    // A format with no channels, bits or rate would otherwise divide by zero.
    if (bytesPerSecond == 0)
        return 0;
    // The product is 64-bit, as 32 bits would overflow beyond about 4 MB of data.
    return static_cast<int>(std::min<uint64_t>(dataSize * 1000ULL / bytesPerSecond, INT_MAX));
}

int CAudioRiffFile::GetSamplesPerSec() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_pFormat->wfx.nSamplesPerSec);
}

#include "news/browser/CWireStoryFile.h"

#include "platform/CFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kNoBlock = 30;
constexpr int kFailed = 3;

// Reads whole blocks from the block on into the cursor's buffer: the number of blocks read. A
// trailing part of a block is never delivered; a read error counts as the end of the file.
int FillCursorBuffer(WIRE_READ_CURSOR& cursor, uint32_t nBlock)
{
    auto* bytes = reinterpret_cast<char*>(cursor.buffer.data());
    const std::size_t nWanted = sizeof cursor.buffer;
    const off_t offset = static_cast<off_t>(nBlock) * kWireBlockSize;
    std::size_t nGot = 0;
    while (nGot < nWanted)
    {
        const ssize_t n = ::pread(cursor.pFile->m_hFile, bytes + nGot, nWanted - nGot, offset + static_cast<off_t>(nGot));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nGot += static_cast<std::size_t>(n);
    }
    return static_cast<int>(nGot / kWireBlockSize);
}

} // namespace

CWireStoryFile::CWireStoryFile(uint16_t nRingSize, uint16_t nShareMode) : CWireStoryIndex(nRingSize, nShareMode)
{
}

CWireStoryFile::~CWireStoryFile()
{
    CloseCursors();
}

WIRE_READ_CURSOR* CWireStoryFile::Cursor(int nCursor)
{
    if (nCursor < 0 || nCursor >= kCursorCount || !m_cursors[nCursor].bOpen)
        return nullptr;
    return &m_cursors[nCursor];
}

void CWireStoryFile::CloseCursors()
{
    for (WIRE_READ_CURSOR& cursor : m_cursors)
    {
        cursor.pFile.reset();
        cursor.bOpen = false;
        cursor.bRefill = true;
    }
}

bool CWireStoryFile::IsCaptureStation() const
{
    return m_pConfig->values.bCaptureStation;
}

int CWireStoryFile::OpenDataFile(const std::string& path)
{
    CloseCursors();
    for (WIRE_READ_CURSOR& cursor : m_cursors)
    {
        auto file = std::make_unique<CFile>();
        if (!file->Open(path, CFile::modeRead | CFile::shareDenyNone))
        {
            CloseCursors();
            return kFailed;
        }
        cursor.pFile = std::move(file);
        cursor.bOpen = true;
        cursor.bWrapped = false;
        cursor.nBlock = 0;
        cursor.bRefill = true;
    }
    m_nFileBlocks = static_cast<uint32_t>(m_cursors[0].pFile->GetLength() / kWireBlockSize);
    return 0;
}

int CWireStoryFile::ReadBlock(WIRE_BLOCK& block, int nCursor)
{
    WIRE_READ_CURSOR* pCursor = Cursor(nCursor);
    if (!pCursor)
        return kNoBlock;
    WIRE_READ_CURSOR& cursor = *pCursor;
    if (cursor.bRefill)
    {
        int nRead = FillCursorBuffer(cursor, cursor.nBlock);
        if (nRead == 0)
        {
            cursor.nBlock = 0;
            cursor.bWrapped = true;
            nRead = FillCursorBuffer(cursor, 0);
        }
        if (nRead == 0)
            return kNoBlock;
        cursor.bRefill = false;
        cursor.nBuffered = nRead;
        cursor.nNextBuffered = 0;
    }
    block = cursor.buffer[cursor.nNextBuffered++];
    if (cursor.nNextBuffered >= cursor.nBuffered)
        cursor.bRefill = true;
    ++cursor.nBlock;
    return 0;
}

int CWireStoryFile::SeekBlock(uint32_t nBlock, int nCursor)
{
    WIRE_READ_CURSOR* pCursor = Cursor(nCursor);
    if (!pCursor)
        return kFailed;
    pCursor->bRefill = true;
    pCursor->nBlock = nBlock;
    return 1;
}

void CWireStoryFile::ResyncCursor(int nCursor)
{
    // Reads go to the file at the cursor's block each time the buffer is refilled, so dropping
    // the buffer is all it takes to see what the capture program has written since.
    if (WIRE_READ_CURSOR* pCursor = Cursor(nCursor))
        pCursor->bRefill = true;
}

const WIRE_EXT_HEADER* CWireStoryFile::GetExtHeader(const WIRE_BLOCK& block)
{
    const auto* header = reinterpret_cast<const WIRE_EXT_HEADER*>(
        reinterpret_cast<const uint8_t*>(&block) + kWireExtHeaderOffset);
    if (std::memcmp(header->szMarker, "EXT", 4) != 0 || header->Version() != 1)
        return nullptr;
    return header;
}

bool CWireStoryFile::IsStale(int nSlot)
{
    if (nSlot < 0 || nSlot >= m_nRingSize || !m_pRing)
        return true;
    const WIRE_INDEX_RECORD& record = m_pRing[nSlot];
    WIRE_BLOCK block;
    if (SeekBlock(record.FirstBlock(), 0) != 1 || ReadBlock(block, 0) != 0)
        return true;
    return block.byType != kWireStoryStart || block.Sequence() != record.Sequence();
}

void CWireStoryFile::DropStaleOldest()
{
    while (m_nCount > 0 && IsStale(m_nTail))
    {
        m_pRing[m_nTail].byFlags = 0;
        --m_nCount;
        m_nTail = PreviousSlot(m_nTail);
    }
}

bool CWireStoryFile::IsIndexCurrent(uint16_t nSlot)
{
    // An empty list is never current: the slot holds whatever a refused load left in it.
    if (m_nCount == 0 || IsStale(nSlot) || SeekBlock(m_pRing[nSlot].FirstBlock(), 0) != 1)
        return false;
    WIRE_BLOCK block;
    if (ReadBlock(block, 0) != 0)
        return false;
    const uint16_t nSequence = block.Sequence();
    // One pass at most: a file whose blocks all carry the number has no end to find.
    for (uint32_t n = 0; n <= m_nFileBlocks; ++n)
    {
        if (ReadBlock(block, 0) != 0)
            return false;
        if (block.Sequence() != nSequence)
            return block.byType == kWireEndOfData;
    }
    return false;
}

int CWireStoryFile::RebuildIndex()
{
    if (SeekBlock(0, 0) != 1)
        return kFailed;
    m_cursors[0].bWrapped = false;
    AddRecord(0);
    // The file is a ring: the oldest story starts after the end-of-data block, or after the
    // newest story when the capture program left none. Starts are gathered in block order in
    // the one pass and added from there, so that the newest story becomes the head.
    std::vector<WIRE_INDEX_RECORD> starts;
    std::size_t nNewest = 0;
    std::size_t nAfterEnd = 0;
    bool bEndFound = false;
    WIRE_BLOCK block;
    while (ReadBlock(block, 0) == 0 && !m_cursors[0].bWrapped)
        if (block.byType == kWireStoryStart)
        {
            starts.push_back(block.Record());
            if (CompareSequence(starts.back().Sequence(), starts[nNewest].Sequence()) == 1)
                nNewest = starts.size() - 1;
        }
        else if (block.byType == kWireEndOfData && !bEndFound)
        {
            bEndFound = true;
            nAfterEnd = starts.size();
        }
    const std::size_t nOldest = bEndFound ? nAfterEnd : nNewest + 1;
    for (std::size_t n = 0; n < starts.size(); ++n)
        AddRecord(1, &starts[(nOldest + n) % starts.size()]);
    return 0;
}

int CWireStoryFile::Open()
{
    if (!Cursor(0) && OpenDataFile(m_pConfig->values.szCapturePath) != 0)
        return kFailed;
    const uint16_t nNewest = ReadIndexFile();
    ValidateFromNewest(nNewest);
    DropStaleOldest();
    if (IsCaptureStation())
    {
        const int nResult = IsIndexCurrent(m_nHead) ? 1 : RebuildIndex();
        WriteIndexFile();
        HoldIndexFile();
        return nResult;
    }
    if (nNewest != kWireNoSlot)
        return 1;
    if (ReadIndexSequential())
        return 5;
    return RebuildIndex();
}

int CWireStoryFile::FollowNewStories()
{
    if (IsCaptureStation())
        return 1;
    if (!Cursor(0))
        return kFailed;
    ResyncCursor(0);
    DropStaleOldest();
    // A ring with nothing to follow from (a capture file that was empty when opened, or every
    // story overwritten) is read again from the file, or it would never show a story.
    if (m_nCount == 0)
        return RebuildIndex();
    if (IsStale(m_nHead) || SeekBlock(m_pRing[m_nHead].FirstBlock(), 0) != 1)
        return kFailed;
    const uint16_t nNewest = m_pRing[m_nHead].Sequence();
    WIRE_BLOCK block;
    if (ReadBlock(block, 0) != 0)
        return 0;
    uint16_t nCurrent = block.Sequence();
    // One pass over the file at most, whatever the blocks carry.
    for (uint32_t n = 0; n <= m_nFileBlocks; ++n)
    {
        if (ReadBlock(block, 0) != 0)
            return 0;
        if (block.Sequence() == nCurrent)
            continue;
        nCurrent = block.Sequence();
        if (block.byType != kWireStoryStart)
            return 0;
        const WIRE_INDEX_RECORD record = block.Record();
        if (CompareSequence(record.Sequence(), nNewest) != 1)
            return 0;
        AddRecord(1, &record);
    }
    return 0;
}

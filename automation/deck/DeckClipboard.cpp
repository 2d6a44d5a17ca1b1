/*
 * Packs a range of playlist lines into one clipboard block and finds the records in such a block
 * again. BuildBlock writes the two line numbers, then lets each command append its own tagged
 * record. ParseBlock walks the same layout but returns offsets, not copies, so the data must
 * outlive the use of the BLOCK.
 */
#include "automation/deck/DeckClipboard.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <algorithm>

namespace DeckClipboard
{

RecordBuffer BuildBlock(CPlaylist& playlist, int nFirst, int nLast)
{
    size_t nCapacity = static_cast<size_t>(nLast - nFirst) * 500 + 20500;
    RecordBuffer block;
    block.reserve(nCapacity + 10);
    int position = 0;
    WriteBufferInt(block, position, nFirst);
    WriteBufferInt(block, position, nLast);
    for (int nLine = nFirst; nLine <= nLast; ++nLine)
    {
        // The capacity is at least 20500 here, so the subtraction cannot wrap below zero. For a
        // single line, it doubles once position passes 10500.
        if (static_cast<size_t>(position) > nCapacity - 10000)
        {
            nCapacity *= 2;
            block.reserve(nCapacity + 10);
        }
        if (CPlaylistCommand* pLine = playlist.GetLine(nLine))
            pLine->WriteTaggedRecord(block, position);
    }
    block.resize(std::max<size_t>(block.size(), static_cast<size_t>(position)));
    if (block.size() < nCapacity + 10)
        block.resize(nCapacity + 10, 0);
    return block;
}

bool ParseBlock(std::span<const uint8_t> data, BLOCK& block)
{
    block = {};
    if (data.size() < kHeaderSize)
        return false;
    int position = 0;
    block.nFirst = ReadBufferInt(data, position);
    block.nLast = ReadBufferInt(data, position);
    // Checked before nCount is used, so the reserve below stays within 2400 records.
    if (block.nFirst < 0 || block.nFirst > block.nLast || block.nLast >= kPlaylistLines)
        return false;
    const int nCount = block.nLast - block.nFirst + 1;
    const int64_t nSize = static_cast<int64_t>(data.size());
    block.records.reserve(static_cast<size_t>(nCount));
    for (int n = 0; n < nCount; ++n)
    {
        // A record head takes four bytes, two for the type and two for the body length. On false,
        // the block may already hold some records.
        if (nSize - position < 4)
            return false;
        RECORD record;
        record.nType = ReadBufferWord(data, position);
        const int nBody = ReadBufferWord(data, position);
        record.nBody = position;
        record.nEnd = position + nBody;
        if (record.nEnd > nSize)
            return false;
        position = record.nEnd;
        block.records.push_back(record);
    }
    return true;
}

} // namespace DeckClipboard

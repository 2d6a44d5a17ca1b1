// The framing of a line's records: the 52-byte legacy record and the tagged record whose
// unknown items are kept and written back.
#include "automation/CPlaylistCommand.h"

#include <algorithm>

// The base version consumes nothing and leaves the position alone; a command with a legacy record
// overrides it.
int CPlaylistCommand::ReadOldRecord(std::span<const uint8_t>, int&)
{
    return 0;
}

int CPlaylistCommand::WriteOldRecord(RecordBuffer&, int&)
{
    return 0;
}

int CPlaylistCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Cleared first, so that reading a second record does not add to the items kept from the
    // first.
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, {});
    return 0;
}

int CPlaylistCommand::WriteTaggedRecord(RecordBuffer&, int&)
{
    return 0;
}

int CPlaylistCommand::ReserveOldRecord(RecordBuffer& buffer, int& position)
{
    // The start is returned so that the caller can write its fields over the zeros; bytes it
    // leaves out stay zero.
    const int nStart = position;
    const uint8_t zeros[kOldRecordSize] = {};
    WriteBufferBytes(buffer, position, zeros, kOldRecordSize);
    return nStart;
}

int CPlaylistCommand::BeginTaggedRecord(RecordBuffer& buffer, int& position) const
{
    const int nHead = position;
    WriteBufferWord(buffer, position, static_cast<unsigned>(GetType()));
    // A placeholder for the length, which EndTaggedRecord fills in once the body is written.
    WriteBufferWord(buffer, position, 0);
    return nHead;
}

void CPlaylistCommand::EndTaggedRecord(RecordBuffer& buffer, int& position, int nHead) const
{
    for (const std::vector<uint8_t>& item : m_unknownItems)
        WriteBufferBytes(buffer, position, item.data(), static_cast<int>(item.size()));
    const int nBody = std::min(position - nHead - kTaggedFieldHeader, kMaxTaggedLength);
    // A separate position is used for going back to the length word, so the caller's stays at the
    // record's end. With a 4-byte header, a record from 100 to 130 gets length 26 at 102.
    int nLength = nHead + 2;
    WriteBufferWord(buffer, nLength, static_cast<unsigned>(nBody));
}

void CPlaylistCommand::ReadTaggedItems(std::span<const uint8_t> data, int& position, int end,
                                       const TaggedFieldReader& readKnown)
{
    ReadTaggedFields(data, position, end, m_unknownItems, readKnown);
}

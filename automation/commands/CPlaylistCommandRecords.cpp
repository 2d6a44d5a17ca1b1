// The framing of a line's records: the 52-byte legacy record and the tagged record whose
// unknown items are kept and written back.
#include "automation/commands/CPlaylistCommand.h"

#include <algorithm>

int CPlaylistCommand::ReadOldRecord(std::span<const uint8_t>, int&)
{
    return 0;
}

int CPlaylistCommand::WriteOldRecord(RecordBuffer&, int&)
{
    return 0;
}

// Claims no tag itself: the empty reader recognises nothing. Clearing first keeps items of an
// earlier read from being written again by EndTaggedRecord.
int CPlaylistCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, {});
    return 0;
}

int CPlaylistCommand::WriteTaggedRecord(RecordBuffer&, int&)
{
    return 0;
}

// Moves position past the whole zeroed record and returns where it began, so the caller can fill
// fields in afterwards without disturbing position.
int CPlaylistCommand::ReserveOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = position;
    const uint8_t zeros[kOldRecordSize] = {};
    WriteBufferBytes(buffer, position, zeros, kOldRecordSize);
    return nStart;
}

void CPlaylistCommand::WriteOldTextRecord(RecordBuffer& buffer, int& position, const std::string& text,
                                          size_t nMaxLength)
{
    // nText is a cursor of its own, so position stays at the record's end however short the text
    // is. Bytes after the text keep their zeros.
    int nText = ReserveOldRecord(buffer, position);
    WriteBufferBytes(buffer, nText, text.data(), static_cast<int>(std::min(text.size(), nMaxLength)));
}

void CPlaylistCommand::ReadTextTaggedRecord(std::span<const uint8_t> data, int& position, int end, uint16_t nTag,
                                            std::string& text)
{
    text.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [nTag, &text](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // Returning false leaves a field unclaimed, for the unknown items; only nTag is taken
        // here.
        if (tag != nTag)
            return false;
        text = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
        return true;
    });
}

void CPlaylistCommand::WriteTextTaggedRecord(RecordBuffer& buffer, int& position, uint16_t nTag,
                                             const std::string& text) const
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, nTag, text);
    EndTaggedRecord(buffer, position, nHead);
}

// Writes the type and a zero in place of the length, which isn't known yet. The returned offset
// must be handed to EndTaggedRecord once the fields are in.
int CPlaylistCommand::BeginTaggedRecord(RecordBuffer& buffer, int& position) const
{
    const int nHead = position;
    WriteBufferWord(buffer, position, static_cast<unsigned>(GetType()));
    WriteBufferWord(buffer, position, 0);
    return nHead;
}

void CPlaylistCommand::EndTaggedRecord(RecordBuffer& buffer, int& position, int nHead) const
{
    // Unknown items go in before the length is worked out, so that it covers them too.
    for (const std::vector<uint8_t>& item : m_unknownItems)
        WriteBufferBytes(buffer, position, item.data(), static_cast<int>(item.size()));
    const int nBody = std::min(position - nHead - kTaggedFieldHeader, kMaxTaggedLength);
    // The length word lies two bytes after nHead, behind the type word. A separate cursor fills it
    // in and leaves position at the end of the record.
    int nLength = nHead + 2;
    WriteBufferWord(buffer, nLength, static_cast<unsigned>(nBody));
}

void CPlaylistCommand::ReadTaggedItems(std::span<const uint8_t> data, int& position, int end,
                                       const TaggedFieldReader& readKnown)
{
    ReadTaggedFields(data, position, end, m_unknownItems, readKnown);
}

// One header as a record of a folder's $Cache.idx: a 32-bit length, then tagged fields. Fields
// of tags this version does not know are kept and written back.

#include "audio/CAudioFileHeader.h"

namespace
{
// Converts an audio file header to and from its cache record. TextOfTag gives both directions the
// same mapping from tag to text member; the length and the last-checked time have tags between the
// two text ranges and are handled on their own. Writing leaves a gap for the record length and
// fills it once the end is known. The tag numbers are part of the stored format, so changing one
// would make existing records load into the wrong member.
constexpr uint16_t kPathTag = 0;
constexpr uint16_t kLengthTag = 20;
constexpr uint16_t kLastCheckedTag = 21;
constexpr uint16_t kAlbumTag = 22;
constexpr uint16_t kLastTextTag = 26;

// The texts by record tag: 0 to 19, then 22 to 26.
std::string* TextOfTag(CAudioFileHeader& header, uint16_t tag)
{
    static constexpr std::string CAudioFileHeader::* kLater[] = {
        &CAudioFileHeader::Album, &CAudioFileHeader::Year, &CAudioFileHeader::ISRC,
        &CAudioFileHeader::FileDateAtIngest, &CAudioFileHeader::FileSizeAtIngest};
    if (tag == kPathTag)
        return &header.Path;
    // Tag 0 is the path, so tag 1 is entry 0 of TaggedFields() and tag 19 is entry 18. Reordering
    // that table changes what stored records mean.
    if (tag < kLengthTag)
        return &(header.*CAudioFileHeader::TaggedFields()[tag - 1].field);
    // The later texts count from 22: tag 24 gives kLater[2], which is ISRC.
    if (tag >= kAlbumTag && tag <= kLastTextTag)
        return &(header.*kLater[tag - kAlbumTag]);
    return nullptr;
}
} // namespace

void CAudioFileHeader::FromCacheRecord(std::span<const uint8_t> buffer, int& position, int end)
{
    for (uint16_t tag = kPathTag; tag < kLengthTag; ++tag)
        TextOfTag(*this, tag)->clear();
    LengthInMS = 0;
    LastChecked = CTime();
    // Drops the extra fields of an earlier record before ReadTaggedFields is handed the same
    // ExtraFields for this one.
    FreeExtraFields();
    ReadTaggedFields(buffer, position, end, ExtraFields,
                     [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
                         if (std::string* text = TextOfTag(*this, tag))
                             *text = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
                         else if (tag == kLengthTag)
                             LengthInMS = ReadBufferInt(field, at);
                         else if (tag == kLastCheckedTag)
                             LastChecked = ReadBufferTime(field, at);
                         else
                             return false;
                         return true;
                     });
    Normalize();
}

void CAudioFileHeader::ToCacheRecord(RecordBuffer& buffer, int& position)
{
    const int lengthAt = position;
    WriteBufferInt(buffer, position, 0);
    for (uint16_t tag = kPathTag; tag < kLengthTag; ++tag)
        PutTaggedString(buffer, position, tag, *TextOfTag(*this, tag));
    PutTaggedInt(buffer, position, kLengthTag, static_cast<int32_t>(LengthInMS & 0xFFFFFFFF));
    PutTaggedTime(buffer, position, kLastCheckedTag, LastChecked);
    for (uint16_t tag = kAlbumTag; tag <= kLastTextTag; ++tag)
        PutTaggedString(buffer, position, tag, *TextOfTag(*this, tag));
    WriteBufferChunks(buffer, position, ExtraFields);
    // A second cursor goes back to the gap, so that position stays at the end of the record. The
    // stored length leaves out its own 4 bytes: a record from offset 100 to 180 stores 76.
    int at = lengthAt;
    WriteBufferInt(buffer, at, position - lengthAt - 4);
}
